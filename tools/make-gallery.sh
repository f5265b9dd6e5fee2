#!/usr/bin/env bash
# make-gallery.sh [BUILD_DIR]
# Renders one picture per model into docs/gallery/: model-<m>.png with the
# default gradient and the saver's default settings, model-<m>-ember.png with
# the colored "ember" gradient below; and animation.gif, five seconds of
# model 3 in ember. Needs vorlith-render from a native build
# (default build/native).
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/native}
render=$build/tools/render/vorlith-render
if [[ ! -x $render ]]; then
  echo "make-gallery.sh: $render not found; build the native preset first" >&2
  exit 2
fi
out=$root/docs/gallery
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The "ember" gradient record (2060 bytes, little-endian): stop count, interpolation
# (1: sinusoidal), start color, end color (0x00RRGGBB), then 256 stops of {color,
# f32 position}; the unused stops are zero.
ember_hex=(
  0500 0100  10000000  100818 00
  a01030 00  0000003e   # 0.125  violet
  6020e0 00  0000c03e   # 0.375  crimson
  20a0ff 00  0000203f   # 0.625  orange
  a0f0ff 00  0000603f   # 0.875  pale yellow
  ffffff 00  0000703f   # 0.9375 white
)
gradient=$work/ember.gradient
printf '%s' "${ember_hex[@]}" | xxd -r -p >"$gradient"
head -c $((251 * 8)) /dev/zero >>"$gradient"
if [[ $(stat -c %s "$gradient") -ne 2060 ]]; then
  echo "make-gallery.sh: the gradient record is not 2060 bytes" >&2
  exit 1
fi

# Frame 100 of the animation path from seed 0: c as the saver shows it 1.65 s in.
for model in 0 1 2 3 4 5 6 7; do
  "$render" --model "$model" --frames 100 --png "$out/model-$model.png"
  "$render" --model "$model" --frames 100 --it 48 --gradient "$gradient" --png "$out/model-$model-ember.png"
done
# Small enough for a README: 200x150, 12 frames a second.
"$render" --model 3 --it 48 --gradient "$gradient" --size 200x150 --frames 60 --fps 12 --quiet \
  --gif "$out/animation.gif"
echo "make-gallery.sh: wrote $(ls "$out"/model-*.png | wc -l) pictures and animation.gif to $out"
