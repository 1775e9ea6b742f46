#!/usr/bin/env bash
# Builds the engine (Irrlicht 1.8.5 from Debian's source package) as a static library with
# eight texture layers per material, into a cache folder outside the work tree keyed by the
# package version and this patch. With --print-dir only prints that folder.
set -euo pipefail

version="1.8.5+ds2-1"
patch_key="tex8-v1"
cache_root="${XDG_CACHE_HOME:-$HOME/.cache}/maront2011"
dir="$cache_root/irrlicht-${version}-${patch_key}"

if [ "${1:-}" = "--print-dir" ]; then echo "$dir/irr"; exit 0; fi
if [ -f "$dir/irr/lib/Linux/libIrrlicht.a" ] && [ -f "$dir/.done" ]; then exit 0; fi

SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi

rm -rf "$dir"
mkdir -p "$dir/apt/parts" "$dir/apt/lists/partial" "$dir/src"
touch "$dir/apt/src.list"

# Source entries derived from the machine's own binary entries.
shopt -s nullglob
for f in /etc/apt/sources.list.d/*.sources; do
  sed -E 's/^Types:.*/Types: deb-src/' "$f" > "$dir/apt/parts/$(basename "$f")"
done
if [ -f /etc/apt/sources.list ]; then
  grep -E '^deb ' /etc/apt/sources.list | sed -E 's/^deb /deb-src /' > "$dir/apt/src.list" || true
fi
opts=(-o "Dir::Etc::SourceParts=$dir/apt/parts" -o "Dir::Etc::SourceList=$dir/apt/src.list"
      -o "Dir::State::Lists=$dir/apt/lists")

echo "engine: fetching the source package"
$SUDO apt-get "${opts[@]}" update -qq
(cd "$dir/src" && apt-get "${opts[@]}" source --download-only -qq "irrlicht=$version")
(cd "$dir" && dpkg-source -x src/irrlicht_*.dsc irr >/dev/null)

cfg="$dir/irr/include/IrrCompileConfig.h"
sed -i -E 's/^(#define _IRR_MATERIAL_MAX_TEXTURES_) 4/\1 8/' "$cfg"
grep -q '_IRR_MATERIAL_MAX_TEXTURES_ 8' "$cfg" || { echo "engine: could not set 8 texture layers" >&2; exit 1; }

echo "engine: building the static library"
mkdir -p "$dir/irr/lib/Linux"
make -s -C "$dir/irr/source/Irrlicht" staticlib NDEBUG=1 -j"$(nproc)" >"$dir/build.log" 2>&1 \
  || { tail -30 "$dir/build.log" >&2; exit 1; }
touch "$dir/.done"
echo "engine: ready in $dir/irr"
