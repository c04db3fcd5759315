// Runs the benchmark page in Chromium and prints its rows against the native
// results given as the second argument (tools/web-bench).
import { host, launch, runToEnd } from "./CHROMIUM.mjs";

const [folder, nativeLine, flag] = process.argv.slice(2);
const native = JSON.parse(nativeLine);
const site = await host(folder);
const browser = await launch();
let wasm;
try {
  const { lines, code } = await runToEnd(browser, site.url);
  const line = lines.find((l) => l.startsWith("{\"platform\":\"wasm\""));
  if (code !== 0 || !line) throw new Error(`the benchmark page failed (exit ${code}):\n${lines.join("\n")}`);
  wasm = JSON.parse(line);
} finally {
  await browser.close();
  await site.close();
}
if (flag === "--json") {
  console.log(JSON.stringify(wasm));
  console.log(JSON.stringify(native));
} else {
  console.log("| CASE | SIZE | browser Mpix/s | native Mpix/s | ratio |");
  console.log("|---|---|---:|---:|---:|");
  for (const row of wasm.rows) {
    const ref = native.rows.find((r) => r.case === row.case && r.size === row.size);
    const ratio = ref ? (row.pixels_per_second / ref.pixels_per_second).toFixed(2) : "-";
    const mp = (v) => (v / 1e6).toFixed(0);
    console.log(`| ${row.case} | ${row.size} | ${mp(row.pixels_per_second)} | ${ref ? mp(ref.pixels_per_second) : "-"} | ${ratio} |`);
  }
}
