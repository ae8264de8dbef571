// One run of MS-DOS in the PC-98 emulator (DOSBox-X from the npm package
// "emulators", in WebAssembly), headless, from Node.js 26.
//
// Runs in a process of its own (see run-job.js): the emulator takes the date
// from the process's JS clock, which is shifted for the run.
"use strict";
const path = require("path");

// Shifts the JS clock so that "now" is `when` (an ISO date and time).
function setClock(when) {
  const RealDate = Date;
  const offset = RealDate.parse(when) - RealDate.now();
  global.Date = class extends RealDate {
    constructor(...args) {
      if (args.length === 0) super(RealDate.now() + offset);
      else super(...args);
    }
    static now() {
      return RealDate.now() + offset;
    }
  };
}

function loadEmulators() {
  global.ImageData = class {
    constructor(data, width, height) {
      this.data = data;
      this.width = width;
      this.height = height;
    }
  };
  require("emulators"); // sets global.emulators
  const emulators = global.emulators;
  emulators.pathPrefix = path.dirname(require.resolve("emulators")) + "/";
  return emulators;
}

const endMarker = "==NUBO-RUN-END==";

// job: { files: {NAME: Uint8Array}, commands: [autoexec lines], date,
//        holdKey (a key held from the start), pressKeys (a key pressed again
//        and again until the run ends), shotOn (console text that triggers
//        heldScreen, and the key presses), readBack: [names],
//        cpu (the emulated processor, e.g. 286), screenshot (at the end):
//        bool, timeoutMs, debug (print the
//        console lines) }
// Result: { finished, ms, files: {NAME: Uint8Array|null}, screenshot, heldScreen }
async function run(job) {
  if (job.date) setClock(job.date);
  const emulators = loadEmulators();
  const conf =
    `[dosbox]\nmachine=pc98\n[cpu]\ncycles=max\n${job.cpu ? `cputype=${job.cpu}\ncore=normal\n` : ""}[mixer]\nnosound=true\n` +
    `[autoexec]\nmount c .\nc:\n${job.commands.join("\n")}\necho ${endMarker}\n`;
  const inputs = Object.entries(job.files).map(([name, bytes]) => ({ path: name, contents: new Uint8Array(bytes) }));
  const start = Date.now();
  const ci = await emulators.dosboxXJspiDirect.call(emulators, [{ dosboxConf: conf, jsdosConf: { version: "8" } }, ...inputs]);
  let finished = false;
  let timer = null;
  const ended = new Promise((resolve) => {
    const timeout = setTimeout(resolve, job.timeoutMs || 60000);
    // The console's lines come as events; the command line that echoes the
    // marker holds "echo", the marker's own line does not.
    ci.events().onStdout((text) => {
      if (job.debug) console.log("console:", JSON.stringify(text));
      if (!finished && text.includes(endMarker) && !/echo/i.test(text)) {
        finished = true;
        clearTimeout(timeout);
        setTimeout(resolve, 50);
      }
    });
  });
  if (job.holdKey) ci.sendKeyEvent(job.holdKey, true); // held from the boot on
  const startPressing = () => {
    timer = setInterval(() => {
      ci.sendKeyEvent(job.pressKeys, true);
      setTimeout(() => ci.sendKeyEvent(job.pressKeys, false), 40);
    }, 400);
  };
  // With shotOn, the keys wait until a console line holds that text; the
  // screen is taken then, while the program waits for its key.
  let heldScreen = null;
  if (job.shotOn) {
    let seen = false;
    ci.events().onStdout((text) => {
      if (seen || !text.includes(job.shotOn)) return;
      seen = true;
      setTimeout(async () => {
        heldScreen = await ci.screenshot();
        if (job.pressKeys) startPressing();
      }, 300);
    });
  } else if (job.pressKeys) {
    startPressing();
  }
  await ended;
  if (timer) clearInterval(timer);
  const files = {};
  for (const name of job.readBack || []) {
    try {
      files[name] = new Uint8Array(await ci.fsReadFile(name));
    } catch (e) {
      files[name] = null;
    }
  }
  let screenshot = null;
  const picture = (shot) => shot && { width: shot.width, height: shot.height, rgba: Buffer.from(shot.data.buffer) };
  if (job.screenshot) {
    screenshot = await ci.screenshot();
  }
  await ci.exit();
  return { finished, ms: Date.now() - start, files, screenshot: picture(screenshot), heldScreen: picture(heldScreen) };
}

module.exports = { run };
