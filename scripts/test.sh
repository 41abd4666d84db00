#!/usr/bin/env bash
# Installs the dependencies, builds and runs the whole test suite.
# Tests run inside their own D-Bus session so the keychain test can start its own gnome-keyring-daemon.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen TZ=UTC LC_ALL=C.UTF-8
exec dbus-run-session -- ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
