// The page side of the browser build. It checks what the game needs before loading it (WebGL2,
// the asset pack whole and undamaged), keeps the canvas filling the screen, asks for landscape,
// offers full screen, starts sound on the first tap, and turns every fault the player can meet
// (no WebGL2, a missing or damaged pack, lost graphics, storage the browser refuses, a crash)
// into plain words on the page. The game's web hooks reach the browser through `BrackwoldPage`
// (links, sharing, online state, keeping the screen awake); the checks in tests/web read it too.
// Depends on: brackwold.js, brackwold.wasm and brackwold.data next to this page (and, for a
// scripted run named in the address, brackwold-scenarios.js and brackwold-scenarios.data).
(function () {
  'use strict';

  const $ = (id) => document.getElementById(id);
  const canvas = $('canvas');
  const params = new URLSearchParams(location.search);
  const DATA = 'brackwold.data';
  const SCENARIO_DIR = '/tests/scenarios/';

  // A page address like ?scenario=boot/splash_to_menu.scn runs that scripted play-through
  // instead of the game; only plain relative names inside the packed scenario folder are taken.
  const scenarioName = params.get('scenario');
  const scenarioOk = scenarioName !== null && /^[A-Za-z0-9_\-/]+\.scn$/.test(scenarioName) &&
    !scenarioName.split('/').some((part) => part === '' || part === '.' || part === '..');
  const scripted = scenarioName !== null;

  // Steps of the start-up on the page's performance timeline ("page:NAME"), beside the game's
  // own ("bw:NAME") and the fetches, for the start-up benchmark's timeline.
  const mark = (name) => { try { performance.mark('page:' + name); } catch (e) { /* no timeline */ } };
  mark('shell');

  // ---- What the page tells the player ----

  let fatal = false;
  let toastTimer = 0;

  function showNotice(title, text, reload) {
    fatal = true;
    if (!page.programStarted && page.releaseSaves) page.releaseSaves();
    $('notice-title').textContent = title;
    $('notice-text').textContent = text;
    $('notice-reload').hidden = !reload;
    $('notice').hidden = false;
    $('loading').hidden = true;
    page.notice = { title, text };
    console.log('notice: ' + title + ' ' + text);
  }

  function showToast(text, seconds) {
    const el = $('toast');
    el.textContent = text;
    el.hidden = false;
    clearTimeout(toastTimer);
    if (seconds) toastTimer = setTimeout(() => { el.hidden = true; }, seconds * 1000);
    page.toasts.push(text);
    console.log('toast: ' + text);
  }

  $('notice-reload').addEventListener('click', () => location.reload());

  const KEPT = 'Your saved progress is kept.';
  const faults = {
    webgl2: ['This browser cannot show the game',
      'Brackwold draws its forest with WebGL 2, which this browser does not offer or has switched ' +
      'off. Open the game in an up-to-date Chrome, Firefox, Safari or Edge; on a computer, check ' +
      'that hardware acceleration is switched on in the browser\'s settings.', false],
    'other-tab': ['Brackwold is open in another tab',
      'The game is already running in another tab or window of this browser, and two games ' +
      'saving at once could spoil each other\'s progress. Play on in the other tab, or close it ' +
      'and reload this page. ' + KEPT, true],
    lost: ['The game\'s graphics were lost',
      'The browser took the graphics away from the game, as it may when the device is short of ' +
      'memory or its graphics driver restarts. ' + KEPT + ' Reload the page to play on.', true],
  };

  // Faults raised by the game's own code and by the save layer. `storage` faults keep the game
  // running (the player can still play, the page says saving does not work); the rest stop it.
  function fault(kind, text) {
    if (kind === 'storage') {
      page.storageFault = text;
      showToast(text, 0);
      return;
    }
    if (fatal) return;
    if (faults[kind]) showNotice(faults[kind][0], text || faults[kind][1], faults[kind][2]);
    else showNotice('The game stopped', text + ' ' + KEPT + ' Reload the page to start again.', true);
  }

  // ---- The hooks the game calls (src/app/WebHooks.cpp) and what the checks read ----

  const page = window.BrackwoldPage = {
    scripted,
    lines: [],            // everything the program printed, in order
    toasts: [],
    notice: null,
    storageFault: null,
    verdict: null,        // 'PASS' or 'FAIL' once a scripted run has ended
    scene: '',            // the scene on screen, reported by the game each time it changes
    shown: [],            // active objects under the scene's canvas ("MainPanel/SoundBar/Mute"), ditto
    navigationStart: 0,
    firstFrameAt: 0,      // ms since navigation at which the game's first frame was drawn
    sceneDrawnAt: {},     // scene name -> ms since navigation of its first drawn frame
    opened: [],           // addresses handed to the browser
    shared: [],
    online: navigator.onLine,
    fault,
    toast: (text, seconds) => showToast(text, seconds === undefined ? 6 : seconds),

    // Opens an address in a new tab, without giving the new page a hold on this one. Only web
    // and mail addresses are opened; anything else (javascript:, data:, file:) is refused.
    openUrl(url) {
      let parsed;
      try { parsed = new URL(url); } catch (e) { return false; }
      if (!['http:', 'https:', 'mailto:'].includes(parsed.protocol)) return false;
      page.opened.push(parsed.href);
      // With noopener the browser hands back no window even when it opened the tab, so a
      // blocked pop-up cannot be told from an opened one; there is nothing more to check.
      window.open(parsed.href, '_blank', 'noopener,noreferrer');
      return true;
    },

    // The browser's own share sheet where it has one; false lets the game show its chooser.
    share(subject, text) {
      if (!navigator.share) return false;
      const data = { title: subject, text };
      try {
        if (navigator.canShare && !navigator.canShare(data)) return false;
      } catch (e) {
        return false;
      }
      page.shared.push(data);
      navigator.share(data).catch((e) => {
        if (e && e.name === 'AbortError') return;  // the player closed the sheet
        showToast('Sharing did not work here. The link to share is ' + text, 8);
      });
      return true;
    },

    // Keeps the screen on during a hunt where the browser allows it (Screen Wake Lock).
    wakeLock: null,
    wantAwake: false,
    keepAwake(on) {
      page.wantAwake = on;
      if (!on) {
        if (page.wakeLock) page.wakeLock.release().catch(() => {});
        page.wakeLock = null;
        return;
      }
      if (page.wakeLock || !navigator.wakeLock || document.visibilityState !== 'visible') return;
      navigator.wakeLock.request('screen').then((lock) => {
        page.wakeLock = lock;
        lock.addEventListener('release', () => { if (page.wakeLock === lock) page.wakeLock = null; });
        if (!page.wantAwake) page.keepAwake(false);
      }).catch(() => {});
    },

    // Called by the save layer after each flush to IndexedDB, and after the first presented
    // frame; the page keeps the times for the checks.
    savedAt: 0,
    saved() { page.savedAt = performance.now(); },
    saveFailures: [],     // why each failed copy to IndexedDB failed, in order
    saveFailed(reason) { page.saveFailures.push(reason); },
    // The game's notices on screen now, and every one it has shown.
    notices: [],
    noticesShown: [],
    noticesChanged(texts) {
      page.notices = texts.split('\n').filter(Boolean);
      for (const t of page.notices) if (!page.noticesShown.includes(t)) page.noticesShown.push(t);
    },
    presentedAt: 0,
    firstFrame() { if (!page.presentedAt) page.presentedAt = performance.now(); },

    // Called by the game each time the scene or what is shown on its canvas changes.
    sceneChanged(scene, shown) {
      page.scene = scene;
      page.shown = shown ? shown.split('\n').filter(Boolean) : [];
      pendingScene = scene;
    },

    // The player quit from the game's menu: a tab cannot close itself, so say what happened.
    quit() {
      if (scripted) return;
      showNotice('Brackwold has closed', 'You left the game. ' + KEPT + ' Reload the page to play again.', true);
    },
  };

  // ---- Online state: the browser's own answer ----

  window.addEventListener('online', () => { page.online = true; });
  window.addEventListener('offline', () => { page.online = false; });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible' && page.wantAwake) page.keepAwake(true);
  });

  // ---- Landscape, full screen, the canvas size ----

  const portrait = matchMedia('(orientation: portrait)');
  const touchFirst = matchMedia('(pointer: coarse)');
  function updateRotate() {
    $('rotate').hidden = scripted || !(portrait.matches && touchFirst.matches);
  }
  portrait.addEventListener('change', updateRotate);
  touchFirst.addEventListener('change', updateRotate);
  updateRotate();

  const root = document.documentElement;
  const fsButton = $('fullscreen');
  const fsEnabled = document.fullscreenEnabled || document.webkitFullscreenEnabled;
  function fullscreenElement() { return document.fullscreenElement || document.webkitFullscreenElement; }
  function updateFullscreenButton() { fsButton.hidden = scripted || !fsEnabled || !!fullscreenElement(); }
  fsButton.addEventListener('click', () => {
    const request = root.requestFullscreen || root.webkitRequestFullscreen;
    if (!request) return;
    Promise.resolve(request.call(root, { navigationUI: 'hide' })).then(() => {
      // Phones let a full-screen page hold landscape; elsewhere the lock is refused, harmlessly.
      if (screen.orientation && screen.orientation.lock) return screen.orientation.lock('landscape');
    }).catch(() => {});
  });
  document.addEventListener('fullscreenchange', updateFullscreenButton);
  document.addEventListener('webkitfullscreenchange', updateFullscreenButton);
  updateFullscreenButton();

  // SDL follows the window's resize event; a change of device pixel ratio alone (zoom, a move
  // to another screen) fires none everywhere, so the page raises one for it.
  function watchPixelRatio() {
    const q = matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
    q.addEventListener('change', () => {
      window.dispatchEvent(new Event('resize'));
      watchPixelRatio();
    }, { once: true });
  }
  watchPixelRatio();

  // The long-press menu and the double-tap zoom would steal touches from the game.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  // ---- Sound starts on the first tap: browsers keep audio suspended until a gesture ----

  // The page's audio output, or null where the browser has none (SDL then plays silently).
  function makeAudioContext() {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return null;
    try {
      return new Context();
    } catch (e) {
      return null;  // SDL tries again itself and reports what it finds
    }
  }

  // Making the page's AudioContext takes 10 to 120 ms of the main thread, which before the first
  // frame would hold the start up (the page's one thread is what the first frame waits on).
  // SDL's audio takes one it finds in Module.SDL2 instead of making its own inside a game frame,
  // and the game opens its sound device in its second frame, so the context is made between
  // the first frame and the second, in a task of its own once the first frame has gone up
  // (the splash holds still on screen meanwhile). It starts suspended; the first tap resumes
  // it. Scripted runs play no sound and make none.
  function makeGameAudio() {
    if (scripted || fatal || !window.Module) return;
    if (window.Module.SDL2 && window.Module.SDL2.audioContext) return;
    const audioContext = makeAudioContext();
    if (audioContext) window.Module.SDL2 = Object.assign(window.Module.SDL2 || {}, { audioContext });
    mark('audio-made');
  }

  function resumeAudio() {
    const sdl = window.Module && window.Module.SDL2;
    const ctx = sdl && sdl.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {});
  }
  for (const type of ['pointerdown', 'touchend', 'mousedown', 'keydown']) {
    document.addEventListener(type, resumeAudio, { capture: true, passive: true });
  }

  // ---- Lost graphics ----

  canvas.addEventListener('webglcontextlost', (e) => {
    // The renderer does not rebuild its buffers and textures, so a restored context would draw
    // nothing; the loop stops and the page asks for a reload. Saves are already on disk: every
    // durable write is flushed as it happens.
    e.preventDefault();
    if (window.Module && window.Module.pauseMainLoop) {
      try { window.Module.pauseMainLoop(); } catch (err) { /* the loop may not have started */ }
    }
    fault('lost');
  }, false);

  // ---- Frames: when the first one, and each scene's first one, were drawn ----

  // The game draws inside requestAnimationFrame callbacks; a callback that issued a draw call is
  // a drawn frame, and so is one that copied a picture in with a framebuffer blit (the game's
  // first frame is painted on the CPU and blitted). The calls are watched only until the first
  // frame, then unwrapped.
  let drewSinceFrame = false;
  let pendingScene = '';
  const gl2 = window.WebGL2RenderingContext && window.WebGL2RenderingContext.prototype;
  const wrapped = {};
  if (gl2) {
    for (const name of ['drawArrays', 'drawElements', 'drawArraysInstanced', 'drawElementsInstanced', 'blitFramebuffer']) {
      const original = gl2[name];
      if (typeof original !== 'function') continue;
      wrapped[name] = original;
      gl2[name] = function () { drewSinceFrame = true; return original.apply(this, arguments); };
    }
  }
  function unwrapDraws() {
    for (const name in wrapped) gl2[name] = wrapped[name];
  }
  const nativeRaf = window.requestAnimationFrame.bind(window);
  let frames = 0;
  // After the first frame, how long each callback worked and how far apart frames came: the
  // slowest of each, and every frame that worked over 100 ms, for the benchmark's stall figure.
  page.slowestWork = { ms: 0, at: 0, scene: '' };
  page.slowestGap = { ms: 0, at: 0, scene: '' };
  page.stalls = [];
  let lastFrameStart = 0;
  window.requestAnimationFrame = function (callback) {
    return nativeRaf(function (t) {
      const start = performance.now();
      callback(t);
      const end = performance.now();
      frames++;
      if (!page.firstFrameAt && drewSinceFrame) {
        page.firstFrameAt = performance.now();
        mark('first-frame');
        setTimeout(makeGameAudio, 0);
        unwrapDraws();
        $('loading').hidden = true;
        console.log('first frame drawn at ' + Math.round(page.firstFrameAt) + ' ms');
      }
      if (page.firstFrameAt && pendingScene) {
        if (!(pendingScene in page.sceneDrawnAt)) {
          page.sceneDrawnAt[pendingScene] = performance.now();
          console.log('scene ' + pendingScene + ' drawn at ' + Math.round(page.sceneDrawnAt[pendingScene]) + ' ms');
        }
        pendingScene = '';
      }
      if (page.firstFrameAt && lastFrameStart) {
        const work = end - start, gap = start - lastFrameStart;
        if (work > page.slowestWork.ms) page.slowestWork = { ms: work, at: start, scene: page.scene };
        if (gap > page.slowestGap.ms) page.slowestGap = { ms: gap, at: start, scene: page.scene };
        if (work > 100) page.stalls.push({ ms: Math.round(work), at: Math.round(start), scene: page.scene });
      }
      // The first frame itself is left out: it starts the clock.
      if (page.firstFrameAt) lastFrameStart = start;
    });
  };
  page.frameCount = () => frames;

  // ---- Crashes and aborts ----

  function onFault(message) {
    if (fatal) return;
    // The runtime's "unwind" is how the browser's loop takes over from main: no fault.
    if (message === 'unwind' || /\bunwind\b/.test(String(message)) && String(message).length < 40) return;
    fault('crash', 'Something went wrong inside the game (' + String(message).slice(0, 200) + ').');
  }
  // The browser refuses a pointer lock asked for without a fresh gesture (a tap on the hunt's
  // buttons, say) by rejecting the promise the request returns. That is its answer, not a fault
  // of the game, which plays on uncaptured; the next click asks again.
  const requestLock = canvas.requestPointerLock;
  if (typeof requestLock === 'function') {
    canvas.requestPointerLock = function () {
      const asked = requestLock.apply(this, arguments);
      if (asked && typeof asked.catch === 'function') asked.catch(() => {});
      return asked;
    };
  }
  window.addEventListener('error', (e) => onFault(e.message || (e.error && e.error.message) || 'unknown error'));
  window.addEventListener('unhandledrejection', (e) => onFault((e.reason && e.reason.message) || e.reason || 'unknown error'));

  // ---- Saved progress: the tab's lock and the saves' database, asked for at once ----

  // The game keeps its saved folder in IndexedDB (the database "/saves" of the runtime's IDBFS,
  // at its version 21 with its one object store) and holds the tab lock "brackwold-store" for
  // the page's lifetime, so two tabs never write the saves at once. Both answer later, so the
  // page asks for them before the program has even downloaded; the game's storage code
  // (src/platform/web/BrowserStorage.cpp) takes them from Module.bwSaves instead of asking
  // again. `lock` gives 'held', 'other-tab', 'none' (no lock manager) or 'refused: why';
  // `db` an open database, or null when none could be opened (the game then tries itself and
  // names the fault).
  function openSaves() {
    const lock = new Promise((ok) => {
      if (!(navigator.locks && navigator.locks.request)) { ok('none'); return; }
      navigator.locks.request('brackwold-store', { ifAvailable: true }, (held) => {
        // Held until the page goes away, or until a fault stops this page before its program
        // ever started (see showNotice): a page that never ran the game keeps no other tab out.
        if (held && fatal && !page.programStarted) held = null;
        ok(held ? 'held' : 'other-tab');
        return held ? new Promise((release) => { page.releaseSaves = release; }) : undefined;
      }).catch((e) => ok('refused: ' + ((e && e.message) || e)));
    });
    // Opening the database writes nothing the game's own opening would not (the same empty
    // store on a first visit), so it is not held back until the lock answers.
    const opened = new Promise((ok) => {
      let req;
      try {
        req = window.indexedDB.open('/saves', 21);
      } catch (e) {
        ok(null);
        return;
      }
      req.onupgradeneeded = () => {
        const files = req.transaction.objectStoreNames.contains('FILE_DATA')
          ? req.transaction.objectStore('FILE_DATA') : req.result.createObjectStore('FILE_DATA');
        if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
      };
      req.onsuccess = () => { mark('saves-open'); ok(req.result); };
      req.onerror = (e) => { e.preventDefault(); ok(null); };
    });
    const db = Promise.all([lock, opened]).then(([state, handle]) => {
      if (state !== 'other-tab') return handle;
      if (handle) handle.close();
      return null;
    });
    // Without a database the game plays on, keeping nothing; the player is told at once.
    db.then((handle) => { if (!handle) lock.then((state) => { if (state !== 'other-tab') refuseStorage(); }); });
    return { lock, db };
  }

  // ---- Storage the browser refuses (private windows, policies), told as soon as openSaves knows ----

  function refuseStorage() {
    fault('storage', 'This browser window does not let the game save (private browsing, or site ' +
      'data switched off). You can play, but coins, levels and rifles will be gone when the page closes.');
  }

  // ---- Loading ----

  function progress(fraction, text) {
    $('loading-fill').style.width = Math.round(Math.max(0, Math.min(1, fraction)) * 100) + '%';
    if (text) $('loading-text').textContent = text;
  }

  // The game's own WebGL2 context, made on its canvas with the attributes the game asks for
  // (no alpha, a depth buffer, no stencil, no multisampling), so the check that the browser has
  // WebGL2 also does the context's creation while the game's files download; the game's
  // request later gets this same context back. The canvas is first given the size the game's
  // window will ask for (its styled size in device pixels, as SDL reckons it), so its drawing
  // buffer is made once, at that size, now rather than again inside the game's start-up
  // (src/platform/render/Window.cpp keeps SDL's own sets from remaking it). Null without WebGL2.
  function makeGameContext() {
    try {
      // size-early: begin (bench/web.sh leaves this step out of the trivial page it times)
      const box = canvas.getBoundingClientRect();
      const ratio = window.devicePixelRatio || 1;
      if (box.width > 0 && box.height > 0) {
        canvas.width = Math.trunc(box.width * ratio);
        canvas.height = Math.trunc(box.height * ratio);
      }
      // size-early: end
      return canvas.getContext('webgl2', { alpha: false, depth: true, stencil: false, antialias: false });
    } catch (e) {
      return null;
    }
  }

  async function hex(buffer) {
    const digest = await crypto.subtle.digest('SHA-256', buffer);
    return Array.from(new Uint8Array(digest), (b) => b.toString(16).padStart(2, '0')).join('');
  }

  const damaged = (why) => ['The game\'s files are damaged',
    'The game data (' + DATA + ') arrived ' + why + '. Reload the page to download it again; ' +
    'if this keeps happening, clear this site\'s cached files. ' + KEPT, true];

  // Downloads the asset pack with progress, and checks it against its recorded digest when the
  // build wrote one, so a cut-off or corrupted download is named instead of crashing later.
  // Gives the bytes, or the notice to show.
  async function fetchPack() {
    // The digest is small and asked for at once, beside the pack.
    const digest = fetch(DATA + '.sha256', { cache: 'no-cache' })
      .then((r) => (r.ok ? r.text() : null))
      .then((text) => (text ? text.trim().split(/\s+/)[0].toLowerCase() : null), () => null);
    let response;
    try {
      response = await fetch(DATA, { cache: 'no-cache' });
    } catch (e) {
      return ['The game\'s files did not load',
        'The game data (' + DATA + ') could not be downloaded: ' + e.message + '. Check the connection and reload the page. ' + KEPT, true];
    }
    if (!response.ok) {
      return ['The game\'s files did not load',
        'The game data (' + DATA + ') is missing on the server (HTTP ' + response.status + '). ' +
        'Reload the page in a moment; if it stays missing, the game was put on this site incompletely. ' + KEPT, true];
    }
    const total = Number(response.headers.get('content-length')) || 0;
    const chunks = [];
    let got = 0;
    try {
      const reader = response.body.getReader();
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        chunks.push(value);
        got += value.length;
        if (total) progress(0.1 + 0.8 * got / total, 'Loading the forest…');
      }
    } catch (e) {
      return ['The game\'s files did not load',
        'The download of the game data (' + DATA + ') broke off: ' + e.message + '. Check the connection and reload the page. ' + KEPT, true];
    }
    const bytes = new Uint8Array(got);
    let at = 0;
    for (const c of chunks) { bytes.set(c, at); at += c.length; }
    mark('pack-fetched');
    const expected = await digest;
    if (expected && crypto.subtle) {
      const actual = await hex(bytes.buffer);
      if (actual !== expected) return damaged('changed on the way (its checksum does not match)');
    }
    return bytes;
  }

  // The program's compiled code: compiled while it downloads, beside the pack, and started
  // only once the pack is in. Gives a WebAssembly.Module.
  function compileProgram() {
    const file = fetch('brackwold.wasm', { credentials: 'same-origin' });
    if (WebAssembly.compileStreaming) {
      // A server that does not call the file application/wasm makes streaming refuse it; the
      // bytes are then compiled whole.
      return WebAssembly.compileStreaming(file).catch(() =>
        fetch('brackwold.wasm', { credentials: 'same-origin' }).then(toBytes).then((b) => WebAssembly.compile(b)));
    }
    return file.then(toBytes).then((b) => WebAssembly.compile(b));
  }

  function toBytes(response) {
    if (!response.ok) throw new Error('HTTP ' + response.status);
    return response.arrayBuffer();
  }

  function programArguments() {
    const args = [];
    if (scripted) args.push('--scenario', SCENARIO_DIR + scenarioName);
    // Other options pass through by name (?scene=GamePlay&level=20&rifle=3); the game checks
    // them and says what is wrong with a bad one.
    for (const [key, value] of params) {
      if (key === 'scenario' || !/^[a-z][a-z-]*$/.test(key)) continue;
      args.push('--' + key);
      if (value !== '') args.push(value);
    }
    return args;
  }

  function onPrint(text) {
    page.lines.push(text);
    console.log(text);
    if (!scripted) return;
    const v = $('verdict');
    v.hidden = false;
    v.textContent += text + '\n';
    if (/: all \d+ expectations? holds?$/.test(text)) finishScenario('PASS');
    else if (/^line \d+: /.test(text)) finishScenario('FAIL');
  }

  function finishScenario(verdict) {
    if (page.verdict) return;
    page.verdict = verdict;
    console.log('VERDICT ' + verdict + ' ' + scenarioName);
    $('verdict').textContent += 'VERDICT ' + verdict + '\n';
  }

  // Everything the game needs is asked for at once: the asset pack, the program's script and
  // its wasm (compiled off the main thread as it arrives), and the WebGL2 context. The program
  // starts when the last of them is in and the pack has passed its checks; a fault in any of
  // them is named on the page and the program never starts.
  function start() {
    page.navigationStart = performance.timeOrigin;
    if (scripted && !scenarioOk) {
      showNotice('No such scenario', 'The page address names the scenario "' + scenarioName +
        '", which is not a plain relative name of a .scn file under tests/scenarios.', false);
      page.verdict = 'FAIL';
      console.log('VERDICT FAIL bad scenario name');
      return;
    }
    progress(0.05, 'Loading…');
    const packFetched = fetchPack();
    const program = compileProgram();
    // A failed compile is told when the program asks for its code; until then it is kept quiet.
    program.catch(() => {});

    // The script's loader asks for the pack by size as soon as it runs, which may be before the
    // download ends: it is handed a buffer of that size, filled once the download is checked.
    let askedFor = null;  // { size, buffer }
    let onAsked;
    const asked = new Promise((ok) => { onAsked = ok; });
    const packIn = Promise.all([packFetched, asked]).then(([bytes, want]) => {
      mark('pack-ready');
      if (fatal) return false;
      if (Array.isArray(bytes)) {
        showNotice(bytes[0], bytes[1], bytes[2]);
        if (scripted) finishScenario('FAIL');
        return false;
      }
      if (bytes.byteLength !== want.size) {
        const d = damaged('cut short or padded (' + bytes.byteLength + ' bytes where ' + want.size + ' were expected)');
        showNotice(d[0], d[1], d[2]);
        if (scripted) finishScenario('FAIL');
        return false;
      }
      new Uint8Array(want.buffer).set(bytes);
      progress(0.95, 'Starting…');
      return true;
    });

    window.Module = {
      canvas,
      // Scripted runs play on a folder of their own and take no lock.
      bwSaves: scripted ? null : openSaves(),
      arguments: programArguments(),
      print: onPrint,
      printErr(text) {
        page.lines.push(text);
        console.warn(text);
        if (scripted) {
          onPrint(text);
          return;
        }
        // The program's own start-up failures, which end it before a frame is drawn.
        if (/cannot open the game window/.test(text)) fault('webgl2');
        else if (/no game data here/.test(text)) showNotice(...damaged('without the game\'s scenes in it'));
      },
      getPreloadedPackage(name, size) {
        if (!name.endsWith(DATA)) return null;
        if (!askedFor) {
          askedFor = { size, buffer: new ArrayBuffer(size) };
          onAsked(askedFor);
        }
        return askedFor.buffer;
      },
      // The program's code, instantiated once the pack is in. Until then the runtime waits, so
      // its start (which reads the pack into the file system) never sees a half-filled pack.
      instantiateWasm(imports, receive) {
        Promise.all([program, packIn]).then(([code, ready]) => {
          if (!ready) return;
          return WebAssembly.instantiate(code, imports).then((instance) => {
            mark('wasm-instantiated');
            if (fatal) return;
            page.programStarted = true;  // from here on it may write the saves
            receive(instance, code);
          });
        }).catch((e) => {
          if (fatal) return;
          showNotice('The game\'s files did not load', 'The game program (brackwold.wasm) could not be loaded (' +
            String((e && e.message) || e).slice(0, 200) + '). Check the connection and reload the page. ' + KEPT, true);
          if (scripted) finishScenario('FAIL');
        });
        return {};
      },
      setStatus() {},
      monitorRunDependencies(left) { if (left === 0) mark('run-dependencies-met'); },
      onAbort(what) {
        onFault(what || 'the program stopped');
      },
      onExit(code) {
        page.exitCode = code;
        if (scripted) finishScenario(code === 0 ? 'PASS' : 'FAIL');
      },
    };

    // A scripted run also needs the scenario files, a pack of their own that players never
    // download; its loader goes first and fetches its pack itself.
    if (scripted) {
      const scenarios = document.createElement('script');
      scenarios.src = 'brackwold-scenarios.js';
      scenarios.async = false;
      scenarios.onerror = () => {
        showNotice('The game\'s files did not load', 'The scenario files (brackwold-scenarios.js) could not be downloaded.', true);
        finishScenario('FAIL');
      };
      document.body.appendChild(scenarios);
    }
    const script = document.createElement('script');
    script.src = 'brackwold.js';
    script.async = false;  // after the scenario files' loader, when there is one
    script.onload = () => mark('script-loaded');
    script.onerror = () => showNotice('The game\'s files did not load',
      'The game program (brackwold.js) could not be downloaded. Check the connection and reload the page. ' + KEPT, true);
    document.body.appendChild(script);
    mark('requests-made');

    // Scripted runs draw nothing, so they need no WebGL2.
    if (!scripted && !makeGameContext()) {
      fault('webgl2');
      return;
    }
    mark('webgl2-made');
  }

  start();
})();
