// The browser build played as a player would on a phone: touches on a 412 x 915 screen at a
// pixel ratio of 2.625, in Debian's headless Chromium. The state the page shows is read back
// through the page's test hooks (the same dump as the headless runner prints).
//   HEXBLOOM_WEB_DIR  the built page (default build-web/site)
//   HEXBLOOM_SHOTS    a folder to keep the screenshots in (optional)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync, readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launch } from './browser.mjs';
import { decodePng } from './png.mjs';
import { serve } from '../../tools/serve-web.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const WEB_DIR = process.env.HEXBLOOM_WEB_DIR || resolve(here, '../../build-web/site');
const SHOTS = process.env.HEXBLOOM_SHOTS || '';
const BACKGROUND = [17, 22, 38];
// Piece colours as a player sees them unselected (the look's PieceColor table).
const PALETTE = [[255, 129, 24], [80, 210, 255], [24, 185, 115], [254, 222, 10],
                 [52, 112, 255], [238, 16, 16], [194, 38, 180], [238, 240, 246]];

let server, browser, page, url;
const consoleLines = [];

// Every touch event the page is given, counted, with the game's frame when it came: each
// frame samples the fingers at its start, so a test can wait for the frames that have seen
// a touch it sent (an init script, so every visit counts from its start).
function countTouches() {
  const seen = window.touchesSeen = {count: 0, frame: 0};
  for (const type of ['touchstart', 'touchmove', 'touchend', 'touchcancel']) {
    window.addEventListener(type, () => {
      seen.count++;
      seen.frame = window.Module && Module.hexbloomFirstFrame ? Module.hexbloomDump('/frame') : 0;
    }, {capture: true, passive: true});
  }
}

before(async () => {
  server = await serve(WEB_DIR, 0);
  url = `http://localhost:${server.address().port}/`;
  browser = await launch();
  await browser.context.addInitScript(countTouches);
  page = browser.context.pages()[0] || await browser.context.newPage();
  page.on('console', (m) => consoleLines.push(m.text()));
  page.on('pageerror', (e) => consoleLines.push('pageerror: ' + e.message));
});

after(async () => {
  await browser?.close();
  server?.close();
});

const dump = (pointer) => page.evaluate((p) => Module.hexbloomDump(p), pointer || '');
const where = (what) => page.evaluate((w) => Module.hexbloomWhere(w), what);

// Waits until `fn()` gives a true value, allowing `gameSeconds` of the game's own time on
// page `p`: what a wait is for (a wheel to stop, a board to settle, an ad to answer) takes
// game time, and a loaded machine gives the game fewer, longer frames (each at most 0.1 s
// of game time) rather than more of it. The wall clock only catches a page that stopped
// running frames altogether. `show`, if given, tells what the page was at when the wait
// gave up, so that a failure says why.
const WALL_NET_MS = 240000;
async function untilGame(p, what, fn, gameSeconds = 15, show = null) {
  const state = async () => (show ? `; the page was at ${JSON.stringify(await show())}` : '');
  const gameTime = () => p.evaluate(() => Module.hexbloomDump('/time'));
  const start = await gameTime();
  const wallStart = Date.now();
  for (;;) {
    const v = await fn();
    if (v) return v;
    const spent = (await gameTime()) - start;
    if (spent > gameSeconds) {
      throw new Error(`timed out waiting for ${what} (${spent.toFixed(2)} s of game time)` +
                      (await state()));
    }
    if (Date.now() - wallStart > WALL_NET_MS) {
      throw new Error(`no ${what} after ${WALL_NET_MS / 1000} s (${spent.toFixed(2)} s of game time)` +
                      (await state()));
    }
    await p.waitForTimeout(50);
  }
}
const until = (what, fn, gameSeconds, show) => untilGame(page, what, fn, gameSeconds, show);

