// Sound in the browser. The web build's decoders (libvorbis and libFLAC,
// compiled to WebAssembly from Debian's sources) load files as the native
// build's do. The sound example's page is played: it runs silently until the
// first click, as browsers want, and from then on Web Audio plays exactly
// what the game mixed, through the AudioWorklet and through the
// ScriptProcessor a page without worklets falls back to; the session,
// replayed on the headless backend, mixes the very same samples.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { host, launch, pageBytes, SOURCE } from "./CHROMIUM.mjs";

const WEB = process.env.ORVEX_WEB_BUILD || join(SOURCE, "build/web");
const NATIVE = process.env.ORVEX_NATIVE_BUILD || join(SOURCE, "build/release");
const EXAMPLE = join(WEB, "examples/sound");
const OUT = join(WEB, "tests/web/sound");
const RATE = 48000;

let browser;
before(async () => {
  mkdirSync(OUT, { recursive: true });
  browser = await launch();
});
after(async () => { await browser?.close(); });

function run(command, args) {
  const r = spawnSync(command, args, { encoding: "utf8" });
  assert.equal(r.status, 0, `${command} ${args.join(" ")}: ${r.stdout}${r.stderr}`);
  return r.stdout;
}

const floats = (file) => {
  const b = readFileSync(file);
  return new Float32Array(b.buffer, b.byteOffset, b.length / 4);
};

function largestDifference(a, b) {
  let most = 0;
  for (let i = 0; i < a.length; i++) most = Math.max(most, Math.abs(a[i] - b[i]));
  return most;
}

test("the web build loads Ogg Vorbis, FLAC and WAV files as the native build does", () => {
  run(join(NATIVE, "tests/web/test_web_decode_sound"), ["--flac", OUT]);
  const files = [join(OUT, "tones16.flac"), join(OUT, "tones24.flac"), join(EXAMPLE, "sounds/calm.ogg"),
    join(EXAMPLE, "sounds/chase.ogg"), join(EXAMPLE, "sounds/bounce.wav")];
  for (const file of files) {
    const native = join(OUT, "native.f32"), wasm = join(OUT, "wasm.f32");
    run(join(NATIVE, "tests/web/test_web_decode_sound"), [file, native]);
    run("node", [join(WEB, "tests/web/orvex_web_decode_sound.js"), file, wasm]);
    const a = floats(native), b = floats(wasm);
    assert.ok(a.length >= RATE / 4, `${file} holds some sound`);
    assert.equal(b.length, a.length, `${file}: as many samples`);
    // Debian's own libvorbis is built with -ffast-math: its float rounding differs a little
    const most = largestDifference(a, b);
    assert.ok(most <= 1e-6, `${file}: samples differ by up to ${most}`);
  }
});

// What the sound example's page did: its counters before and after the
// click, what it handed to Web Audio (every block mixed, in order), what the
// player played first, and the session's recording.
async function playSoundExample({ fallback }) {
  const site = await host(join(EXAMPLE, "example_sound-web"));
  const page = await browser.context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(e.message));
  const counters = () => page.evaluate(() => {
    const S = Module.orvexSound;
    return { state: S.context.state, sound: document.body.dataset.sound, handed: S.handed, played: S.played,
      worklet: S.node != null && !("onaudioprocess" in S.node), scheduler: typeof scheduler != "undefined" };
  });
  try {
    // an older browser: no AudioWorklet, and no scheduler for the loop's sleep
    if (fallback) await page.addInitScript(() => { delete window.AudioWorkletNode; delete window.scheduler; });
    await page.goto(site.url + "?record&soundtap");
    await page.waitForFunction(() => document.body.dataset.state === "running", null, { timeout: 30000 });
    await page.waitForFunction(() => Module.orvexSound && Module.orvexSound.handed >= 48000, null, { timeout: 10000 });
    const before = await counters();
    const hint = await page.locator("#orvex-sound").isVisible();
    const box = await page.locator("#orvex-canvas").boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    await page.waitForFunction(() => Module.orvexSound.heard, null, { timeout: 15000, polling: 100 });
    await page.keyboard.press("Space");  // a cross-fade to the other track
    await page.waitForTimeout(500);
    const playing = await counters();
    await page.keyboard.press("Escape");
    await page.waitForFunction(() => document.body.dataset.state === "ended", null, { timeout: 10000 });
    const handed = await pageBytes(page, () => {
      const tap = Module.orvexSound.tap;
      const all = new Float32Array(tap.reduce((n, a) => n + a.length, 0));
      tap.reduce((at, a) => { all.set(a, at); return at + a.length; }, 0);
      return new Uint8Array(all.buffer);
    });
    const heardFrom = await page.evaluate(() => Module.orvexSound.heard.from);
    const heard = await pageBytes(page, () => new Uint8Array(Module.orvexSound.heard.samples.buffer));
    const recording = await pageBytes(page, () => window.orvexRecording());
    assert.deepEqual(errors, []);
    const f32 = (b) => new Float32Array(b.buffer, b.byteOffset, b.length / 4);
    return { before, hint, playing, handed: f32(handed), heard: f32(heard), heardFrom, recording };
  } finally {
    await page.close();
    await site.close();
  }
}

for (const fallback of [false, true]) {
  const player = fallback ? "a ScriptProcessor" : "an AudioWorklet";
  test(`the sound example plays through ${player} from the first click, and replays headless`, async () => {
    const s = await playSoundExample({ fallback });
    assert.equal(s.before.worklet, !fallback, `the player runs in ${player}`);
    assert.equal(s.before.scheduler, !fallback);

    // before the click the game mixes on its clock, and nothing is heard
    assert.equal(s.before.state, "suspended");
    assert.equal(s.before.sound, "waiting");
    assert.ok(s.hint, "the page says how to hear the sound");
    assert.equal(s.before.played, 0);

    // after it, Web Audio plays what the game handed over, sample for sample
    assert.equal(s.playing.state, "running");
    assert.equal(s.playing.sound, "on");
    assert.ok(s.playing.played >= RATE, `a second played (${s.playing.played} frames)`);
    assert.ok(s.heard.length >= RATE, `the first second heard in one piece (${s.heard.length / 2} frames)`);
    const from = s.heardFrom * 2;
    assert.ok(s.heardFrom >= s.before.handed, "what was mixed before the click is not played late");
    assert.ok(from + s.heard.length <= s.handed.length);
    const same = s.handed.subarray(from, from + s.heard.length);
    assert.equal(largestDifference(s.heard, same), 0, "the player played the blocks it was handed");
    const rms = Math.sqrt(s.heard.reduce((e, v) => e + v * v, 0) / s.heard.length);
    assert.ok(rms > 0.01, `and that is sound, not silence (RMS ${rms})`);

    if (fallback) return;
    // the session on the headless backend: the same frames and blocks, turn by turn
    const file = join(OUT, "browser-session.orvexrec");
    const mixed = join(OUT, "replayed.f32");
    writeFileSync(file, s.recording);
    const stdout = run("node", [join(EXAMPLE, "example_sound_replay.js"), file, mixed]);
    assert.match(stdout, /identical: \d+ turns/);
    const replayed = floats(mixed);
    assert.equal(replayed.length, s.handed.length, "as many samples mixed headless");
    assert.equal(largestDifference(replayed, s.handed), 0, "and the same ones");
  });
}
