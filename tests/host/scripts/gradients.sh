# The gradient records the end-to-end cases use, written into $GRADIENTS. Sourced.
GRADIENTS=$VORLITH_CASES/gradients

# f32 bit pattern of k / 256, k = 0..256.
f32_of_256ths() {
  local k=$1 e=0
  (( k == 0 )) && { echo 0; return; }
  while (( (k >> (e + 1)) > 0 )); do e=$((e + 1)); done
  echo $(( ((127 + e - 8) << 23) | ((k - (1 << e)) << (23 - e)) ))
}

make_gradients() {
  mkdir -p "$GRADIENTS"
  # What the store gives when it holds no cols1.
  write_gradient "$GRADIENTS/default" 0 0x000000 0xFFFFFF
  # Sinusoidal, start and end neither black nor white, three stops.
  write_gradient "$GRADIENTS/warm" 1 0x203040 0xC0A060 \
    0xFF0000 0x3E800000 0x00FF00 0x3F000000 0x0000FF 0x3F400000
  # Linear, no stops.
  write_gradient "$GRADIENTS/cool" 0 0x102030 0x80C0F0
  # The full record: 256 stops at k/256.
  local stops=() k
  for k in $(seq 0 255); do
    stops+=($(( ((k * 37 & 255) << 16) | ((255 - k) << 8) | (k * 91 & 255) )) "$(f32_of_256ths "$k")")
  done
  write_gradient "$GRADIENTS/many_stops" 0 0x400000 0x00FFFF "${stops[@]}"
}
