// The web build as a phone is really held: sideways as well as upright (and turned while it
// plays), the first visit's downloads (one codec, compressed, every byte counted), a download
// that fails, and the tab hidden and shown again. In the phone emulation of a 393 x 851 screen
// at 2.75 device pixels per CSS pixel; each orientation case leaves a screenshot in
// build-web/screens/.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import zlib from 'node:zlib';
import { after, before, describe, test } from 'node:test';
import * as h from './harness.mjs';
import { DRAG_FACTOR, cat, dragRow, inRun, rowAbove, rows, sameRow, startRun } from './player.mjs';

const UPRIGHT = { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };
const SIDEWAYS = { ...UPRIGHT, width: 851, height: 393, isLandscape: true };
const SCREENS = path.join(h.ROOT, 'build-web/screens');
const DRAG_VIEW = 50;
// Frames after a run's first touch until the start curtain has slid away.
const CURTAIN_GONE = 36;

let server;
let browser;

before(async () => {
  server = await h.serveSite();
  browser = await h.launchBrowser();
  fs.mkdirSync(SCREENS, { recursive: true });
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

async function openAt(viewport, address = server.address, query = '?seed=1') {
  const context = await browser.createBrowserContext();
  const page = await h.phonePage(context);
  await page.setViewport(viewport);
  await page.goto(address + query, { waitUntil: 'load' });
  await h.gameRunning(page);
  return page;
}

const view = async (page) => JSON.parse(await h.hook(page, 'mc_test_view'));
const playRoom = (page) => h.until(page, 'the play room', async (p) => (await h.state(p)).room === 'room_game');

// What a viewport shows the game in, by the rule every window follows: all of it when it is
// as narrow as 3:4, else a centred column of that shape (device pixels).
function expectedArea(vp) {
  const w = Math.round(vp.width * vp.deviceScaleFactor), hh = Math.round(vp.height * vp.deviceScaleFactor);
  if (w * 4 <= hh * 3) return { x: 0, w, h: hh };
  const cw = Math.floor((hh * 3) / 4);
  return { x: Math.floor((w - cw) / 2), w: cw, h: hh };
}

// The page laid out for the viewport: the display is the area, the view 540 wide in its
// shape, the canvas holds the frame image at its own size and its box covers the area, the
// backdrop shows exactly when there is room beside the column.
async function assertLaidOut(page, vp) {
  const area = expectedArea(vp);
  const v = await h.until(page, 'the view to follow the screen', async (p) => {
    const got = await view(p);
    return got.display.w === area.w && got.display.h === area.h && got.view.h === Math.floor((540 * area.h) / area.w) && got;
  }, 10);
  assert.equal(v.view.w, 540);
  const laid = await page.evaluate(() => {
    const c = document.getElementById('screen'), r = c.getBoundingClientRect();
    return { x: r.x, w: r.width, h: r.height, cw: c.width, ch: c.height,
             backdrop: getComputedStyle(document.getElementById('backdrop')).display };
  });
  assert.deepEqual([laid.cw, laid.ch], [v.frame.w, v.frame.h], 'the canvas holds the frame image at its own size');
  assert.ok(Math.abs(laid.x - area.x / vp.deviceScaleFactor) < 1 && Math.abs(laid.w - area.w / vp.deviceScaleFactor) < 1 &&
            Math.abs(laid.h - vp.height) < 1, `the canvas covers the area: ${JSON.stringify(laid)}`);
  assert.equal(laid.backdrop, area.x > 0 ? 'block' : 'none');
  return v;
}

// The screenshot's mean brightness beside the column and inside it.
async function screenshot(page, name) {
  const file = path.join(SCREENS, name);
  await page.screenshot({ path: file });
  return file;
}
async function brightness(page, x0, x1) {
  return page.evaluate(async (x0, x1) => {
    // The backdrop and the canvas, put together as the compositor shows them.
    const b = document.getElementById('backdrop'), s = document.getElementById('screen');
    const out = document.createElement('canvas');
    out.width = innerWidth; out.height = innerHeight;
    const g = out.getContext('2d');
    if (getComputedStyle(b).display !== 'none') {
      const k = Math.max(innerWidth / b.width, innerHeight / b.height);
      g.drawImage(b, (innerWidth - b.width * k) / 2, (innerHeight - b.height * k) / 2, b.width * k, b.height * k);
    }
    const r = s.getBoundingClientRect();
    g.imageSmoothingEnabled = false;
    g.drawImage(s, r.x, r.y, r.width, r.height);
    const px = g.getImageData(Math.round(x0), 0, Math.max(1, Math.round(x1 - x0)), innerHeight).data;
    let sum = 0;
    for (let i = 0; i < px.length; i += 4) sum += px[i] + px[i + 1] + px[i + 2];
    return sum / (px.length / 4) / 3;
  }, x0, x1);
}

describe('any way the phone is held', () => {
  test('a fresh load sideways shows a portrait column over the game\'s dimmed backdrop', async () => {
    const page = await openAt(SIDEWAYS);
    await playRoom(page);
    const v = await assertLaidOut(page, SIDEWAYS);
    assert.deepEqual([v.view.w, v.view.h, v.frame.w, v.frame.h], [540, 720, 108, 144]);
    await h.frames(page, 30);
    const area = expectedArea(SIDEWAYS), dpr = SIDEWAYS.deviceScaleFactor;
    const side = await brightness(page, 0, area.x / dpr - 4);
    const column = await brightness(page, area.x / dpr + 4, (area.x + area.w) / dpr - 4);
    assert.ok(side > 8 && side < column * 0.6, `the sides glow, darker than the game (${side} beside ${column})`);
    await screenshot(page, 'sideways-fresh.png');
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('opened sideways, then turned upright: the first run fills the screen at once', async () => {
    const page = await openAt(SIDEWAYS);
    await playRoom(page);
    await assertLaidOut(page, SIDEWAYS);
    await page.setViewport(UPRIGHT);
    const v = await assertLaidOut(page, UPRIGHT);
    assert.equal(v.view.h, 1168);
    // The run plays in the whole screen: the first touch starts it where the finger is.
    const s = await startRun(page);
    assert.ok(inRun(s));
    assert.equal(s.view.h, 1168);
    await h.frames(page, CURTAIN_GONE);
    await screenshot(page, 'sideways-then-upright.png');
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });

  test('turned sideways mid-run: the run goes on in the column, and a drag still moves its row twice as far', async () => {
    const page = await openAt(UPRIGHT);
    const before = await startRun(page);
    const bottom = before.view.y + before.view.h;
    await page.setViewport(SIDEWAYS);
    await assertLaidOut(page, SIDEWAYS);
    const s = await h.state(page);
    assert.ok(inRun(s), 'the run goes on');
    assert.equal(s.view.y + s.view.h, bottom, 'the view keeps its bottom edge: the course stays put');
    assert.ok(Math.abs(cat(s).x - cat(before).x) < 1, 'the cat is where it was');
    // The highest row the shorter view still shows, above the cat (out of its way).
    const row = rows(s).filter((r) => r.y > s.view.y + 40 && r.y < cat(s).y).sort((a, b) => a.y - b.y)[0];
    assert.ok(row, 'a row above the cat shows sideways');
    const travel = await dragRow(page, s, row, DRAG_VIEW);
    const moved = sameRow(await h.state(page), row);
    assert.ok(moved && Math.abs(moved.left.x - row.left.x - DRAG_FACTOR * travel) < 0.05,
              `the row moved ${moved && moved.left.x - row.left.x} for ${travel}`);
    await screenshot(page, 'midrun-sideways.png');
    await page.setViewport(UPRIGHT);
    await assertLaidOut(page, UPRIGHT);
    assert.ok(inRun(await h.state(page)), 'still the same run, upright again');
    await screenshot(page, 'midrun-upright-again.png');
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
});

describe('the first visit', () => {
  test('the first frame\'s files come compressed, the bar counts every byte, the logo shows first', async () => {
    const own = await h.serveSite();
    const context = await browser.createBrowserContext();
    const page = await h.phonePage(context);
    await page.setViewport(UPRIGHT);
    await page.goto(own.address, { waitUntil: 'domcontentloaded' });
    const loading = await page.evaluate(() => ({
      logo: document.querySelector('#loading img').complete && document.querySelector('#loading img').naturalWidth,
      text: document.getElementById('loading').innerText,
    }));
    assert.ok(loading.logo > 0 && /Meow Climb/.test(loading.text), `the loading page: ${JSON.stringify(loading)}`);
    await h.gameRunning(page);
    for (const f of ['meowclimb.wasm', 'meowclimb.js', 'index.html']) {
      assert.ok(['br', 'gzip'].includes(own.sent.encodings.get(f)), `${f} came compressed (${own.sent.encodings.get(f)})`);
    }
    const counted = await page.evaluate(() => [meowclimbPage.bytesCounted, meowclimbPage.bytesExpected]);
    assert.ok(counted[1] > 1000000 && counted[0] === counted[1], `every byte counted: ${counted}`);
    assert.ok(await page.evaluate(() => document.getElementById('loading').classList.contains('done')));
    assert.deepEqual(page.errors, []);
    await context.close();
    await own.stop();
  });

  test('a sound answered with a 503 is fetched again in the same codec; one codec is ever fetched', async () => {
    const own = await h.serveSite();
    own.faults.set('sounds/snd_coin.opus', 2);
    own.faults.set('sounds/snd_music_1.opus', 1);
    const context = await browser.createBrowserContext();
    const page = await h.phonePage(context);
    await page.goto(own.address, { waitUntil: 'load' });
    await h.gameRunning(page);
    const manifest = JSON.parse(fs.readFileSync(path.join(h.SITE, 'sounds.json'), 'utf8'));
    const got = await h.until(page, 'the sounds', (p) => p.evaluate(async () => {
      const m = window.meowclimbPage;
      return m.sounds && (await m.sounds, m);
    }), 90);
    assert.equal(got.codec, 'opus');
    assert.deepEqual(got.soundsFailed, []);
    assert.equal(got.soundsDelivered, manifest.sounds.length);
    assert.ok(got.retries >= 3, `the failed downloads were tried again (${got.retries})`);
    assert.equal(own.sent.requests.filter((r) => r.startsWith('sounds/snd_coin.opus')).length, 3);
    assert.deepEqual(own.sent.requests.filter((r) => /\.mp3/.test(r)), [], 'no MP3 was fetched');
    // The browser reports each 503 itself; nothing else went wrong.
    assert.deepEqual(page.errors.filter((e) => !/status of 503/.test(e)), []);
    await context.close();
    await own.stop();
  });

  test('the project\'s server sends the compressed copies with the right headers', async () => {
    const proc = spawn('python3', [path.join(h.ROOT, 'scripts/web_serve.py'), h.SITE, '--port', '0'],
                       { stdio: ['ignore', 'pipe', 'ignore'] });
    try {
      const address = await new Promise((resolve, reject) => {
        proc.stdout.on('data', (d) => { const m = /(http:\/\/[^ ]+\/)/.exec(String(d)); if (m) resolve(m[1]); });
        proc.on('exit', () => reject(new Error('web_serve.py exited')));
      });
      const get = (rel, headers = {}) => new Promise((resolve, reject) => {
        http.get(address + rel, { headers, agent: false }, (res) => {
          const chunks = [];
          res.on('data', (c) => chunks.push(c));
          res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
        }).on('error', reject);
      });
      const wasm = fs.readFileSync(path.join(h.SITE, 'meowclimb.wasm'));
      const cases = [
        { accept: 'gzip, deflate, br', encoding: 'br', unpack: zlib.brotliDecompressSync },
        { accept: 'gzip, deflate', encoding: 'gzip', unpack: zlib.gunzipSync },
        { accept: 'br;q=0, gzip', encoding: 'gzip', unpack: zlib.gunzipSync },
        { accept: '', encoding: undefined, unpack: (b) => b },
      ];
      for (const c of cases) {
        const r = await get('meowclimb.wasm?v=1', { 'Accept-Encoding': c.accept });
        assert.equal(r.status, 200);
        assert.equal(r.headers['content-encoding'], c.encoding, c.accept);
        assert.equal(r.headers['content-type'], 'application/wasm');
        assert.match(r.headers.vary, /Accept-Encoding/);
        assert.match(r.headers['cache-control'], /immutable/);
        assert.ok(c.unpack(r.body).equals(wasm), `${c.accept}: the wasm's own bytes`);
      }
      const pageAnswer = await get('', { 'Accept-Encoding': 'gzip' });
      assert.equal(pageAnswer.headers['cache-control'], 'no-cache');
      assert.equal(pageAnswer.headers['content-type'], 'text/html; charset=utf-8');
      const again = await get('', { 'Accept-Encoding': 'gzip', 'If-None-Match': pageAnswer.headers.etag });
      assert.equal(again.status, 304);
      assert.equal((await get('meowclimb.wasm.br')).status, 404, 'the copies are not addresses of their own');
      assert.equal((await get('../CMakeLists.txt')).status, 404);
    } finally {
      proc.kill('SIGKILL');
    }
  });
});

describe('hidden and back', () => {
  test('hidden, the speaker is suspended; back, the run waits for a tap that the game never sees', async () => {
    const page = await openAt(UPRIGHT);
    await startRun(page);
    await h.frames(page, CURTAIN_GONE);
    assert.equal(await page.evaluate(() => Module.mcAudioState()), 'running');
    const setVisibility = (state) => page.evaluate((state) => {
      Object.defineProperty(document, 'visibilityState', { value: state, configurable: true });
      document.dispatchEvent(new Event('visibilitychange'));
    }, state);
    await setVisibility('hidden');
    await h.until(page, 'the speaker to be suspended', (p) => p.evaluate(() => Module.mcAudioState() === 'suspended'), 5);
    await setVisibility('visible');
    await h.until(page, 'the pause', async (p) => (await view(p)).paused_for_player === 1, 5);
    const held = await h.frame(page);
    await page.evaluate(() => new Promise((r) => { let n = 20; const f = () => (--n ? requestAnimationFrame(f) : r()); requestAnimationFrame(f); }));
    assert.equal(await h.frame(page), held, 'no game frame runs while the pause stands');
    assert.equal(await page.evaluate(() => Module.mcAudioState()), 'running');
    await screenshot(page, 'back-paused.png');
    const frozen = await h.state(page);
    // The tap lands on a row: were it the game's, it would start a drag of that row.
    const row = rowAbove(frozen);
    const v = await h.viewOnPage(page);
    const [x, y] = v.toPage(270, row.y - frozen.view.y).map(Math.round);
    await page.touchscreen.touchStart(x, y);
    await page.touchscreen.touchMove(x + 40, y);
    await page.touchscreen.touchEnd();
    await h.until(page, 'the run to go on', async (p) => (await view(p)).paused_for_player === 0, 5);
    await h.frames(page, 5);
    const on = await h.state(page);
    assert.ok(inRun(on) && on.frame > held, 'the run goes on');
    assert.equal(sameRow(on, row).left.x, row.left.x, 'the tap moved nothing');
    assert.deepEqual(page.errors, []);
    await page.browserContext().close();
  });
});
