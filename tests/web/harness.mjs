// What the browser tests and the figures share: a static server for the built site on a free
// 127.0.0.1 port, headless Chromium from the system (puppeteer-core downloads nothing), a page
// in phone emulation, and the game's test hook read from the page.
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const SITE = path.resolve(process.env.MC_WEB_SITE || path.join(ROOT, 'build-web/site'));
export const ASSETS = path.resolve(process.env.MC_WEB_ASSETS || path.join(ROOT, 'build-web/host/assets'));
export const NATIVE = path.resolve(process.env.MC_NATIVE || path.join(ROOT, 'build/meowclimb'));
const CHROMIUM = process.env.MC_CHROMIUM || '/usr/bin/chromium';
export const SERVICE = path.resolve(process.env.MC_SERVICE || path.join(ROOT, 'build/meowclimb_server'));

// A phone held upright: 390 x 844 CSS pixels at three device pixels each, touch on.
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
export const FRAME_RATE = 60;

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.json': 'application/json', '.webmanifest': 'application/manifest+json',
  '.png': 'image/png', '.opus': 'audio/ogg', '.mp3': 'audio/mpeg', '.data': 'application/octet-stream',
};

// Serves the site folder as scripts/web_serve.py does (the pre-compressed copy a browser
// accepts, an immutable Cache-Control for content-hashed addresses); stop() cuts the network
// for offline tests. Counts the bytes sent, per file, and answers `faults` first: a map from a
// path to the number of times it answers 503 before it answers again.
export async function serveSite(root = SITE, port = 0) {
  if (!fs.existsSync(path.join(root, 'index.html'))) {
    throw new Error(`${root}/index.html is missing: build the site first (scripts/web.sh --build-only)`);
  }
  const sent = { bytes: 0, files: new Map(), encodings: new Map(), requests: [] };
  const faults = new Map();
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://x');
    let rel = decodeURIComponent(url.pathname).replace(/^\/+/, '') || 'index.html';
    sent.requests.push(rel + url.search);
    if (faults.get(rel) > 0) {
      faults.set(rel, faults.get(rel) - 1);
      res.writeHead(503, { 'Cache-Control': 'no-store' }).end();
      return;
    }
    const file = path.resolve(root, rel);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    let body = file, encoding = null;
    for (const [name, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (accepts.includes(name) && fs.existsSync(file + suffix)) { body = file + suffix; encoding = name; break; }
    }
    // Revalidation answers 304, as any real server does, so a check costs no download.
    const stat = fs.statSync(body);
    const etag = `"${stat.size}-${stat.mtimeMs}"`;
    const headers = { 'Cache-Control': url.searchParams.has('v') ? 'public, max-age=31536000, immutable' : 'no-cache',
                      ETag: etag, Vary: 'Accept-Encoding' };
    if (encoding) headers['Content-Encoding'] = encoding;
    if (req.headers['if-none-match'] === etag) {
      res.writeHead(304, headers).end();
      return;
    }
    const bytes = fs.readFileSync(body);
    sent.bytes += bytes.length;
    sent.files.set(rel, (sent.files.get(rel) || 0) + bytes.length);
    if (encoding) sent.encodings.set(rel, encoding);
    res.writeHead(200, { ...headers, 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                         'Content-Length': bytes.length });
    res.end(bytes);
  });
  await new Promise((resolve) => server.listen(port, '127.0.0.1', resolve));
  const address = `http://127.0.0.1:${server.address().port}/`;
  return {
    address, sent, faults,
    stop: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }),
  };
}

// The leaderboard service, a real process on a free 127.0.0.1 port with a fresh SQLite file,
// serving the site at /play/. stop() ends it and removes its folder.
export async function serveService(site = SITE) {
  if (!fs.existsSync(SERVICE)) throw new Error(`${SERVICE} is missing: build it (cmake --build build --target meowclimb_server)`);
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'meowclimb-service-'));
  const child = spawn(SERVICE, ['--port', '0', '--data-dir', data, '--site', site, '--verifiers', '1'],
                      { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  child.stderr.on('data', (d) => { log += d; });
  const address = await new Promise((resolve, reject) => {
    let out = '';
    child.stdout.on('data', (d) => {
      out += d;
      const m = /listening on (http:\/\/[0-9.:]+)/.exec(out);
      if (m) resolve(m[1]);
    });
    child.on('exit', (code) => reject(new Error(`the service exited ${code}: ${log}`)));
  });
  return {
    address, log: () => log,
    json: async (p) => (await fetch(address + p)).json(),
    stop: async () => {
      const gone = new Promise((resolve) => child.once('exit', resolve));
      child.kill('SIGTERM');
      await gone;
      fs.rmSync(data, { recursive: true, force: true });
    },
  };
}

export async function launchBrowser() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'meowclimb-chromium-'));
  const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: CHROMIUM, headless: true, args,
                                           userDataDir: profile, protocolTimeout: 120000 });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// The site's server and a browser for the tests of one file: started before them, stopped
