# Single-precision lane kernels: the plain form, one translation unit per
# vector instruction set (x86, or WebAssembly SIMD under Emscripten), and the
# dispatcher that picks one at run time. Only the vector units get their
# instruction-set flags; FMA stays off so every product is rounded on its own.
add_library(vorlith_lanes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/lane_kernels_portable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lane_dispatch.cpp
)
# Emscripten names its processor x86: its build has the WebAssembly form below.
if(NOT EMSCRIPTEN AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(i[3-6]86|x86_64|AMD64|amd64|x86)$")
  set(vorlith_sse2_unit ${CMAKE_CURRENT_LIST_DIR}/lane_kernels_sse2.cpp)
  set(vorlith_avx2_unit ${CMAKE_CURRENT_LIST_DIR}/lane_kernels_avx2.cpp)
  target_sources(vorlith_lanes PRIVATE ${vorlith_sse2_unit} ${vorlith_avx2_unit})
  target_compile_definitions(vorlith_lanes PRIVATE VORLITH_VECTOR_LANES)
  set(vorlith_sse2_flags -msse2)
  set(vorlith_avx2_flags -mavx2 -mpopcnt -mno-fma)
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    # 32-bit Windows keeps the stack only 4-byte aligned; vector spills need more.
    # (x64 Windows aligns it to 16 bytes, and GCC cannot realign it further there.)
    list(APPEND vorlith_sse2_flags -mstackrealign)
    list(APPEND vorlith_avx2_flags -mstackrealign)
  endif()
  set_source_files_properties(${vorlith_sse2_unit} PROPERTIES COMPILE_OPTIONS "${vorlith_sse2_flags}")
  set_source_files_properties(${vorlith_avx2_unit} PROPERTIES COMPILE_OPTIONS "${vorlith_avx2_flags}")
  # AVX-512 on 64-bit builds only: the 32-bit Windows build keeps SSE2 and AVX2.
  # VORLITH_AVX512_LANES tells the dispatcher that the unit's table exists.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(vorlith_avx512_unit ${CMAKE_CURRENT_LIST_DIR}/lane_kernels_avx512.cpp)
    target_sources(vorlith_lanes PRIVATE ${vorlith_avx512_unit})
    target_compile_definitions(vorlith_lanes PRIVATE VORLITH_AVX512_LANES)
    set(vorlith_avx512_flags -mavx512f -mavx512dq -mavx512vl -mavx512bw -mpopcnt)
    # Clang counts FMA as part of AVX-512F: -mno-fma would switch AVX-512 off
    # again. -ffp-contract=off keeps every product rounded on its own there.
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      list(APPEND vorlith_avx512_flags -mno-fma)
    endif()
    set_source_files_properties(${vorlith_avx512_unit} PROPERTIES COMPILE_OPTIONS "${vorlith_avx512_flags}")
  endif()
endif()
if(EMSCRIPTEN)
  # One module holds the SIMD unit: the browser validates the whole module, so
  # a page that loads it runs the form. VORLITH_WASM_SIMD_LANES tells the
  # dispatcher that the unit's table exists.
  set(vorlith_wasm_simd_unit ${CMAKE_CURRENT_LIST_DIR}/lane_kernels_wasm_simd.cpp)
  target_sources(vorlith_lanes PRIVATE ${vorlith_wasm_simd_unit})
  target_compile_definitions(vorlith_lanes PRIVATE VORLITH_WASM_SIMD_LANES)
  set_source_files_properties(${vorlith_wasm_simd_unit} PROPERTIES COMPILE_OPTIONS "-msimd128")
endif()
