#!/usr/bin/env bash
# Builds everything and starts the program on the sample corpus.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -x build/app/velmora ]; then
  exec build/app/velmora "$@"
fi
# Without the window: a demo concordance of the sample corpus.
exec build/cli/velmora-cli query --format hits --left 3 --right 3 --literal "the house" resources/sample/tagged
