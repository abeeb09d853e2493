#!/usr/bin/env bash
# Renders data/icons/ferrovan.svg into the PNG sizes of the icon theme.
# The PNGs are committed; run this after changing the drawing
# (needs rsvg-convert from librsvg2-bin).
set -euo pipefail
cd "$(dirname "$0")/../data/icons"
for size in 16 22 24 32 48 64 128 256; do
  mkdir -p "$size"
  rsvg-convert -w "$size" -h "$size" ferrovan.svg -o "$size/ferrovan.png"
done
