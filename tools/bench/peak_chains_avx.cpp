// 256-bit chains; compiled with -mavx2 -mno-fma and run only where the AVX2
// kernels run.
#include <immintrin.h>

#include "tools/bench/peak_chains.h"

uint64_t runChains256(uint64_t rounds, const float* factors) {
  const __m256 m = _mm256_set1_ps(factors[0]);  // 1.0: the products stay put
  const __m256 a = _mm256_set1_ps(factors[1]);  // 0.0: so do the sums
  __m256 p0 = _mm256_set1_ps(1.5f), p1 = p0, p2 = p0, p3 = p0, p4 = p0, p5 = p0, p6 = p0;
  __m256 s0 = _mm256_set1_ps(2.5f), s1 = s0, s2 = s0, s3 = s0, s4 = s0, s5 = s0, s6 = s0;
  for (uint64_t r = 0; r < rounds; ++r) {
    p0 = _mm256_mul_ps(p0, m); s0 = _mm256_add_ps(s0, a);
    p1 = _mm256_mul_ps(p1, m); s1 = _mm256_add_ps(s1, a);
    p2 = _mm256_mul_ps(p2, m); s2 = _mm256_add_ps(s2, a);
    p3 = _mm256_mul_ps(p3, m); s3 = _mm256_add_ps(s3, a);
    p4 = _mm256_mul_ps(p4, m); s4 = _mm256_add_ps(s4, a);
    p5 = _mm256_mul_ps(p5, m); s5 = _mm256_add_ps(s5, a);
    p6 = _mm256_mul_ps(p6, m); s6 = _mm256_add_ps(s6, a);
    // Keeps the loop from being cut short: the compiler must produce every value.
    __asm__ volatile("" : "+x"(p0), "+x"(p1), "+x"(p2), "+x"(p3), "+x"(p4), "+x"(p5), "+x"(p6));
    __asm__ volatile("" : "+x"(s0), "+x"(s1), "+x"(s2), "+x"(s3), "+x"(s4), "+x"(s5), "+x"(s6));
  }
  const __m256 sum = _mm256_add_ps(_mm256_add_ps(_mm256_add_ps(p0, p1), _mm256_add_ps(p2, p3)),
                                   _mm256_add_ps(_mm256_add_ps(p4, p5), _mm256_add_ps(p6, s0)));
  volatile float sink = _mm256_cvtss_f32(_mm256_add_ps(sum, _mm256_add_ps(_mm256_add_ps(s1, s2), s3)));
  (void)sink;
  return rounds * 14;
}
