// Emulator jobs, each in a Node.js process of its own (the emulator's date is
// the process's clock), a few at a time.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const { execFile } = require("child_process");

const node = process.execPath;

function runJob(job) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "nubo-pc98-"));
  const jobFile = path.join(folder, "job.json");
  const resultFile = path.join(folder, "result.json");
  const files = {};
  for (const [name, bytes] of Object.entries(job.files)) files[name] = Buffer.from(bytes).toString("base64");
  fs.writeFileSync(jobFile, JSON.stringify({ ...job, files }));
  return new Promise((resolve, reject) => {
    execFile(node, [path.join(__dirname, "run-job.js"), jobFile, resultFile], { maxBuffer: 1 << 26 }, (error, stdout, stderr) => {
      try {
        if (error) throw new Error(`emulator job failed: ${error.message}\n${stderr}`);
        const result = JSON.parse(fs.readFileSync(resultFile, "utf8"));
        for (const name of Object.keys(result.files))
          if (result.files[name] !== null) result.files[name] = Buffer.from(result.files[name], "base64");
        for (const shot of [result.screenshot, result.heldScreen]) if (shot) shot.rgba = Buffer.from(shot.rgba, "base64");
        resolve(result);
      } catch (e) {
        reject(e);
      } finally {
        fs.rmSync(folder, { recursive: true, force: true });
      }
    });
  });
}

// Runs every job, at most `parallel` at once; results in the jobs' order.
async function runAll(jobs, parallel = Math.max(1, Math.min(8, os.availableParallelism()))) {
  const results = new Array(jobs.length);
  let next = 0;
  async function worker() {
    while (next < jobs.length) {
      const i = next++;
      results[i] = await runJob(jobs[i]).catch((e) => ({ error: e }));
    }
  }
  await Promise.all(Array.from({ length: parallel }, worker));
  return results;
}

module.exports = { runJob, runAll };
