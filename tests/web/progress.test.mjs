// Progress in the page: saved when the page is hidden (the application's pause) and when it goes
// away (pagehide, the quit), kept in browser storage, and read back by the next visit.
import { test } from "node:test";
import assert from "node:assert/strict";

import { frames, openGame, setHidden, storedPrefs, usePage, waitForPlayable } from "./CraterPage.mjs";

const shared = usePage();

function weaponLevels(prefsText) {
  assert.ok(prefsText, "no progress in browser storage");
  const weapons = JSON.parse(JSON.parse(prefsText).PlayerData)._dicWeaponData;
  return Object.fromEntries(Object.entries(weapons).map(([id, record]) => [id, record.Level]));
}

test("hiding the page is the pause: the progress it saves is in browser storage at once", async () => {
  const { context, page } = await openGame(shared.browser, shared.server.url);
  try {
    await page.evaluate(() => window.localStorage.removeItem("crater/prefs.json"));
    await setHidden(page, true);
    // Stored by the pause itself, before another frame could run.
    const levels = weaponLevels(await storedPrefs(page));
    assert.equal(Object.keys(levels).length, 19);
    assert.ok(Object.values(levels).every((level) => level === 1));
    await setHidden(page, false);
    await frames(page, 5);
  } finally {
    await context.close();
  }
});

test("leaving the page is the quit: a first visit's progress is stored at pagehide", async () => {
  const { context, page, log } = await openGame(shared.browser, shared.server.url);
  try {
    assert.equal(await storedPrefs(page), null, "nothing is stored before the first pause or quit");
    await page.reload();
    const levels = weaponLevels(await storedPrefs(page));
    assert.equal(Object.keys(levels).length, 19);
    await waitForPlayable(page, log);
  } finally {
    await context.close();
  }
});

test("a reload keeps the progress: the next visit plays with the levels stored by the last", async () => {
  const { context, page, log } = await openGame(shared.browser, shared.server.url);
  try {
    // Level two weapons up in storage by hand, as an earlier visit would have, and visit again.
    await setHidden(page, true);
    const stored = JSON.parse(await storedPrefs(page));
    const progress = JSON.parse(stored.PlayerData);
    progress._dicWeaponData["3"].Level = 4;
    progress._dicWeaponData["7"].Level = 2;
    stored.PlayerData = JSON.stringify(progress);
    await page.evaluate((text) => {
      // This visit's own pagehide would store its levels over these.
      window.removeEventListener("pagehide", Module.craterPageHide);
      window.localStorage.setItem("crater/prefs.json", text);
    }, JSON.stringify(stored));
    await page.reload();
    await waitForPlayable(page, log);
    // A visit that had not read them back would store level 1 at its pause.
    await setHidden(page, true);
    const levels = weaponLevels(await storedPrefs(page));
    assert.equal(levels["3"], 4);
    assert.equal(levels["7"], 2);
    assert.equal(levels["1"], 1);
  } finally {
    await context.close();
  }
});

test("storage that refuses the write: logged, the kept copy untouched, and the next save tries again", async () => {
  const { context, page, log } = await openGame(shared.browser, shared.server.url);
  try {
    assert.equal(await storedPrefs(page), null);
    await page.evaluate(() => {
      window.realSetItem = Storage.prototype.setItem;
      Storage.prototype.setItem = function () { throw new DOMException("the quota is used up", "QuotaExceededError"); };
    });
    await setHidden(page, true);
    assert.equal(await storedPrefs(page), null);
    await frames(page, 10);
    // Once, not once a frame while the browser keeps refusing the same text.
    const refusals = log.filter((line) => line.includes("Progress could not be kept in the browser"));
    assert.equal(refusals.length, 1, log.slice(-10).join("\n"));
    assert.match(refusals[0], /QuotaExceededError/);
    await page.evaluate(() => { Storage.prototype.setItem = window.realSetItem; });
    await setHidden(page, false);
    await frames(page, 5);
    await setHidden(page, true);
    assert.equal(Object.keys(weaponLevels(await storedPrefs(page))).length, 19);
  } finally {
    await context.close();
  }
});
