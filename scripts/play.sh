#!/usr/bin/env bash
# Sets up the machine, builds the game and plays it from the repository root.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
cd "$here"
exec "$here/build/maront"
