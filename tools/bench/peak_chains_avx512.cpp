// 512-bit chains; compiled with -mavx512f -mno-fma and run only where the
// AVX-512 kernels run.
#include <immintrin.h>

#include "tools/bench/peak_chains.h"

uint64_t runChains512(uint64_t rounds, const float* factors) {
  const __m512 m = _mm512_set1_ps(factors[0]);  // 1.0: the products stay put
  const __m512 a = _mm512_set1_ps(factors[1]);  // 0.0: so do the sums
  __m512 p0 = _mm512_set1_ps(1.5f), p1 = p0, p2 = p0, p3 = p0, p4 = p0, p5 = p0, p6 = p0;
  __m512 s0 = _mm512_set1_ps(2.5f), s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0;
  for (uint64_t r = 0; r < rounds; ++r) {
    p0 = _mm512_mul_ps(p0, m); s0 = _mm512_add_ps(s0, a);
    p1 = _mm512_mul_ps(p1, m); s1 = _mm512_add_ps(s1, a);
    p2 = _mm512_mul_ps(p2, m); s2 = _mm512_add_ps(s2, a);
    p3 = _mm512_mul_ps(p3, m); s3 = _mm512_add_ps(s3, a);
    p4 = _mm512_mul_ps(p4, m); s4 = _mm512_add_ps(s4, a);
    p5 = _mm512_mul_ps(p5, m); s5 = _mm512_add_ps(s5, a);
    p6 = _mm512_mul_ps(p6, m); s6 = _mm512_add_ps(s6, a);
    // Keeps the loop from being cut short: the compiler must produce every value.
    __asm__ volatile("" : "+v"(p0), "+v"(p1), "+v"(p2), "+v"(p3), "+v"(p4), "+v"(p5), "+v"(p6));
    __asm__ volatile("" : "+v"(s0), "+v"(s1), "+v"(s2), "+v"(s3), "+v"(s4), "+v"(s5), "+v"(s6));
  }
  const __m512 sum = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(p0, p1), _mm512_add_ps(p2, p3)),
                                   _mm512_add_ps(_mm512_add_ps(p4, p5), _mm512_add_ps(p6, s0)));
  const __m512 rest = _mm512_add_ps(_mm512_add_ps(_mm512_add_ps(s1, s2), s3), _mm512_add_ps(_mm512_add_ps(s4, s5), s6));
  volatile float sink = _mm512_cvtss_f32(_mm512_add_ps(sum, rest));
  (void)sink;
  return rounds * 14;
}
