#!/usr/bin/env bash
# Sets up, builds and starts the textbook.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh run
exec build/app/textbook
