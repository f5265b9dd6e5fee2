// 128-bit chains, for processors without the AVX2 kernels.
#include <emmintrin.h>

#include "tools/bench/peak_chains.h"

uint64_t runChains128(uint64_t rounds, const float* factors) {
  const __m128 m = _mm_set1_ps(factors[0]);
  const __m128 a = _mm_set1_ps(factors[1]);
  __m128 p0 = _mm_set1_ps(1.5f), p1 = p0, p2 = p0, p3 = p0, p4 = p0, p5 = p0, p6 = p0;
  __m128 s0 = _mm_set1_ps(2.5f), s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0;
  for (uint64_t r = 0; r < rounds; ++r) {
    p0 = _mm_mul_ps(p0, m); s0 = _mm_add_ps(s0, a);
    p1 = _mm_mul_ps(p1, m); s1 = _mm_add_ps(s1, a);
    p2 = _mm_mul_ps(p2, m); s2 = _mm_add_ps(s2, a);
    p3 = _mm_mul_ps(p3, m); s3 = _mm_add_ps(s3, a);
    p4 = _mm_mul_ps(p4, m); s4 = _mm_add_ps(s4, a);
    p5 = _mm_mul_ps(p5, m); s5 = _mm_add_ps(s5, a);
    p6 = _mm_mul_ps(p6, m); s6 = _mm_add_ps(s6, a);
    __asm__ volatile("" : "+x"(p0), "+x"(p1), "+x"(p2), "+x"(p3), "+x"(p4), "+x"(p5), "+x"(p6));
    __asm__ volatile("" : "+x"(s0), "+x"(s1), "+x"(s2), "+x"(s3), "+x"(s4), "+x"(s5), "+x"(s6));
  }
  const __m128 sum = _mm_add_ps(_mm_add_ps(_mm_add_ps(p0, p1), _mm_add_ps(p2, p3)),
                                _mm_add_ps(_mm_add_ps(p4, p5), _mm_add_ps(p6, s0)));
  volatile float sink = _mm_cvtss_f32(_mm_add_ps(sum, _mm_add_ps(_mm_add_ps(s1, s2), s3)));
  (void)sink;
  return rounds * 14;
}
