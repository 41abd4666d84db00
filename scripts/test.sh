#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite.
# A test that needs D-Bus starts a private bus of its own (tests/Support/PrivateSessionBus.h);
# with CI=true, a test that would skip for lack of a tool installed here fails instead.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen TZ=UTC LC_ALL=C.UTF-8
exec ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