// after. Read `.server` and `.browser` inside the tests.
export function siteAndBrowser(before, after) {
  const site = { server: null, browser: null };
  before(async () => {
    site.server = await serveSite();
    site.browser = await launchBrowser();
  });
  after(async () => {
    await site.browser?.close();
    await site.server?.stop();
  });
  return site;
}

// A fresh page in phone emulation that records console errors and page errors.
export async function phonePage(context) {
  const page = await context.newPage();
  await page.emulate({ viewport: PHONE, userAgent: (await context.browser().userAgent())
    .replace('HeadlessChrome', 'Chrome').replace(/\) /, '; Mobile) ') });
  page.errors = [];
  page.on('console', (m) => { if (m.type() === 'error') page.errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => page.errors.push(`page error: ${e.message}`));
  return page;
}

// Calls one of the game's exported C functions by name; strings go in and come out as text.
export function hook(page, name, ...args) {
  return page.evaluate((fn, args) => {
    const M = window.Module;
    if (!M || typeof M[`_${fn}`] !== 'function') throw new Error(`the game exports no ${fn}`);
    const types = args.map((a) => (typeof a === 'string' ? 'string' : 'number'));
    const returns = fn === 'mc_test_frame' ? 'number' : 'string';
    return M.ccall(fn, returns, types, args);
  }, name, args);
}

export async function state(page) {
  return JSON.parse(await hook(page, 'mc_test_state'));
}

export async function frame(page) {
  return hook(page, 'mc_test_frame');
}

// Waits until test(page) gives a true value and returns it; fails after `seconds`.
export async function until(page, what, test, seconds = 30) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    let value;
    try { value = await test(page); } catch (e) { value = undefined; }
    if (value) return value;
    if (Date.now() > end) throw new Error(`waited ${seconds} s for ${what}`);
    await new Promise((r) => setTimeout(r, 100));
  }
}

// Resolves once the game runs: its hook answers and it has run a frame.
export function gameRunning(page, seconds = 60) {
  return until(page, 'the game\'s first frame', async (p) => (await frame(p)) > 0, seconds);
}

// Waits in the page for `count` more game frames, looking at every animation frame.
export function frames(page, count) {
  return page.evaluate((count) => new Promise((resolve) => {
    const target = Module._mc_test_frame() + count;
    const check = () => (Module._mc_test_frame() >= target ? resolve() : requestAnimationFrame(check));
    requestAnimationFrame(check);
  }), count);
}

// Where the game's view lies on the page, in CSS pixels: the frame image fills `shown` (shares
// of the canvas's box) and the view fills the frame image.
export async function viewOnPage(page) {
  const v = JSON.parse(await hook(page, 'mc_test_view'));
  const [bx, by, bw, bh] = await page.$eval('#screen', (c) => {
    const r = c.getBoundingClientRect();
    return [r.x, r.y, r.width, r.height];
  });
  const left = bx + v.shown.x * bw, top = by + v.shown.y * bh;
  const sx = (v.shown.w * bw) / v.view.w, sy = (v.shown.h * bh) / v.view.h;
  return { ...v, scale: sx, toPage: (x, y) => [left + x * sx, top + y * sy] };
}

// The samples of a 16-bit mono WAV file as the asset generator writes it, -1..1.
export function wavSamples(file) {
  const bytes = fs.readFileSync(file);
  let pos = 12;
  while (pos + 8 <= bytes.length && bytes.toString('ascii', pos, pos + 4) !== 'data') pos += 8 + bytes.readUInt32LE(pos + 4);
  if (pos + 8 > bytes.length) throw new Error(`${file} has no data chunk`);
  const start = pos + 8, count = bytes.readUInt32LE(pos + 4) / 2;
  return Array.from({ length: count }, (_, i) => bytes.readInt16LE(start + 2 * i) / 32768);
}

// The headless scenario runner's final dump of SCRIPT after FRAMES frames, as text.
export function headlessDump(scriptFile, frames) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'meowclimb-dump-'));
  try {
    const run = spawnSync(NATIVE, ['--headless', '--script', scriptFile, '--frames', String(frames),
                                   '--dump-at', String(frames), '--dump-dir', dir], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`${NATIVE} exited ${run.status}: ${run.stderr}`);
    return fs.readFileSync(path.join(dir, `frame-${frames}.json`), 'utf8');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}
