// Shoots the README's picture of the game in headless Chromium from the browser build: the
// throwing group and its TNT chosen with real touches, the planet struck until the destruction
// meter reads above 0.0%, the picture taken once the hole is in.
// Usage: node tools/shoot-web-picture.mjs OUT.png (after `make web`).
import {
  centreOf, differenceAround, frames, launchBrowser, openGame, screenshot, startServer, tapButton,
} from "../tests/web/CraterPage.mjs";

const out = process.argv[2] || "docs/web-chromium.png";
// One TNT takes less than 0.05% of the first planet, which the meter shows as 0.0%, and its
// shallow hole looks like the planet's own craters: strikes land next to each other until the
// meter's text changes, so the hole is one deep crater.
const maxStrikes = 8;
const spread = [[0, 0], [10, 6], [-8, 8], [6, -8], [-10, -4], [12, -2], [-4, 12], [2, -12]];

// The meter's line, "破坏度 0.0%  最高 0.0%", sits at the top centre of the 960x540 canvas; this
// square holds its first share.
const meter = { x: 462, y: 101 };
const meterHalf = 18;

function strikes(page) {
  return page.evaluate(() => window.craterAnalytics.filter((l) => l.key.startsWith("Destroy_Planet_Id_")).length);
}

const server = await startServer();
const browser = await launchBrowser();
try {
  const { context, page } = await openGame(browser, server.url);
  await tapButton(page, "group:0", "Click_WeaponType_Id_1");
  await tapButton(page, "weapon:1", "Click_Weapon_Id_2");  // TNT
  await frames(page, 10);

  const planet = await centreOf(page, "planet");
  const aim = { x: planet.x - 50, y: planet.y - 30 };
  const quiet = [await screenshot(page)];
  await frames(page, 60);
  quiet.push(await screenshot(page));
  const meterStill = differenceAround(quiet[0], quiet[1], meter, meterHalf);
  const holeStill = differenceAround(quiet[0], quiet[1], aim, 30);

  let struck = 0, meterMoved = 0;
  while (struck < maxStrikes && meterMoved <= 4 * meterStill + 2) {
    const [dx, dy] = spread[struck];
    await page.touchscreen.tap(aim.x + dx, aim.y + dy);
    await page.waitForFunction((n) => window.craterAnalytics.filter((l) => l.key.startsWith("Destroy_Planet_Id_")).length > n,
                               struck, { timeout: 15000 });
    struck = await strikes(page);
    await frames(page, 30);  // the meter is redrawn and the planet's new mesh is in
    meterMoved = differenceAround(quiet[1], await screenshot(page), meter, meterHalf);
  }
  if (meterMoved <= 4 * meterStill + 2) {
    throw new Error(`the meter still reads 0.0% after ${struck} strikes (difference ${meterMoved}, ${meterStill} unstruck)`);
  }
  await frames(page, 60);  // the debris has flown off
  const hole = differenceAround(quiet[1], await screenshot(page), aim, 30);
  if (hole <= 4 * holeStill + 2) throw new Error(`no hole where the planet was struck (difference ${hole}, ${holeStill} unstruck)`);
  await page.screenshot({ path: out });
  await context.close();
  console.log(`wrote ${out}: ${struck} strikes, difference at the meter ${meterMoved.toFixed(1)}, at the hole ${hole.toFixed(1)}`);
} finally {
  await browser.close();
  server.close();
}
