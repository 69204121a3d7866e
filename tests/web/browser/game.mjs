// Reading the running game through its state dump, and finding where its objects are on the page.
import { until } from "./harness.mjs";

export function state(page) {
  return page.evaluate(() => JSON.parse(Module.ccall("ra_web_state", "string", [], [])));
}

export function find(dump, path) {
  const object = dump.objects.find((o) => o.path === path);
  if (!object) throw new Error(`no object ${path} in the dump`);
  return object;
}

export function component(dump, path, type) {
  const found = find(dump, path).components.find((c) => c.type === type);
  if (!found) throw new Error(`${path} has no ${type}`);
  return found;
}

export const text = (dump, path) => component(dump, path, "Text").text;

export function pref(dump, key) {
  const entry = dump.prefs.find((p) => p.key === key);
  return entry ? entry.value : undefined;
}

// The workers standing in the slots, by slot.
export function workers(dump) {
  return dump.objects
    .filter((o) => o.active && /^Slots\/(CloseRing|RemoteRing)\/\w+\/AI\w+$/.test(o.path))
    .map((o) => o.path);
}

// Reads the dump until `check` finds in it something truthy, and returns that.
export function waitFor(page, what, check) {
  return until(what, async () => check(await state(page)));
}

// Where an object is in the page's CSS pixels: the game says where in its canvas (an interface
// element's centre, or a world object as the main camera sees it), asked at the moment of the tap,
// since the body swings when hit.
function locate(path) {
  const point = JSON.parse(Module.ccall("ra_web_canvas_point", "string", ["string"], [path]));
  if (!point) throw new Error(`${path} is not on the screen`);
  const canvas = document.getElementById("canvas");
  const bounds = canvas.getBoundingClientRect();
  return {
    x: bounds.left + (point[0] * bounds.width) / canvas.width,
    y: bounds.top + (point[1] * bounds.height) / canvas.height,
  };
}

const pagePoint = (page, path) => page.evaluate(locate, path);

export async function click(page, path) {
  const { x, y } = await pagePoint(page, path);
  await page.mouse.click(x, y);
}

export async function touch(page, path) {
  const { x, y } = await pagePoint(page, path);
  await page.touchscreen.tap(x, y);
}
