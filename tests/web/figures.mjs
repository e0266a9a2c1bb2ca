// Figures of the web build in headless Chromium as a phone (not a test: nothing here fails on
// a number). Prints the download of a first visit (up to the first frame and in all), the time
// from navigation to the first frame (first and second visit), game frames per second and
// main-thread time per frame with the CPU throttled 4x, the tab's peak memory, and saves
// screenshots of the start curtain, a run and the game-over screen.
//
//   node tests/web/figures.mjs [OUT_DIR]      (scripts/web_figures.sh builds first)
import fs from 'node:fs';
import path from 'node:path';
import * as h from './harness.mjs';
import { gameOver, inRun, runWithCoin } from './player.mjs';

const OUT = path.resolve(process.argv[2] || path.join(h.ROOT, 'build-web/figures'));
const THROTTLE = 4;
const MEASURE_SECONDS = 10;
const SETTLE_FRAMES = 90;   // the game-over screen's banners and buttons slide in
const CURTAIN_SHOWN = 240;  // the play room has faded in under the start curtain

const kB = (bytes) => `${(bytes / 1024).toFixed(0)} kB`;
const MB = (bytes) => `${(bytes / 1048576).toFixed(1)} MB`;

// JS heap in use and the game's memory, and the highest sum seen while `peak` runs.
class MemoryWatch {
  constructor(page, session) {
    this.page = page;
    this.session = session;
    this.peak = { js: 0, wasm: 0, sum: 0 };
  }

  async sample() {
    const { metrics } = await this.session.send('Performance.getMetrics');
    const js = metrics.find((m) => m.name === 'JSHeapUsedSize').value;
    const wasm = await this.page.evaluate(() => (window.Module && Module.HEAPU8 ? Module.HEAPU8.length : 0));
    if (js + wasm > this.peak.sum) this.peak = { js, wasm, sum: js + wasm };
  }

  start() {
    this.timer = setInterval(() => this.sample().catch(() => {}), 250);
  }

  stop() {
    clearInterval(this.timer);
  }
}

async function metricsOf(session) {
  const { metrics } = await session.send('Performance.getMetrics');
  return Object.fromEntries(metrics.map((m) => [m.name, m.value]));
}

async function phone(browser, query = '') {
  const context = await browser.createBrowserContext();
  const page = await h.phonePage(context);
  const session = await page.createCDPSession();
  await session.send('Performance.enable');
  return { context, page, session, query };
}

async function firstVisit(browser, server, lines) {
  const { context, page, session } = await phone(browser);
  const memory = new MemoryWatch(page, session);
  memory.start();
  server.sent.bytes = 0;
  await page.goto(server.address, { waitUntil: 'load' });
  const firstFrame = await h.until(page, 'the first frame', (p) => p.evaluate(() => window.meowclimbPage.firstFrame));
  // What had arrived by the first frame, as the page counts it (the server's count runs on).
  const atFirstFrame = await page.evaluate((at) => performance.getEntriesByType('navigation')
    .concat(performance.getEntriesByType('resource'))
    .filter((e) => e.responseEnd <= at)
    .reduce((sum, e) => sum + e.transferSize, 0), firstFrame);
  await h.until(page, 'the curtain', async (p) => {
    const s = await h.state(p);
    return s.room === 'room_game' && s.globals.paused === 1 && s.frame > CURTAIN_SHOWN;
  });
  await page.screenshot({ path: path.join(OUT, 'start_curtain.png') });
  await h.until(page, 'every sound', (p) => p.evaluate(async () => {
    const m = window.meowclimbPage;
    return m.sounds && (await m.sounds, true);
  }), 60);
  await h.until(page, 'the service worker', (p) => p.evaluate(() => !!navigator.serviceWorker.controller));
  await new Promise((r) => setTimeout(r, 1000));  // the worker keeps the sounds it is told of
  const firstVisitAll = server.sent.bytes;

  server.sent.bytes = 0;
  await page.reload({ waitUntil: 'load' });
  const again = await h.until(page, 'the first frame', (p) => p.evaluate(() => window.meowclimbPage.firstFrame));
  await memory.sample();
  memory.stop();

  const files = JSON.parse(fs.readFileSync(path.join(h.SITE, 'files.json'), 'utf8'));
  lines.push(['site: first-frame files (Ogg Opus)', kB(files.first_bytes)],
             ['site: everything a browser fetches (Ogg Opus)', kB(files.all_bytes)],
             ['first visit: downloaded by the first frame', kB(atFirstFrame)],
             ['first visit: downloaded in all (with the music and the service worker)', kB(firstVisitAll)],
             ['navigation to first frame, first visit', `${firstFrame.toFixed(0)} ms`],
             ['navigation to first frame, second visit (service worker)', `${again.toFixed(0)} ms`],
             ['second visit: downloaded', kB(server.sent.bytes)]);
  await context.close();
  return memory.peak;
}

