// Chromium for the page's tests (chromium.mjs), and the page served by scripts/web/serve.py, whose
// address test-browser.sh passes in RA_WEB_URL.
import { after, before } from "node:test";
import { launch } from "./chromium.mjs";

export { launch };

export const site = process.env.RA_WEB_URL;
if (!site) throw new Error("RA_WEB_URL is not set: run the browser tests through scripts/web/test-browser.sh");

// SwiftShader draws the game slowly; waits are on conditions, with this much room.
export const patience = 90_000;

// A portrait window like a phone's, small enough for software rendering.
export const portrait = { viewport: { width: 540, height: 960 } };

export const phone = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 3,
  hasTouch: true,
  isMobile: true,
};

// One browser for a test file; the function returned gives each test a fresh context of its own
// (its own storage, so a fresh save), closed when the test ends.
export function browserPerFile() {
  let browser;
  before(async () => {
    browser = await launch();
  });
  after(() => browser?.close());
  return async (t, options = portrait) => {
    const context = await browser.newContext(options);
    t.after(() => context.close());
    return context;
  };
}

// Every console error and uncaught page error, as lines, for a test to expect none.
export function watchProblems(page) {
  const problems = [];
  page.on("console", (message) => {
    if (message.type() === "error") problems.push(`console: ${message.text()}`);
  });
  page.on("pageerror", (error) => problems.push(`page: ${error.message}`));
  return problems;
}

// Asks `check` every 100 ms until it gives something truthy, and returns that.
export async function until(what, check, timeout = patience) {
  const end = Date.now() + timeout;
  for (;;) {
    const found = await check();
    if (found) return found;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

// Waits for the first frame; fails as soon as the page shows its message instead.
export async function gameStarted(page) {
  const where = () => page.evaluate(() => ({
    problem: document.getElementById("problem").hidden ? null : document.getElementById("problem-text").textContent,
    loading: document.getElementById("loading-text").textContent,
    running: Boolean(window.Module?.calledRun),
  }));
  try {
    await page.waitForFunction(() => window.raTimings?.firstFrame !== null ||
      !document.getElementById("problem").hidden, null, { timeout: patience });
  } catch (error) {
    throw new Error(`the game drew no frame: ${JSON.stringify(await where().catch(() => ({})))}`, { cause: error });
  }
  const { problem } = await where();
  if (problem) throw new Error(`the page says: ${problem}`);
}

// Opens the game (by default without the service worker) and waits for its first frame.
export async function openGame(context, query = "?nosw") {
  const page = await context.newPage();
  const problems = watchProblems(page);
  await page.goto(new URL(query, site).href);
  await gameStarted(page);
  return { page, problems };
}
