// The browser build in headless Chromium (Debian's, on PATH), driven by playwright-core: a local
// server for build-web, a touch-screen context, and what the page exposes to a script (where its
// parts are, the analytics lines, the stored progress, pixels of a screenshot).
import { spawn, execFileSync } from "node:child_process";
import { once } from "node:events";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";
import { after, before } from "node:test";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");
const { PNG } = require("playwright-core/lib/utilsBundle");

const here = path.dirname(fileURLToPath(import.meta.url));
export const sourceDir = path.resolve(here, "../..");
export const webDir = process.env.CRATER_WEB_BUILD || path.join(sourceDir, "build-web");

export function chromiumPath() {
  return process.env.CRATER_CHROMIUM || execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
}

// Serves build-web on a free port of 127.0.0.1 (scripts/serve-web) and gives its address.
export async function startServer() {
  const server = spawn(path.join(sourceDir, "scripts/serve-web"), [webDir, "--port", "0"], {
    stdio: ["ignore", "pipe", "inherit"],
  });
  const [line] = await once(server.stdout, "data");
  return { url: line.toString().trim(), close: () => server.kill() };
}

export async function launchBrowser() {
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--use-angle=swiftshader",
                "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return chromium.launch({ executablePath: chromiumPath(), args, headless: true });
}

// The page's server and a browser, started before a test file's tests and closed after them:
// `shared.server` and `shared.browser` once they have started.
export function usePage() {
  const shared = {};
  before(async () => {
    shared.server = await startServer();
    shared.browser = await launchBrowser();
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// A phone-like touch context: the canvas is 960x540 CSS pixels at a pixel ratio of 1.
export async function openGame(browser, url, options = {}) {
  const context = options.context ||
      await browser.newContext({ hasTouch: true, viewport: { width: 960, height: 540 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  const log = [];
  page.on("console", (message) => log.push(message.text()));
  page.on("pageerror", (error) => log.push("pageerror: " + error.message));
  await page.goto(url);
  await waitForPlayable(page, log);
  return { context, page, log };
}

// Until the game's start cover is gone and the main view's first weapon group and the planet are placed.
export async function waitForPlayable(page, log, timeout = 60000) {
  try {
    await page.waitForFunction(() => window.craterTimes && window.craterTimes.interactive !== undefined, null,
                               { timeout });
    await page.waitForFunction(() => {
      const locate = (what) => JSON.parse(Module.ccall("crater_web_locate", "string", ["string"], [what]));
      return locate("group:0") !== null && locate("planet") !== null;
    }, null, { timeout, polling: 100 });
  } catch (error) {
    throw new Error(error.message + "\npage log:\n" + log.slice(-30).join("\n"));
  }
}

export function locate(page, what) {
  return page.evaluate((w) => JSON.parse(Module.ccall("crater_web_locate", "string", ["string"], [w])), what);
}

export async function centreOf(page, what) {
  const rect = await locate(page, what);
  if (!rect) throw new Error("the page has no " + what);
  return { x: rect.x + rect.width / 2, y: rect.y + rect.height / 2 };
}

// The centre once it has stopped moving (lists slide in after a tab is chosen): unmoved over
// three checks five frames apart, so a list that has not started its slide yet (or pauses in
// it on a slow machine) is not taken for one at rest.
export async function settledCentreOf(page, what, timeout = 30000) {
  const start = Date.now();
  let last = await centreOf(page, what);
  let still = 0;
  while (Date.now() - start < timeout) {
    await frames(page, 5);
    const now = await centreOf(page, what);
    still = Math.abs(now.x - last.x) < 0.5 && Math.abs(now.y - last.y) < 0.5 ? still + 1 : 0;
    if (still >= 3) return now;
    last = now;
  }
  throw new Error(what + " never came to rest");
}

export function analyticsKeys(page) {
  return page.evaluate(() => window.craterAnalytics.map((line) => line.key));
}

export async function waitForEvent(page, key, timeout = 10000) {
  await page.waitForFunction((k) => window.craterAnalytics.some((line) => line.key === k), key, { timeout });
}

// Taps a button where it has come to rest until the event it logs (whose key starts with
// `keyPrefix`) is there: a button logs its click in the frame it is tapped, so a tap with no event
// after a few seconds missed (the button was still moving on a slow machine) and is tried again.
export async function tapButton(page, what, keyPrefix, tries = 3) {
  for (let attempt = 1; ; ++attempt) {
    const at = await settledCentreOf(page, what);
    await page.touchscreen.tap(at.x, at.y);
    try {
      await page.waitForFunction((k) => window.craterAnalytics.some((line) => line.key.startsWith(k)), keyPrefix,
                                 { timeout: 5000 });
      return at;
    } catch (error) {
      if (attempt >= tries) throw error;
    }
  }
}

export function storedPrefs(page) {
  return page.evaluate(() => window.localStorage.getItem("crater/prefs.json"));
}

// Animation frames the page has drawn so far (the game draws one per animation frame).
export function frames(page, count) {
  return page.evaluate((n) => new Promise((resolve) => {
    let left = n;
    const tick = () => (--left <= 0 ? resolve() : requestAnimationFrame(tick));
    requestAnimationFrame(tick);
  }), count);
}

export async function screenshot(page) {
  return PNG.sync.read(await page.screenshot());
}

// Mean absolute difference of the RGB channels of two screenshots inside a square around a point.
export function differenceAround(before, after, centre, half) {
  let sum = 0, count = 0;
  for (let y = Math.max(0, Math.round(centre.y - half)); y < Math.min(before.height, centre.y + half); ++y) {
    for (let x = Math.max(0, Math.round(centre.x - half)); x < Math.min(before.width, centre.x + half); ++x) {
      const i = (y * before.width + x) * 4;
      for (let c = 0; c < 3; ++c) sum += Math.abs(before.data[i + c] - after.data[i + c]);
      count += 3;
    }
  }
  return count ? sum / count : 0;
}

// Hides or shows the page as a phone's home button or another tab would: headless Chromium
// has no tab to switch to, so the document's visibility reads hidden and the browser's own
// visibilitychange event is sent.
export async function setHidden(page, hidden) {
  await page.evaluate((h) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
}

// Raw touches through the DevTools protocol, for drags and several fingers at once:
// `steps` is a list of [type, points], points being {x, y, id} (every finger still down). The
// protocol keeps the fingers down per session, so a page keeps one session.
const touchSessions = new WeakMap();
export async function touches(page, steps) {
  if (!touchSessions.has(page)) touchSessions.set(page, await page.context().newCDPSession(page));
  const session = touchSessions.get(page);
  for (const [type, points] of steps) {
    await session.send("Input.dispatchTouchEvent", { type, touchPoints: points });
    await frames(page, 1);
  }
}
