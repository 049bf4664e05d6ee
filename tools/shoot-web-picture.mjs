// Shoots the README's picture of the game in headless Chromium from the browser build: a weapon
// chosen and fired at the planet with real touches, the picture taken once the hole is in.
// Usage: node tools/shoot-web-picture.mjs OUT.png (after `make web`).
import { centreOf, frames, launchBrowser, openGame, startServer } from "../tests/web/CraterPage.mjs";

const out = process.argv[2] || "docs/web-chromium.png";
const server = await startServer();
const browser = await launchBrowser();
try {
  const { context, page } = await openGame(browser, server.url);
  const weapon = await centreOf(page, "weapon:1");
  await page.touchscreen.tap(weapon.x, weapon.y);
  await frames(page, 10);
  const planet = await centreOf(page, "planet");
  await page.touchscreen.tap(planet.x - 60, planet.y - 40);
  await frames(page, 240);
  await page.screenshot({ path: out });
  await context.close();
  console.log("wrote " + out);
} finally {
  await browser.close();
  server.close();
}
