// The page as an installed app: a manifest and icons Chrome accepts, a game that starts offline
// after one visit, and a new build that replaces the cached one.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { createInterface } from "node:readline";
import { fileURLToPath } from "node:url";
import { browserPerFile, gameStarted, openGame, patience, until, watchProblems } from "./harness.mjs";

const fresh = browserPerFile();

// Once activated, the worker has everything cached and answers the page's requests.
function workerReady(page) {
  return page.waitForFunction(() => navigator.serviceWorker.controller?.state === "activated", null,
    { timeout: patience });
}

const cacheNames = (page) => page.evaluate(() => caches.keys());

test("Chrome reads the manifest without a complaint and finds every icon", async (t) => {
  const { page, problems } = await openGame(await fresh(t), "");
  await workerReady(page);
  const cdp = await page.context().newCDPSession(page);
  const { errors, data } = await cdp.send("Page.getAppManifest");
  assert.deepEqual(errors, []);
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, "Ragdoll Arena");
  assert.equal(manifest.display, "standalone");
  assert.equal(manifest.orientation, "portrait");
  // The test's profile is a private one, where Chrome installs nothing; the page is not to blame.
  const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== "in-incognito"), []);
  const icons = await page.evaluate(async (icons) => Promise.all(icons.map(async ({ src }) => {
    const image = new Image();
    image.src = src;
    await image.decode();
    return `${image.naturalWidth}x${image.naturalHeight}`;
  })), manifest.icons);
  assert.deepEqual(icons, manifest.icons.map((icon) => icon.sizes));
  const theme = await page.locator('meta[name="theme-color"]').getAttribute("content");
  assert.equal(theme.toLowerCase(), manifest.theme_color.toLowerCase());
  assert.deepEqual(problems, []);
});

test("after one visit the game starts offline", async (t) => {
  const context = await fresh(t);
  const { page, problems } = await openGame(context, "");
  await workerReady(page);
  await context.setOffline(true);
  await page.reload();
  await gameStarted(page);
  assert.equal(await page.evaluate(() => navigator.onLine), false);
  assert.deepEqual(problems, []);
});

// A copy of the site on a server of its own, so the test can deploy a new build into it.
async function serveCopy(t) {
  const root = mkdtempSync(join(tmpdir(), "ra-site-"));
  t.after(() => rmSync(root, { recursive: true, force: true }));
  cpSync(process.env.RA_WEB_SITE, root, { recursive: true });
  const server = spawn("python3", [fileURLToPath(new URL("../../../scripts/web/serve.py", import.meta.url)),
    "--port", "0", "--root", root], { stdio: ["ignore", "pipe", "inherit"] });
  t.after(() => server.kill());
  const line = await new Promise((resolve, reject) => {
    createInterface({ input: server.stdout }).once("line", resolve);
    server.once("exit", (code) => reject(new Error(`serve.py exited with ${code}`)));
  });
  return { root, url: /http:\/\/\S+/.exec(line)[0] };
}

function deploy(root, build, style) {
  const worker = join(root, "sw.js");
  writeFileSync(worker, readFileSync(worker, "utf8").replace(/const BUILD = ".*";/, `const BUILD = "${build}";`));
  writeFileSync(join(root, "page.css"), `${readFileSync(join(root, "page.css"), "utf8")}\n/* ${style} */\n`);
}

test("a new build replaces the cached one", async (t) => {
  assert.ok(process.env.RA_WEB_SITE, "RA_WEB_SITE names the site's folder");
  const { root, url } = await serveCopy(t);
  deploy(root, "first", "first build");
  const page = await (await fresh(t)).newPage();
  const problems = watchProblems(page);
  await page.goto(url);
  await gameStarted(page);
  await workerReady(page);
  assert.deepEqual(await cacheNames(page), ["ragdoll-arena-first"]);

  // Browsers look for a new worker on their own schedule (after navigations, at most daily
  // otherwise); the test asks at once.
  deploy(root, "second", "second build");
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await until("the second build's cache alone", async () =>
    (await cacheNames(page)).join() === "ragdoll-arena-second");
  // Offline, only the new cache can have it.
  await page.context().setOffline(true);
  await page.reload();
  await gameStarted(page);
  const style = await page.evaluate(async () => (await fetch("page.css")).text());
  assert.match(style, /second build/);
  assert.deepEqual(problems, []);
});
