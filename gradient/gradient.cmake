# The gradient record, color blending and color tables, and the record as read
# from a file: no platform calls.
add_library(vorlith_gradient STATIC
  ${CMAKE_CURRENT_LIST_DIR}/gradient.cpp
  ${CMAKE_CURRENT_LIST_DIR}/color_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/gradient_file.cpp)
target_include_directories(vorlith_gradient PUBLIC ${CMAKE_SOURCE_DIR})