// What keeps a board from settling, in short: the flags that are up, the lists that are not
// empty, and the pieces that are popped or cannot move.
const boardState = (p) => p.evaluate(() => {
  const g = Module.hexbloomDump('/game');
  if (!g) return {scene: Module.hexbloomDump('/scene')};
  const odd = (c) => c.destroyed || c.selected || c.canMove === false || !c.active;
  return {frame: Module.hexbloomDump('/frame'), time: Module.hexbloomDump('/time'),
          flags: Object.keys(g.flags).filter((k) => g.flags[k] === true),
          lists: Object.fromEntries(Object.entries(g.lists).filter(
            ([, v]) => (Array.isArray(v) ? v.length : v) > 0)),
          pieceCount: g.pieceCount, cells: g.cells.length,
          odd: g.cells.filter(odd).map((c) => `${c.x},${c.y}:${c.destroyed ? 'popped' : ''}` +
                                              `${c.selected ? 'selected' : ''}${c.canMove === false ? 'held' : ''}` +
                                              `${c.active ? '' : 'hidden'}`)};
});

// The first picture of a page just opened (the game's clock starts with it).
const firstFrame = (p) => p.waitForFunction(() => window.Module && Module.hexbloomFirstFrame > 0,
                                            null, {timeout: WALL_NET_MS});

async function open() {
  await page.goto(url);
  await firstFrame(page);
}

// A board at rest: revealed, nothing falling, no tap would be refused for being early.
async function settled() {
  return until('a settled board', async () => {
    const g = await dump('/game');
    return g && !g.flags.isShifting && !g.flags.isMoving && !g.flags.hexAvail &&
           g.lists.board === 0 && g.pieceCount > 0 && g;
  }, 15, () => boardState(page));
}

const touchesGiven = () => page.evaluate(() => window.touchesSeen.count);
// Waits until the page has been given `count` touch events (since the visit began) and the
// game has run `frames` frames since the last of them. Checked at every animation frame in
// the page; the wall clock only catches a page that stopped taking events or running frames.
const framesAfterTouch = (count, frames) => page.evaluate(([count, frames, net]) =>
  new Promise((done, fail) => {
    const seen = window.touchesSeen;
    const giveUp = setTimeout(() => fail(new Error(
      `${frames} frames after touch event ${count}: given ${seen.count}, ` +
      `the last at frame ${seen.frame}, now at frame ${Module.hexbloomDump('/frame')}`)), net);
    const step = () => {
      if (seen.count >= count && Module.hexbloomDump('/frame') >= seen.frame + frames) {
        clearTimeout(giveUp);
        done();
      } else {
        requestAnimationFrame(step);
      }
    };
    step();
  }), [count, frames, WALL_NET_MS]);

// One finger from (x0, y0) to (x1, y1) CSS pixels, as the phone reports it: the touch down
// and each of six moves in a frame of its own, however slowly the page runs, so the game
// sees the finger down where it started and moving on from there; then the frame that sees
// the finger at its end and the one that sees it lifted.
async function swipe(x0, y0, x1, y1) {
  const cdp = await page.context().newCDPSession(page);
  const at = (x, y) => [{x, y, id: 1}];
  let given = await touchesGiven();
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints: at(x0, y0)});
  await framesAfterTouch(++given, 1);
  for (let i = 1; i <= 6; i++) {
    await cdp.send('Input.dispatchTouchEvent', {type: 'touchMove',
      touchPoints: at(x0 + (x1 - x0) * i / 6, y0 + (y1 - y0) * i / 6)});
    await framesAfterTouch(++given, 1);
  }
  await cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  await framesAfterTouch(++given, 2);
  await cdp.detach();
}

async function touch(what) {
  const p = await where(what);
  assert.ok(p, `${what} is on the page`);
  const given = await touchesGiven();
  await page.touchscreen.tap(p.x, p.y);
  // Once the page has the finger's lift: the frame that samples the finger and the one after.
  await framesAfterTouch(given + 2, 2);
}

