# Tests of the saver program under Wine. Programs that load a stand-in
# PASSWORD.CPL or MPR.DLL live in folders of their own next to it, away from
# vorlith.scr; window tests run on a private Wine desktop.
set(program_tests ${CMAKE_CURRENT_LIST_DIR})

function(vorlith_fake_library target output_name suffix folder)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${output_name} SUFFIX ${suffix}
    RUNTIME_OUTPUT_DIRECTORY ${folder})
  # Exports keep their plain names (no @n of the stdcall decoration).
  target_link_options(${target} PRIVATE -Wl,--kill-at)
endfunction()

function(vorlith_program_test target folder)
  add_executable(${target} ${ARGN})
  target_link_libraries(${target} PRIVATE vorlith_host GTest::gtest_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
endfunction()

set(password_dir ${CMAKE_CURRENT_BINARY_DIR}/password-tests)
vorlith_fake_library(fake_password_cpl PASSWORD .CPL ${password_dir} ${program_tests}/fake_password_cpl.cpp)
vorlith_program_test(host_password_test ${password_dir} ${program_tests}/password_hooks_test.cpp)
add_dependencies(host_password_test fake_password_cpl)
add_test(NAME host_password_hooks COMMAND host_password_test)
vorlith_program_test(host_dll_search_test ${password_dir} ${program_tests}/dll_search_test.cpp)
add_dependencies(host_dll_search_test fake_password_cpl)
add_test(NAME host_dll_search COMMAND host_dll_search_test)
# Both change the desktop setting of the same prefix.
set_tests_properties(host_password_hooks host_dll_search PROPERTIES RESOURCE_LOCK vorlith_desktop_setting)

set(missing_dir ${CMAKE_CURRENT_BINARY_DIR}/password-missing-tests)
vorlith_fake_library(fake_password_cpl_without_verifier PASSWORD .CPL ${missing_dir}
  ${program_tests}/fake_password_cpl_without_verifier.cpp)
vorlith_program_test(host_password_missing_test ${missing_dir} ${program_tests}/password_missing_export_test.cpp)
add_dependencies(host_password_missing_test fake_password_cpl_without_verifier)
add_test(NAME host_password_missing_export COMMAND host_password_missing_test)
set_tests_properties(host_password_missing_export PROPERTIES RESOURCE_LOCK vorlith_desktop_setting)

set(change_dir ${CMAKE_CURRENT_BINARY_DIR}/change-password-tests)
vorlith_fake_library(fake_mpr MPR .DLL ${change_dir} ${program_tests}/fake_mpr.cpp)
vorlith_program_test(host_change_password_test ${change_dir} ${program_tests}/change_password_test.cpp)
add_dependencies(host_change_password_test fake_mpr)
add_test(NAME host_change_password
  COMMAND bash ${program_tests}/run-with-native-mpr.sh ${CMAKE_SOURCE_DIR}/tests/wine/run-in-wine.sh
          ${VORLITH_WINEPREFIX} $<TARGET_FILE:host_change_password_test>)

vorlith_program_test(host_frame_formats_test ${CMAKE_CURRENT_BINARY_DIR}
  ${program_tests}/frame_formats_test.cpp)
add_test(NAME host_frame_formats COMMAND host_frame_formats_test)

vorlith_program_test(host_snapshot_file_test ${CMAKE_CURRENT_BINARY_DIR}
  ${program_tests}/snapshot_file_test.cpp)
add_test(NAME host_snapshot_file COMMAND host_snapshot_file_test)

# On a private Wine desktop, in a prefix of its own.
set(program_gui_dir ${CMAKE_BINARY_DIR}/program-gui)
set(gui_session ${CMAKE_SOURCE_DIR}/tests/wine/gui-session.sh)
add_test(NAME program_gui_start COMMAND bash ${gui_session} start ${program_gui_dir})
add_test(NAME program_gui_stop COMMAND bash ${gui_session} stop ${program_gui_dir})
set_tests_properties(program_gui_start PROPERTIES FIXTURES_SETUP program_gui)
set_tests_properties(program_gui_stop PROPERTIES FIXTURES_CLEANUP program_gui)

set(gui_dir ${CMAKE_CURRENT_BINARY_DIR}/gui-tests)
vorlith_fake_library(fake_password_cpl_gui PASSWORD .CPL ${gui_dir} ${program_tests}/fake_password_cpl.cpp)
vorlith_program_test(host_program_gui_test ${gui_dir} ${program_tests}/program_gui_test.cpp)
add_dependencies(host_program_gui_test fake_password_cpl_gui)

# Next to vorlith.scr, whose resources it reads.
add_executable(host_resources_test ${program_tests}/resources_test.cpp)
target_link_libraries(host_resources_test PRIVATE GTest::gtest_main user32 gdi32)
add_dependencies(host_resources_test vorlith_scr)

foreach(test program_gui resources)
  add_test(NAME host_${test} COMMAND bash ${gui_session} run ${program_gui_dir} $<TARGET_FILE:host_${test}_test>)
  set_tests_properties(host_${test} PROPERTIES FIXTURES_REQUIRED program_gui RESOURCE_LOCK program_gui_desktop
    TIMEOUT 300)
endforeach()
