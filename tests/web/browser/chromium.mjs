// The system's own Chromium (never a downloaded one) with WebGL 2 in software, for the page's tests
// and for bench/web/measure.mjs.
import { chromium } from "playwright-core";
import { execFileSync } from "node:child_process";

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  try {
    return execFileSync("sh", ["-c", "command -v chromium || command -v chromium-browser"], { encoding: "utf8" }).trim();
  } catch {
    throw new Error("no chromium on PATH: install Debian's chromium or set CHROMIUM");
  }
}

export function launch() {
  return chromium.launch({
    executablePath: chromiumPath(),
    // Chromium refuses its sandbox to root only.
    chromiumSandbox: process.getuid?.() !== 0,
    args: [
      "--use-gl=angle",
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      // Nothing of the browser's own calls home: the network here refuses them.
      "--disable-background-networking",
      "--disable-component-update",
      "--disable-sync",
      "--no-first-run",
      "--disable-quic",
    ],
  });
}
