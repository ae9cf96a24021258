// Shared by the browser checks and the browser benchmark: starting Debian's Chromium headless
// with software WebGL2, opening the game's page at a size and pixel ratio, and waiting on what
// the page reports (BrackwoldPage) with a clear message when it does not come.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.BW_CHROMIUM || '/usr/bin/chromium';

export async function launchBrowser(extraArgs = []) {
  const args = [
    '--use-gl=angle', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--window-size=1280,720', '--no-first-run', '--no-default-browser-check',
    // Headless pages count as hidden to some throttles; the checks want real frame rates.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--disable-backgrounding-occluded-windows',
    ...extraArgs,
  ];
  // Chromium refuses to run its sandbox as root; only then is it switched off.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const profile = mkdtempSync(join(tmpdir(), 'brackwold-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    args,
    userDataDir: profile,
    protocolTimeout: 180000,
    defaultViewport: null,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    try { await close(); } finally { rmSync(profile, { recursive: true, force: true }); }
  };
  return browser;
}

// Opens `url` in a new tab of `browser`. Options: width, height, dpr, touch, mobile, init (a
// function run in the page before its own scripts).
export async function openPage(browser, url, o = {}) {
  const page = await browser.newPage();
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push('pageerror: ' + e.message));
  page.log = log;
  await page.setViewport({
    width: o.width || 1280, height: o.height || 720, deviceScaleFactor: o.dpr || 1,
    hasTouch: !!o.touch, isMobile: !!o.mobile,
  });
  if (o.init) await page.evaluateOnNewDocument(o.init);
  await page.goto(url, { waitUntil: 'load', timeout: 60000 });
  return page;
}

// What the page knows, for messages when a wait fails.
export async function pageState(page) {
  try {
    return await page.evaluate(() => {
      const p = window.BrackwoldPage;
      if (!p) return { page: 'no BrackwoldPage' };
      return {
        scene: p.scene, shown: p.shown.slice(0, 12), notice: p.notice, toasts: p.toasts,
        verdict: p.verdict, firstFrameAt: p.firstFrameAt, lines: p.lines.slice(-8),
      };
    });
  } catch (e) {
    return { page: 'unreadable: ' + e.message };
  }
}

// Waits until `fn(arg)` is true in the page, polling each 100 ms, for at most `seconds`.
export async function waitInPage(page, what, seconds, fn, arg) {
  try {
    await page.waitForFunction(fn, { polling: 100, timeout: seconds * 1000 }, arg);
  } catch (e) {
    const state = await pageState(page);
    throw new Error('waited ' + seconds + ' s for ' + what + ': ' + e.message.split('\n')[0] +
      '\n    page: ' + JSON.stringify(state) + '\n    console: ' + page.log.slice(-6).join(' | '));
  }
}

export function waitScene(page, scene, seconds = 90) {
  return waitInPage(page, 'the ' + scene + ' scene to be drawn', seconds,
    (s) => window.BrackwoldPage && window.BrackwoldPage.sceneDrawnAt[s] > 0, scene);
}

export function waitShown(page, path, seconds = 30) {
  return waitInPage(page, path + ' on screen', seconds,
    (p) => window.BrackwoldPage && window.BrackwoldPage.shown.includes(p), path);
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
