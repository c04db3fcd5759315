// The example games as pages (the sound example has sound.test.mjs): the
// text example's title screen in the browser is its golden picture, drawn by
// FreeType and HarfBuzz compiled to WebAssembly; the top-down example takes
// a typed name and walks with the arrow keys; the shapes example's ship
// turns under the Left key; each ends on Escape.
import assert from "node:assert/strict";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { canvasPixels, host, launch, SOURCE } from "./CHROMIUM.mjs";
import { readPng } from "./PNG.mjs";

const WEB = process.env.ORVEX_WEB_BUILD || join(SOURCE, "build/web");

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser?.close(); });

// Opens the example NAME's page, runs BODY(page) once the game runs, and
// checks that Escape then ends it cleanly.
async function playExample(name, body) {
  const site = await host(join(WEB, `examples/${name}/example_${name}-web`));
  const page = await browser.context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  try {
    await page.goto(site.url);
    await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 30000 });
    await page.waitForFunction(() => Module.orvexWeb && Module.orvexWeb.presents > 0, null, { timeout: 10000 });
    await body(page);
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: 10000 });
    assert.equal(await page.evaluate(() => window.orvexExitCode), 0);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
    await site.close();
  }
}

// The canvas as soon as SHOWS(pixels) holds, polled for at most 5 s, or null:
// a page stalled by the test's own read-backs takes its input late, so a
// check after a fixed wait would race with it. With STILL, also only once
// two reads in a row are the same picture (a transition has ended).
async function eventually(page, shows, { still = false } = {}) {
  const end = Date.now() + 5000;
  let last = null;
  for (;;) {
    const pixels = await canvasPixels(page);
    if (shows(pixels) && (!still || (last && differing(last, pixels) === 0))) return pixels;
    if (Date.now() > end) return null;
    last = pixels;
    await page.waitForTimeout(100);
  }
}

// How many pixels of two RGBA pictures differ.
function differing(a, b) {
  let n = 0;
  for (let i = 0; i < a.length; i += 4) if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) n++;
  return n;
}

test("the text example's title screen is its golden picture", async () => {
  const goldens = ["title", "prompt-off"].map((n) => readPng(join(SOURCE, `examples/text/golden/${n}.png`)).rgba);
  await playExample("text", async (page) => {
    // the prompt blinks: the screen is one picture or the other
    let best = Infinity;
    for (let tries = 0; tries < 10 && best > 0; tries++) {
      const shown = await canvasPixels(page);
      assert.equal(shown.length, goldens[0].length, "the canvas is the screen's size");
      best = Math.min(...goldens.map((g) => differing(shown, g)));
      if (best > 0) await page.waitForTimeout(150);
    }
    assert.equal(best, 0, `the title screen differs from its golden picture in ${best} pixels`);
  });
});

test("the top-down example takes a name, walks and ends", async () => {
  await playExample("topdown", async (page) => {
    const empty = await canvasPixels(page);
    await page.keyboard.type("Ann");
    // three letters of 8 pixels' advance: more than the caret's blink alone changes
    const named = await eventually(page, (shown) => differing(empty, shown) > 20);
    assert.ok(named, "the name appears in its field");
    await page.keyboard.press("Enter");
    // the room fades in over 0.3 s, and keys pressed before it has ended go to the fade
    const room = await eventually(page, (shown) => differing(named, shown) > 1000, { still: true });
    assert.ok(room, "Enter opens the room");
    // the room's picture changes only when the player moves
    await page.keyboard.down("ArrowRight");
    const walked = await eventually(page, (shown) => differing(room, shown) > 20);
    await page.keyboard.up("ArrowRight");
    assert.ok(walked, "the arrow keys walk");
  });
});

test("the shapes example's ship turns under the Left key", async () => {
  await playExample("shapes", async (page) => {
    // the ship, drawn light at the screen's centre: the direction from the
    // centre to the middle of its light pixels (rocks are brown, bullets small)
    const W = 640, H = 480, R = 24;
    const pointing = (pixels) => {
      let sx = 0, sy = 0, n = 0;
      for (let y = H / 2 - R; y < H / 2 + R; y++) {
        for (let x = W / 2 - R; x < W / 2 + R; x++) {
          const i = (y * W + x) * 4;
          if (Math.min(pixels[i], pixels[i + 1], pixels[i + 2]) < 150) continue;
          sx += x - W / 2; sy += y - H / 2; n++;
        }
      }
      assert.ok(n > 20, "the ship is at the centre");
      return Math.atan2(sy, sx) * 180 / Math.PI;
    };
    const before = pointing(await canvasPixels(page));
    // on its own the ship drifts clockwise at 25 degrees a second; Left turns it back at 180
    const turned = (pixels) => ((pointing(pixels) - before + 540) % 360) - 180;
    await page.keyboard.down("ArrowLeft");
    const back = await eventually(page, (shown) => turned(shown) < -30);
    await page.keyboard.up("ArrowLeft");
    assert.ok(back, "the ship turned anticlockwise by 30 degrees while Left was held");
  });
});
