#!/usr/bin/env bash
# The browser tests: the built page (make web) in Debian's headless Chromium, driven by
# playwright-core from the committed lock file (it downloads no browser).
set -euo pipefail
cd "$(dirname "$0")"
if [ ! -f node_modules/playwright-core/package.json ]; then
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error
fi
exec node --test --test-reporter=tap "$@" ./*.test.mjs
