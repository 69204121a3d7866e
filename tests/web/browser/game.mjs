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

// Where an object is in the page's CSS pixels: an interface element's centre, or a world object as
// the main camera sees it. Worked out in the page from a fresh dump, so the point is not stale by
// the time the tap lands (the body swings when hit), and self-contained for that.
function locate({ path, euler }) {
  const dump = JSON.parse(Module.ccall("ra_web_state", "string", [], []));
  const find = (p) => dump.objects.find((o) => o.path === p);
  const part = (p, type) => find(p).components.find((c) => c.type === type);
  // Unity's convention, as the engine's: left-handed, y up; Euler angles applied z, then x, then y.
  const rotate = ([x, y, z]) => {
    const [ax, ay, az] = euler.map((a) => (a * Math.PI) / 180);
    [x, y] = [x * Math.cos(az) - y * Math.sin(az), x * Math.sin(az) + y * Math.cos(az)];
    [y, z] = [y * Math.cos(ax) - z * Math.sin(ax), y * Math.sin(ax) + z * Math.cos(ax)];
    [x, z] = [x * Math.cos(ay) + z * Math.sin(ay), -x * Math.sin(ay) + z * Math.cos(ay)];
    return [x, y, z];
  };
  const dot = (a, b) => a[0] * b[0] + a[1] * b[1] + a[2] * b[2];

  // The game's screen, in its pixels from the bottom left: the interface's root canvas covers it.
  const screen = find("UI").position.slice(0, 2).map((half) => 2 * half);
  const object = find(path);
  if (!object) throw new Error(`no object ${path} in the dump`);
  const rect = object.components.find((c) => c.type === "RectTransform");
  let point;
  if (rect) {
    const scale = screen[0] / part("UI", "RectTransform").sizeDelta[0];
    point = [0, 1].map((i) => object.position[i] + (0.5 - rect.pivot[i]) * rect.sizeDelta[i] * scale);
  } else {
    const camera = find("Main Camera");
    const half = Math.tan((part("Main Camera", "Camera").fieldOfView * Math.PI) / 360);
    const offset = [0, 1, 2].map((i) => object.position[i] - camera.position[i]);
    const depth = dot(offset, rotate([0, 0, 1]));
    const across = dot(offset, rotate([1, 0, 0])) / (depth * half * (screen[0] / screen[1]));
    const up = dot(offset, rotate([0, 1, 0])) / (depth * half);
    point = [((across + 1) / 2) * screen[0], ((up + 1) / 2) * screen[1]];
  }

  // The game letterboxes its 9:16 screen in the middle of the canvas.
  const canvas = document.getElementById("canvas");
  const bounds = canvas.getBoundingClientRect();
  const [w, h] = [canvas.width, canvas.height];
  const [boxW, boxH] = w * 16 > h * 9 ? [Math.floor((h * 9) / 16), h] : [w, Math.floor((w * 16) / 9)];
  const [x0, y0] = [Math.floor((w - boxW) / 2), Math.floor((h - boxH) / 2)];
  return {
    x: bounds.left + ((x0 + point[0]) * bounds.width) / w,
    y: bounds.top + ((h - y0 - point[1]) * bounds.height) / h,
  };
}

// The main camera's turn is not in the dump; the scene file has it, and the game never turns it.
const scene = JSON.parse(readFileSync(fileURLToPath(new URL("../../../assets/scenes/Main.json", import.meta.url))));
const euler = scene.objects.find((o) => o.name === "Main Camera").rotation;

const pagePoint = (page, path) => page.evaluate(locate, { path, euler });

export async function click(page, path) {
  const { x, y } = await pagePoint(page, path);
  await page.mouse.click(x, y);
}

export async function touch(page, path) {
  const { x, y } = await pagePoint(page, path);
  await page.touchscreen.tap(x, y);
}