// Pieces whose group has a same-coloured neighbour, found by the board's own rows.
function pairs(game) {
  const at = new Map(game.cells.map((c) => [`${c.x},${c.y}`, c]));
  const out = [];
  for (const c of game.cells) {
    const odd = c.y % 2 === 1;
    const around = [[c.x - 1, c.y], [c.x + 1, c.y],
      ...(odd ? [[c.x, c.y + 1], [c.x + 1, c.y + 1], [c.x, c.y - 1], [c.x + 1, c.y - 1]]
              : [[c.x - 1, c.y + 1], [c.x, c.y + 1], [c.x - 1, c.y - 1], [c.x, c.y - 1]])];
    if (around.some(([x, y]) => at.get(`${x},${y}`)?.color === c.color)) out.push(c);
  }
  return out;
}

async function shot(name) {
  const png = await page.screenshot();
  if (SHOTS) {
    mkdirSync(SHOTS, {recursive: true});
    writeFileSync(join(SHOTS, name), png);
  }
  return decodePng(png);
}

const close = (a, b, tol) => a.every((v, i) => Math.abs(v - b[i]) <= tol);

// The folder a host is given holds the page and nothing else: what a visit fetches (the
// service worker's list, and the worker itself) and what an install fetches (the manifest's
// icons and screenshots). The screenshots stay out of the worker's list: a visit never
// needs them, and they would triple what it downloads.
test('the page folder holds exactly what a visit or an install fetches', () => {
  const listed = (dir, prefix = '') => readdirSync(dir, {withFileTypes: true}).flatMap((e) =>
    e.isDirectory() ? listed(join(dir, e.name), prefix + e.name + '/') : [prefix + e.name]);
  const sw = readFileSync(join(WEB_DIR, 'sw.js'), 'utf8');
  const precached = JSON.parse(sw.match(/var FILES = (\[[^\]]*\])/)[1].replace(/'/g, '"'))
    .filter((f) => f !== './');
  const manifest = JSON.parse(readFileSync(join(WEB_DIR, 'manifest.webmanifest'), 'utf8'));
  const shots = manifest.screenshots.map((s) => s.src);
  const wanted = new Set([...precached, 'sw.js', ...manifest.icons.map((i) => i.src), ...shots]);
  assert.deepEqual(listed(WEB_DIR).sort(), [...wanted].sort());
  assert.deepEqual(precached.filter((f) => shots.includes(f)), []);
  // Each screenshot is the size the manifest says (an install sheet drops one that is not).
  for (const s of manifest.screenshots) {
    const png = readFileSync(join(WEB_DIR, s.src));
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, s.sizes, s.src);
  }
  assert.equal(manifest.id, './');
  assert.deepEqual(manifest.categories, ['games']);
});

