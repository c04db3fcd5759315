// The demo's page in headless Chromium, played as a person would: the
// opening stripes finish on the demo's background, the ball turns opaque
// under the pointer and follows a drag, Escape ends the game with a message
// on the page. The session is recorded in the browser and played back on the
// headless backend, which must present the very same frames; and the demo's
// golden-frame run, compiled to WebAssembly, must draw the stored pictures.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { canvasPixels, host, launch, pageBytes, runToEnd, SOURCE } from "./CHROMIUM.mjs";
import { readPng } from "./PNG.mjs";

const WEB = process.env.ORVEX_WEB_BUILD || join(SOURCE, "build/web");
const NATIVE = process.env.ORVEX_NATIVE_BUILD || join(SOURCE, "build/release");
const BACKGROUND = readPng(join(SOURCE, "demo/images/background.png"));
const W = 640, H = 480;

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// Largest channel difference between the canvas and the background at pixel (x, y).
function offBackground(pixels, x, y) {
  const i = (y * W + x) * 4;
  let most = 0;
  for (let c = 0; c < 3; c++) most = Math.max(most, Math.abs(pixels[i + c] - BACKGROUND.rgba[i + c]));
  return most;
}

// The box of the pixels that are clearly not background: the ball (and the cursor next to the pointer).
function foreground(pixels) {
  let x0 = W, y0 = H, x1 = -1, y1 = -1;
  for (let y = 0; y < H; y++) {
    for (let x = 0; x < W; x++) {
      if (offBackground(pixels, x, y) <= 24) continue;
      x0 = Math.min(x0, x); y0 = Math.min(y0, y); x1 = Math.max(x1, x); y1 = Math.max(y1, y);
    }
  }
  assert.ok(x1 >= 0, "the ball is on the canvas");
  return { x0, y0, x1, y1, cx: Math.round((x0 + x1) / 2), cy: Math.round((y0 + y1) / 2) };
}

// The ball once it lies still on the floor: two pictures a little apart show
// it in the same place. Gravity is added on every loop turn, so a resting ball
// keeps gathering speed between contacts with the floor, and a turn that comes
// late (a stalled page: reading the canvas back stalls it) lifts it in a hop.
async function restingBall(page) {
  const start = Date.now();
  let pixels = await canvasPixels(page);
  let last = foreground(pixels);
  for (;;) {
    await page.waitForTimeout(250);
    pixels = await canvasPixels(page);
    const box = foreground(pixels);
    if (box.y1 >= H - 12 && box.x0 === last.x0 && box.y0 === last.y0) return { pixels, ball: box };
    assert.ok(Date.now() - start < 20000, `the ball never came to rest: ${JSON.stringify(last)}, ${JSON.stringify(box)}`);
    last = box;
  }
}

// Mean difference of two pictures over a box.
function meanDifference(a, b, box) {
  let sum = 0, n = 0;
  for (let y = box.y0; y <= box.y1; y++) {
    for (let x = box.x0; x <= box.x1; x++) {
      const i = (y * W + x) * 4;
      for (let c = 0; c < 3; c++) sum += Math.abs(a[i + c] - b[i + c]);
      n += 3;
    }
  }
  return sum / n;
}

