// The start-up of a page in headless Chromium taken apart: from navigation to the first drawn
// frame, when each file was fetched (request start and end, size) and when each step the page
// ("page:NAME") and the game ("bw:NAME") mark on the performance timeline was reached. Runs
// alternate between the pages given, each in a fresh browser context so nothing is cached, and
// the medians over the runs are printed per page, in ms since navigation.
// Usage: node timeline.mjs RUNS DIR [DIR ...]   (each DIR holds an index.html)
import { launchBrowser, openPage, waitInPage } from './browser.mjs';
import { startServer } from './serve.mjs';

const runs = Number(process.argv[2]);
const dirs = process.argv.slice(3);
if (!runs || !dirs.length) {
  console.error('usage: node timeline.mjs RUNS DIR [DIR ...]');
  process.exit(2);
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const servers = await Promise.all(dirs.map((d) => startServer(d, 0)));
const browser = await launchBrowser();
const seen = dirs.map(() => new Map());  // per page: event name -> times over the runs
try {
  for (let i = 0; i < runs; i++) {
    for (let d = 0; d < dirs.length; d++) {
      const ctx = await browser.createBrowserContext();
      const page = await openPage(ctx, 'http://127.0.0.1:' + servers[d].address().port + '/');
      await waitInPage(page, 'the first frame', 60, () => window.BrackwoldPage && window.BrackwoldPage.firstFrameAt > 0);
      const events = await page.evaluate(() => {
        const out = [];
        const nav = performance.getEntriesByType('navigation')[0];
        if (nav) {
          out.push(['html fetched', nav.responseEnd]);
          out.push(['dom content loaded', nav.domContentLoadedEventEnd]);
        }
        for (const r of performance.getEntriesByType('resource')) {
          const name = r.name.split('/').pop().split('?')[0];
          out.push(['fetch ' + name + ' start', r.startTime]);
          out.push(['fetch ' + name + ' end (' + Math.round(r.encodedBodySize / 1024) + ' KB)', r.responseEnd]);
        }
        for (const m of performance.getEntriesByType('mark')) out.push([m.name, m.startTime]);
        out.push(['FIRST FRAME (page)', window.BrackwoldPage.firstFrameAt]);
        return out;
      });
      for (const [name, t] of events) {
        if (!seen[d].has(name)) seen[d].set(name, []);
        seen[d].get(name).push(t);
      }
      await ctx.close();
    }
  }
  for (let d = 0; d < dirs.length; d++) {
    console.log('== ' + dirs[d] + ' (medians of ' + runs + ' runs, ms since navigation)');
    const rows = [...seen[d]].map(([name, ts]) => [name, median(ts), ts.length]);
    rows.sort((a, b) => a[1] - b[1]);
    for (const [name, t, n] of rows) console.log(t.toFixed(1).padStart(8) + '  ' + name + (n < runs ? ' (in ' + n + ' runs)' : ''));
  }
} finally {
  await browser.close();
  for (const s of servers) s.close();
}
