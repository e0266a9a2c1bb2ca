// Figures of the web build as a phone on a slow link (not a test: nothing here fails on a
// number), in the emulation of a 393 x 851 screen at 2.75 device pixels per CSS pixel with
// real touch: a link of 1.6 Mbit/s down with 150 ms per round trip and a CPU 4x slower.
//   - the first visit: bytes by the first frame, first paint, largest paint, first frame;
//     the second visit's first frame (from the service worker);
//   - the frame's cost while the autopilot plays: main-thread busy share and the frame
//     intervals over a minute, beside a bare page that only puts a 108 x 192 image on a
//     canvas every animation frame (the floor), and the ratio;
//   - whether the screen shows the frame image's own pixels, scaled without smoothing.
//
//   node tests/web/phone_figures.mjs [SITE_DIR]     (the site built by scripts/web.sh)
import fs from 'node:fs';
import path from 'node:path';
import * as h from './harness.mjs';
import { inRun } from './player.mjs';

const SITE = path.resolve(process.argv[2] || h.SITE);
const PHONE = { width: 393, height: 851, deviceScaleFactor: 2.75, isMobile: true, hasTouch: true };
const LINK = { offline: false, latency: 150, downloadThroughput: (1.6e6 / 8), uploadThroughput: (750e3 / 8) };
const CPU = 4;
const PLAY_SECONDS = Number(process.env.MC_PLAY_SECONDS || 60);
const LONG_FRAME_MS = 25;

async function phone(browser) {
  const context = await browser.createBrowserContext();
  const page = await h.phonePage(context);
  await page.setViewport(PHONE);
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  return { context, page, cdp };
}

async function throttle(cdp, link = true) {
  await cdp.send('Network.enable');
  if (link) await cdp.send('Network.emulateNetworkConditions', LINK);
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: CPU });
}

// First paint, largest paint and first frame of a load, with the bytes that came by then.
async function loadFigures(page) {
  const firstFrame = await h.until(page, 'the first frame', (p) => p.evaluate(() => window.meowclimbPage?.firstFrame), 90);
  return page.evaluate((at) => new Promise((resolve) => {
    let lcp = 0;
    new PerformanceObserver((l) => { for (const e of l.getEntries()) lcp = Math.max(lcp, e.startTime); })
      .observe({ type: 'largest-contentful-paint', buffered: true });
    setTimeout(() => {
      const fcp = performance.getEntriesByName('first-contentful-paint')[0]?.startTime || 0;
      const bytes = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'))
        .filter((e) => e.responseEnd <= at).reduce((sum, e) => sum + e.transferSize, 0);
      const marks = performance.getEntriesByType('mark').filter((m) => m.name.startsWith('mc-'))
        .map((m) => `${m.name.slice(3)} ${m.startTime.toFixed(0)}`).join(', ');
      resolve({ fcp, lcp, firstFrame: at, bytes, marks });
    }, 100);
  }), firstFrame);
}