test("the demo plays in the page: opening, hover, drag, Escape; the browser's session replays headless", async () => {
  const site = await host(join(WEB, "platform/web/orvex_demo-web"));
  const page = await browser.context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    await page.goto(site.url + "?record");
    await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 30000 });
    const canvas = await page.locator("#orvex-canvas").boundingBox();
    assert.deepEqual([canvas.width, canvas.height], [W, H], "the canvas shows the screen at its size");

    // the opening stripes are over once every pixel left and right of the
    // ball's column is the background (within the rounding of the alpha blit)
    let pixels;
    const start = Date.now();
    for (;;) {
      pixels = await canvasPixels(page);
      let worst = 0;
      for (let y = 0; y < H; y += 4) {
        for (let x = 0; x < W; x += 4) if (x < 250 || x > 390) worst = Math.max(worst, offBackground(pixels, x, y));
      }
      if (worst <= 2) break;
      assert.ok(Date.now() - start < 15000, `the opening never settled on the background (off by ${worst})`);
      await page.waitForTimeout(100);
    }

    // the ball falls to the floor and rests there
    let ball;
    ({ pixels, ball } = await restingBall(page));
    assert.ok(ball.x1 - ball.x0 >= 50 && ball.x1 - ball.x0 <= 90, `a ball on the floor: ${JSON.stringify(ball)}`);

    // hovering makes it opaque: its upper left (clear of the cursor, drawn
    // right of and below the pointer) changes, and it comes to rest where it was
    await page.mouse.move(canvas.x + ball.cx, canvas.y + ball.cy, { steps: 5 });
    const upperLeft = { x0: ball.x0 + 8, y0: ball.y0 + 8, x1: ball.cx - 3, y1: ball.cy - 3 };
    const hoverStart = Date.now();
    let hovered, still;
    for (;;) {
      ({ pixels: hovered, ball: still } = await restingBall(page));
      if (meanDifference(pixels, hovered, upperLeft) > 3) break;
      assert.ok(Date.now() - hoverStart < 10000, "the hovered ball looks different");
    }
    assert.ok(Math.abs(still.x0 - ball.x0) <= 1 && Math.abs(still.y0 - ball.y0) <= 1, "and it did not move");

    // a drag carries it up and to the left, from where it lay when it was
    // taken; the pause lets a hop started by the last read-back land first
    const from = { x: ball.cx, y: ball.cy };
    ball = still;
    const to = { x: from.x - 200, y: from.y - 180 };
    await page.waitForTimeout(300);
    await page.mouse.down();
    await page.mouse.move(canvas.x + to.x, canvas.y + to.y, { steps: 20 });
    await page.waitForTimeout(300);
    const carried = foreground(await canvasPixels(page));
    await page.mouse.up();
    // a hop only ever lifts the ball, so it may be taken a little higher than it lay
    const lifted = ball.y0 - 180 - carried.y0;
    assert.ok(Math.abs(carried.x0 - (ball.x0 - 200)) <= 6 && lifted >= -6 && lifted <= 16,
      `the ball followed the pointer: from ${JSON.stringify(ball)} to ${JSON.stringify(carried)}`);

    // Escape ends the game, and the page says so
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: 10000 });
    assert.match(await page.locator("#orvex-status").innerText(), /game has ended/);
    assert.equal(await page.evaluate(() => window.orvexExitCode), 1, "the demo ends with status 1");
    assert.deepEqual(errors, []);

    // the same session on the headless backend gives the same frames
    const recording = await pageBytes(page, () => window.orvexRecording());
    mkdirSync(join(WEB, "tests/web"), { recursive: true });
    const file = join(WEB, "tests/web/browser-session.orvexrec");
    writeFileSync(file, recording);
    const replay = spawnSync(join(NATIVE, "tests/web/test_web_replay_demo"), [file], { encoding: "utf8" });
    assert.equal(replay.status, 0, `replay of ${file}: ${replay.stdout}${replay.stderr}`);
    const turns = Number(/identical: (\d+) turns/.exec(replay.stdout)?.[1]);
    assert.ok(turns > 500, `a session of some length (${turns} turns)`);
  } finally {
    await page.close();
    await site.close();
  }
});

test("the demo's golden frames come out the same in the browser", async () => {
  const site = await host(join(WEB, "tests/web/orvex_demo_golden-web"));
  try {
    const { lines, code } = await runToEnd(browser, site.url);
    assert.equal(code, 0, lines.join("\n"));
    assert.ok(lines.some((l) => l.startsWith("PASSED")), lines.join("\n"));
  } finally {
    await site.close();
  }
});
