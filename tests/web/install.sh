#!/bin/sh
# Installs the previewer tests' tool into tests/web/node_modules from the npm
# registry, at the version in package-lock.json: playwright-core (Apache-2.0),
# which drives the system's Chromium and downloads no browser. Test-only:
# never part of NUBO.
set -eu
cd "$(dirname "$0")"
if [ -f node_modules/playwright-core/package.json ] &&
  [ "$(node -p 'require("./node_modules/playwright-core/package.json").version')" = \
    "$(node -p 'require("./package-lock.json").packages["node_modules/playwright-core"].version')" ]; then
  exit 0
fi
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
