// Browser figures of the web build, measured in headless Chromium (software WebGL2):
//   start   navigation to the game's first drawn frame and to its first drawn menu frame,
//           beside the first drawn frame of a trivial SDL2 + WebGL2 page served the same way;
//           runs alternate between the two pages and the medians are reported
//   hunt    animation frames per second over a stretch of a level-20 hunt at 1280x720
//   stalls  the longest frame after the first one (the work of one animation-frame callback),
//           over the start-up to the menu and the seconds after it (sounds are made then),
//           over the way from the menu's level choice into a level-20 hunt (a saved game with
//           every level open is put in the page's IndexedDB first), and over the hunt's start
//           and play; target at most 100 ms
//   memory  the tab's memory after that hunt: the renderer process (wasm heap, JS) and the GPU
//           process (textures and buffers), resident sizes from /proc
// Prints one "name value unit" line per figure. Usage: node bench.mjs GAME_DIR BASELINE_DIR [RUNS]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { launchBrowser, openPage, sleep, waitInPage, waitScene, waitShown } from './browser.mjs';
import { startServer } from './serve.mjs';

const [gameDir, baselineDir] = process.argv.slice(2, 4);
const runs = Number(process.argv[4] || 5);
if (!gameDir || !baselineDir) {
  console.error('usage: node bench.mjs GAME_DIR BASELINE_DIR [RUNS]');
  process.exit(2);
}

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s[Math.floor(s.length / 2)]; };
const game = await startServer(gameDir, 0);
const baseline = await startServer(baselineDir, 0);
const url = (server, q = '') => 'http://127.0.0.1:' + server.address().port + '/' + q;

function rssKb(pid) {
  try {
    const m = /VmRSS:\s+(\d+) kB/.exec(readFileSync('/proc/' + pid + '/status', 'utf8'));
    return m ? Number(m[1]) : 0;
  } catch (e) {
    return 0;
  }
}

