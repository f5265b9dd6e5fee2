# The Windows program: vorlith.scr and the host library its tests link.
# All host code but the process entry, so that test programs can run the modes
# (a preview inside their own parent window, for instance) in their own process.
add_library(vorlith_host STATIC
  saver_main.cpp
  mode_run.cpp
  render_thread.cpp
  full_screen.cpp
  full_screen_display.cpp
  full_screen_render.cpp
  scaled_classic.cpp
  monitor_covers.cpp
  desktop_monitors.cpp
  desktop_mode.cpp
  desktop_render.cpp
  desktop_pacer.cpp
  preview.cpp
  preview_render.cpp
  palette_dib.cpp
  snapshot.cpp
  snapshot_files_win32.cpp
  snapshot_picture.cpp
  snapshot_png.cpp
  snapshot_bmp.cpp
  clocks.cpp
  password_hooks.cpp
  dll_search.cpp)
target_include_directories(vorlith_host PUBLIC ${PROJECT_SOURCE_DIR})
# InitCommonControls by ordinal 17: an import library of that one entry, linked
# ahead of the common-controls library. Its symbol is decorated on 32-bit
# Windows only; a name that matches nothing would leave the import by name.
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(vorlith_init_common_controls_symbol InitCommonControls)
else()
  set(vorlith_init_common_controls_symbol InitCommonControls@0)
endif()
set(vorlith_comctl32_def ${CMAKE_CURRENT_BINARY_DIR}/comctl32_ordinal.def)
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/comctl32_ordinal.def.in ${vorlith_comctl32_def} @ONLY)
set(vorlith_comctl32_ordinal ${CMAKE_CURRENT_BINARY_DIR}/libcomctl32_ordinal.a)
add_custom_command(OUTPUT ${vorlith_comctl32_ordinal}
  COMMAND ${CMAKE_DLLTOOL} -d ${vorlith_comctl32_def} -l ${vorlith_comctl32_ordinal}
  DEPENDS ${vorlith_comctl32_def})
add_custom_target(vorlith_comctl32_ordinal_lib DEPENDS ${vorlith_comctl32_ordinal})
add_dependencies(vorlith_host vorlith_comctl32_ordinal_lib)

# vorlith_dialogs (the configuration dialog) is defined after this file, in windows/dialogs.
target_link_libraries(vorlith_host PUBLIC
  vorlith_records vorlith_dialogs vorlith_engine vorlith_core vorlith_settings_registry vorlith_launch_request
  ${vorlith_comctl32_ordinal} user32 gdi32 ddraw comctl32 comdlg32 advapi32 winmm shell32 ole32 uuid)

# vorlith.scr must start on Windows XP, so it is built with the win32-thread
# compiler (cmake/mingw-i686-win32.cmake), whose run time needs nothing newer;
# the posix-thread build above keeps vorlith_host for the in-process tests. The
# Windows build renders the pictures, then configures this same tree twice more
# as saver-only builds: saver-xp/ writes windows/vorlith.scr here, saver-x64/ (the
# x64 win32-thread compiler, cmake/mingw-x86_64-win32.cmake) windows/x64/vorlith.scr.
set(vorlith_pictures_names vorlith.ico)
foreach(model RANGE 7)
  list(APPEND vorlith_pictures_names model${model}.bmp)
endforeach()

if(VORLITH_SAVER_ONLY)
  set(VORLITH_PICTURES_DIR "" CACHE PATH "Folder of the model pictures and the icon, made by vorlith-bitmaps")
  set(VORLITH_SAVER_OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR} CACHE PATH "Folder vorlith.scr is written to")
  if(NOT IS_DIRECTORY "${VORLITH_PICTURES_DIR}")
    message(FATAL_ERROR "VORLITH_PICTURES_DIR must name the folder of the rendered pictures")
  endif()
  list(TRANSFORM vorlith_pictures_names PREPEND ${VORLITH_PICTURES_DIR}/ OUTPUT_VARIABLE vorlith_pictures)

  # The manifest names the processor the program is built for; Windows refuses
  # a program whose manifest names another one.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(VORLITH_MANIFEST_ARCHITECTURE amd64)
  else()
    set(VORLITH_MANIFEST_ARCHITECTURE x86)
  endif()
  set(vorlith_manifest_dir ${CMAKE_CURRENT_BINARY_DIR}/manifest)
  configure_file(${CMAKE_SOURCE_DIR}/resources/vorlith.manifest.in ${vorlith_manifest_dir}/vorlith.manifest @ONLY)

  add_executable(vorlith_scr WIN32
    win_main.cpp
    ${CMAKE_SOURCE_DIR}/resources/vorlith.rc)
  set_target_properties(vorlith_scr PROPERTIES OUTPUT_NAME vorlith SUFFIX ".scr"
    RUNTIME_OUTPUT_DIRECTORY ${VORLITH_SAVER_OUTPUT_DIR})
  target_link_libraries(vorlith_scr PRIVATE vorlith_host)
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    # The oldest x64 Windows, XP x64 and Server 2003 SP1, is NT 5.2: the headers ask for no newer one.
    target_link_options(vorlith_scr PRIVATE
      -Wl,--major-os-version,5,--minor-os-version,2,--major-subsystem-version,5,--minor-subsystem-version,2)
  endif()
  set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/vorlith.rc PROPERTIES
    OBJECT_DEPENDS "${vorlith_pictures};${vorlith_manifest_dir}/vorlith.manifest;${CMAKE_SOURCE_DIR}/resources/dialogs.rc;${CMAKE_SOURCE_DIR}/resources/resource_ids.h")
  # windres finds the pictures, the manifest and the resource headers on these paths.
  target_include_directories(vorlith_scr PRIVATE ${VORLITH_PICTURES_DIR} ${vorlith_manifest_dir}
    ${CMAKE_SOURCE_DIR}/resources)
