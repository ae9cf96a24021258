// Checks of the browser build in headless Chromium, as a player on a phone or a computer would
// meet it: the menu draws a real picture, a touch on Play opens the rifle screen (at a device
// pixel ratio of 2, so touches are scaled from the page to the canvas right), the canvas
// follows resizes, a hunt draws and its Pause and Home work by touch, a scenario named in the
// page address runs and prints its verdict, a second tab waits for the first, a setting survives
// lost graphics and a reload, a save the browser refuses (a full quota, storage taken away) is
// told and leaves the store whole, and every fault the page must name
// (no WebGL2, a missing or damaged asset pack, storage refused, portrait on a phone) is named.
// Each check has its own fresh browser profile and a time limit; the run exits 1 when any
// check fails. Usage: node checks.mjs BUILD_DIR [CHECK ...]
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, openPage, pageState, sleep, waitInPage, waitScene, waitShown } from './browser.mjs';
import { decodePng, pictureStats } from './png.mjs';
import { startServer } from './serve.mjs';

const build = process.argv[2];
const wanted = new Set(process.argv.slice(3));
if (!build || !existsSync(join(build, 'index.html'))) {
  console.error('usage: node checks.mjs BUILD_DIR [CHECK ...]  (BUILD_DIR holds index.html)');
  process.exit(2);
}

// Where the menu puts its buttons in a 1280x720 page (the layout scales with the height).
const PLAY = [640, 315];
const MUTE = [110, 149];
const RATE = [640, 482];
const SHARE = [1180, 223];
// And the hunt its touch controls.
const HUNT_STICK = [180, 560];
const HUNT_ZOOM = [1150, 380];
const HUNT_PAUSE = [1190, 90];
const AD_CLOSE = [1232, 48];
const PAUSE_HOME = [860, 370];

let base = '';

function assert(ok, message) {
  if (!ok) throw new Error(message);
}

async function screenStats(page, region) {
  const png = decodePng(Buffer.from(await page.screenshot({ type: 'png' })));
  return pictureStats(png, region);
}

// A one-finger tap. The game acts on the finger going down; when that opens a new tab, this
// tab is hidden and the browser holds the lift back, so the lift is not waited on for long.
async function tap(page, [x, y]) {
  const cdp = await page.createCDPSession();
  try {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await sleep(50);
    const lift = cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] }).catch(() => {});
    await Promise.race([lift, sleep(5000)]);
  } finally {
    cdp.detach().catch(() => {});
  }
}

// The size of the picture the game draws into: its WebGL drawing buffer, which the canvas's
// width and height set (read through the context, so nothing on the page can stand in for it).
async function canvasSize(page) {
  return page.evaluate(() => {
    const gl = document.getElementById('canvas').getContext('webgl2');
    return [gl.drawingBufferWidth, gl.drawingBufferHeight];
  });
}

