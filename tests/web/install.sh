#!/bin/sh
# Installs the previewer tests' tools into tests/web/node_modules from the npm
# registry, at the versions in package-lock.json: playwright-core (Apache-2.0),
# which drives the system's Chromium and downloads no browser, and axe-core
# (MPL-2.0), plain JavaScript run in the page. Test-only: never part of NUBO.
set -eu
cd "$(dirname "$0")"
if node -e '
  const lock = require("./package-lock.json").packages;
  for (const name of Object.keys(require("./package.json").dependencies)) {
    const have = require("./node_modules/" + name + "/package.json").version;
    if (have !== lock["node_modules/" + name].version) process.exit(1);
  }' 2>/dev/null; then
  exit 0
fi
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
