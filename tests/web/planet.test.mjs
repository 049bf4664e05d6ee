// The planet the page draws is reduced as the desktop's is, when the page was built with
// meshoptimizer's simplifier (scripts/fetch-web-sources): intact, and again where a strike cut it.
import { test } from "node:test";
import assert from "node:assert/strict";

import { centreOf, frames, openGame, tapButton, usePage } from "./CraterPage.mjs";

const shared = usePage();

// Reduced, the start planet keeps about an eighth of its triangles; one left even partly
// unreduced keeps more than this share.
const kMostDrawnOfFull = 0.75;

const planetTriangles = (page) =>
  page.evaluate(() => JSON.parse(Module.ccall("crater_web_planet_triangles", "string", [], [])));

// Until the drawn meshes are the reduced ones (or, built without the simplifier, the full ones).
async function settledTriangles(page) {
  await page.waitForFunction((most) => {
    const t = JSON.parse(Module.ccall("crater_web_planet_triangles", "string", [], []));
    return t !== null && t.full > 0 && (t.simplifier ? t.drawn <= most * t.full : t.drawn === t.full);
  }, kMostDrawnOfFull, { timeout: 30000, polling: 200 });
  return planetTriangles(page);
}

const strikes = [
  ["the intact planet", async () => {}],
  ["the planet just struck by a missile", async (page) => {
    await tapButton(page, "group:1", "Click_WeaponType_Id_2");
    await tapButton(page, "weapon:0", "Click_Weapon_Id_");
    await frames(page, 10);
    const planet = await centreOf(page, "planet");
    await page.touchscreen.tap(planet.x, planet.y);
    await page.waitForFunction(() => window.craterAnalytics.some((l) => l.key.startsWith("Use_Weapon_Id_")));
    await frames(page, 180);  // the missile flies, strikes, and the cut chunks are meshed again
  }],
];

test("the drawn planet is reduced when the page has the simplifier, full without it; intact and struck", async () => {
  const { context, page } = await openGame(shared.browser, shared.server.url);
  try {
    let meshed = 0;
    for (const [what, strike] of strikes) {
      await strike(page);
      const triangles = await settledTriangles(page).catch(async (error) => {
        throw new Error(`${what}: ${error.message}\ntriangles: ${JSON.stringify(await planetTriangles(page))}`);
      });
      if (triangles.simplifier) {
        assert.ok(triangles.drawn <= kMostDrawnOfFull * triangles.full, `${what}: ${JSON.stringify(triangles)}`);
      } else {
        assert.equal(triangles.drawn, triangles.full, `${what}, built without the simplifier`);
      }
      // The strike changed the surface: the figures are of the new meshes, not the old ones.
      assert.notEqual(triangles.full, meshed, `${what}: ${JSON.stringify(triangles)}`);
      meshed = triangles.full;
    }
  } finally {
    await context.close();
  }
});
