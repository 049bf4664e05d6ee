// The canvas fills the page and draws at the device's pixels, whatever the page's size and pixel
// ratio, and touches land where they are on such a page.
import { test } from "node:test";
import assert from "node:assert/strict";

import { frames, openGame, settledCentreOf, usePage, waitForEvent } from "./CraterPage.mjs";

const shared = usePage();

const canvasSize = (page) => page.evaluate(() => {
  const canvas = document.getElementById("canvas");
  const rect = canvas.getBoundingClientRect();
  return [canvas.width, canvas.height, rect.width, rect.height];
});

test("the drawing buffer follows the page's size and pixel ratio; taps still land on a high-density page", async () => {
  const context = await shared.browser.newContext({ hasTouch: true, viewport: { width: 800, height: 450 }, deviceScaleFactor: 2 });
  const { page } = await openGame(shared.browser, shared.server.url, { context });
  try {
    assert.deepEqual(await canvasSize(page), [1600, 900, 800, 450]);
    await page.setViewportSize({ width: 450, height: 800 });  // the phone turned upright
    await frames(page, 5);
    assert.deepEqual(await canvasSize(page), [900, 1600, 450, 800]);
    const group = await settledCentreOf(page, "group:2");  // the layout follows
    await page.touchscreen.tap(group.x, group.y);
    await waitForEvent(page, "Click_WeaponType_Id_3");
  } finally {
    await context.close();
  }
});