test('a game on a phone, by touch, from the intro and the menu to the stored best score and offline',
     async () => {
  await open();
  // The canvas fills the phone at its full resolution; the 9:16 picture is letterboxed.
  const size = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return {w: c.width, h: c.height, dpr: devicePixelRatio};
  });
  assert.equal(size.dpr, 2.625);
  assert.equal(size.w, Math.round(412 * 2.625));
  assert.equal(size.h, Math.round(915 * 2.625));

  // The intro, the title, then the menu with its wheel spinning.
  assert.equal((await dump()).scene, 'IntroScene');
  await until('the menu', async () => (await dump('/scene')) === 'MenuScreen', 20);
  await until('the spinning wheel', () => dump('/menu/mainHex/isRotating'));
  await page.waitForTimeout(300);
  await shot('phone-menu.png');
  // A page cannot quit: the menu's exit control is in the scene (the dump lists it), hidden.
  const exit = (await dump('/ui/controls')).find((c) => c.name === 'ExitButton');
  assert.ok(exit && !exit.shown, 'the exit control is there, hidden');
  assert.equal(await page.evaluate(() => Module.hexbloomAudioState()), 'suspended',
               'Web Audio waits for the first gesture');

  // A tap stops the wheel with the classic face at the top...
  await touch('WheelFace1');
  assert.equal(await page.evaluate(() => Module.hexbloomAudioState()), 'running',
               'the first tap started the sound');
  await until('the stopped wheel', () => dump('/menu/canSelect'), 10);
  assert.equal(await dump('/menu/intNum'), 1);
  // ...and two swipes to the right turn it back, face by face, to the timed mode.
  for (const face of [6, 5]) {
    await swipe(120, 500, 300, 500);
    await until(`face ${face}`, async () => (await dump('/menu/intNum')) === face &&
                                          !(await dump('/menu/cooldownActivated')), 5);
  }
  await touch('PlayButton');
  await until('the game', async () => (await dump('/scene')) === 'SampleScene');
  // The scene loads at the end of a frame and starts in the next: read it once it has.
  let game = await settled();
  assert.equal(await dump('/prefs/ints/LevelSelected'), 4);
  assert.equal(game.flags.timedMode, true);

  // Pause and resume through the pause control. The pause dims the letterbox bands above
  // and below the picture too, not only the picture.
  await touch('PauseButton');
  assert.equal(await dump('/hud/panels/pauseText'), true);
  await page.waitForTimeout(400);
  const paused = await shot('phone-paused.png');
  const dimmed = BACKGROUND.map((v, i) => v * 0.34 + [3.8, 5.1, 11.5][i] * 0.66);
  for (const y of [4, paused.height - 5]) {
    assert.ok(close(paused.pixel(paused.width / 2, y), dimmed, 3),
              `the band at row ${y} is dimmed: ${paused.pixel(paused.width / 2, y)}`);
  }
  await touch('PauseButton');
  assert.equal(await dump('/hud/panels/pauseText'), false);

  // The page goes hidden mid-game: the pause panel opens and the game clock stands still.
  const hide = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => h});
    Object.defineProperty(document, 'visibilityState', {configurable: true,
                                                       get: () => (h ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await hide(true);
  assert.equal(await dump('/hud/panels/pauseText'), true, 'hidden in live play pauses');
  // Read once paused: before it, a slow frame on a loaded machine may still run.
  const timeBefore = await dump('/time');
  await page.waitForTimeout(1500);
  assert.ok(await dump('/time') - timeBefore < 0.1, 'no game time passes while hidden');
  // Shown again: the first frame has a normal length (not the 1.5 s hidden, nor the 0.1 s
  // cap): read at the first frame that runs, checked every animation frame.
  const back = await page.evaluate(() => {
    const t0 = Module.hexbloomDump('/time'), f0 = Module.hexbloomDump('/frame');
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => false});
    Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'visible'});
    document.dispatchEvent(new Event('visibilitychange'));
    return new Promise((r) => {
      const step = () => {
        const f = Module.hexbloomDump('/frame');
        if (f > f0) r({frames: f - f0, dt: Module.hexbloomDump('/time') - t0});
        else requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    });
  });
  assert.equal(back.frames, 1);
  assert.ok(Math.abs(back.dt - 1 / 60) < 1e-3, `the first frame back lasts ${back.dt} s`);
  await touch('PauseButton');
  assert.equal(await dump('/hud/panels/pauseText'), false);

  // A screenshot of the board: pieces in their colours where the game says they are, and
  // the letterbox above and below in the background colour.
  game = await settled();
  const img = await shot('phone-game.png');
  const scale = img.width / 412;
  const c00 = await where('cell 0 0'), c10 = await where('cell 1 0');
  const spacing = c10.x - c00.x;
  let checked = 0;
  for (const cell of game.cells.filter((c) => c.y < 4)) {
    const p = await where(`cell ${cell.x} ${cell.y}`);
    // The flat face, left of the symbol (the look's face sample point), y down on the page.
    const px = img.pixel((p.x - 0.30 * spacing) * scale, (p.y + 0.02 * spacing) * scale);
    const nearest = PALETTE
      .map((rgb, i) => [i, rgb.reduce((s, v, k) => s + (v - px[k]) ** 2, 0)])
      .sort((a, b) => a[1] - b[1])[0][0];
    assert.equal(nearest, cell.color % PALETTE.length,
                 `cell (${cell.x}, ${cell.y}) shows colour ${cell.color}: pixel ${px}`);
    checked++;
  }
  assert.ok(checked >= 20);
  assert.ok(close(img.pixel(img.width / 2, 5), BACKGROUND, 2), 'the bar above is background');
  assert.ok(close(img.pixel(img.width / 2, img.height - 5), BACKGROUND, 2), 'and below');

  // Play the timed game out by touch: a piece that has a partner, then again to pop it,
  // until no pair is left. The game's clock is held while the test reads the board and
  // chooses (held frames still take the touches) and runs while the board falls and
  // settles, watched every animation frame in the page: the thirty seconds go to the
  // game's own moves, however slow this machine is at driving it.
  const hold = (held) => page.evaluate((h) => Module.hexbloomHoldClock(h), held);
  // Runs the clock until the board is at rest (`toEnd`: until the game has ended, its
  // panel shown) and holds it again in that frame; resolves to what it found: 'rest',
  // 'game over', 'offer', or 'still moving' after `gameSeconds` of game time. A board
  // already there costs no game time at all.
  const runUntil = (toEnd, gameSeconds) => page.evaluate(([toEnd, limit]) => new Promise((done) => {
    const d = (ptr) => Module.hexbloomDump(ptr);
    const start = d('/time');
    const found = () => {
      if (d('/hud/panels/gameOverPanel')) return 'game over';
      if (d('/hud/panels/adPanel')) return 'offer';
      const f = d('/game/flags');
      const rest = !f.isShifting && !f.isMoving && !f.hexAvail && d('/game/lists/board') === 0;
      return rest && !toEnd ? 'rest' : d('/time') - start > limit ? 'still moving' : null;
    };
    const step = () => {
      const what = found();
      if (!what) return requestAnimationFrame(step);
      Module.hexbloomHoldClock(true);
      done(what);
    };
    if (found()) return done(found());
    Module.hexbloomHoldClock(false);
    requestAnimationFrame(step);
  }), [toEnd, gameSeconds]);
  await hold(true);
  let pops = 0;
  let end = null;
  while (!end) {
    const state = await runUntil(false, 10);
    assert.notEqual(state, 'still moving', 'the board came to rest within 10 s of game time');
    if (state !== 'rest') {
      end = state;
      break;
    }
    const candidates = pairs(await dump('/game'));
    if (candidates.length === 0) {
      // No pair left: the game ends at its next move test, at the latest two seconds after
      // its clock has run out.
      end = await runUntil(true, 40);
      break;
    }
    const c = candidates[Math.floor(candidates.length / 2)];
    await touch(`cell ${c.x} ${c.y}`);
    const selected = (await dump('/game/cells')).filter((x) => x.selected).length;
    assert.ok(selected >= 2, `the touch on (${c.x}, ${c.y}) selected its group: ${selected}`);
    const scoreBefore = await dump('/hud/score');
    await touch(`cell ${c.x} ${c.y}`);
    const score = await dump('/hud/score');
    assert.ok(score - scoreBefore >= selected * 200,
              `a pop scores 200 a piece at least: ${scoreBefore} to ${score} for ${selected}`);
    pops++;
  }
  assert.equal(end, 'game over', `the board was played out before the time ran out (${pops} pops)`);
  assert.ok(pops >= 3, `played ${pops} pops before the time ran out`);
  // Read with the clock held at the game-over panel's frame: the score and the stored best
  // of the same moment.
  const final = await dump('/hud/score');
  assert.ok(final > 0);
  assert.equal(await page.evaluate(() => localStorage.getItem('hexbloom.HighScore4')),
               String(final), 'the best score is written at the end of the game');
  await hold(false);
  await shot('phone-gameover.png');

  // Play again: a fresh board that knows the best score; then a new visit finds it too.
  await touch('RestartButton');
  await until('a new game', async () => (await dump('/hud/score')) === 0 &&
                                       !(await dump('/hud/panels/gameOverPanel')));
  await settled();
  assert.equal(await dump('/hud/score'), 0);
  assert.equal(await dump('/hud/highscore'), final);
  await open();
  assert.equal(await dump('/prefs/ints/HighScore4'), final);

  // With the server gone, the service worker still serves the game.
  await page.evaluate((net) => Promise.race([
    navigator.serviceWorker.ready,
    new Promise((_, no) => setTimeout(() => no(new Error('no service worker took the page')),
                                      net)),
  ]), WALL_NET_MS);
  server.close();
  server.closeAllConnections?.();
  await open();
  await until('the menu, offline', async () => (await dump('/scene')) === 'MenuScreen', 20);
  assert.equal(await dump('/prefs/ints/HighScore4'), final);
  const reached = await page.evaluate(() => fetch('never-cached-' + Date.now())
    .then(() => 'server answered', () => 'no server'));
  assert.equal(reached, 'no server', 'the page above came from the service worker');

  assert.deepEqual(consoleLines.filter((l) => /pageerror|Aborted|exception/i.test(l)), []);
  // Without an ad placement API (no ad script, or offline) the test ads serve, said once a visit.
  const visits = consoleLines.filter((l) => /no rewarded ad placement API/.test(l)).length;
  assert.ok(visits >= 1 && visits <= 2, `said ${visits} times in two games`);
});

