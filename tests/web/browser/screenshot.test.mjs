// docs/screenshot-web.png: a minute of play in the page, taken only when RA_WEB_SCREENSHOT=1 asks
// for it, so an ordinary test run leaves docs/ alone.
import { test } from "node:test";
import assert from "node:assert/strict";
import { fileURLToPath } from "node:url";
import { launch, openGame, patience, portrait } from "./harness.mjs";
import { click, component, state } from "./game.mjs";

const picture = fileURLToPath(new URL("../../../docs/screenshot-web.png", import.meta.url));
const BUTTONS = ["UI/UpgradePanel/Merge", "UI/UpgradePanel/Add", "UI/UpgradePanel/Earning"];

test("a minute of play, pictured", { skip: process.env.RA_WEB_SCREENSHOT !== "1" && "RA_WEB_SCREENSHOT=1 takes it" },
  async () => {
    const browser = await launch();
    try {
      const { page, problems } = await openGame(await browser.newContext(portrait));
      // A player who buys whatever lights up and otherwise taps the character, about once a second.
      const end = Date.now() + 4 * patience;
      for (let dump = await state(page); dump.time < 60; dump = await state(page)) {
        assert.ok(Date.now() < end, `only ${dump.time.toFixed(1)} s of game time so far`);
        const lit = BUTTONS.find((path) => component(dump, path, "Button").interactable);
        await click(page, lit ?? "Character/Hips");
        await page.waitForTimeout(800);
      }
      await page.screenshot({ path: picture });
      assert.deepEqual(problems, []);
    } finally {
      await browser.close();
    }
  });
