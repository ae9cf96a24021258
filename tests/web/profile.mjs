// Where the page's main thread spends its start-up: a CPU profile of one page load in headless
// Chromium, from the game's `main` (the bw:main mark) to its first frame, summed per function.
// Prints the marks, the self time and the inclusive time of the busiest functions, and, given a
// name, the call chains below every function whose name contains it. Function names need a
// build linked with them:
//   make web WEB_BUILD=build-webprof WEB_CMAKE_FLAGS=-DCMAKE_EXE_LINKER_FLAGS=--profiling-funcs
// One load is one sample of a noisy machine: compare builds over several runs.
// Usage: node profile.mjs DIR [FUNCTION [DEPTH]]   (DIR holds an index.html)
import { launchBrowser, waitInPage } from './browser.mjs';
import { startServer } from './serve.mjs';

const [dir, want = '', depthText = '2'] = process.argv.slice(2);
if (!dir) {
  console.error('usage: node profile.mjs DIR [FUNCTION [DEPTH]]');
  process.exit(2);
}
const depth = Number(depthText);

const server = await startServer(dir, 0);
const browser = await launchBrowser();
try {
  const page = await (await browser.createBrowserContext()).newPage();
  await page.setViewport({ width: 1280, height: 720 });
  const cdp = await page.createCDPSession();
  await cdp.send('Profiler.enable');
  await cdp.send('Profiler.setSamplingInterval', { interval: 100 });  // microseconds
  await cdp.send('Profiler.start');
  await page.goto('http://127.0.0.1:' + server.address().port + '/', { waitUntil: 'load' });
  await waitInPage(page, 'the first frame', 60, () => window.BrackwoldPage && window.BrackwoldPage.firstFrameAt > 0);
  const marks = await page.evaluate(() => performance.getEntriesByType('mark').map((m) => [m.name, m.startTime]));
  const { profile } = await cdp.send('Profiler.stop');

  const node = new Map(profile.nodes.map((n) => [n.id, n]));
  const parent = new Map();
  for (const n of profile.nodes) for (const c of n.children || []) parent.set(c, n.id);
  const nameOf = (id) => node.get(id).callFrame.functionName || '(' + node.get(id).callFrame.url.split('/').pop() + ')';
  const stack = (id) => { const s = []; for (let p = id; p !== undefined; p = parent.get(p)) s.push(nameOf(p)); return s; };

  // Sample times are the profiler's clock; the first sample inside the game's `main` is put at
  // the bw:main mark, which turns them into page time.
  const at = (name) => (marks.find((m) => m[0] === name) || [])[1];
  const mainAt = at('bw:main'), firstFrameAt = at('page:first-frame');
  if (mainAt === undefined || firstFrameAt === undefined) throw new Error('the page set no bw:main or page:first-frame mark');
  const samples = [];
  let t = profile.startTime;
  for (let i = 0; i < profile.samples.length; i++) samples.push([profile.samples[i], (t += profile.timeDeltas[i])]);
  const inMain = samples.find(([id]) => stack(id).some((n) => n === 'main' || n === '__main_argc_argv'));
  if (!inMain) throw new Error('no sample inside main: was the build linked with --profiling-funcs?');
  const offset = inMain[1] / 1000 - mainAt;

  const self = new Map(), inclusive = new Map(), chains = new Map();
  const add = (m, k, v) => m.set(k, (m.get(k) || 0) + v);
  let total = 0;
  for (let i = 0; i + 1 < samples.length; i++) {
    const [id, ts] = samples[i];
    const when = ts / 1000 - offset;
    if (when < mainAt || when > firstFrameAt) continue;
    const ms = (samples[i + 1][1] - ts) / 1000;
    total += ms;
    const s = stack(id);
    add(self, s[0], ms);
    for (const n of new Set(s)) add(inclusive, n, ms);
    const k = want ? s.findIndex((n) => n.includes(want)) : -1;
    if (k >= 0) add(chains, s.slice(Math.max(0, k - depth), k + 1).reverse().join(' < '), ms);
  }
  const top = (m, count) => [...m].sort((a, b) => b[1] - a[1]).slice(0, count)
    .map(([n, v]) => v.toFixed(1).padStart(7) + '  ' + n.slice(0, 240)).join('\n');
  console.log('marks (ms since navigation): ' + marks.map(([n, v]) => n + ' ' + v.toFixed(0)).join(', '));
  console.log('main to first frame: ' + total.toFixed(1) + ' ms sampled');
  console.log('== self time (ms)\n' + top(self, 40));
  console.log('== inclusive time (ms)\n' + top(inclusive, 60));
  if (want) console.log('== below functions named like "' + want + '", ' + depth + ' calls deep (ms)\n' + top(chains, 25));
} finally {
  await browser.close();
  server.close();
}
