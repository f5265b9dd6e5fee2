# Single-precision lane kernels: the plain form, and the dispatcher.
add_library(vorlith_lanes STATIC
  ${CMAKE_CURRENT_LIST_DIR}/lane_kernels_portable.cpp
  ${CMAKE_CURRENT_LIST_DIR}/lane_dispatch.cpp
)