// A saved game with levels 1 to 20 open: a settings table of the older two-column kind, which
// the game upgrades (adding its checksums) when it opens it, made with Python's SQLite.
function openLevelsStore() {
  const dir = mkdtempSync(join(tmpdir(), 'brackwold-bench-store-'));
  try {
    const file = join(dir, 'settings.db');
    execFileSync('python3', ['-c', [
      'import sqlite3, sys',
      'db = sqlite3.connect(sys.argv[1])',
      'db.execute("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")',
      'db.execute("INSERT INTO settings VALUES (\'LevelPlayed\', 19)")',
      'db.commit()',
    ].join('\n'), file]);
    return [...readFileSync(file)];
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// Puts `bytes` in the browser context's IndexedDB as the saved folder's settings file, the way
// the page's IDBFS mount keeps it, from a page of the same origin that is not the game.
async function seedSaves(ctx, origin, bytes) {
  const page = await ctx.newPage();
  await page.goto(origin + 'brackwold.data.sha256');
  await page.evaluate((bytes) => new Promise((ok, no) => {
    const rq = indexedDB.open('/saves', 21);
    rq.onupgradeneeded = () => rq.result.createObjectStore('FILE_DATA').createIndex('timestamp', 'timestamp', { unique: false });
    rq.onerror = () => no(new Error(String(rq.error)));
    rq.onsuccess = () => {
      const tx = rq.result.transaction(['FILE_DATA'], 'readwrite');
      const files = tx.objectStore('FILE_DATA');
      const now = new Date();
      files.put({ timestamp: now, mode: 16895 }, '/saves');
      files.put({ timestamp: now, mode: 33206, contents: new Uint8Array(bytes) }, '/saves/settings.db');
      tx.oncomplete = () => { rq.result.close(); ok(); };
      tx.onerror = () => no(new Error(String(tx.error)));
    };
  }), bytes);
  await page.close();
}

const browser = await launchBrowser();
try {
  // Start-up: a fresh browser context each run, so nothing is cached between runs.
  const base = [], first = [], menu = [], stalls = [];
  for (let i = 0; i < runs; i++) {
    {
      const ctx = await browser.createBrowserContext();
      const page = await openPage(ctx, url(baseline));
      await waitInPage(page, 'the baseline frame', 60, () => window.BrackwoldPage.firstFrameAt > 0);
      base.push(await page.evaluate(() => window.BrackwoldPage.firstFrameAt));
      await ctx.close();
    }
    {
      const ctx = await browser.createBrowserContext();
      const page = await openPage(ctx, url(game));
      await waitScene(page, 'MainMenu', 120);
      const t = await page.evaluate(() => [window.BrackwoldPage.firstFrameAt, window.BrackwoldPage.sceneDrawnAt.MainMenu]);
      first.push(t[0]);
      menu.push(t[1]);
      await sleep(8000);  // the menu music and the hunt's sounds are built over these frames
      stalls.push(await page.evaluate(() => [window.BrackwoldPage.slowestWork, window.BrackwoldPage.stalls]));
      await ctx.close();
    }
  }
  const b = median(base), f = median(first), m = median(menu);
  console.log('start_baseline_first_frame ' + b.toFixed(0) + ' ms');
  console.log('start_game_first_frame ' + f.toFixed(0) + ' ms (' + (f / b).toFixed(2) + 'x the baseline)');
  console.log('start_game_first_menu_frame ' + m.toFixed(0) + ' ms (' + (m / b).toFixed(2) + 'x; the splash holds 3.5 s by design)');
  console.log('start_game_menu_less_splash_hold ' + (m - 3500).toFixed(0) + ' ms (' + ((m - 3500) / b).toFixed(2) + 'x)');
  const describeStall = (w) => w.ms.toFixed(0) + ' ms (' + (w.scene || 'before any scene') + ', at ' + (w.at / 1000).toFixed(1) + ' s)';
  for (const [w, list] of stalls) {
    console.log('start_longest_frame_after_first ' + describeStall(w) + '; frames over 100 ms: ' + list.length);
  }

  // From the menu into a level-20 hunt as a player goes: Play, Select (the rifle), level 20;
  // the slowest frame from the level's tap to 3 s after the hunt is first drawn. The loading
  // screen holds 6 s meanwhile, while the gameplay scene is built and its meshes are made.
  const store = openLevelsStore();
  for (let i = 0; i < Math.min(runs, 3); i++) {
    const ctx = await browser.createBrowserContext();
    await seedSaves(ctx, url(game), store);
    const page = await openPage(ctx, url(game));
    await waitScene(page, 'MainMenu', 120);
    await waitShown(page, 'MainPanel/MainMenu/PlayBtn');
    await sleep(8000);  // past the sounds' building, which the start-up figure covers
    await page.mouse.click(640, 315);  // Play
    await waitShown(page, 'GunPanel/SelectBtn');
    await sleep(300);
    await page.mouse.click(1020, 587);  // Select
    await waitShown(page, 'LevelPanel/Levels/Level20');
    await sleep(300);
    await page.evaluate(() => {
      const p = window.BrackwoldPage;
      p.slowestWork = { ms: 0, at: 0, scene: '' };
      p.stalls = [];
    });
    await page.mouse.click(988, 556);  // level 20, the last of the fourth row
    await waitScene(page, 'GamePlay', 60);
    await sleep(3000);
    const [w, list] = await page.evaluate(() => [window.BrackwoldPage.slowestWork, window.BrackwoldPage.stalls]);
    console.log('menu_to_hunt_longest_frame ' + describeStall(w) + '; frames over 100 ms: ' + list.length +
      (list.length ? ' ' + JSON.stringify(list.slice(0, 5)) : ''));
    await ctx.close();
  }

  // What Chromium itself costs for a page that draws: the baseline page's memory, for scale.
  const memory = async () => {
    const session = await browser.target().createCDPSession();
    const { processInfo } = await session.send('SystemInfo.getProcessInfo');
    await session.detach();
    const top = (type) => Math.max(0, ...processInfo.filter((p) => p.type === type).map((p) => rssKb(p.id)));
    return [top('renderer'), top('GPU')];
  };
  {
    const ctx = await browser.createBrowserContext();
    const page = await openPage(ctx, url(baseline));
    await waitInPage(page, 'the baseline frame', 60, () => window.BrackwoldPage.firstFrameAt > 0);
    await sleep(2000);
    const [r, g] = await memory();
    console.log('memory_baseline_page renderer ' + (r / 1024).toFixed(0) + ' MB, GPU process ' + (g / 1024).toFixed(0) + ' MB');
    await ctx.close();
  }

  // The hunt: level 20, 1280x720, frames counted by the page over 10 s after a settling time.
  const ctx = await browser.createBrowserContext();
  const page = await openPage(ctx, url(game, '?scene=GamePlay&level=20&rifle=6'));
  await waitScene(page, 'GamePlay', 120);
  await sleep(3000);
  const c0 = await page.evaluate(() => [window.BrackwoldPage.frameCount(), performance.now()]);
  await sleep(10000);
  const c1 = await page.evaluate(() => [window.BrackwoldPage.frameCount(), performance.now()]);
  const fps = (c1[0] - c0[0]) / ((c1[1] - c0[1]) / 1000);
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  console.log('hunt_level20_fps ' + fps.toFixed(1) + ' frames/s at ' + size.join('x'));
  const [hw, hlist] = await page.evaluate(() => [window.BrackwoldPage.slowestWork, window.BrackwoldPage.stalls]);
  console.log('hunt_longest_frame_after_first ' + describeStall(hw) + '; frames over 100 ms: ' + hlist.length +
    (hlist.length ? ' ' + JSON.stringify(hlist.slice(0, 5)) : ''));

  const [renderer, gpu] = await memory();
  const heap = await page.evaluate(() => (window.Module && window.Module.HEAP8 ? window.Module.HEAP8.length : 0));
  const js = await page.metrics();
  console.log('memory_after_hunt_renderer ' + (renderer / 1024).toFixed(0) + ' MB');
  console.log('memory_after_hunt_gpu_process ' + (gpu / 1024).toFixed(0) + ' MB');
  console.log('memory_after_hunt_total ' + ((renderer + gpu) / 1024).toFixed(0) + ' MB');
  console.log('memory_wasm_heap ' + (heap / 1048576).toFixed(0) + ' MB');
  console.log('memory_js_heap_used ' + (js.JSHeapUsedSize / 1048576).toFixed(0) + ' MB');
  await ctx.close();
} finally {
  await browser.close();
  game.close();
  baseline.close();
}