else()
  include(ExternalProject)
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    # The builds below share the jobs of the outer make.
    set(vorlith_bitmaps_build $(MAKE) vorlith-bitmaps)
  else()
    set(vorlith_bitmaps_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target vorlith-bitmaps)
  endif()

  # The model pictures and the icon are rendered at build time by a native build
  # of vorlith-bitmaps from this same tree (host compiler, no toolchain file).
  set(vorlith_native_tools ${CMAKE_BINARY_DIR}/native-tools)
  set(vorlith_bitmaps_tool ${vorlith_native_tools}/tools/bitmaps/vorlith-bitmaps)
  ExternalProject_Add(vorlith_native_bitmaps
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${vorlith_native_tools}
    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
    BUILD_COMMAND ${vorlith_bitmaps_build}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${vorlith_bitmaps_tool})

  set(vorlith_pictures_dir ${CMAKE_CURRENT_BINARY_DIR}/pictures)
  list(TRANSFORM vorlith_pictures_names PREPEND ${vorlith_pictures_dir}/ OUTPUT_VARIABLE vorlith_pictures)
  add_custom_command(OUTPUT ${vorlith_pictures}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${vorlith_pictures_dir}
    COMMAND ${vorlith_bitmaps_tool} ${vorlith_pictures_dir}
    DEPENDS ${vorlith_bitmaps_tool} vorlith_native_bitmaps
    COMMENT "Rendering the model pictures and the icon")
  add_custom_target(vorlith_pictures DEPENDS ${vorlith_pictures})

  # vorlith_saver_build(TARGET ... TOOLCHAIN ... FOLDER ... OUTPUT_DIR ... [TEST_PROGRAMS]):
  # a saver-only build of this tree in FOLDER (beside this build) that writes
  # OUTPUT_DIR/vorlith.scr, named by the imported target TARGET for the tests
  # and for programs that read its resources. Its own build decides what is
  # out of date (sources, pictures, resources). With TEST_PROGRAMS it also
  # builds the programs that must run inside the saver's kind of process
  # (tests/host/in_process_programs.cmake), named TARGET_password and
  # TARGET_preview_probe here.
  function(vorlith_saver_build)
    cmake_parse_arguments(PARSE_ARGV 0 arg "TEST_PROGRAMS" "TARGET;TOOLCHAIN;FOLDER;OUTPUT_DIR" "")
    set(binary_dir ${CMAKE_BINARY_DIR}/${arg_FOLDER})
    set(file ${arg_OUTPUT_DIR}/vorlith.scr)
    set(targets vorlith_scr)
    set(byproducts ${file})
    set(programs_dir ${binary_dir}/tests/host)
    if(arg_TEST_PROGRAMS)
      list(APPEND targets vorlith-test-password vorlith-preview-probe)
      list(APPEND byproducts ${programs_dir}/PASSWORD.CPL ${programs_dir}/vorlith-preview-probe.exe)
    endif()
    if(CMAKE_GENERATOR MATCHES "Makefiles")
      set(build_command $(MAKE) ${targets})
    else()
      set(build_command ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${targets})
    endif()
    ExternalProject_Add(${arg_TARGET}_build
      SOURCE_DIR ${CMAKE_SOURCE_DIR}
      BINARY_DIR ${binary_dir}
      CMAKE_ARGS
        -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/${arg_TOOLCHAIN}
        -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
        -DVORLITH_SAVER_ONLY=ON
        -DVORLITH_SAVER_TEST_PROGRAMS=${arg_TEST_PROGRAMS}
        -DVORLITH_PICTURES_DIR=${vorlith_pictures_dir}
        -DVORLITH_SAVER_OUTPUT_DIR=${arg_OUTPUT_DIR}
      BUILD_COMMAND ${build_command}
      INSTALL_COMMAND ""
      BUILD_ALWAYS ON
      DEPENDS vorlith_pictures
      BUILD_BYPRODUCTS ${byproducts})
    add_executable(${arg_TARGET} IMPORTED GLOBAL)
    set_target_properties(${arg_TARGET} PROPERTIES IMPORTED_LOCATION ${file})
    add_dependencies(${arg_TARGET} ${arg_TARGET}_build)
    if(arg_TEST_PROGRAMS)
      foreach(program password:PASSWORD.CPL preview_probe:vorlith-preview-probe.exe)
        string(REPLACE ":" ";" program ${program})
        list(GET program 0 name)
        list(GET program 1 program_file)
        add_executable(${arg_TARGET}_${name} IMPORTED GLOBAL)
        set_target_properties(${arg_TARGET}_${name} PROPERTIES IMPORTED_LOCATION ${programs_dir}/${program_file})
        add_dependencies(${arg_TARGET}_${name} ${arg_TARGET}_build)
      endforeach()
    endif()
  endfunction()

  # The shipped 32-bit saver, for Windows XP and later.
  vorlith_saver_build(TARGET vorlith_scr TOOLCHAIN mingw-i686-win32.cmake FOLDER saver-xp
    OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR})
  # The x64 saver, for x64 Windows, with the programs its tests run in 64-bit processes.
  vorlith_saver_build(TARGET vorlith_scr_x64 TOOLCHAIN mingw-x86_64-win32.cmake FOLDER saver-x64
    OUTPUT_DIR ${CMAKE_CURRENT_BINARY_DIR}/x64 TEST_PROGRAMS)
endif()
