#pragma once
// The processor's peak rate of vector multiplies and adds: independent chains,
// half of them multiplies and half adds, so neither latency nor one kind of
// unit limits them. One translation unit per instruction set.
#include <cstdint>

// Runs `rounds` rounds of the chains and gives the vector operations done.
// The factors come from memory so the compiler cannot fold them.
uint64_t runChains256(uint64_t rounds, const float* factors);  // 8-lane AVX vectors
uint64_t runChains128(uint64_t rounds, const float* factors);  // 4-lane SSE vectors
uint64_t runChains512(uint64_t rounds, const float* factors);  // 16-lane AVX-512 vectors, x86-64 only
