# The test programs that run inside the saver's kind of process: the stand-in
# password verifier it loads, and the preview probe that runs its preview in
# process. Included by tests/host for the 32-bit tests and by the x64 saver's
# own build (VORLITH_SAVER_TEST_PROGRAMS), whose compiler makes 64-bit ones.
set(vorlith_in_process_dir ${CMAKE_BINARY_DIR}/tests/host)

# PASSWORD.CPL: the name the saver loads. Its export keeps its plain name (no
# @4 of the 32-bit stdcall decoration).
add_library(vorlith-test-password SHARED ${CMAKE_CURRENT_LIST_DIR}/password/password_cpl.c)
set_target_properties(vorlith-test-password PROPERTIES PREFIX "" OUTPUT_NAME PASSWORD SUFFIX ".CPL"
  RUNTIME_OUTPUT_DIRECTORY ${vorlith_in_process_dir})
target_link_options(vorlith-test-password PRIVATE -Wl,--kill-at)
target_link_libraries(vorlith-test-password PRIVATE user32 advapi32)

if(TARGET vorlith_host)
  add_executable(vorlith-preview-probe
    ${CMAKE_CURRENT_LIST_DIR}/probe/preview_probe.cpp
    ${CMAKE_CURRENT_LIST_DIR}/driver/files.cpp)
  target_include_directories(vorlith-preview-probe PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(vorlith-preview-probe PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${vorlith_in_process_dir})
  target_link_libraries(vorlith-preview-probe PRIVATE vorlith_host user32 gdi32)
endif()
