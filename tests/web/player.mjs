// The tests' player: reads the course from the game's dump and touches the screen as a
// finger would, in phone emulation. Shared by the browser tests and the figures.
import * as h from './harness.mjs';

// A coin lies this far above its row's y.
const COIN_ABOVE_ROW = 70;
// A slide that takes a row's gap clear of the cat (the gap is 160 wide, a ledge 840).
const GAP_CLEAR = 300;
// How far a gap's centre may be off the cat for the cat to rise through it.
const GAP_AIM = 20;
// How far above a row the cat must be to have passed its gap.
const PASSED = 40;
// The drag rule: a row moves twice as far as the finger.
export const DRAG_FACTOR = 2;
const MAX_RUN_FRAMES = 5400;  // a minute and a half

// --- Reading the course from the dump --------------------------------------------------------

// The ledge rows: pairs of walls at one y, left wall first. A row is known again by its
// flowers (scrolls move its y, drags its x); `slid` once a finger has moved it.
export function rows(state) {
  const walls = state.instances.filter((i) => i.object === 'wall').sort((a, b) => a.x - b.x);
  const byY = new Map();
  for (const w of walls) {
    const key = Math.round(w.y);
    byY.set(key, [...(byY.get(key) || []), w]);
  }
  return [...byY.values()].filter((pair) => pair.length === 2).map(([left, right]) => ({
    y: left.y, left, right, gap: (left.x + right.x) / 2, slid: left.fields.movement !== 0,
    id: JSON.stringify([left.fields.flower1_x, left.fields.flower2_x, right.fields.flower1_x]),
    coin: state.instances.find((i) => i.object === 'cat_coin' && Math.abs(i.y + COIN_ABOVE_ROW - left.y) < 1),
  }));
}

export function cat(state) {
  const player = state.instances.find((i) => i.object === 'player');
  if (!player) throw new Error('the play room has no cat');
  return player;
}

export function sameRow(state, row) {
  return rows(state).find((r) => r.id === row.id);
}

// The first ledge row above height y (the cat's by default), and the first one below it.
export function rowAbove(state, y = cat(state).y) {
  return rows(state).filter((r) => r.y < y).sort((a, b) => b.y - a.y)[0];
}
export function rowBelow(state, y = cat(state).y) {
  return rows(state).filter((r) => r.y > y).sort((a, b) => a.y - b.y)[0];
}

export const inRun = (s) => s.room === 'room_game' && s.globals.paused === 0;
export const gameOver = (s) => s.instances.some((i) => i.object === 'score_display');
export const coinsHeld = (s) => s.instances.find((i) => i.object === 'mastercontrol')?.fields.coins_value;

// --- Touches ----------------------------------------------------------------------------------

export async function tap(page, vx, vy) {
  const v = await h.viewOnPage(page);
  const [x, y] = v.toPage(vx, vy).map(Math.round);
  await page.touchscreen.touchStart(x, y);
  await h.frames(page, 2);
  await page.touchscreen.touchEnd();
}

// A finger drag along a row: down on it at the view's centre line, across by a whole number
// of CSS pixels (about `byView` view pixels), up. Gives the travel in view pixels.
export async function dragRow(page, state, row, byView) {
  const v = await h.viewOnPage(page);
  const [x0, y0] = v.toPage(v.view.w / 2, row.y - state.view.y).map(Math.round);
  const cssTravel = Math.round(byView * v.scale);
  await page.touchscreen.touchStart(x0, y0);
  await h.frames(page, 2);
  const steps = 4;
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(x0 + Math.round((cssTravel * i) / steps), y0);
    await h.frames(page, 1);
  }
  await page.touchscreen.touchEnd();
  await h.frames(page, 2);
  return cssTravel / v.scale;
}

// Taps the start curtain away and gives the state of the run just begun.
export async function startRun(page) {
  await h.until(page, 'the start curtain', async (p) => {
    const s = await h.state(p);
    return s.room === 'room_game' && s.globals.paused === 1 && s.frame > 120;
  });
  const s = await h.state(page);
  await tap(page, s.view.w / 2, s.view.h - 100);
  return h.until(page, 'the run to start', async (p) => { const t = await h.state(p); return inRun(t) && t; });
}

// Plays a run that takes a coin and ends, as a player would: the row above the cat is slid
// so that its gap is over the cat, and each row the cat rises through is slid to catch it
// as it comes down: its coin over the cat when it has one (the cat lands on the ledge
// beneath and takes it), else a ledge. Once a coin is taken, the row above the cat is slid
// to put a ledge in its way, and the cat strikes it.
export async function runWithCoin(page) {
  let s = await startRun(page);
  const start = coinsHeld(s), firstFrame = s.frame;
  const aligned = new Set(), caught = new Set();
  while (!gameOver(s)) {
    const c = cat(s);
    const next = rowAbove(s), passed = rowBelow(s);
    if (coinsHeld(s) > start) {
      if (next && Math.abs(next.gap - c.x) < GAP_CLEAR / 2) {
        await dragRow(page, s, next, (c.x + GAP_CLEAR - next.gap) / DRAG_FACTOR);
      }
    } else if (passed && !caught.has(passed.id) && c.y < passed.y - PASSED) {
      caught.add(passed.id);
      await dragRow(page, s, passed, (passed.coin ? c.x - passed.coin.x : GAP_CLEAR) / DRAG_FACTOR);
    } else if (next && !aligned.has(next.id) && Math.abs(next.gap - c.x) > GAP_AIM) {
      aligned.add(next.id);
      await dragRow(page, s, next, (c.x - next.gap) / DRAG_FACTOR);
    }
    await h.frames(page, 1);
    s = await h.state(page);
    if (s.frame > firstFrame + MAX_RUN_FRAMES) throw new Error('the run did not end within a minute and a half');
  }
  return s;
}