test('a page with an ad placement API: the game binds its rewarded ads to it', async () => {
  const b = await launch();
  const server3 = await serve(WEB_DIR, 0);
  try {
    await b.context.addInitScript({path: join(here, 'adbreak-standin.js')});
    const p = b.context.pages()[0] || await b.context.newPage();
    const lines = [];
    p.on('console', (m) => lines.push(m.text()));
    await p.goto(`http://localhost:${server3.address().port}/`);
    const d = (ptr) => p.evaluate((x) => Module.hexbloomDump(x), ptr);
    await firstFrame(p);
    await untilGame(p, 'the menu', async () => (await d('/scene')) === 'MenuScreen', 20);
    const tap = async (what) => {
      const at = await p.evaluate((w) => Module.hexbloomWhere(w), what);
      assert.ok(at, `${what} is on the page`);
      await p.touchscreen.tap(at.x, at.y);
    };
    await tap('WheelFace1');
    await untilGame(p, 'the stopped wheel', async () => (await d('/menu/canSelect')) === true, 10);
    await tap('PlayButton');
    // The service answers on a later frame than the one that started it: wait for the answer.
    await untilGame(p, 'the ad service\'s answer', () => p.evaluate(() => {
      const ads = Module.hexbloomDump('/ads');
      return ads && ads.initialized && Module.hexbloomDump('/log/0') !== null;
    }), 10);
    assert.deepEqual(await p.evaluate(() => window.standIn.calls), ['config']);
    assert.equal(await d('/log/0'), 'Rewarded ads: initialization complete.');
    assert.equal(lines.filter((l) => /no rewarded ad placement API/.test(l)).length, 0);
  } finally {
    await b.close();
    server3.close();
  }
});

