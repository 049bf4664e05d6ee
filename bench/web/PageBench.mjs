// The browser build measured in headless Chromium (SwiftShader): what a first visit downloads,
// when the first frame is drawn and when the game can be played (its start cover gone), from
// navigation start, and the frame-to-frame time while a held beam is swept over the planet.
// Prints one JSON object; scripts/run-bench-web files it beside the desktop's figures.
import fs from "node:fs";
import path from "node:path";

import { analyticsKeys, centreOf, frames, launchBrowser, startServer, touches, waitForPlayable } from
  "../../tests/web/CraterPage.mjs";
import { webDir } from "../../tests/web/CraterPage.mjs";

const kBeamWeapon = 14;     // the held beam, as the desktop's battle bench holds it
const kWarmUpFrames = 60;
const kMeasuredFrames = 300;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(p * (sorted.length - 1) + 0.5))];
}

async function selectBeam(page) {
  for (let group = 0; group < 8; ++group) {
    const tab = await centreOf(page, "group:" + group).catch(() => null);
    if (!tab) break;
    await page.touchscreen.tap(tab.x, tab.y);
    await frames(page, 40);
    for (let k = 0; k < 12; ++k) {
      const item = await centreOf(page, "weapon:" + k).catch(() => null);
      if (!item) break;
      await page.touchscreen.tap(item.x, item.y);
      await frames(page, 3);
      const keys = await analyticsKeys(page);
      if (keys[keys.length - 1] === "Select_Weapon_Id_" + kBeamWeapon) return;
    }
  }
  throw new Error("no weapon " + kBeamWeapon + " in the weapon bar");
}

const server = await startServer();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ hasTouch: true, viewport: { width: 960, height: 540 }, deviceScaleFactor: 1 });
  const page = await context.newPage();
  // Every file the visit asked the server for, at its size on disk (the server sends them whole).
  const requested = new Set();
  page.on("request", (request) => requested.add(new URL(request.url()).pathname));
  const log = [];
  page.on("console", (message) => log.push(message.text()));
  await page.goto(server.url);
  await waitForPlayable(page, log);
  const times = await page.evaluate(() => window.craterTimes);
  let bytes = 0;
  for (const file of requested) {
    const local = path.join(webDir, file === "/" ? "index.html" : file);
    if (fs.existsSync(local)) bytes += fs.statSync(local).size;
  }

  await selectBeam(page);
  const planet = await centreOf(page, "planet");
  const reach = 0.25 * 540;
  const sweep = (frame) => {
    const t = frame / 60;
    return { x: planet.x + reach * Math.sin(2 * Math.PI * t / 4), y: planet.y + 0.5 * reach * Math.sin(2 * Math.PI * t / 2.7), id: 1 };
  };
  await touches(page, [["touchStart", [sweep(0)]]]);
  for (let frame = 1; frame <= kWarmUpFrames; ++frame) await touches(page, [["touchMove", [sweep(frame)]]]);
  // The browser's own frame times, as the page sees them, while the finger keeps moving.
  await page.evaluate(() => {
    window.benchStamps = [];
    const record = (t) => { window.benchStamps.push(t); if (window.benchStamps.length <= 100000) requestAnimationFrame(record); };
    requestAnimationFrame(record);
  });
  for (let frame = 1; frame <= kMeasuredFrames; ++frame) {
    await touches(page, [["touchMove", [sweep(kWarmUpFrames + frame)]]]);
  }
  const stamps = await page.evaluate(() => window.benchStamps.splice(0));
  await touches(page, [["touchEnd", []]]);
  const used = (await analyticsKeys(page)).includes("Use_Weapon_Id_" + kBeamWeapon);
  const intervals = stamps.slice(1).map((t, i) => t - stamps[i]);
  console.log(JSON.stringify({
    web_page_mb: bytes / (1024 * 1024),
    web_first_frame_ms: times.firstFrame,
    web_interactive_ms: times.interactive,
    web_frame_p99_ms: percentile(intervals, 0.99),
    web_frame_p50_ms: percentile(intervals, 0.5),
    beam_used: used,
  }));
  await context.close();
} finally {
  await browser.close();
  server.close();
}
