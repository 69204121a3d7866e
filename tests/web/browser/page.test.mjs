// The page around the game: a clean start, the loading bar, the developer flag, pausing with the tab
// and the back button, and a readable message when the game cannot run.
import { test } from "node:test";
import assert from "node:assert/strict";
import { browserPerFile, openGame, patience, site, until, watchProblems } from "./harness.mjs";
import { find, state, waitFor } from "./game.mjs";

const fresh = browserPerFile();

// How many colours (to 4 bits a channel) a PNG has, and the share of the commonest; the page
// decodes it, so no image library is needed here.
function colours(page, png) {
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const pixels = context.getImageData(0, 0, image.width, image.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4) {
      const key = ((pixels[i] >> 4) << 8) | ((pixels[i + 1] >> 4) << 4) | (pixels[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    return { distinct: counts.size, commonest: Math.max(...counts.values()) / (pixels.length / 4) };
  }, png.toString("base64"));
}

// Waits for a number of the page's frames: enough for a running game to move on.
function frames(page, count) {
  return page.evaluate(
    (count) => new Promise((resolve) => {
      const step = () => (--count ? requestAnimationFrame(step) : resolve());
      requestAnimationFrame(step);
    }),
    count,
  );
}

async function advances(page) {
  const { time } = await state(page);
  await waitFor(page, "game time to advance", (dump) => dump.time > time);
}

async function stands(page) {
  const { time } = await state(page);
  await frames(page, 20);
  assert.equal((await state(page)).time, time, "game time moved while paused");
}

function setVisibility(page, visibility) {
  return page.evaluate((visibility) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => visibility });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => visibility === "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  }, visibility);
}

test("the page starts the game cleanly: no error, the arena drawn, the first frame timed", async (t) => {
  const { page, problems } = await openGame(await fresh(t));
  const first = await page.evaluate(() => window.raTimings.firstFrame);
  assert.ok(first > 0 && first < patience, `first frame at ${first} ms`);
  assert.ok(await page.locator("#loading").isHidden(), "the loading screen is still up");
  assert.equal(await page.evaluate(() => document.documentElement.scrollHeight > innerHeight), false);
  // The arena's ground, floor, character and buttons: many colours, none covering nearly all.
  await advances(page);
  const { distinct, commonest } = await colours(page, await page.locator("#canvas").screenshot());
  assert.ok(distinct >= 16 && commonest < 0.8, `${distinct} colours, the commonest on ${commonest}`);
  const dump = await state(page);
  assert.equal(dump.scene, "Main");
  assert.equal(find(dump, "UI/FPS").active, false, "developer texts without ?dev");
  assert.deepEqual(problems, []);
});

test("the loading bar fills as the game downloads and goes at the first frame", async (t) => {
  const page = await (await fresh(t)).newPage();
  const problems = watchProblems(page);
  // A slow line, so the download takes a few seconds.
  const cdp = await page.context().newCDPSession(page);
  await cdp.send("Network.enable");
  await cdp.send("Network.emulateNetworkConditions",
    { offline: false, latency: 20, downloadThroughput: 2e6, uploadThroughput: 2e6 });
  await page.goto(new URL("?nosw", site).href, { waitUntil: "domcontentloaded" });
  const widths = [];
  await until("the first frame", async () => {
    const { width, drawn } = await page.evaluate(() => ({
      width: parseFloat(document.getElementById("loading-fill").style.width) || 0,
      drawn: window.raTimings.firstFrame !== null,
    }));
    if (!drawn) widths.push(width);
    return drawn;
  });
  assert.ok(widths.some((w) => w > 10 && w < 90), `no step between: ${widths}`);
  assert.ok(widths.at(-1) >= 95, `the bar ended at ${widths.at(-1)}%`);
  assert.deepEqual(widths, [...widths].sort((a, b) => a - b), "the bar went back");
  assert.ok(await page.locator("#loading").isHidden());
  assert.deepEqual(problems, []);
});

test("?dev starts the game with its developer tools", async (t) => {
  const { page, problems } = await openGame(await fresh(t), "?nosw&dev");
  await waitFor(page, "the frame-rate text", (dump) => find(dump, "UI/FPS").active);
  assert.deepEqual(problems, []);
});

test("a hidden tab pauses the game and a visible one resumes it", async (t) => {
  const { page, problems } = await openGame(await fresh(t));
  await advances(page);
  await setVisibility(page, "hidden");
  await stands(page);
  await setVisibility(page, "visible");
  await advances(page);
  assert.deepEqual(problems, []);
});

test("the back button pauses under an overlay; Play resumes; a second back leaves", async (t) => {
  const { page, problems } = await openGame(await fresh(t));
  const start = page.url();
  // Browsers let a page keep a back entry only after a gesture.
  await page.mouse.click(20, 20);
  await page.goBack();
  await page.locator("#paused").waitFor({ state: "visible" });
  assert.equal(page.url(), start);
  await stands(page);
  await page.locator("#paused-play").click();
  assert.ok(await page.locator("#paused").isHidden());
  await advances(page);

  await page.goBack();
  await page.locator("#paused").waitFor({ state: "visible" });
  await page.goBack();
  assert.equal(page.url(), "about:blank");
  assert.deepEqual(problems, []);
});

test("the page says what is wrong instead of staying blank", async (t) => {
  const cases = [
    ["without WebGL 2", /WebGL 2/, (page) =>
      page.addInitScript(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return kind === "webgl2" ? null : getContext.call(this, kind, ...rest);
        };
      })],
    ["when the module's script is missing", /files did not load/, (page) =>
      page.route("**/ragdoll-arena.js", (route) => route.fulfill({ status: 404 }))],
    ["when the module's code is missing", /code did not load \(HTTP 404\)/, (page) =>
      page.route("**/ragdoll-arena.wasm", (route) => route.fulfill({ status: 404 }))],
    ["when the module's data is missing", /went wrong/, (page) =>
      page.route("**/ragdoll-arena.data", (route) => route.fulfill({ status: 404 }))],
  ];
  for (const [name, message, breakIt] of cases) {
    await t.test(name, async (t) => {
      const page = await (await fresh(t)).newPage();
      watchProblems(page);
      await breakIt(page);
      await page.goto(new URL("?nosw", site).href);
      await page.locator("#problem").waitFor({ state: "visible", timeout: patience });
      assert.match(await page.locator("#problem-text").textContent(), message);
      assert.ok(await page.locator("#loading").isHidden());
    });
  }
});
