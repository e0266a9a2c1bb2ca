// Playing online in the browser, in real parts: the leaderboard service as a process on a
// free port with a fresh SQLite file, serving the site itself (one origin), and the web build
// in headless Chromium playing against it.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';
import * as h from './harness.mjs';
import { runWithCoin } from './player.mjs';

let service, browser;
before(async () => {
  service = await h.serveService();
  browser = await h.launchBrowser();
});
after(async () => {
  await browser?.close();
  await service?.stop();
});

const online = async (page) => JSON.parse(await h.hook(page, 'mc_test_online'));
const watchState = async (page) => JSON.parse(await h.hook(page, 'mc_watch_state'));

// A page of the game as the service serves it, for a player who knows the rule.
async function openGame(context, seed) {
  const page = await h.phonePage(context);
  await page.goto(`${service.address}/play/?seed=${seed}&lesson=0`, { waitUntil: 'load' });
  await h.gameRunning(page);
  await h.until(page, 'a player made on the service', async (p) => (await online(p)).player);
  return page;
}

// Waits until the service has a verdict on run `id`, and gives its state.
async function verdict(id, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const run = await service.json(`/v1/runs/${id}`);
    if (run.status !== 'pending') return run;
    if (Date.now() > end) throw new Error(`run ${id} still pending after ${seconds} s`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

// How the headless replay of the service's record of run `id` ends, and its last frame.
async function headlessReplay(id) {
  const bytes = Buffer.from(await (await fetch(`${service.address}/v1/runs/${id}/record`)).arrayBuffer());
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'meowclimb-replay-'));
  try {
    fs.writeFileSync(path.join(dir, 'run.mcrn'), bytes);
    const run = spawnSync(h.NATIVE, ['--replay-run', path.join(dir, 'run.mcrn'), '--dump-dir', dir], { encoding: 'utf8' });
    if (run.status !== 0) throw new Error(`${h.NATIVE} --replay-run exited ${run.status}: ${run.stderr}`);
    const m = /frames (\d+) game_over 1 score (\d+) coins \d+ after (\d+) image (\d+)x(\d+) crc32 ([0-9a-f]{8})/
      .exec(run.stdout);
    if (!m) throw new Error(`unexpected replay line: ${run.stdout}`);
    return { frames: Number(m[1]), score: Number(m[2]), after: Number(m[3]), w: Number(m[4]), h: Number(m[5]),
             crc: m[6] };
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

describe('the game online in the browser', () => {
  test('a run played in the page is verified onto the board; the board page links its watch page, '
       + 'which plays it to the last frame of the headless replay', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await openGame(context, 31);
      const end = await runWithCoin(page);
      const score = end.globals.climb_count;
      const sent = await h.until(page, 'the run sent', async (p) => {
        const o = await online(p);
        return o.last_run > 0 && o.idle && o;
      });
      const run = await verdict(sent.last_run);
      assert.equal(run.status, 'verified', JSON.stringify(run));
      assert.equal(run.score, score);
      assert.deepEqual(page.errors, []);

      const board = await h.phonePage(context);
      await board.goto(`${service.address}/`, { waitUntil: 'load' });
      const rows = await board.$$eval('#board tr', (trs) => trs.slice(1).map((tr) => ({
        name: tr.querySelector('.name').textContent, score: Number(tr.querySelector('.score').textContent),
        watch: tr.querySelector('a').getAttribute('href') })));
      assert.deepEqual(rows, [{ name: sent.name, score, watch: `/watch/${sent.last_run}` }]);

      const replay = await headlessReplay(sent.last_run);
      assert.equal(replay.score, score);
      await Promise.all([board.waitForNavigation({ waitUntil: 'load' }), board.click('#board a')]);
      assert.match(board.url(), new RegExp(`/play/\\?watch=${sent.last_run}$`));
      await h.until(board, 'the watch to play', async (p) => (await watchState(p)).phase === 'playing');
      // Pause holds the frame; 8x plays the rest.
      const press = (id) => board.$eval(id, (b) => b.click());
      await press('#watch-pause');
      const held = (await watchState(board)).frame;
      await new Promise((r) => setTimeout(r, 300));
      assert.equal((await watchState(board)).frame, held);
      await press('#watch-8x');
      await press('#watch-pause');
      const over = await h.until(board, 'the watched run\'s game over', async (p) => {
        const s = await watchState(p);
        return s.phase === 'over' && s;
      }, 60);
      // The watch goes on past the record to the standing game-over screen, as the replay does.
      assert.ok(replay.after > 0, JSON.stringify(replay));
      assert.deepEqual({ frames: over.frames, score: over.score, after: over.after, ...over.image },
                       { frames: replay.frames, score: replay.score, after: replay.after, w: replay.w, h: replay.h,
                         crc: replay.crc });
      fs.mkdirSync(path.join(h.ROOT, 'build-web/screens'), { recursive: true });
      await board.screenshot({ path: path.join(h.ROOT, 'build-web/screens/watch-over.png') });
      assert.deepEqual(board.errors, []);
    } finally {
      await context.close();
    }
  });

  test('a run played offline waits in the saves and is posted once the page is back online', async () => {
    const context = await browser.createBrowserContext();
    try {
      const page = await openGame(context, 32);
      await page.setOfflineMode(true);
      const end = await runWithCoin(page);
      await h.until(page, 'a failed send', async (p) => (await online(p)).failures > 0);
      assert.equal((await online(page)).last_run, 0);
      await h.until(page, 'the saves stored', (p) => p.evaluate(() => Module._mc_saves_durable() === 1));
      await page.setOfflineMode(false);
      await page.reload({ waitUntil: 'load' });
      await h.gameRunning(page);
      const sent = await h.until(page, 'the queued run sent', async (p) => {
        const o = await online(p);
        return o.last_run > 0 && o.idle && o;
      });
      const run = await verdict(sent.last_run);
      assert.equal(run.status, 'verified', JSON.stringify(run));
      assert.equal(run.score, end.globals.climb_count);
      const player = await service.json(`/v1/players/${sent.player}`);
      assert.equal(player.run, sent.last_run);
    } finally {
      await context.close();
    }
  });
});
