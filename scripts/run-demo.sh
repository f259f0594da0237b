#!/usr/bin/env bash
# What `make run` does after the build: shows the demo files.
set -euo pipefail
cd "$(dirname "$0")/.."
exec build/bin/qinstool info samples/*.qins samples/*.qinl
