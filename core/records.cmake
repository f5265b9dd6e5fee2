# The records every host and tool shares: the 256-color table of a frame and
# the bytes of a snapshot file, written and read back.
add_library(vorlith_records STATIC
  ${CMAKE_CURRENT_LIST_DIR}/palette_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snapshot_record.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snapshot_reader.cpp)
target_include_directories(vorlith_records PUBLIC ${CMAKE_SOURCE_DIR})
# The reader names models by the engine's table (engine/model_table.cmake).
target_link_libraries(vorlith_records PUBLIC vorlith_gradient vorlith_model_table)
