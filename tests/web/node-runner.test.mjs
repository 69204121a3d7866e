// The headless runner built for node against itself and against the native build: the same seed and
// script give the same dump, a seeded run earns, prices and stores exactly what the native one does, and
// a damaged save is moved aside. Physics may differ (other floating-point code); how much is printed,
// not asserted.
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { fileURLToPath } from "node:url";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const nodeGame = resolve(process.env.RA_NODE_GAME ?? join(root, "build-web/game/bin/ragdoll-arena.js"));
const nativeGame = resolve(process.env.RA_NATIVE_GAME ?? join(root, "build/bin/ragdoll-arena"));

// Taps, a purchase of each kind and dumps along the way, so payments, prices and the store all move.
const script = `60 tap-at Character/Hips
120 tap 540 960
900 click UI/UpgradePanel/Add
1500 click UI/UpgradePanel/Add
2400 click UI/UpgradePanel/Merge
3000 click UI/UpgradePanel/Earning
3600 dump mid.json
6000 tap 500 1000
`;

function play(game, seconds, work) {
  writeFileSync(join(work, "script.txt"), script);
  const args = ["--headless", "--seconds", String(seconds), "--seed", "7", "--data-dir", "data",
    "--script", "script.txt", "--dump-state", "final.json"];
  const [file, argv] = game.endsWith(".js") ? [process.execPath, ["--no-experimental-fetch", game, ...args]]
    : [game, args];
  execFileSync(file, argv, { cwd: work, stdio: ["ignore", "ignore", "pipe"] });
  return {
    final: readFileSync(join(work, "final.json"), "utf8"),
    mid: readFileSync(join(work, "mid.json"), "utf8"),
  };
}

function withFolder(body) {
  const work = mkdtempSync(join(tmpdir(), "ra-node-"));
  try {
    return body(work);
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

test("the same seed and script give byte-identical dumps under node", () => {
  const first = withFolder((work) => play(nodeGame, 90, work));
  const second = withFolder((work) => play(nodeGame, 90, work));
  assert.equal(first.mid, second.mid);
  assert.equal(first.final, second.final);
});

// The fields that say where things are, which other floating-point code may move.
const physical = new Set(["position", "localPosition", "rotation", "localRotation", "localEulerAngles",
  "eulerAngles", "velocity", "angularVelocity"]);

function physicsDifference(a, b) {
  let values = 0, largest = 0;
  const walk = (x, y, key) => {
    if (typeof x === "number" && typeof y === "number") {
      if (x !== y && physical.has(key)) {
        ++values;
        largest = Math.max(largest, Math.abs(x - y));
      }
    } else if (x && y && typeof x === "object") {
      for (const k of Object.keys(x)) walk(x[k], y[k], Array.isArray(x) ? key : k);
    }
  };
  walk(a.objects, b.objects, "");
  return { values, largest };
}

test("a seeded 600 s run under node earns, prices and stores what the native run does", () => {
  const web = withFolder((work) => play(nodeGame, 600, work));
  const native = withFolder((work) => play(nativeGame, 600, work));
  for (const moment of ["mid", "final"]) {
    const w = JSON.parse(web[moment]), n = JSON.parse(native[moment]);
    assert.equal(w.frame, n.frame);
    // Every stored key: the balance exact and as float, the prices, the workers' levels, the weapons.
    assert.deepEqual(w.prefs, n.prefs, `the store at ${moment}`);
    assert.deepEqual(w.analytics, n.analytics, `the analytics at ${moment}`);
    const { values, largest } = physicsDifference(w, n);
    console.log(`${moment} (frame ${w.frame}): ${values} physics values differ, the largest by ${largest}`);
  }
});

// The store's own code decides what a damaged save is, on the web as on the desktop.
test("a damaged save is moved aside under node and the game starts fresh", () => {
  const run = (work) => {
    const result = spawnSync(process.execPath, ["--no-experimental-fetch", nodeGame, "--headless", "--frames", "30",
      "--seed", "7", "--data-dir", "data", "--dump-state", "final.json"], { cwd: work, encoding: "utf8" });
    assert.equal(result.status, 0, result.stderr);
    return { stderr: result.stderr, prefs: JSON.parse(readFileSync(join(work, "final.json"), "utf8")).prefs };
  };
  const fresh = withFolder(run);
  withFolder((work) => {
    const junk = "this is no save ".repeat(100);
    mkdirSync(join(work, "data"));
    writeFileSync(join(work, "data/prefs.db"), junk);
    const { stderr, prefs } = run(work);
    assert.match(stderr, /is damaged or not a preferences store .*moved aside to .*prefs\.db\.damaged-/);
    const aside = readdirSync(join(work, "data")).filter((name) => name.startsWith("prefs.db.damaged-"));
    assert.equal(aside.length, 1);
    assert.equal(readFileSync(join(work, "data", aside[0]), "utf8"), junk);
    assert.deepEqual(prefs, fresh.prefs);
  });
});
