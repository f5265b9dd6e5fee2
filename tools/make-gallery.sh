#!/usr/bin/env bash
# make-gallery.sh [BUILD_DIR]
# Renders one picture per model into docs/gallery/: model-<m>.png with the
# default gradient and the saver's default settings, model-<m>-ember.png with
# the built-in "ember" gradient (gradient/presets/ember.gradient); and
# animation.gif, five seconds of model 3 in ember. Needs vorlith-render from a
# native build (default build/native).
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

# Frame 100 of the animation path from seed 0: c as the saver shows it 1.65 s in.
for model in 0 1 2 3 4 5 6 7; do
  "$render" --model "$model" --frames 100 --png "$out/model-$model.png"
  "$render" --model "$model" --frames 100 --it 48 --gradient ember --png "$out/model-$model-ember.png"
done
# Small enough for a README: 200x150, 12 frames a second.
"$render" --model 3 --it 48 --gradient ember --size 200x150 --frames 60 --fps 12 --quiet \
  --gif "$out/animation.gif"
echo "make-gallery.sh: wrote $(ls "$out"/model-*.png | wc -l) pictures and animation.gif to $out"