test('a desktop browser: the mouse works, a resize re-letterboxes, a damaged value is set aside',
     async () => {
  const desk = await launch({viewport: {width: 1000, height: 700}, deviceScaleFactor: 1});
  const server2 = await serve(WEB_DIR, 0);
  try {
    const p = desk.context.pages()[0] || await desk.context.newPage();
    const lines = [];
    p.on('console', (m) => lines.push(m.text()));
    const url2 = `http://localhost:${server2.address().port}/`;
    // The damaged values go in before any page of the game has run (a file of the same
    // origin, so the same storage).
    await p.goto(url2 + 'manifest.webmanifest');
    await p.evaluate(() => {
      localStorage.setItem('hexbloom.HighScore0', '12ab');
      localStorage.setItem('hexbloom.HighScore1', '777');
    });
    await p.goto(url2);
    await firstFrame(p);
    const d = (ptr) => p.evaluate((x) => Module.hexbloomDump(x), ptr);
    // The damaged value: kept aside, the default used, one console line; the sound one stays.
    assert.equal(await p.evaluate(() => localStorage.getItem('hexbloom.corrupt.HighScore0')), '12ab');
    assert.equal(await d('/prefs/ints/HighScore1'), 777);
    assert.equal(lines.filter((l) => /HighScore0/.test(l)).length, 1, lines.join('\n'));

    // Landscape: the picture is 9:16 in the middle, bars left and right.
    const vp = await p.evaluate(() => {
      const c = document.getElementById('canvas');
      return {w: c.width, h: c.height};
    });
    assert.deepEqual(vp, {w: 1000, h: 700});
    await untilGame(p, 'the menu', async () => (await d('/scene')) === 'MenuScreen', 20);
    const face = await p.evaluate(() => Module.hexbloomWhere('WheelFace1'));
    assert.ok(face.x > 500 - 700 * 9 / 32 && face.x < 500 + 700 * 9 / 32, `face at ${face.x}`);
    await p.mouse.click(face.x, face.y);
    await untilGame(p, 'the click on the wheel',
                    async () => (await d('/menu/params/isClicked')) === true, 5);

    // Turned to portrait: the canvas follows and the wheel with the picture.
    await p.setViewportSize({width: 400, height: 800});
    await p.waitForFunction(() => document.getElementById('canvas').width === 400, null,
                            {timeout: WALL_NET_MS});
    const moved = await p.evaluate(() => new Promise((r) => requestAnimationFrame(
      () => requestAnimationFrame(() => r(Module.hexbloomWhere('WheelFace1'))))));
    assert.ok(moved.x > 0 && moved.x < 400 && Math.abs(moved.x - face.x) > 50,
              `the face at ${moved.x} after the turn`);
  } finally {
    await desk.close();
    server2.close();
  }
});

