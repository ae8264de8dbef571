// Runs one emulator job in this process: node run-job.js JOB.json RESULT.json
// (file contents in both as base64). Started by jobs.js.
"use strict";
const fs = require("fs");
const emulator = require("./emulator");

(async () => {
  const job = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
  for (const name of Object.keys(job.files)) job.files[name] = Buffer.from(job.files[name], "base64");
  const result = await emulator.run(job);
  const files = {};
  for (const [name, bytes] of Object.entries(result.files))
    files[name] = bytes === null ? null : Buffer.from(bytes).toString("base64");
  const picture = (shot) => shot && { width: shot.width, height: shot.height, rgba: shot.rgba.toString("base64") };
  fs.writeFileSync(
    process.argv[3],
    JSON.stringify({
      finished: result.finished,
      ms: result.ms,
      files,
      screenshot: picture(result.screenshot),
      heldScreen: picture(result.heldScreen),
    }),
  );
  process.exit(0);
})().catch((e) => {
  console.error(e);
  process.exit(2);
});