// Main-thread busy share and animation-frame intervals over `seconds`.
async function frameCost(page, cdp, seconds) {
  const before = (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = Date.now();
  const intervals = await page.evaluate((seconds) => new Promise((resolve) => {
    const out = [];
    let last = 0;
    const end = performance.now() + seconds * 1000;
    const tick = (t) => {
      if (last) out.push(t - last);
      last = t;
      if (t >= end) resolve(out); else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }), seconds);
  const wall = (Date.now() - t0) / 1000;
  const after = (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const sorted = [...intervals].sort((a, b) => a - b);
  return {
    busy: (after - before) / wall,
    frames: intervals.length,
    max: sorted[sorted.length - 1],
    p99: sorted[Math.floor(sorted.length * 0.99)],
    long: intervals.filter((i) => i > LONG_FRAME_MS).length,
  };
}

// The share of the screenshot's pixels over the canvas that are the frame image's own,
// scaled without smoothing (the image read back from the canvas itself).
async function samePixels(page) {
  // Held still meanwhile: no animation frame runs the game between the shot and the read.
  await page.evaluate(() => {
    window.heldFrames = [];
    window.realRaf = window.requestAnimationFrame;
    window.requestAnimationFrame = (f) => { window.heldFrames.push(f); return 0; };
  });
  await new Promise((r) => setTimeout(r, 300));
  const shot = await page.screenshot({ encoding: 'base64' });
  const v = JSON.parse(await h.hook(page, 'mc_test_view'));
  return page.evaluate(async (shot, v) => {
    const c = document.getElementById('screen');
    const img = new Image();
    img.src = `data:image/png;base64,${shot}`;
    await img.decode();
    const full = document.createElement('canvas');
    full.width = img.width; full.height = img.height;
    const g = full.getContext('2d');
    g.drawImage(img, 0, 0);
    const r = c.getBoundingClientRect(), k = img.width / innerWidth;
    const frame = document.createElement('canvas');
    // The old page's canvas is the screen's size: its frame image is read at the view's size.
    frame.width = v.frame.w; frame.height = v.frame.h;
    const fg = frame.getContext('2d');
    const sx = v.shown.x * c.width, sy = v.shown.y * c.height, sw = v.shown.w * c.width, sh = v.shown.h * c.height;
    fg.imageSmoothingEnabled = false;
    fg.drawImage(c, sx, sy, sw, sh, 0, 0, frame.width, frame.height);
    const fp = fg.getImageData(0, 0, frame.width, frame.height).data;
    const x0 = Math.ceil((r.x + v.shown.x * r.width) * k), y0 = Math.ceil((r.y + v.shown.y * r.height) * k);
    const w = Math.floor(v.shown.w * r.width * k) - 1, hh = Math.floor(v.shown.h * r.height * k) - 1;
    const sp = g.getImageData(x0, y0, w, hh).data;
    let same = 0, n = 0;
    for (let y = 0; y < hh; y += 3) {
      for (let x = 0; x < w; x += 3) {
        const fx = Math.floor(((x + 0.5) / w) * frame.width), fy = Math.floor(((y + 0.5) / hh) * frame.height);
        const a = (y * w + x) * 4, b = (fy * frame.width + fx) * 4;
        if (Math.abs(sp[a] - fp[b]) + Math.abs(sp[a + 1] - fp[b + 1]) + Math.abs(sp[a + 2] - fp[b + 2]) <= 6) same++;
        n++;
      }
    }
    window.requestAnimationFrame = window.realRaf;
    for (const f of window.heldFrames) requestAnimationFrame(f);
    return same / n;
  }, shot, v);
}

const FLOOR_PAGE = `<!doctype html><meta name="viewport" content="width=device-width">
<style>html,body{margin:0;height:100%;background:#000;overflow:hidden}
canvas{width:100%;height:100%;image-rendering:pixelated;display:block}</style>
<canvas width="108" height="192"></canvas><script>
const c = document.querySelector('canvas'), g = c.getContext('2d', {alpha: false});
const img = g.createImageData(108, 192);
let n = 0;
const tick = () => { n++; for (let i = 0; i < img.data.length; i += 4) { img.data[i] = (i + n) & 255; img.data[i + 3] = 255; }
  g.putImageData(img, 0, 0); requestAnimationFrame(tick); };
requestAnimationFrame(tick);
</script>`;

async function main() {
  const server = await h.serveSite(SITE);
  const browser = await h.launchBrowser();
  const lines = [];
  const ms = (v) => `${v.toFixed(0)} ms`;
  try {
    // The first visit and the second, both on the slow link.
    {
      const { context, page, cdp } = await phone(browser);
      await throttle(cdp);
      await page.goto(server.address, { waitUntil: 'load', timeout: 120000 });
      const first = await loadFigures(page);
      await h.until(page, 'every sound', (p) => p.evaluate(async () => {
        const m = window.meowclimbPage;
        return m.sounds && (await m.sounds, true);
      }), 120);
      await h.until(page, 'the service worker', (p) => p.evaluate(() => !!navigator.serviceWorker.controller), 60);
      await new Promise((r) => setTimeout(r, 3000));
      server.sent.bytes = 0;
      await page.reload({ waitUntil: 'load' });
      const second = await loadFigures(page);
      lines.push(['first visit: downloaded by the first frame', `${(first.bytes / 1000).toFixed(0)} kB`],
                 ['first visit: first contentful paint', ms(first.fcp)],
                 ['first visit: largest contentful paint', ms(first.lcp)],
                 ['first visit: first frame of the game', ms(first.firstFrame)],
                 ['  on the way (ms)', first.marks],
                 ['second visit: first frame of the game', ms(second.firstFrame)],
                 ['  on the way (ms)', second.marks],
                 ['second visit: bytes sent by the server', String(server.sent.bytes)]);
      await context.close();
    }
    // The frame's cost while the autopilot plays, then the floor.
    {
      const { context, page, cdp } = await phone(browser);
      await page.goto(`${server.address}?autopilot=1&seed=1`, { waitUntil: 'load' });
      await h.gameRunning(page);
      await h.until(page, 'the autopilot\'s run', async (p) => inRun(await h.state(p)), 60);
      lines.push(['screen shows the frame image\'s own pixels (share)', (await samePixels(page)).toFixed(4)]);
      await throttle(cdp, false);
      const draws0 = JSON.parse(await h.hook(page, 'mc_test_view')).draws, f0 = await h.frame(page);
      const game = await frameCost(page, cdp, PLAY_SECONDS);
      const v = JSON.parse(await h.hook(page, 'mc_test_view'));
      lines.push([`autopilot ${PLAY_SECONDS} s at ${CPU}x CPU: main thread busy`, `${(100 * game.busy).toFixed(1)} %`],
                 ['  animation frames, longest interval, p99, over 25 ms', `${game.frames}, ${game.max.toFixed(1)} ms, ${game.p99.toFixed(1)} ms, ${game.long}`],
                 ['  game frames run, frames put on the canvas', `${(await h.frame(page)) - f0}, ${v.draws - draws0}`],
                 ['  score reached', String((await h.state(page)).globals.climb_count)]);
      await context.close();
      const floor = await phone(browser);
      await floor.page.setContent(FLOOR_PAGE);
      await throttle(floor.cdp, false);
      const bare = await frameCost(floor.page, floor.cdp, Math.min(PLAY_SECONDS, 30));
      lines.push([`floor (108 x 192 put on a canvas each frame) at ${CPU}x CPU: busy`, `${(100 * bare.busy).toFixed(1)} %`],
                 ['  longest interval, over 25 ms', `${bare.max.toFixed(1)} ms, ${bare.long}`],
                 ['game / floor', `${(game.busy / bare.busy).toFixed(2)}`]);
      await floor.context.close();
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  const width = Math.max(...lines.map(([k]) => k.length));
  for (const [k, v] of lines) console.log(`${k.padEnd(width)}  ${v}`);
}

main().catch((e) => {
  console.error(`phone figures: ${e.stack || e.message}`);
  process.exit(1);
});
