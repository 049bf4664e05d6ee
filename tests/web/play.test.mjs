// The page played as a phone plays it: real touch events on the canvas, read back through the
// analytics lines the game sends and the pixels it draws.
import { test } from "node:test";
import assert from "node:assert/strict";

import {
  analyticsKeys, centreOf, differenceAround, frames, openGame, screenshot, tapButton, touches, usePage
} from "./CraterPage.mjs";

const shared = usePage();

test("a group, a weapon and the planet tapped: their events and sounds, a strike, and a hole where it struck", async () => {
  const { context, page } = await openGame(shared.browser, shared.server.url);
  try {
    await tapButton(page, "group:1", "Click_WeaponType_Id_2");
    await tapButton(page, "weapon:0", "Click_Weapon_Id_");  // the weapon list slides in
    await frames(page, 10);

    const planet = await centreOf(page, "planet");
    const quiet = [await screenshot(page)];
    await frames(page, 60);
    quiet.push(await screenshot(page));
    const before = quiet[1];
    await page.touchscreen.tap(planet.x, planet.y);
    await page.waitForFunction(() => window.craterAnalytics.some((l) => l.key.startsWith("Use_Weapon_Id_")));
    await frames(page, 180);  // the weapon flies, strikes, and the planet's new mesh is in
    const afterStrike = await screenshot(page);

    // The taps and the strike were heard: Web Audio started their sounds.
    assert.ok(await page.evaluate(() => Module.craterAudio.started) >= 2);

    const keys = await analyticsKeys(page);
    const clicked = keys.findIndex((k) => k.startsWith("Click_Weapon_Id_"));
    const used = keys.findIndex((k) => k.startsWith("Use_Weapon_Id_"));
    assert.ok(keys.indexOf("Click_WeaponType_Id_2") < clicked && clicked < used, keys.join(", "));
    // Left alone, the planet barely changes; struck, it does where the weapon hit.
    const still = differenceAround(quiet[0], quiet[1], planet, 40);
    const struck = differenceAround(before, afterStrike, planet, 40);
    assert.ok(struck > 4 * still + 2, `difference at the strike ${struck}, without one ${still}`);
  } finally {
    await context.close();
  }
});

test("a drag across the planet orbits the camera; two fingers at once are two touches", async () => {
  const { context, page } = await openGame(shared.browser, shared.server.url);
  try {
    const planet = await centreOf(page, "planet");
    const first = await screenshot(page);
    await frames(page, 30);
    const still = differenceAround(first, await screenshot(page), planet, 200);
    const drag = [["touchStart", [{ x: planet.x - 150, y: planet.y, id: 1 }]]];
    for (let k = 1; k <= 10; ++k) drag.push(["touchMove", [{ x: planet.x - 150 + 30 * k, y: planet.y, id: 1 }]]);
    drag.push(["touchEnd", []]);
    const dragStart = await screenshot(page);
    await touches(page, drag);
    await frames(page, 20);
    const orbited = differenceAround(dragStart, await screenshot(page), planet, 200);
    assert.ok(orbited > 4 * still + 2, `difference after the drag ${orbited}, without one ${still}`);

    await touches(page, [
      ["touchStart", [{ x: 100, y: 270, id: 7 }]],
      ["touchStart", [{ x: 100, y: 270, id: 7 }, { x: 860, y: 270, id: 9 }]],
    ]);
    await frames(page, 2);
    const held = await page.evaluate(() => JSON.parse(Module.ccall("crater_web_touches", "string", [], [])));
    await touches(page, [["touchEnd", []]]);
    await frames(page, 2);
    const released = await page.evaluate(() => JSON.parse(Module.ccall("crater_web_touches", "string", [], [])));
    assert.deepEqual(held.map((t) => t.fingerId).sort(), [0, 1]);
    assert.deepEqual(held.map((t) => [Math.round(t.x), Math.round(t.y)]).sort(), [[100, 270], [860, 270]]);
    assert.deepEqual(released, []);
  } finally {
    await context.close();
  }
});
