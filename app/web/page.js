// The page around the game's module (ragdoll-arena.js): it loads the module behind a progress bar,
// keeps the save folder in IndexedDB, pauses the game with the tab and the back button, and says
// so in words when the game cannot run.
"use strict";

(function () {
  const params = new URLSearchParams(location.search);
  const $ = (id) => document.getElementById(id);
  const canvas = $("canvas");
  const timings = (window.raTimings = { firstFrame: null });
  let started = false; // the first frame is drawn
  let failed = false;

  function showProblem(text) {
    if (failed) return;
    failed = true;
    $("loading").hidden = true;
    $("paused").hidden = true;
    $("problem-text").textContent = text;
    $("problem").hidden = false;
  }
  $("problem-reload").addEventListener("click", () => location.reload());

  // Before the first frame nothing else would tell the player; later the game's own log does.
  addEventListener("error", (event) => {
    if (!started) showProblem(`Something went wrong while starting: ${event.message || "unknown error"}.`);
  });

  // Loading: the bar counts the bytes of the code and of the data. Emscripten reports the data's
  // download only, so the page fetches the code itself, compiling it as it arrives.
  const code = { loaded: 0, total: 0 };
  const data = { loaded: 0, total: 0 };
  let starting = false;
  function showProgress() {
    const total = code.total + data.total;
    const share = total ? Math.min(1, (code.loaded + data.loaded) / total) : 0;
    $("loading-fill").style.width = `${(100 * share).toFixed(1)}%`;
    $("loading-text").textContent = starting ? "Starting…" : `Loading… ${Math.floor(100 * share)}%`;
  }
  function setStatus(text) {
    const numbers = /\((\d+)\/(\d+)\)/.exec(text);
    if (numbers) [data.loaded, data.total] = [Number(numbers[1]), Number(numbers[2])];
    // "Running..." once everything is in, then "" as the game's main starts.
    if (!text || /^Running/.test(text)) starting = true;
    showProgress();
  }
  function instantiateWasm(imports, receive) {
    fetch("ragdoll-arena.wasm", { credentials: "same-origin" })
      .then((response) => {
        if (!response.ok) throw new Error(`HTTP ${response.status}`);
        // A compressed transfer's length is not the length of what the stream gives.
        const length = response.headers.get("Content-Encoding") ? 0 : Number(response.headers.get("Content-Length"));
        code.total = length || 0;
        const counted = response.body.pipeThrough(new TransformStream({
          transform(chunk, controller) {
            if (code.total) code.loaded += chunk.byteLength;
            showProgress();
            controller.enqueue(chunk);
          },
        }));
        return WebAssembly.instantiateStreaming(
          new Response(counted, { headers: { "Content-Type": "application/wasm" } }), imports);
      })
      .then((result) => receive(result.instance, result.module))
      .catch((error) => showProblem(`The game's code did not load (${error.message}). Check the connection and try again.`));
    return {};
  }

  // The save: /save lives in IndexedDB. Syncs never overlap; one asked for while another runs
  // starts when it ends, and everyone who asked meanwhile waits for that one.
  let saveReady = false;
  let saveWarned = false;
  let running = null;
  let queued = null;
  function warnSave(error) {
    if (saveWarned) return;
    saveWarned = true;
    console.warn("Ragdoll Arena: this browser did not keep the save:", error);
  }
  function startSync() {
    running = new Promise((resolve) => {
      Module.FS.syncfs(false, (error) => {
        if (error) warnSave(error);
        resolve(!error);
      });
    }).then((stored) => {
      running = null;
      return stored;
    });
    return running;
  }
  function syncSave() {
    if (!saveReady) return Promise.resolve(false);
    if (queued) return queued;
    if (!running) return startSync();
    queued = running.then(() => {
      queued = null;
      return startSync();
    });
    return queued;
  }
  // Resolves (true when stored) once everything written to /save before the call is in IndexedDB.
  window.raSaveSynced = syncSave;

  function mountSave() {
    const fs = Module.FS;
    fs.mkdir("/save");
    fs.mount(fs.filesystems.IDBFS, {}, "/save");
    Module.addRunDependency("save");
    fs.syncfs(true, (error) => {
      if (error) warnSave(error);
      saveReady = true;
      Module.removeRunDependency("save");
    });
  }

  // Pausing: the game is paused while any reason holds, so the hidden tab and the back button's
  // overlay never resume each other's pause.
  const pausedFor = new Set();
  function pauseFor(why) {
    if (!started || pausedFor.has(why)) return;
    pausedFor.add(why);
    if (pausedFor.size === 1) Module.ccall("ra_web_pause", "number", ["string"], [why]);
  }
  function resumeFrom(why, as) {
    if (!pausedFor.delete(why) || pausedFor.size) return;
    Module.ccall("ra_web_resume", null, ["string"], [as]);
  }

  function hidden() {
    pauseFor("hidden");
    syncSave();
  }
  function visible() {
    resumeFrom("hidden", "visible");
  }
  document.addEventListener("visibilitychange", () =>
    document.visibilityState === "hidden" ? hidden() : visible());
  addEventListener("pagehide", hidden);
  addEventListener("pageshow", (event) => {
    if (event.persisted && document.visibilityState === "visible") visible();
  });

  // The back button: one entry of our own to come back to. Chrome skips entries pushed without a
  // gesture when going back, so it is pushed on the first one.
  const ours = () => Boolean(history.state && history.state.ragdollArena);
  function holdBack() {
    if (started && !ours()) history.pushState({ ragdollArena: true }, "");
  }
  addEventListener("popstate", () => {
    if (!started || failed || ours()) return;
    pauseFor("back");
    syncSave();
    $("paused").hidden = false;
    $("paused-play").focus();
  });
  $("paused-play").addEventListener("click", () => {
    $("paused").hidden = true;
    holdBack();
    resumeFrom("back", "play");
    canvas.focus();
  });

  // Browsers start sound only after a gesture; SDL keeps its context here once audio is open.
  function gesture() {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === "suspended") audio.resume();
    if ($("paused").hidden) holdBack();
  }
  for (const type of ["pointerdown", "touchstart", "keydown"])
    addEventListener(type, gesture, { capture: true, passive: true });
  addEventListener("contextmenu", (event) => event.preventDefault());
  // Safari zooms on pinch whatever the viewport says.
  document.addEventListener("gesturestart", (event) => event.preventDefault());

  function firstFrame() {
    if (started) return;
    started = true;
    timings.firstFrame = performance.now();
    $("loading").hidden = true;
    if (document.visibilityState === "hidden") hidden();
    // After the first frame, so installing does not compete with the game's own download.
    if ("serviceWorker" in navigator && !params.has("nosw"))
      navigator.serviceWorker.register("sw.js").catch((error) =>
        console.warn("Ragdoll Arena: no offline play:", error));
  }

  const Module = (window.Module = {
    canvas,
    arguments: params.has("dev") ? ["--dev"] : [],
    preRun: [mountSave],
    setStatus,
    instantiateWasm,
    onAbort: (what) => showProblem(`The game stopped: ${what || "unknown error"}.`),
    raFailed: (status) => showProblem(`The game could not start (status ${status}); the browser's console says why.`),
    raSaveWritten: () => {
      syncSave();
    },
    raFirstFrame: firstFrame,
  });

  function hasWebGL2() {
    const gl = document.createElement("canvas").getContext("webgl2");
    if (!gl) return false;
    const lose = gl.getExtension("WEBGL_lose_context");
    if (lose) lose.loseContext();
    return true;
  }
  if (!hasWebGL2()) {
    showProblem("This browser cannot draw the game: it has no WebGL 2. A current Chrome, Edge, Firefox or Safari has it.");
    return;
  }
  const script = document.createElement("script");
  script.src = "ragdoll-arena.js";
  script.onerror = () => showProblem("The game's files did not load. Check the connection and try again.");
  document.body.appendChild(script);
})();
