// The page as an installed app: a manifest and icons Chrome accepts, a game that starts offline
// after one visit, and a new build that replaces the cached one.
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import { cpSync, mkdtempSync, readFileSync, renameSync, rmSync, utimesSync, writeFileSync } from "node:fs";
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

// Every build's files carry the same modification time, as two builds within one second do: the
// server must tell them apart all the same.
const sameSecond = new Date("2027-01-01T00:00:00Z");

function deploy(root, build, style) {
  const rewrite = (file, change) => {
    writeFileSync(join(root, file), change(readFileSync(join(root, file), "utf8")));
    utimesSync(join(root, file), sameSecond, sameSecond);
  };
  rewrite("sw.js", (text) => text.replace(/const BUILD = ".*";/, `const BUILD = "${build}";`));
  rewrite("page.css", (text) => `${text}\n/* ${style} */\n`);
}

// The first build, from a copy of the site, playing in a fresh browser whose worker has cached it.
async function playingFirstBuild(t) {
  const { root, url } = await serveCopy(t);
  deploy(root, "first", "first build");
  const page = await (await fresh(t)).newPage();
  const problems = watchProblems(page);
  await page.goto(url);
  await gameStarted(page);
  await workerReady(page);
  return { root, page, problems };
}

test("a new build replaces the cached one", async (t) => {
  assert.ok(process.env.RA_WEB_SITE, "RA_WEB_SITE names the site's folder");
  const { root, page, problems } = await playingFirstBuild(t);
  assert.deepEqual(await cacheNames(page), ["ragdoll-arena-first"]);

  // Browsers look for a new worker on their own schedule (after navigations, at most daily
  // otherwise); the test asks at once.
  deploy(root, "second", "second build");
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  await until("the second build's cache alone", async () =>
    (await cacheNames(page)).join() === "ragdoll-arena-second").catch(async (error) => {
    const state = await page.evaluate(async () => {
      const { installing, waiting, active } = await navigator.serviceWorker.getRegistration();
      return { installing: installing?.state, waiting: waiting?.state, active: active?.state, caches: await caches.keys() };
    });
    throw new Error(`${error.message}: ${JSON.stringify(state)}`);
  });
  // Offline, only the new cache can have it.
  await page.context().setOffline(true);
  await page.reload();
  await gameStarted(page);
  const style = await page.evaluate(async () => (await fetch("page.css")).text());
  assert.match(style, /second build/);
  assert.deepEqual(problems, []);
});

test("an update that cannot download everything leaves the cached build playing", async (t) => {
  const { root, page, problems } = await playingFirstBuild(t);

  deploy(root, "second", "second build");
  renameSync(join(root, "ragdoll-arena.data"), join(root, "ragdoll-arena.data.away"));
  // The failed install shows as a worker that turns redundant; the old one stays.
  const outcome = await page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    const found = new Promise((resolve, reject) => {
      registration.addEventListener("updatefound", () => resolve(registration.installing), { once: true });
      setTimeout(() => reject(new Error("the browser found no new worker")), 60_000);
    });
    await registration.update().catch(() => {});
    const worker = await found;
    await new Promise((resolve) => {
      const done = () => ["redundant", "activated"].includes(worker.state);
      if (done()) resolve();
      else worker.addEventListener("statechange", () => done() && resolve());
    });
    return { worker: worker.state, active: registration.active === worker ? "new" : "old" };
  });
  assert.deepEqual(outcome, { worker: "redundant", active: "old" });
  assert.deepEqual(await cacheNames(page), ["ragdoll-arena-first"]);
  await page.context().setOffline(true);
  await page.reload();
  await gameStarted(page);
  const style = await page.evaluate(async () => (await fetch("page.css")).text());
  assert.match(style, /first build/);
  assert.deepEqual(problems.filter((line) => !/ragdoll-arena\.data/.test(line)), []);
});