async function throttledRun(browser, server, lines) {
  const { context, page, session } = await phone(browser);
  const memory = new MemoryWatch(page, session);
  memory.start();
  await page.goto(`${server.address}?autopilot=1&seed=1`, { waitUntil: 'load' });
  await h.gameRunning(page);
  await h.until(page, 'the autopilot\'s run', async (p) => inRun(await h.state(p)));
  await session.send('Emulation.setCPUThrottlingRate', { rate: THROTTLE });
  const before = await metricsOf(session);
  const frames0 = await h.frame(page);
  const rafs = await page.evaluate((seconds) => new Promise((resolve) => {
    let n = 0;
    const end = performance.now() + seconds * 1000;
    const tick = (t) => (t >= end ? resolve(n) : (n++, requestAnimationFrame(tick)));
    requestAnimationFrame(tick);
  }), MEASURE_SECONDS);
  const frames = (await h.frame(page)) - frames0;
  const after = await metricsOf(session);
  await session.send('Emulation.setCPUThrottlingRate', { rate: 1 });
  await page.screenshot({ path: path.join(OUT, 'run.png') });
  await memory.sample();
  memory.stop();
  const busy = (after.TaskDuration - before.TaskDuration) * 1000;  // ms of main-thread work
  lines.push([`game frames per second, CPU throttled ${THROTTLE}x`, (frames / MEASURE_SECONDS).toFixed(1)],
             [`animation frames per second, CPU throttled ${THROTTLE}x`, (rafs / MEASURE_SECONDS).toFixed(1)],
             [`main-thread time per game frame, CPU throttled ${THROTTLE}x`, `${(busy / frames).toFixed(2)} ms`],
             [`main-thread busy share, CPU throttled ${THROTTLE}x`, `${((100 * busy) / (MEASURE_SECONDS * 1000)).toFixed(0)} %`],
             ['score reached by the autopilot meanwhile', String((await h.state(page)).globals.climb_count)]);
  await context.close();
  return memory.peak;
}

async function gameOverScreen(browser, server) {
  const { context, page } = await phone(browser);
  await page.goto(`${server.address}?seed=1`, { waitUntil: 'load' });
  await h.gameRunning(page);
  const ended = await runWithCoin(page);
  if (!gameOver(ended)) throw new Error('no game-over screen');
  await h.frames(page, SETTLE_FRAMES);
  await page.screenshot({ path: path.join(OUT, 'game_over.png') });
  await context.close();
}

async function main() {
  fs.mkdirSync(OUT, { recursive: true });
  const server = await h.serveSite();
  const browser = await h.launchBrowser();
  const lines = [];
  try {
    const peaks = [await firstVisit(browser, server, lines), await throttledRun(browser, server, lines)];
    const peak = peaks.reduce((a, b) => (b.sum > a.sum ? b : a));
    lines.push(['peak memory of the tab (JS heap + game memory)', `${MB(peak.sum)} (${MB(peak.js)} + ${MB(peak.wasm)})`]);
    await gameOverScreen(browser, server);
  } finally {
    await browser.close();
    await server.stop();
  }
  const width = Math.max(...lines.map(([k]) => k.length));
  for (const [k, v] of lines) console.log(`${k.padEnd(width)}  ${v}`);
  console.log(`screenshots (${h.PHONE.width} x ${h.PHONE.height} at ${h.PHONE.deviceScaleFactor}x): ${OUT}/{start_curtain,run,game_over}.png`);
}

main().catch((e) => {
  console.error(`figures: ${e.message}`);
  process.exit(1);
});
