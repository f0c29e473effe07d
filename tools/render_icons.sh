#!/usr/bin/env bash
# Renders packaging/icons/velmora.svg into the committed PNGs of the hicolor
# sizes (packaging/icons/NxN/velmora.png). Run it after changing the SVG;
# it needs rsvg-convert (Debian package librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../packaging/icons"
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "${size}x${size}"
  rsvg-convert --width "$size" --height "$size" velmora.svg -o "${size}x${size}/velmora.png"
done