test('a classic game to its end with a gamepad, followed by a screen reader', async () => {
  const b = await launch();
  const server4 = await serve(WEB_DIR, 0);
  try {
    await b.context.addInitScript({path: join(here, 'gamepad-standin.js')});
    const p = b.context.pages()[0] || await b.context.newPage();
    const lines = [];
    p.on('console', (m) => lines.push(m.text()));
    p.on('pageerror', (e) => lines.push('pageerror: ' + e.message));
    // A player whose system asks for less motion: the motion switch starts off.
    await p.emulateMedia({reducedMotion: 'reduce'});
    await p.goto(`http://localhost:${server4.address().port}/`);
    await firstFrame(p);
    const d = (ptr) => p.evaluate((x) => Module.hexbloomDump(x), ptr);
    const wait = (what, fn, gameSeconds) => untilGame(p, what, fn, gameSeconds);
    assert.equal(await d('/prefs/strings/MotionSwitch'), 'false');
    // The canvas tells what it is.
    const label = await p.evaluate(() => document.getElementById('canvas').getAttribute('aria-label'));
    assert.match(label, /Hexbloom/);

    await p.evaluate(() => window.standInPad.connect());
    // A button down at one read of the pad and up at the next. An idle page reads the pad a
    // few times a second by the wall clock, and a loaded machine runs its frames late, so
    // the press waits for those two reads, not for a span of time; both come within well
    // under a second of game time (game time runs no faster than the wall clock).
    const press = async (button) => {
      await p.evaluate((i) => window.standInPad.press(i), button);
      await wait(`button ${button} read down and up`,
                 () => p.evaluate(() => window.standInPad.released()), 2);
    };
    const A = 0, B = 1, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15;

    // The menu: the pad stops the spinning wheel and turns it to the classic face; A plays.
    await wait('the spinning wheel', async () => (await d('/scene')) === 'MenuScreen' &&
                                                 (await d('/menu/mainHex/isRotating')), 25);
    await press(RIGHT);
    await wait('the stopped wheel', () => d('/menu/canSelect'), 10);
    for (let i = 0; i < 6 && (await d('/menu/intNum')) !== 1; i++) {
      await press(RIGHT);
      await wait('the turn', async () => !(await d('/menu/cooldownActivated')), 5);
    }
    assert.equal(await d('/menu/intNum'), 1);
    await press(A);
    await wait('the game', async () => (await d('/scene')) === 'SampleScene');
    assert.equal(await d('/prefs/ints/LevelSelected'), 0);

    // Pop groups until none is left, walking the ring there with the pad. The game may end
    // by itself after a pop (a pop that empties the board; the move test of the selecting
    // tap, two seconds after it, on a settled board with no move left), and an ended game
    // keeps `isMoving` set: that board is at rest too.
    const rest = () => wait('a settled board', async () => {
      const g = await d('/game');
      return g && !g.flags.isShifting && (!g.flags.isMoving || g.flags.gameOver) &&
             !g.flags.hexAvail && g.lists.board === 0 && g;
    }, 20, () => boardState(p));
    let game = await rest();
    let pops = 0;
    for (;;) {
      const todo = pairs(game);
      if (todo.length === 0) break;
      const target = todo[0];
      if ((await d('/focus/cell')) === null) await press(UP);  // shows the ring
      for (let steps = 0; steps < 40; steps++) {
        const [x, y] = await d('/focus/cell');
        if (x === target.x && y === target.y) break;
        await press(y < target.y ? UP : y > target.y ? DOWN : x < target.x ? RIGHT : LEFT);
      }
      assert.deepEqual(await d('/focus/cell'), [target.x, target.y]);
      const scoreBefore = await d('/hud/score');
      await press(A);
      await press(A);
      // The board is looked at again once the pop has scored, not before it has begun.
      await wait('the pop', async () => (await d('/hud/score')) > scoreBefore, 5);
      pops++;
      game = await rest();
    }
    assert.ok(pops > 0);
    // A tap on a lone piece arms the end; then the offer (or, on a cleared board, the end).
    // The move test armed by the last selecting tap may have come first: the offer is up,
    // and A would press one of its buttons.
    if (game.pieceCount > 0 && !game.flags.gameOver) await press(A);
    await wait('the end', async () => (await d('/hud/panels/adPanel')) ||
                                      (await d('/hud/panels/gameOverPanel')), 10);
    assert.equal(await d('/game/flags/gameOver'), true);

    // The live region read the game out: the mode, each pop's score, the offer or the end.
    const said = await p.evaluate(() => Module.hexbloomAnnounced);
    assert.match(said[0], /^classic · 4 colours/);
    assert.ok(said.filter((s) => /^score \d/.test(s)).length >= pops, said.join('\n'));
    assert.ok(said.some((s) => /^(no more moves: watch an ad|game over, score)/.test(s)),
              said.join('\n'));
    await wait('the live region', () => p.evaluate(
      () => document.getElementById('hexbloom-live').textContent === Module.hexbloomAnnounced.at(-1)));
    // The panel's buttons are the page's own buttons too, and pressing one presses it.
    const mirrored = await p.evaluate(() => [...document.querySelectorAll('#hexbloom-controls button')]
                                            .map((e) => e.textContent));
    assert.ok(mirrored.includes('menu'), mirrored.join(', '));
    assert.ok(mirrored.includes('restart') || mirrored.includes('play again'), mirrored.join(', '));
    console.log(`# announced: ${JSON.stringify(said)}`);
    console.log(`# mirrored: ${JSON.stringify(mirrored)}`);
    // B backs out of the end, to the menu.
    await press(B);
    await wait('the menu', async () => (await d('/scene')) === 'MenuScreen');
    // The menu's buttons follow: once the pad has stopped the wheel, Play is one of them, and
    // pressing the page's own button starts the game.
    await press(RIGHT);
    await wait('the stopped wheel', () => d('/menu/canSelect'), 10);
    await wait('Play among the page\'s buttons', () => p.evaluate(
      () => [...document.querySelectorAll('#hexbloom-controls button')].some((e) => e.textContent.toLowerCase() === 'play')));
    await p.evaluate(() => [...document.querySelectorAll('#hexbloom-controls button')]
                           .find((e) => e.textContent.toLowerCase() === 'play').click());
    await wait('a game from the page\'s Play button', async () => (await d('/scene')) === 'SampleScene');
    assert.deepEqual(lines.filter((l) => /pageerror|Aborted|exception/i.test(l)), []);
  } finally {
    await b.close();
    server4.close();
  }
});