const checks = {
  // The menu is drawn, and is a picture rather than one flat colour or a black canvas.
  async 'menu-draws'(ctx) {
    const page = await openPage(ctx, base + '/');
    await waitScene(page, 'MainMenu');
    await waitShown(page, 'MainPanel/MainMenu/PlayBtn');
    await sleep(500);
    const s = await screenStats(page);
    assert(s.variance > 200 && s.colours > 64,
      'the menu looks flat: luminance variance ' + s.variance.toFixed(1) + ', ' + s.colours + ' colours');
    const loading = await page.evaluate(() => document.getElementById('loading').hidden);
    assert(loading, 'the loading cover is still over the game');
    return 'variance ' + s.variance.toFixed(0) + ', ' + s.colours + ' colours';
  },

  // A touch (not a mouse click) on Play opens the rifle screen, at device pixel ratio 2; the
  // canvas's backing store is the page size times the ratio and follows a resize.
  async 'touch-play'(ctx) {
    const page = await openPage(ctx, base + '/', { dpr: 2, touch: true });
    await waitScene(page, 'MainMenu');
    await waitShown(page, 'MainPanel/MainMenu/PlayBtn');
    let [w, h] = await canvasSize(page);
    assert(w === 2560 && h === 1440, 'the canvas is ' + w + 'x' + h + ' pixels, not 2560x1440 for 1280x720 at ratio 2');
    await tap(page, PLAY);
    await waitShown(page, 'GunPanel', 20);
    await page.setViewport({ width: 1100, height: 620, deviceScaleFactor: 2, hasTouch: true });
    await waitInPage(page, 'the canvas to follow the resize to 2200x1240', 10,
      () => {
        const gl = document.getElementById('canvas').getContext('webgl2');
        return gl.drawingBufferWidth === 2200 && gl.drawingBufferHeight === 1240;
      });
    [w, h] = await canvasSize(page);
    return 'canvas ' + w + 'x' + h + ' after resize; tap opened GunPanel';
  },

  // A hunt (level 20 with the heaviest rifle) draws a varied picture.
  async 'hunt-draws'(ctx) {
    const page = await openPage(ctx, base + '/?scene=GamePlay&level=20&rifle=6');
    await waitScene(page, 'GamePlay', 120);
    await sleep(1500);
    const before = await page.evaluate(() => window.BrackwoldPage.frameCount());
    await sleep(2000);
    const after = await page.evaluate(() => window.BrackwoldPage.frameCount());
    const s = await screenStats(page);
    assert(s.variance > 200 && s.colours > 64,
      'the hunt looks flat: luminance variance ' + s.variance.toFixed(1) + ', ' + s.colours + ' colours');
    assert(after > before, 'no animation frames ran during the hunt');
    return 'variance ' + s.variance.toFixed(0) + ', ' + ((after - before) / 2).toFixed(0) + ' frames/s';
  },

  // Two fingers at once in a hunt: one holds and drags the move stick while the other taps
  // Zoom, and the scope comes up.
  async 'hunt-multitouch'(ctx) {
    const page = await openPage(ctx, base + '/?scene=GamePlay&level=1&rifle=0', { touch: true });
    await waitScene(page, 'GamePlay', 120);
    await waitShown(page, 'Controls/ZoomButton', 30);
    const cdp = await page.createCDPSession();
    const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    const stick = { x: HUNT_STICK[0], y: HUNT_STICK[1], id: 1 };
    await touch('touchStart', [stick]);
    await sleep(100);
    await touch('touchMove', [{ ...stick, y: stick.y - 40 }]);
    await sleep(100);
    const zoom = { x: HUNT_ZOOM[0], y: HUNT_ZOOM[1], id: 2 };
    await touch('touchStart', [{ ...stick, y: stick.y - 40 }, zoom]);
    await sleep(150);
    await touch('touchEnd', [{ ...stick, y: stick.y - 40 }]);
    await sleep(100);
    await touch('touchEnd', []);
    await waitShown(page, 'ZoomScreen', 10);
    return 'stick held, Zoom tapped by a second finger: the scope is up';
  },

  // Pausing a hunt by touch shows an interstitial advert, and closing it gives the game back,
  // which then asks for the mouse again; the browser refuses that without a fresh gesture, and
  // the refusal must not stop the game: Pause, close the advert, Home, and the menu is up.
  async 'hunt-pause-home'(ctx) {
    const page = await openPage(ctx, base + '/?scene=GamePlay&level=1&rifle=0', { touch: true });
    await waitScene(page, 'GamePlay', 120);
    await waitShown(page, 'Controls/PauseButton', 30);
    await sleep(9000);  // past the briefing: the player's controls now want the mouse
    const stopped = async () => (await page.evaluate(() => window.BrackwoldPage.notice));
    await tap(page, HUNT_PAUSE);
    await waitShown(page, 'PausePanel/HomeButton', 10);
    await sleep(1000);
    let notice = await stopped();
    assert(!notice, 'pausing the hunt stopped the game: ' + JSON.stringify(notice));
    await tap(page, AD_CLOSE);
    await sleep(1000);
    notice = await stopped();
    assert(!notice, 'closing the advert stopped the game: ' + JSON.stringify(notice));
    await tap(page, PAUSE_HOME);
    await waitScene(page, 'MainMenu', 60);
    await waitShown(page, 'MainPanel/MainMenu/PlayBtn', 30);
    notice = await stopped();
    assert(!notice, 'going home stopped the game: ' + JSON.stringify(notice));
    return 'paused, closed the advert and went home by touch; the menu is up';
  },

  // Rate Us opens the store page in a new tab only when the browser says it is online, and Share goes to the browser's share sheet
  // where it has one (stood in for here: Chromium on Linux has none).
  async 'links-and-share'(ctx) {
    const page = await openPage(ctx, base + '/', {
      touch: true,
      init: () => {
        window.__sheet = [];
        navigator.share = (data) => { window.__sheet.push(data); return Promise.resolve(); };
        navigator.canShare = () => true;
      },
    });
    await waitScene(page, 'MainMenu');
    await waitShown(page, 'MainPanel/MainMenu/PlayBtn');
    // Offline, as the browser sees it, the menu does not try the store.
    await page.setOfflineMode(true);
    await waitInPage(page, 'the page to see it is offline', 5, () => window.BrackwoldPage.online === false);
    await tap(page, RATE);
    await sleep(1500);
    assert((await page.evaluate(() => window.BrackwoldPage.opened.length)) === 0, 'a link was opened while offline');
    await page.setOfflineMode(false);
    await waitInPage(page, 'the page to see it is online', 5, () => window.BrackwoldPage.online === true);
    const newTab = ctx.waitForTarget((t) => t.url().startsWith('https://play.google.com/'), { timeout: 20000 });
    await tap(page, RATE);
    await waitInPage(page, 'the store page to be opened', 20, () => window.BrackwoldPage.opened.length > 0);
    const opened = await page.evaluate(() => window.BrackwoldPage.opened[0]);
    assert(/^https:\/\/play\.google\.com\//.test(opened), 'Rate Us opened ' + opened);
    const tab = await (await newTab).page();
    if (tab) await tab.close();
    await page.bringToFront();
    await tap(page, SHARE);
    await waitInPage(page, 'the share sheet', 20, () => window.__sheet.length > 0);
    const sheet = await page.evaluate(() => window.__sheet[0]);
    assert(sheet.title === 'Brackwold' && sheet.text === opened, 'shared ' + JSON.stringify(sheet));
    return 'nothing opened offline; store page in a new tab online; shared ' + JSON.stringify(sheet);
  },

  // A scenario named in the address runs in the page and prints its verdict; a name that tries
  // to leave the scenario folder is refused with a verdict too.
  async 'scenario-in-address'(ctx) {
    const page = await openPage(ctx, base + '/?scenario=boot/splash_to_menu.scn');
    await waitInPage(page, 'the scenario verdict', 120, () => window.BrackwoldPage && window.BrackwoldPage.verdict);
    const st = await pageState(page);
    assert(st.verdict === 'PASS', 'the scenario failed in the page: ' + st.lines.join(' | '));
    assert(page.log.some((l) => /VERDICT PASS/.test(l)), 'the verdict never reached the console');
    const bad = await openPage(ctx, base + '/?scenario=../../etc/passwd.scn');
    await waitInPage(bad, 'the refusal of a bad scenario name', 20, () => window.BrackwoldPage && window.BrackwoldPage.verdict);
    const b = await pageState(bad);
    assert(b.verdict === 'FAIL' && b.notice, 'a scenario name outside the folder was not refused');
    return st.lines.filter((l) => /expectations/.test(l)).join(' ');
  },

  // A setting made by touch is still there after the graphics are lost and the page reloads.
  async 'save-survives-reload'(ctx) {
    const page = await openPage(ctx, base + '/', { touch: true });
    await waitScene(page, 'MainMenu');
    await waitShown(page, 'MainPanel/SoundBar/Mute');
    await tap(page, MUTE);
    await waitShown(page, 'MainPanel/SoundBar/Sound', 20);
    // The write is flushed to IndexedDB as it happens; give the flush its moment.
    await waitInPage(page, 'the save to be flushed', 20,
      () => window.BrackwoldPage.savedAt > 0 || window.BrackwoldPage.storageFault);
    const fault = await page.evaluate(() => window.BrackwoldPage.storageFault);
    assert(!fault, 'saving failed: ' + fault);
    await page.evaluate(() => {
      const gl = document.getElementById('canvas').getContext('webgl2');
      gl.getExtension('WEBGL_lose_context').loseContext();
    });
    await waitInPage(page, 'the lost-graphics notice', 10,
      () => window.BrackwoldPage.notice && /graphics were lost/.test(window.BrackwoldPage.notice.title));
    await page.reload({ waitUntil: 'load' });
    await waitScene(page, 'MainMenu');
    await waitInPage(page, 'the menu to read the stored sound setting', 20,
      () => window.BrackwoldPage.shown.includes('MainPanel/SoundBar/Sound') && !window.BrackwoldPage.shown.includes('MainPanel/SoundBar/Mute'));
    return 'sound off kept through lost graphics and a reload';
  },

  // A copy to IndexedDB that fails (a full quota; a connection the browser took away) is told
  // to the player with the game's notice, leaves the stored folder exactly as it was (the copy
  // is all or nothing, even when one file of it was written before the refusal), and the next
  // change saves everything again.
  async 'save-quota-exceeded'(ctx) {
    const page = await openPage(ctx, base + '/', {
      touch: true,
      init: () => {
        // window.__bwRefuse = 'quota': the first put of each transaction goes through, every
        // later one throws as a full quota does. 'gone': no write transaction can be opened,
        // as when the browser has closed the database (site data cleared).
        const transaction = IDBDatabase.prototype.transaction;
        IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
          if (window.__bwRefuse === 'gone' && mode === 'readwrite') {
            throw new DOMException('The database connection is closing.', 'InvalidStateError');
          }
          return transaction.call(this, names, mode, ...rest);
        };
        const put = IDBObjectStore.prototype.put;
        const seen = new WeakMap();
        IDBObjectStore.prototype.put = function (...args) {
          if (window.__bwRefuse === 'quota') {
            const n = (seen.get(this.transaction) || 0) + 1;
            seen.set(this.transaction, n);
            if (n > 1) {
              window.__bwRefused = (window.__bwRefused || 0) + 1;
              throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
            }
          }
          return put.apply(this, args);
        };
      },
    });
    // Every stored file: its time, size and a digest of its bytes.
    const stored = () => page.evaluate(() => new Promise((ok, fail) => {
      const req = indexedDB.open('/saves');
      req.onerror = () => fail(req.error);
      req.onsuccess = () => {
        const db = req.result, out = {};
        const cur = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
        cur.onsuccess = () => {
          const c = cur.result;
          if (!c) { db.close(); ok(out); return; }
          const v = c.value, bytes = v.contents || [];
          let h = 0;
          for (let i = 0; i < bytes.length; i++) h = (h * 31 + bytes[i]) >>> 0;
          out[c.key] = v.timestamp.getTime() + '/' + bytes.length + '/' + h;
          c.continue();
        };
      };
    }));
    const toggle = async (to) => {
      await tap(page, MUTE);
      await waitShown(page, 'MainPanel/SoundBar/' + to, 20);
    };
    await waitScene(page, 'MainMenu');
    await waitShown(page, 'MainPanel/SoundBar/Mute');
    await toggle('Sound');
    await waitInPage(page, 'the first save', 20, () => window.BrackwoldPage.savedAt > 0);
    // A change can take more than one copy (a later commit of the same frame's work lands in
    // the next one), so the snapshot is taken once two readings half a second apart agree.
    const settled = async () => {
      let last = await stored();
      for (let i = 0; i < 40; i++) {
        await new Promise((r) => setTimeout(r, 500));
        const now = await stored();
        if (JSON.stringify(now) === JSON.stringify(last)) return now;
        last = now;
      }
      throw new Error('the stored folder never settled: ' + JSON.stringify(last));
    };
    const before = await settled();
    assert(Object.keys(before).some((k) => /settings\.db/.test(k)), 'nothing stored: ' + JSON.stringify(before));

    const cases = [
      ['quota', /^Progress could not be saved: the browser's storage is full$/, 'Mute'],
      ['gone', /^Progress could not be saved: the browser's storage is not available$/, 'Sound'],
    ];
    for (const [how, notice, to] of cases) {
      const failures = await page.evaluate(() => window.BrackwoldPage.saveFailures.length);
      await page.evaluate((how) => {
        // A second changed file, sorted after the settings, so the refused copy has written
        // one file before the refusal.
        FS.writeFile('/saves/zz-marker', how);
        window.__bwRefuse = how;
      }, how);
      await toggle(to);
      await waitInPage(page, how + ': the failed save', 20, (n) => window.BrackwoldPage.saveFailures.length > n, failures);
      await waitInPage(page, how + ': the notice', 10,
        (re) => window.BrackwoldPage.noticesShown.some((t) => new RegExp(re).test(t)), notice.source);
      if (how === 'quota') assert(await page.evaluate(() => window.__bwRefused > 0), 'no put was refused');
      const after = await stored();
      assert(JSON.stringify(after) === JSON.stringify(before),
        how + ': the stored folder changed after a failed save: ' + JSON.stringify({ before, after }));
      await page.evaluate(() => { window.__bwRefuse = ''; });
    }
    // Room again: the next change saves the whole folder, marker and all.
    const savedAt = await page.evaluate(() => window.BrackwoldPage.savedAt);
    await toggle('Mute');
    await waitInPage(page, 'the save after the faults', 20, (t) => window.BrackwoldPage.savedAt > t, savedAt);
    const last = await stored();
    assert('/saves/zz-marker' in last && JSON.stringify(last) !== JSON.stringify(before), 'the retry stored nothing new');
    await page.reload({ waitUntil: 'load' });
    await waitScene(page, 'MainMenu');
    await waitInPage(page, 'the menu to read the last sound setting', 20,
      () => window.BrackwoldPage.shown.includes('MainPanel/SoundBar/Mute'));
    return 'both faults told, the store left whole, saved again after';
  },

  // A second tab of the same game does not start on the same saves: it says why, the first
  // plays on, and once the first is closed a reload of the second starts the game.
  async 'second-tab'(ctx) {
    const first = await openPage(ctx, base + '/');
    await waitScene(first, 'MainMenu');
    const second = await openPage(ctx, base + '/');
    await waitInPage(second, 'the other-tab notice', 30, () => window.BrackwoldPage && window.BrackwoldPage.notice);
    const st = await pageState(second);
    assert(/another tab/.test(st.notice.title) && /reload/.test(st.notice.text), 'wrong notice: ' + JSON.stringify(st.notice));
    assert(!st.firstFrameAt, 'the second tab started the game');
    const still = await pageState(first);
    assert(still.scene === 'MainMenu' && !still.notice, 'the first tab was disturbed: ' + JSON.stringify(still));
    await first.close();
    // The browser lets a closed tab's lock go a moment after the tab is gone; a reload inside
    // that moment rightly still finds the game open elsewhere.
    await waitInPage(second, 'the closed tab to let its lock go', 30,
      async () => (await navigator.locks.query()).held.every((l) => l.name !== 'brackwold-store'));
    await second.reload({ waitUntil: 'load' });
    await waitScene(second, 'MainMenu');
    await second.close();
    // A tab stopped before its game started (here by a missing pack) keeps no other tab out.
    const broken = await openPage(ctx, base + '/fault/nodata/');
    await waitInPage(broken, 'the missing-pack notice', 30, () => window.BrackwoldPage && window.BrackwoldPage.notice);
    const third = await openPage(ctx, base + '/');
    await waitScene(third, 'MainMenu');
    const st3 = await pageState(third);
    assert(!st3.notice, 'a tab that never started the game kept this one out: ' + JSON.stringify(st3.notice));
    return 'the second tab waited and started once the first was closed; a stopped tab keeps none out';
  },

  // Without WebGL2 the page says so in words instead of showing a black canvas.
  async 'no-webgl2'(ctx) {
    const page = await openPage(ctx, base + '/', {
      init: () => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === 'webgl2' ? null : get.call(this, kind, ...rest);
        };
      },
    });
    await waitInPage(page, 'the no-WebGL2 notice', 20, () => window.BrackwoldPage && window.BrackwoldPage.notice);
    const st = await pageState(page);
    assert(/cannot show the game/.test(st.notice.title) && /WebGL 2/.test(st.notice.text), 'wrong notice: ' + JSON.stringify(st.notice));
    const visible = await page.evaluate(() => !document.getElementById('notice').hidden);
    assert(visible, 'the notice is not visible');
    return st.notice.title;
  },

  // A missing or damaged asset pack is named on the page, and the game is not started on it.
  async 'bad-asset-pack'(ctx) {
    const cases = [['nodata', /did not load/, /missing on the server/]];
    cases.push(['cutdata', /damaged/, /cut short|checksum/]);
    if (existsSync(join(build, 'brackwold.data.sha256'))) cases.push(['flipdata', /damaged/, /checksum/]);
    const seen = [];
    for (const [fault, title, text] of cases) {
      const page = await openPage(ctx, base + '/fault/' + fault + '/');
      await waitInPage(page, 'the notice for ' + fault, 30, () => window.BrackwoldPage && window.BrackwoldPage.notice);
      const st = await pageState(page);
      assert(title.test(st.notice.title) && text.test(st.notice.text) && /progress is kept/.test(st.notice.text),
        fault + ': wrong notice ' + JSON.stringify(st.notice));
      assert(!st.firstFrameAt, fault + ': the game started on a bad pack');
      seen.push(fault);
      await page.close();
    }
    return seen.join(', ') + ' named';
  },

  // Storage the browser refuses (a private window) is named, and the game still plays.
  async 'storage-refused'(ctx) {
    const page = await openPage(ctx, base + '/', {
      init: () => {
        Object.defineProperty(window, 'indexedDB', { configurable: true, get() { return undefined; } });
      },
    });
    await waitInPage(page, 'the storage notice', 30, () => window.BrackwoldPage && window.BrackwoldPage.storageFault);
    await waitScene(page, 'MainMenu');
    const st = await page.evaluate(() => window.BrackwoldPage.storageFault);
    assert(/save/.test(st), 'unclear storage notice: ' + st);
    return 'named, and the menu still came up';
  },

  // On a phone held upright the page asks to turn it.
  async 'portrait-notice'(ctx) {
    const page = await openPage(ctx, base + '/', { width: 390, height: 844, dpr: 3, touch: true, mobile: true });
    const shown = await page.evaluate(() => {
      const el = document.getElementById('rotate');
      return !el.hidden && getComputedStyle(el).display !== 'none' ? el.textContent : '';
    });
    assert(/Turn your phone sideways to play/.test(shown), 'no turn-your-phone notice in portrait');
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    await waitInPage(page, 'the notice to go in landscape', 5, () => document.getElementById('rotate').hidden);
    return 'shown in portrait, gone in landscape';
  },
};

const server = await startServer(build, 0);
base = 'http://127.0.0.1:' + server.address().port;
const browser = await launchBrowser();
let failed = 0;
const names = Object.keys(checks).filter((n) => wanted.size === 0 || wanted.has(n));
for (const name of names) {
  const started = Date.now();
  const ctx = await browser.createBrowserContext();
  let limit;
  try {
    const result = await Promise.race([
      checks[name](ctx),
      new Promise((_, fail) => { limit = setTimeout(() => fail(new Error('no result within 300 s')), 300000); }),
    ]);
    console.log('PASS ' + name + ' (' + ((Date.now() - started) / 1000).toFixed(1) + ' s): ' + result);
  } catch (e) {
    failed++;
    console.log('FAIL ' + name + ' (' + ((Date.now() - started) / 1000).toFixed(1) + ' s): ' + e.message);
  } finally {
    clearTimeout(limit);
    await ctx.close().catch(() => {});
  }
}
await browser.close();
server.close();
console.log(failed ? failed + ' of ' + names.length + ' browser checks failed' : 'all ' + names.length + ' browser checks passed');
process.exit(failed ? 1 : 0);
