# Platform-free parts of the saver program: the 256-color table of both modes
# and the bytes of a snapshot file. Built for Windows with the program and
# natively with the picture tool, each with its tests.
if(NOT TARGET vorlith_host_records)
  add_library(vorlith_host_records STATIC
    ${CMAKE_CURRENT_LIST_DIR}/palette_table.cpp
    ${CMAKE_CURRENT_LIST_DIR}/snapshot_record.cpp)
  target_include_directories(vorlith_host_records PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(vorlith_host_records PUBLIC vorlith_gradient)

  add_executable(host_records_test
    ${CMAKE_CURRENT_LIST_DIR}/tests/palette_table_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/snapshot_record_test.cpp)
  target_link_libraries(host_records_test PRIVATE vorlith_host_records vorlith_engine GTest::gtest_main)
  add_test(NAME host_records COMMAND host_records_test)
endif()
