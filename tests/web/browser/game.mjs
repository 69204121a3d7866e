// Reading the running game through its state dump, and finding where its objects are on the page.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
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

// The main camera's turn is not in the dump; the scene file has it, and the game never turns it.
const scene = JSON.parse(readFileSync(fileURLToPath(new URL("../../../assets/scenes/Main.json", import.meta.url))));
const cameraEuler = scene.objects.find((o) => o.name === "Main Camera").rotation;

// Unity's convention, as the engine's: left-handed, y up; Euler angles applied z, then x, then y.
function rotate([x, y, z], [ax, ay, az]) {
  const r = Math.PI / 180;
  const [cx, sx, cy, sy, cz, sz] = [Math.cos(ax * r), Math.sin(ax * r), Math.cos(ay * r), Math.sin(ay * r),
    Math.cos(az * r), Math.sin(az * r)];
  [x, y] = [x * cz - y * sz, x * sz + y * cz];
  [y, z] = [y * cx - z * sx, y * sx + z * cx];
  [x, z] = [x * cy + z * sy, -x * sy + z * cy];
  return [x, y, z];
}
const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];

// Where an object is on the game's screen, in its pixels from the bottom left: an interface
// element's centre, or a world object as the main camera sees it.
function screenPoint(dump, path) {
  const ui = find(dump, "UI");
  const screen = [2 * ui.position[0], 2 * ui.position[1]];
  const object = find(dump, path);
  const rect = object.components.find((c) => c.type === "RectTransform");
  if (rect) {
    const scale = screen[0] / component(dump, "UI", "RectTransform").sizeDelta[0];
    return [0, 1].map((i) => object.position[i] + (0.5 - rect.pivot[i]) * rect.sizeDelta[i] * scale);
  }
  const camera = find(dump, "Main Camera");
  const lens = component(dump, "Main Camera", "Camera");
  const offset = [0, 1, 2].map((i) => object.position[i] - camera.position[i]);
  const depth = dot(offset, rotate([0, 0, 1], cameraEuler));
  const half = Math.tan((lens.fieldOfView * Math.PI) / 360);
  const across = dot(offset, rotate([1, 0, 0], cameraEuler)) / (depth * half * (screen[0] / screen[1]));
  const up = dot(offset, rotate([0, 1, 0], cameraEuler)) / (depth * half);
  return [((across + 1) / 2) * screen[0], ((up + 1) / 2) * screen[1]];
}

// The same point in the page's CSS pixels: the game letterboxes itself to 9:16 in the canvas.
export async function pagePoint(page, path) {
  const dump = await state(page);
  const [sx, sy] = screenPoint(dump, path);
  return page.evaluate(([sx, sy]) => {
    const canvas = document.getElementById("canvas");
    const bounds = canvas.getBoundingClientRect();
    const [w, h] = [canvas.width, canvas.height];
    const boxW = w * 16 > h * 9 ? Math.floor((h * 9) / 16) : w;
    const boxH = w * 16 > h * 9 ? h : Math.floor((w * 16) / 9);
    const [x0, y0] = [Math.floor((w - boxW) / 2), Math.floor((h - boxH) / 2)];
    return {
      x: bounds.left + ((x0 + sx) * bounds.width) / w,
      y: bounds.top + ((h - y0 - sy) * bounds.height) / h,
    };
  }, [sx, sy]);
}

export async function click(page, path) {
  const { x, y } = await pagePoint(page, path);
  await page.mouse.click(x, y);
}

export async function touch(page, path) {
  const { x, y } = await pagePoint(page, path);
  await page.touchscreen.tap(x, y);
}
