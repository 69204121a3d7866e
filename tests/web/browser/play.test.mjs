// Playing in the page as a player would, with the mouse and on a phone's touch screen: taps pay,
// Add buys, the settings switch the sound off, and a reload brings all of it back from the save.
import { test } from "node:test";
import assert from "node:assert/strict";
import { browserPerFile, gameStarted, openGame, phone } from "./harness.mjs";
import { click, component, pref, state, text, touch, waitFor, workers } from "./game.mjs";

const fresh = browserPerFile();

const BALANCE = "UI/MoneyCounter/MoneyCount";
const ADD = "UI/UpgradePanel/Add";
const GEAR = "UI/SettingBtn";
const SOUND = "UI/SettingBtn/S-On-OFF";
const BODY = "Character/Hips/Spine";
const AXE = "UI/WeaponBar/Axe";
const AXE_KEY = "Axe";

// Records every frame from now on, until the tap weapon has come out and gone back in (or 120
// frames have gone by): the balance's text and how far from the body the weapon struck.
function recordTap(page) {
  return page.evaluate(([balance, body]) => {
    window.tapFrames = new Promise((resolve) => {
      const frames = [];
      const step = () => {
        const dump = JSON.parse(Module.ccall("ra_web_state", "string", [], []));
        const weapon = dump.prefs.find((p) => p.key === "Nowbuttton")?.value ?? "BaseballBit";
        const out = dump.objects.find((o) => o.path === `Services/Pool${weapon}/${weapon}` && o.active);
        const swing = out?.components.find((c) => c.offset);
        const at = dump.objects.find((o) => o.path === body).position;
        const struck = out && swing ? Math.hypot(...out.position.map((v, i) => v + swing.offset[i] - at[i])) : null;
        const money = dump.objects.find((o) => o.path === balance).components.find((c) => c.type === "Text").text;
        frames.push({ money, struck });
        const done = frames.some((f) => f.struck !== null) && struck === null;
        if (done || frames.length >= 120) resolve(frames);
        else requestAnimationFrame(step);
      };
      requestAnimationFrame(step);
    });
  }, [BALANCE, BODY]);
}

// The worker hits on its own as well, so what counts is a payment while the tap's weapon is out.
// The body swings when hit and may have moved on by the time the tap lands: a player taps again.
async function tapPays(page, tap) {
  for (let attempt = 1; ; ++attempt) {
    await recordTap(page);
    await tap(BODY);
    const frames = await page.evaluate(() => window.tapFrames);
    const first = frames.findIndex((f) => f.struck !== null);
    if (first < 0 && attempt < 3) continue;
    assert.ok(first >= 0, `${attempt} taps on the character brought out no weapon`);
    const distance = Math.min(...frames.filter((f) => f.struck !== null).map((f) => f.struck));
    assert.ok(distance < 0.6, `the weapon struck ${distance.toFixed(2)} m from the character`);
    const before = frames[Math.max(0, first - 1)].money;
    assert.notEqual(frames.at(-1).money, before, "the balance did not move while the weapon was out");
    return;
  }
}

// Money for shopping: the developer key G (with ?dev) adds plenty.
async function rich(page) {
  await page.keyboard.press("g");
  return waitFor(page, "Add to light up", (dump) => component(dump, ADD, "Button").interactable && dump);
}

async function addBuys(page, press) {
  const before = await rich(page);
  await press(ADD);
  const after = await waitFor(page, "a new worker", (dump) =>
    workers(dump).length > workers(before).length && dump);
  assert.equal(workers(after).length, workers(before).length + 1);
  assert.notEqual(text(after, `${ADD}/Price`), text(before, `${ADD}/Price`), "the price of Add stayed");
  return after;
}

const mouse = (page) => (path) => click(page, path);
const finger = (page) => (path) => touch(page, path);

test("with the mouse: a tap on the character pays, Add buys a worker", async (t) => {
  const { page, problems } = await openGame(await fresh(t), "?nosw&dev");
  await tapPays(page, mouse(page));
  await addBuys(page, mouse(page));
  assert.deepEqual(problems, []);
});

test("on a phone: a touch on the character pays, on Add buys a worker", async (t) => {
  const { page, problems } = await openGame(await fresh(t, phone), "?nosw&dev");
  assert.equal(await page.evaluate(() => devicePixelRatio), 3);
  // The canvas is drawn at the screen's own pixels, so the game is sharp.
  const { width } = await page.evaluate(() => ({ width: document.getElementById("canvas").width }));
  assert.equal(width, 390 * 3);
  await tapPays(page, finger(page));
  await addBuys(page, finger(page));
  assert.deepEqual(problems, []);
});

test("the gear folds out the toggles and the sound toggle turns sound off", async (t) => {
  const { page, problems } = await openGame(await fresh(t));
  await click(page, GEAR);
  await waitFor(page, "the toggles", (dump) => component(dump, GEAR, "SettingBtn").isShow);
  await click(page, SOUND);
  const dump = await waitFor(page, "sound off", (dump) => pref(dump, "sound") === 0 && dump);
  assert.equal(component(dump, SOUND, "Image").sprite, "setting_sound_off");
  assert.deepEqual(problems, []);
});

test("a reload brings back the balance, the workers, the weapon chosen and the toggles", async (t) => {
  const context = await fresh(t);
  const { page, problems } = await openGame(context, "?nosw&dev");
  await addBuys(page, mouse(page));
  // The developer key P puts the weapons on sale; the axe is bought, then picked.
  await page.keyboard.press("p");
  await waitFor(page, "the axe on sale", (dump) => pref(dump, AXE_KEY) === 2);
  await click(page, AXE);
  await waitFor(page, "the axe bought", (dump) => pref(dump, AXE_KEY) === 3);
  if (pref(await state(page), "Nowbuttton") !== AXE_KEY) await click(page, AXE);
  await waitFor(page, "the axe chosen", (dump) => pref(dump, "Nowbuttton") === AXE_KEY);
  await click(page, GEAR);
  await waitFor(page, "the toggles", (dump) => component(dump, GEAR, "SettingBtn").isShow);
  await click(page, SOUND);
  await waitFor(page, "sound off", (dump) => pref(dump, "sound") === 0);

  // Paused, nothing earns until the reload; then the save must be in IndexedDB.
  assert.equal(await page.evaluate(() => Module.ccall("ra_web_pause", "number", ["string"], ["test"])), 1);
  const saved = await state(page);
  assert.equal(await page.evaluate(() => window.raSaveSynced()), true);

  await page.reload();
  await gameStarted(page);
  const restored = await state(page);
  const money = (dump) => Number(pref(dump, "MainTotalMoneyExact"));
  // The game goes on at once after the reload, so a hit or two may have paid since.
  assert.ok(money(restored) >= money(saved) && money(restored) - money(saved) < 100,
    `balance ${money(saved)} saved, ${money(restored)} after the reload`);
  assert.ok(money(saved) > 1e6, "the developer money was not there to keep");
  assert.deepEqual(workers(restored), workers(saved));
  assert.equal(pref(restored, "sound"), 0);
  assert.equal(component(restored, SOUND, "Image").sprite, "setting_sound_off");
  assert.equal(pref(restored, "vibrator"), pref(saved, "vibrator"));
  assert.equal(pref(restored, AXE_KEY), 3);
  assert.equal(pref(restored, "Nowbuttton"), AXE_KEY);
  assert.deepEqual(problems, []);
});
