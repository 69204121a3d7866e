// The page in Chromium (WebGL2 through SwiftShader) beside a bare triangle page in the same run:
// time from navigation to the first drawn frame, and frames per second over a stretch of play.
// Usage: node bench/web/measure.mjs GAME_URL TRIANGLE_URL [RUNS]
import { launch } from "../../tests/web/browser/chromium.mjs";

const [gameUrl, triangleUrl, runsText = "3"] = process.argv.slice(2);
const runs = Number(runsText);
const browser = await launch();

// Frames the page has drawn so far: the game's frame count from its state, the triangle's counter.
const framesOf = {
  game: () => JSON.parse(Module.ccall("ra_web_state", "string", [], [])).frame,
  triangle: () => Module.ccall("bench_frames", "number", [], []),
};

async function measure(kind, url) {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 } });
  const page = await context.newPage();
  await page.goto(url.includes("?") ? `${url}&nosw` : `${url}?nosw`);
  await page.waitForFunction(() => window.raTimings && window.raTimings.firstFrame, null, { timeout: 60000 });
  const firstFrame = await page.evaluate(() => window.raTimings.firstFrame);
  // The save's copy to IndexedDB after each write: its share of the main thread (the part of the
  // call that runs before the database takes over) and its whole time to done.
  await page.evaluate(() => {
    const sync = window.raSync = { calls: 0, blocking: 0, total: 0 };
    const FS = window.Module && window.Module.FS;
    if (!FS) return;
    const original = FS.syncfs.bind(FS);
    FS.syncfs = (populate, done) => {
      const start = performance.now();
      original(populate, (error) => {
        sync.total += performance.now() - start;
        done(error);
      });
      sync.blocking += performance.now() - start;
      ++sync.calls;
    };
  });
  await page.waitForTimeout(2000);  // past the start
  const count = framesOf[kind];
  const [f0, t0] = await page.evaluate((f) => [eval(f)(), performance.now()], `(${count})`);
  await page.waitForTimeout(10000);
  const [f1, t1] = await page.evaluate((f) => [eval(f)(), performance.now()], `(${count})`);
  const sync = await page.evaluate(() => window.raSync);
  await context.close();
  return { firstFrame, fps: (f1 - f0) / ((t1 - t0) / 1000), sync, seconds: (t1 - t0) / 1000 + 2 };
}

const results = { game: [], triangle: [] };
for (let run = 0; run < runs; ++run) {
  results.game.push(await measure("game", gameUrl));
  results.triangle.push(await measure("triangle", triangleUrl));
}
await browser.close();
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
for (const kind of ["game", "triangle"]) {
  const r = results[kind];
  console.log(`${kind}: first frame ${r.map((x) => x.firstFrame.toFixed(0)).join(", ")} ms; ` +
    `fps ${r.map((x) => x.fps.toFixed(1)).join(", ")}`);
}
for (const r of results.game)
  console.log(`game: ${r.sync.calls} copies of the save to IndexedDB in ${r.seconds.toFixed(0)} s: ` +
    `${(r.sync.blocking / r.seconds).toFixed(3)} ms of the main thread a second, ` +
    `${(r.sync.total / Math.max(1, r.sync.calls)).toFixed(1)} ms each to done`);
const g = results.game, t = results.triangle;
console.log(`first frame, game / triangle: ${(median(g.map((x) => x.firstFrame)) / median(t.map((x) => x.firstFrame))).toFixed(2)}x; ` +
  `fps, game / triangle: ${(median(g.map((x) => x.fps)) / median(t.map((x) => x.fps))).toFixed(2)}`);
