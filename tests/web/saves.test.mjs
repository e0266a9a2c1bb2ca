// The web build's saves when IndexedDB fails under them, in headless Chromium: a sync whose
// one write throws stores none of its files, the player is told once and the game saves
// everything once the storage takes writes again; the site's data cleared mid-run loses
// nothing; and a second tab takes the saves over when the first one goes.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import * as h from './harness.mjs';
import { runWithCoin } from './player.mjs';

// The game's message when its saves do not reach IndexedDB, and when a tab takes them over.
const CANNOT_SAVE = 'Meow Climb cannot save in this browser right now';
const TAKEN_OVER = 'Meow Climb was closed in its other tab. This tab now keeps your progress.';
const RETRY_FRAMES = 120;  // the wait between two tries of a failing sync

const site = h.siteAndBrowser(before, after);

async function open(context) {
  const page = await h.phonePage(context);
  // It plays as a player who knows the rule: its runs end on a ledge, which the lesson would stop.
  await page.goto(`${site.server.address}?seed=1&lesson=0`, { waitUntil: 'load' });
  await h.gameRunning(page);
  return page;
}

// Once every save has reached IndexedDB: the page loaded again, and what the game then holds
// is what was stored, checked against the dump of the run that made it.
async function reloadKeeps(page, run, keys) {
  await durable(page);
  await page.reload({ waitUntil: 'load' });
  await h.gameRunning(page);
  const back = await h.state(page);
  for (const [map, key] of keys) assert.equal(back.maps[map][key], run.maps[map][key], `${map} ${key}`);
  assert.deepEqual(page.errors, []);
}

const durable = (page) => h.until(page, 'the saves to reach IndexedDB',
  (p) => p.evaluate(() => Module._mc_saves_durable() === 1));
const owner = (page) => page.evaluate(() => Module._mc_saves_owner());
const messages = async (page) => JSON.parse(await h.hook(page, 'mc_test_messages'));

// What IndexedDB holds of the save files, as the next page load would read it.
function stored(page) {
  return page.evaluate(() => new Promise((resolve, reject) => {
    const req = indexedDB.open('/saves');
    req.onerror = () => reject(req.error);
    req.onsuccess = () => {
      const db = req.result;
      const out = {};
      if (!db.objectStoreNames.contains('FILE_DATA')) {  // not made again yet
        db.close();
        resolve(out);
        return;
      }
      const cursor = db.transaction(['FILE_DATA'], 'readonly').objectStore('FILE_DATA').openCursor();
      cursor.onsuccess = () => {
        const c = cursor.result;
        if (!c) {
          db.close();
          resolve(out);
          return;
        }
        if (c.value.contents) out[c.key] = Array.from(c.value.contents).join(',');
        c.continue();
      };
    };
  }));
}

describe('saves in the browser, when IndexedDB fails', () => {
  test('a sync whose one write throws stores none of its files; the player is told once; it goes through later', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await open(context);
    await durable(page);
    // From now on the store refuses the achievements' file, as a full quota refuses a write.
    await page.evaluate(() => {
      const put = IDBObjectStore.prototype.put;
      window.refuseAchievements = true;
      IDBObjectStore.prototype.put = function (value, key) {
        if (window.refuseAchievements && String(key).endsWith('/data_ach.json')) {
          throw new DOMException('the quota is used up', 'QuotaExceededError');
        }
        return put.call(this, value, key);
      };
    });
    const before = await stored(page);
    const ended = await runWithCoin(page);  // the game over saves the coins and the falls together
    await h.until(page, 'the notice', async (p) => (await messages(p)).shown >= 1);
    await h.frames(page, 3 * RETRY_FRAMES);  // the game plays on and tries again, in vain
    const during = await stored(page);
    for (const file of ['/saves/data_save.json', '/saves/data_ach.json']) {
      assert.ok(during[file] === before[file], `${file} is as it was: the failed sync stored nothing`);
    }
    const told = await messages(page);
    assert.equal(told.shown, 1, 'told once');
    assert.ok(told.standing[0].startsWith(CANNOT_SAVE), told.standing[0]);
    assert.equal(await owner(page), 1);

    // The next try stores it all, with no save of the player's needed.
    await page.evaluate(() => { window.refuseAchievements = false; });
    assert.ok(ended.maps.achMap.ach_totalfalls >= 1);
    await reloadKeeps(page, ended, [['dataMap', 'cat_coins'], ['achMap', 'ach_totalfalls']]);
    await context.close();
  });

  test('the site\'s data cleared mid-run: the next saves reach a reopened database', async () => {
    const context = await site.browser.createBrowserContext();
    const page = await open(context);
    await durable(page);
    const cdp = await page.createCDPSession();
    await cdp.send('Storage.clearDataForOrigin', { origin: new URL(site.server.address).origin, storageTypes: 'indexeddb' });
    // Everything the game holds goes to the database opened again: the four saves and their
    // backups, with no save of the player's needed.
    await h.until(page, 'the saves in the reopened database',
      async (p) => Object.keys(await stored(p)).filter((f) => /\.json(\.bak)?$/.test(f)).length === 8);
    const ended = await runWithCoin(page);
    await reloadKeeps(page, ended, [['dataMap', 'cat_coins'], ['dataMap', 'high_score']]);
    await context.close();
  });
});

describe('two tabs', () => {
  test('when the first tab goes, the second takes the saves, loads the latest and keeps what it plays', async () => {
    const context = await site.browser.createBrowserContext();
    const first = await open(context);
    await durable(first);
    const second = await open(context);
    assert.equal(await owner(first), 1);
    assert.equal(await owner(second), 0, 'the second tab finds the saves taken');
    // The first tab plays a run the second has not seen, then goes.
    // A hidden tab gets no animation frames: the one played in is brought to the front.
    await first.bringToFront();
    const firstRun = await runWithCoin(first);
    await durable(first);
    await first.close();
    await second.bringToFront();

    await h.until(second, 'the second tab to take the saves', async (p) => (await owner(p)) === 1);
    const told = await messages(second);
    assert.ok(told.standing.includes(TAKEN_OVER), JSON.stringify(told));
    await h.until(second, 'the game to start again', async (p) => (await h.state(p)).room === 'room_logo');
    while ((await messages(second)).standing.length > 0) await second.evaluate(() => Module._mc_test_answer_message());
    const latest = await h.until(second, 'the play room', async (p) => {
      const s = await h.state(p);
      return s.room === 'room_game' && s;
    });
    assert.equal(latest.maps.dataMap.cat_coins, firstRun.maps.dataMap.cat_coins, 'the latest saves were loaded');

    const secondRun = await runWithCoin(second);
    assert.equal(secondRun.maps.achMap.ach_totalfalls, firstRun.maps.achMap.ach_totalfalls + 1,
                 'the run played on the latest saves');
    await reloadKeeps(second, secondRun,
                      [['dataMap', 'cat_coins'], ['dataMap', 'high_score'], ['achMap', 'ach_totalfalls']]);
    await context.close();
  });
});
