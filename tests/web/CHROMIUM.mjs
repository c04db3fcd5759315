// Debian's Chromium, headless, for the browser tests and tools: started
// through playwright-core (installed by tools/web-test from this folder's
// package-lock.json into build/web-node), never a browser of the tool's own.
// The network here is closed, so everything that would reach out is off.
import { mkdtempSync, rmSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { join, resolve } from "node:path";
import { serve } from "../../tools/web-serve.mjs";

export const SOURCE = resolve(new URL("../..", import.meta.url).pathname);
export const CHROMIUM = process.env.ORVEX_CHROMIUM || "/usr/bin/chromium";

function playwright() {
  const modules = process.env.ORVEX_WEB_NODE || join(SOURCE, "build/web-node");
  return createRequire(join(modules, "package.json"))("playwright-core");
}

/// Starts Chromium with a fresh profile; close() ends it and removes the profile.
export async function launch() {
  const profile = mkdtempSync(join(tmpdir(), "orvex-chromium-"));
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  // Chromium's sandbox refuses to start as root
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const context = await playwright().chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM, headless: true, args, viewport: { width: 800, height: 640 },
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/// Serves FOLDER on a free port of 127.0.0.1; resolves to { url, close }.
export async function host(folder) {
  const server = await serve(folder, 0);
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    // the browser keeps its connections open; they go with the server
    close: () => new Promise((done) => { server.close(done); server.closeAllConnections(); }),
  };
}

/// Opens URL in a new page of BROWSER and waits until the game has ended;
/// resolves to the page's console lines and the exit code.
export async function runToEnd(browser, url, timeoutMs = 120000) {
  const page = await browser.context.newPage();
  const lines = [];
  page.on("console", (m) => lines.push(m.text()));
  await page.goto(url);
  await page.waitForFunction(() => ["ended", "failed"].includes(document.body.dataset.state), null,
    { timeout: timeoutMs, polling: 100 });
  const code = await page.evaluate(() => window.orvexExitCode);
  await page.close();
  return { lines, code };
}

/// What FN (a function without arguments, run in PAGE) returns, a
/// Uint8Array, as a Buffer; null when it returns nothing.
export async function pageBytes(page, fn) {
  const b64 = await page.evaluate(`(() => {
    const bytes = (${fn})();
    if (!bytes) return null;
    let s = "";
    for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return btoa(s);
  })()`);
  return b64 === null ? null : Buffer.from(b64, "base64");
}

/// The page's canvas, RGBA.
export function canvasPixels(page) {
  return pageBytes(page, () => {
    const c = document.getElementById("orvex-canvas");
    return new Uint8Array(c.getContext("2d").getImageData(0, 0, c.width, c.height).data.buffer);
  });
}
