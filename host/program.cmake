# The Windows program: vorlith.scr and the host library its tests link.
# All host code but the process entry, so that test programs can run the modes
# (a preview inside their own parent window, for instance) in their own process.
add_library(vorlith_host STATIC
  render_context.cpp
  mode_engine.cpp
  saver_main.cpp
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
  snapshot.cpp
  snapshot_files_win32.cpp
  snapshot_picture.cpp
  snapshot_png.cpp
  snapshot_bmp.cpp
  frame_clock.cpp
  password_hooks.cpp
  dll_search.cpp)
target_include_directories(vorlith_host PUBLIC ${PROJECT_SOURCE_DIR})
# InitCommonControls by ordinal 17: an import library of that one entry, linked
# ahead of the common-controls library.
set(vorlith_comctl32_ordinal ${CMAKE_CURRENT_BINARY_DIR}/libcomctl32_ordinal.a)
add_custom_command(OUTPUT ${vorlith_comctl32_ordinal}
  COMMAND ${CMAKE_DLLTOOL} -d ${CMAKE_CURRENT_SOURCE_DIR}/comctl32_ordinal.def -l ${vorlith_comctl32_ordinal}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/comctl32_ordinal.def)
add_custom_target(vorlith_comctl32_ordinal_lib DEPENDS ${vorlith_comctl32_ordinal})
add_dependencies(vorlith_host vorlith_comctl32_ordinal_lib)

# vorlith_dialogs (the configuration dialog) is defined after this file, in host/dialogs.
target_link_libraries(vorlith_host PUBLIC
  vorlith_records vorlith_dialogs vorlith_engine vorlith_core vorlith_settings_registry vorlith_launch_request
  ${vorlith_comctl32_ordinal} user32 gdi32 ddraw comctl32 comdlg32 advapi32 winmm shell32 ole32 uuid)

# vorlith.scr must start on Windows XP, so it is built with the win32-thread
# compiler (cmake/mingw-i686-win32.cmake), whose run time needs nothing newer;
# the posix-thread build above keeps vorlith_host for the in-process tests. The
# Windows build renders the pictures, then configures this same tree once more
# as a saver-only build in saver-xp/, which writes host/vorlith.scr here.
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

  add_executable(vorlith_scr WIN32
    win_main.cpp
    ${CMAKE_SOURCE_DIR}/resources/vorlith.rc)
  set_target_properties(vorlith_scr PROPERTIES OUTPUT_NAME vorlith SUFFIX ".scr"
    RUNTIME_OUTPUT_DIRECTORY ${VORLITH_SAVER_OUTPUT_DIR})
  target_link_libraries(vorlith_scr PRIVATE vorlith_host)
  set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/vorlith.rc PROPERTIES
    OBJECT_DEPENDS "${vorlith_pictures};${CMAKE_SOURCE_DIR}/resources/vorlith.manifest;${CMAKE_SOURCE_DIR}/resources/dialogs.rc;${CMAKE_SOURCE_DIR}/resources/resource_ids.h")
  # windres finds the pictures, the manifest and the resource headers on these paths.
  target_include_directories(vorlith_scr PRIVATE ${VORLITH_PICTURES_DIR} ${CMAKE_SOURCE_DIR}/resources)
else()
  include(ExternalProject)
  if(CMAKE_GENERATOR MATCHES "Makefiles")
    # The builds below share the jobs of the outer make.
    set(vorlith_bitmaps_build $(MAKE) vorlith-bitmaps)
    set(vorlith_saver_build $(MAKE) vorlith_scr)
  else()
    set(vorlith_bitmaps_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target vorlith-bitmaps)
    set(vorlith_saver_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target vorlith_scr)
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

  # Its own build decides what is out of date (sources, pictures, resources).
  set(vorlith_saver_file ${CMAKE_CURRENT_BINARY_DIR}/vorlith.scr)
  ExternalProject_Add(vorlith_saver_xp
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${CMAKE_BINARY_DIR}/saver-xp
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-i686-win32.cmake
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DVORLITH_SAVER_ONLY=ON
      -DVORLITH_PICTURES_DIR=${vorlith_pictures_dir}
      -DVORLITH_SAVER_OUTPUT_DIR=${CMAKE_CURRENT_BINARY_DIR}
    BUILD_COMMAND ${vorlith_saver_build}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    DEPENDS vorlith_pictures
    BUILD_BYPRODUCTS ${vorlith_saver_file})

  # The shipped file under the usual name: the end-to-end and dialog tests,
  # and programs that read its resources, use it through vorlith_scr.
  add_executable(vorlith_scr IMPORTED GLOBAL)
  set_target_properties(vorlith_scr PROPERTIES IMPORTED_LOCATION ${vorlith_saver_file})
  add_dependencies(vorlith_scr vorlith_saver_xp)
endif()
