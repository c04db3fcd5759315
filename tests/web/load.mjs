// The demo's frame rate and main-thread share in headless Chromium
// (tools/web-bench): four seconds with the ball at rest, four with the
// pointer circling over the picture (a new frame every animation frame).
// CPU share is the renderer's main-thread task time (the DevTools
// protocol's TaskDuration) over the time passed.
import { host, launch } from "./CHROMIUM.mjs";

const site = await host(process.argv[2]);
const browser = await launch();
try {
  const page = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send("Performance.enable");
  await page.goto(site.url);
  await page.waitForFunction(() => document.body.dataset.state === "running");
  await page.waitForTimeout(3000);
  const box = await page.locator("#orvex-canvas").boundingBox();
  const snapshot = async () => {
    const task = (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
    const web = await page.evaluate(() => ({ ...Module.orvexWeb, now: performance.now() }));
    return { task, frames: web.frames, presents: web.presents, turns: web.turns, now: web.now };
  };
  for (const moving of [false, true]) {
    const a = await snapshot();
    for (let i = 0, t0 = Date.now(); Date.now() - t0 < 4000; i++) {
      if (moving) await page.mouse.move(box.x + 200 + 100 * Math.cos(i / 10), box.y + 150 + 80 * Math.sin(i / 10));
      else await page.waitForTimeout(50);
    }
    const b = await snapshot();
    const s = (b.now - a.now) / 1000;
    const rate = (k) => ((b[k] - a[k]) / s).toFixed(0);
    console.log(`${moving ? "pointer moving" : "ball at rest  "}: ${rate("presents")} presents/s at ${rate("frames")} ` +
      `animation frames/s, ${rate("turns")} loop turns/s, main thread ${(100 * (b.task - a.task) / s).toFixed(0)} % of a core`);
  }
} finally {
  await browser.close();
  await site.close();
}
