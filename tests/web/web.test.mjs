// The web build in headless Chromium, as a phone held upright: the page comes up clean, the
// game draws, touches drive it, saves outlive a reload, the scenario runner gives the desktop's
// bytes, and a second visit plays with the network gone.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import * as h from './harness.mjs';
import { DRAG_FACTOR, cat, coinsHeld, dragRow, rowAbove, runWithCoin, sameRow, startRun } from './player.mjs';

// The finger's travel in the drag test, in view pixels; the row moves twice as far.
const DRAG_VIEW = 50;
const SCENARIO = path.join(h.ROOT, 'docs/examples/first_climb.txt');
const SCENARIO_FRAMES = 400;  // the game-over screen is up by then

let server;
let browser;

before(async () => {
  server = await h.serveSite();
  browser = await h.launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

// A page in a fresh browser profile (its own IndexedDB, caches and service worker).
async function freshPage(address = server.address, query = '') {
  const context = await browser.createBrowserContext();
  const page = await h.phonePage(context);
  await page.goto(address + query, { waitUntil: 'load' });
  await h.gameRunning(page);
  return page;
}

// The page's account of the sounds once it has handed every one to the game.
function soundsDelivered(page) {
  return h.until(page, 'the sounds', (p) => p.evaluate(async () => {
    const m = window.meowclimbPage;
    return m.sounds && (await m.sounds, m);
  }), 60);
}

// Where two texts first differ, with a little of each around it.
function firstDifference(a, b) {
  let i = 0;
  while (i < a.length && a[i] === b[i]) i++;
  return `at byte ${i}: page ...${a.slice(Math.max(0, i - 80), i + 80)}... headless ...${b.slice(Math.max(0, i - 80), i + 80)}...`;
}

// The shift of `a` against `b` (within a few milliseconds) at which they match best.
function bestLag(a, b, most = 400) {
  let best = 0, bestScore = -Infinity;
  for (let lag = -most; lag <= most; lag++) {
    let score = 0;
    for (let i = most; i < Math.min(a.length, b.length) - most; i += 3) score += a[i + lag] * b[i];
    if (score > bestScore) [best, bestScore] = [lag, score];
  }
  return best;
}

// Normalised correlation of two equally long sounds: 1 for the same samples.
function similarity(a, b) {
  let ab = 0, aa = 0, bb = 0;
  for (let i = 0; i < a.length; i++) { ab += a[i] * b[i]; aa += a[i] * a[i]; bb += b[i] * b[i]; }
  return ab / Math.sqrt(aa * bb);
}

// The address the site gives a file of files.json (its path with its content hash).
function siteUrl(rel) {
  const list = JSON.parse(fs.readFileSync(path.join(h.SITE, 'files.json'), 'utf8'));
  return list.files.find((f) => f.path === rel).url;
}

// Waits until the service worker keeps the page, the game and every sound the page fetched.
function everyFileKept(page) {
  const manifest = JSON.parse(fs.readFileSync(path.join(h.SITE, 'sounds.json'), 'utf8'));
  return h.until(page, 'the service worker to keep every file', (p) => p.evaluate(async (wanted) => {
    if (!navigator.serviceWorker.controller) return false;
    const keys = await caches.keys();
    if (keys.length !== 1) return false;
    const cache = await caches.open(keys[0]);
    for (const url of wanted) if (!(await cache.match(url))) return false;
    return true;
  }, ['./', siteUrl('meowclimb.wasm'), siteUrl('meowclimb.data'), ...manifest.sounds.map((s) => s.opus)]), 60);
}

// --- The tests --------------------------------------------------------------------------------

describe('the page on a phone', () => {
  test('loads without console errors and shows the game at the canvas\'s device-pixel size', async () => {
    const page = await freshPage();
    await h.until(page, 'the play room', async (p) => (await h.state(p)).room === 'room_game');
    const v = JSON.parse(await h.hook(page, 'mc_test_view'));
    assert.deepEqual(v.display, { w: h.PHONE.width * h.PHONE.deviceScaleFactor,
                                  h: h.PHONE.height * h.PHONE.deviceScaleFactor });
    assert.equal(v.view.w, 540, 'the view is 540 wide in portrait');
    assert.ok(Math.abs(v.view.h / v.view.w - v.display.h / v.display.w) < 0.01, 'the view follows the screen\'s shape');

    // The canvas holds a drawn frame: most of it lit, in many colours.
    const seen = await page.$eval('#screen', (c) => {
      const probe = document.createElement('canvas');
      probe.width = 54; probe.height = 117;
      const g = probe.getContext('2d');
      g.drawImage(c, 0, 0, probe.width, probe.height);
      const px = g.getImageData(0, 0, probe.width, probe.height).data;
      const colours = new Set();
      let lit = 0;
      for (let i = 0; i < px.length; i += 4) {
        colours.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
        if (px[i] + px[i + 1] + px[i + 2] > 60) lit++;
      }
      return { colours: colours.size, lit: lit / (px.length / 4) };
    });
    assert.ok(seen.lit > 0.5 && seen.colours >= 8, `the canvas shows a frame (${JSON.stringify(seen)})`);

    // The page neither scrolls nor zooms, whatever is tried.
    const page_ = await page.evaluate(() => {
      window.scrollTo(0, 500);
      return { scrollY: window.scrollY, scrollable: document.documentElement.scrollHeight > innerHeight,
               touchAction: getComputedStyle(document.getElementById('screen')).touchAction,
               select: getComputedStyle(document.body).userSelect };
    });
    assert.deepEqual(page_, { scrollY: 0, scrollable: false, touchAction: 'none', select: 'none' });
    const longPress = await page.$eval('#screen', (c) => {
      const e = new MouseEvent('contextmenu', { cancelable: true, bubbles: true });
      c.dispatchEvent(e);
      return e.defaultPrevented;
    });
    assert.ok(longPress, 'a long press opens no menu');
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('can be installed to the home screen', async () => {
    // Chromium says nothing is installable in a private profile: this one uses the browser's own.
    const page = await h.phonePage(browser.defaultBrowserContext());
    await page.goto(server.address, { waitUntil: 'load' });
    await h.gameRunning(page);
    await h.until(page, 'the service worker', (p) => p.evaluate(() => !!navigator.serviceWorker.controller));
    const cdp = await page.createCDPSession();
    assert.deepEqual((await cdp.send('Page.getAppManifest')).errors, []);
    assert.deepEqual((await cdp.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    assert.deepEqual(page.errors, []);
    await page.close();
  });

  test('every sound arrives decoded, the music only after the first frame', async () => {
    const page = await freshPage();
    const manifest = JSON.parse(fs.readFileSync(path.join(h.SITE, 'sounds.json'), 'utf8'));
    const got = await soundsDelivered(page);
    assert.equal(got.codec, 'opus', 'Chromium decodes Ogg Opus');
    assert.deepEqual(got.soundsFailed, []);
    assert.equal(got.soundsDelivered, manifest.sounds.length);
    // No later sound was even asked for before the first frame was up.
    const requests = await page.evaluate(() => performance.getEntriesByType('resource')
      .map((e) => ({ name: new URL(e.name).pathname.replace(/^\//, ''), start: e.startTime })));
    for (const s of manifest.sounds.filter((x) => !x.first)) {
      const r = requests.find((q) => q.name === s.opus.split('?')[0]);
      assert.ok(r, `${s.opus} was fetched`);
      assert.ok(r.start >= got.firstFrame, `${s.name} was fetched after the first frame`);
    }
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('a browser that decodes no Ogg gets every sound as MP3', async () => {
    // Safari before iOS 18.4: decodeAudioData refuses Ogg data.
    const context = await browser.createBrowserContext();
    const page = await h.phonePage(context);
    await page.evaluateOnNewDocument(() => {
      const decode = OfflineAudioContext.prototype.decodeAudioData;
      OfflineAudioContext.prototype.decodeAudioData = function (bytes, ok, fail) {
        const ogg = new TextDecoder().decode(new Uint8Array(bytes, 0, 4)) === 'OggS';
        if (!ogg) return decode.call(this, bytes, ok, fail);
        const refusal = new DOMException('Unable to decode audio data', 'EncodingError');
        if (fail) fail(refusal);
        return Promise.reject(refusal);
      };
    });
    await page.goto(server.address, { waitUntil: 'load' });
    await h.gameRunning(page);
    const manifest = JSON.parse(fs.readFileSync(path.join(h.SITE, 'sounds.json'), 'utf8'));
    const got = await soundsDelivered(page);
    assert.equal(got.codec, 'mp3');
    assert.equal(got.soundsDelivered, manifest.sounds.length);
    assert.deepEqual(got.soundsFailed, []);
    assert.deepEqual(page.errors, []);
    await context.close();
  });

  // A decoder's padding left in (or too much cut) would put a click into every loop and move
  // each sound against the game's timing: both codecs must give the WAV's samples in place.
  test('both codecs decode a sound to the WAV\'s samples, in place and at its length', async () => {
    const page = await freshPage();
    const manifest = JSON.parse(fs.readFileSync(path.join(h.SITE, 'sounds.json'), 'utf8'));
    for (const name of ['snd_waterfall', 'snd_coin']) {
      const sound = manifest.sounds.find((x) => x.name === name);
      const original = h.wavSamples(path.join(h.ASSETS, 'sounds', `${name}.wav`));
      for (const codec of ['opus', 'mp3']) {
        const decoded = await page.evaluate(async (sound, codec, lead) =>
          Array.from(await window.meowclimbPage.decodedSamples(sound, codec, lead)), sound, codec, manifest.mp3_lead);
        assert.equal(decoded.length, original.length, `${name}.${codec}: length`);
        assert.equal(bestLag(decoded, original), 0, `${name}.${codec}: the samples are in place`);
        assert.ok(similarity(decoded, original) > 0.9, `${name}.${codec}: the decoded sound is the WAV's`);
      }
    }
    await page.browserContext().close();
  });

  test('a drag moves the row under the finger twice as far', async () => {
    const page = await freshPage(server.address, '?seed=1');
    const s = await startRun(page);
    const lesson = s.instances.find((i) => i.object === 'lesson');
    assert.equal(lesson?.fields.teaching, 1, 'a fresh page teaches the first run');
    // The second row above the cat: the cat cannot reach it during the drag.
    const row = rowAbove(s, rowAbove(s).y);
    const travel = await dragRow(page, s, row, DRAG_VIEW);
    assert.ok(Math.abs(travel - DRAG_VIEW) < 1, `the finger went ${travel} view pixels`);
    const moved = sameRow(await h.state(page), row);
    assert.ok(moved, 'the row is still there');
    for (const side of ['left', 'right']) {
      assert.ok(Math.abs(moved[side].x - row[side].x - DRAG_FACTOR * travel) < 0.05,
                `the ${side} ledge moved ${moved[side].x - row[side].x} for ${travel}`);
    }
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('the desktop\'s test keys do nothing on the page', async () => {
    const page = await freshPage(server.address, '?seed=1');
    await startRun(page);
    const coins = (s) => s.instances.find((o) => o.object === 'mastercontrol').fields.coins_value;
    const before = await h.state(page);
    // Held, Space would add a point and a coin every frame; Up adds a point.
    await page.keyboard.down(' ');
    await page.keyboard.press('ArrowUp');
    await h.frames(page, 30);
    await page.keyboard.up(' ');
    const later = await h.state(page);
    // The run itself may pass a gap or pick up a coin meanwhile, no more.
    assert.ok(later.globals.climb_count - before.globals.climb_count <= 1,
              `the score went from ${before.globals.climb_count} to ${later.globals.climb_count}`);
    assert.ok(coins(later) - coins(before) <= 1, `the coins went from ${coins(before)} to ${coins(later)}`);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
});

describe('saves in the browser', () => {
  test('a reload keeps the coins a game over booked', async () => {
    // It ends its run by striking a ledge on purpose, which the first-run lesson would stop.
    const page = await freshPage(server.address, '?seed=1&lesson=0');
    const ended = await runWithCoin(page);
    const coins = ended.maps.dataMap.cat_coins;
    assert.ok(coins > 20, `the run took a coin (${coins})`);
    await h.until(page, 'the saves to reach IndexedDB', (p) => p.evaluate(() => Module._mc_saves_durable() === 1));
    await page.reload({ waitUntil: 'load' });
    await h.gameRunning(page);
    const back = await h.state(page);
    assert.equal(back.maps.dataMap.cat_coins, coins);
    assert.equal(back.maps.dataMap.high_score, ended.maps.dataMap.high_score);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
});

describe('the scenario runner in the page', () => {
  test('gives the same final dump as the headless runner', async () => {
    const page = await freshPage();
    const script = fs.readFileSync(SCENARIO, 'utf8');
    await soundsDelivered(page);  // the headless runner has every sound from its start
    const inPage = await h.hook(page, 'mc_run_scenario', script, SCENARIO_FRAMES);
    const headless = h.headlessDump(SCENARIO, SCENARIO_FRAMES);
    assert.ok(JSON.parse(inPage).instances, `the page ran the script: ${inPage.slice(0, 200)}`);
    assert.ok(inPage === headless, `the dumps differ: ${firstDifference(inPage, headless)}`);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
});

describe('offline', () => {
  test('after the first visit the game plays with the network gone', async () => {
    const own = await h.serveSite();
    const page = await freshPage(own.address);
    const manifest = JSON.parse(fs.readFileSync(path.join(h.SITE, 'sounds.json'), 'utf8'));
    await everyFileKept(page);
    await own.stop();
    await page.setOfflineMode(true);
    await page.reload({ waitUntil: 'load' });
    await h.gameRunning(page);
    await h.until(page, 'the play room', async (p) => (await h.state(p)).room === 'room_game');
    assert.equal((await soundsDelivered(page)).soundsDelivered, manifest.sounds.length);
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('a new build replaces the old one\'s cache', async () => {
    const copy = fs.mkdtempSync(path.join(os.tmpdir(), 'meowclimb-site-'));
    fs.cpSync(h.SITE, copy, { recursive: true });
    const own = await h.serveSite(copy);
    try {
      const page = await freshPage(own.address);
      const cacheNames = () => page.evaluate(() => caches.keys());
      const build = JSON.parse(fs.readFileSync(path.join(copy, 'files.json'), 'utf8')).build;
      await h.until(page, 'the first build\'s cache', async () => String(await cacheNames()) === `meowclimb-${build}`);
      await everyFileKept(page);
      // The next build: another stamp in the worker, another page.
      const sw = path.join(copy, 'sw.js');
      fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/^const BUILD = "[^"]*";$/m, 'const BUILD = "next";'));
      fs.appendFileSync(path.join(copy, 'index.html'), '<!-- the next build -->\n');
      for (const changed of ['sw.js', 'index.html']) {
        for (const suffix of ['.br', '.gz']) fs.rmSync(path.join(copy, changed + suffix), { force: true });
      }
      own.sent.files.clear();
      await page.reload({ waitUntil: 'load' });
      await h.until(page, 'the next build\'s cache alone', async () => String(await cacheNames()) === 'meowclimb-next');
      await page.reload({ waitUntil: 'load' });
      assert.ok((await page.content()).includes('the next build'), 'the page comes from the next build');
      await h.gameRunning(page);
      // What the next build did not change keeps its address: never fetched again.
      const fetched = [...own.sent.files.keys()];
      assert.deepEqual(fetched.filter((f) => !['index.html', 'sw.js', 'files.json'].includes(f)), [],
                       `only the changed files were fetched: ${fetched}`);
      assert.deepEqual(page.errors, []);
      await page.browserContext().close();
    } finally {
      await own.stop();
      fs.rmSync(copy, { recursive: true, force: true });
    }
  });
});
