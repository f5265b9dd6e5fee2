# The Windows program: vorlith.scr and the host library its tests link.
# All host code but the process entry, so that test programs can run the modes
# (a preview inside their own parent window, for instance) in their own process.
add_library(vorlith_host STATIC
  ${CMAKE_CURRENT_LIST_DIR}/render_context.cpp
  ${CMAKE_CURRENT_LIST_DIR}/saver_main.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_thread.cpp
  ${CMAKE_CURRENT_LIST_DIR}/full_screen.cpp
  ${CMAKE_CURRENT_LIST_DIR}/full_screen_display.cpp
  ${CMAKE_CURRENT_LIST_DIR}/full_screen_render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preview.cpp
  ${CMAKE_CURRENT_LIST_DIR}/preview_render.cpp
  ${CMAKE_CURRENT_LIST_DIR}/snapshot.cpp
  ${CMAKE_CURRENT_LIST_DIR}/frame_clock.cpp
  ${CMAKE_CURRENT_LIST_DIR}/password_hooks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/dll_search.cpp)
target_include_directories(vorlith_host PUBLIC ${CMAKE_SOURCE_DIR})
# InitCommonControls by ordinal 17: an import library of that one entry, linked
# ahead of the common-controls library.
set(vorlith_comctl32_ordinal ${CMAKE_CURRENT_BINARY_DIR}/libcomctl32_ordinal.a)
add_custom_command(OUTPUT ${vorlith_comctl32_ordinal}
  COMMAND ${CMAKE_DLLTOOL} -d ${CMAKE_CURRENT_LIST_DIR}/comctl32_ordinal.def -l ${vorlith_comctl32_ordinal}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/comctl32_ordinal.def)
add_custom_target(vorlith_comctl32_ordinal_lib DEPENDS ${vorlith_comctl32_ordinal})
add_dependencies(vorlith_host vorlith_comctl32_ordinal_lib)

# vorlith_dialogs (the configuration dialog) is defined after this file, in host/dialogs.
target_link_libraries(vorlith_host PUBLIC
  vorlith_host_records vorlith_dialogs vorlith_engine vorlith_core
  ${vorlith_comctl32_ordinal} user32 gdi32 ddraw comctl32 comdlg32 advapi32 winmm)

add_executable(vorlith_scr WIN32
  ${CMAKE_CURRENT_LIST_DIR}/win_main.cpp
  ${CMAKE_SOURCE_DIR}/resources/vorlith.rc)
set_target_properties(vorlith_scr PROPERTIES OUTPUT_NAME vorlith SUFFIX ".scr")
target_link_libraries(vorlith_scr PRIVATE vorlith_host)

# The model pictures and the icon are rendered at build time by a native build
# of vorlith-bitmaps from this same tree (host compiler, no toolchain file).
include(ExternalProject)
set(vorlith_native_tools ${CMAKE_BINARY_DIR}/native-tools)
set(vorlith_bitmaps_tool ${vorlith_native_tools}/tools/bitmaps/vorlith-bitmaps)
if(CMAKE_GENERATOR MATCHES "Makefiles")
  # Shares the jobs of the outer make.
  set(vorlith_bitmaps_build $(MAKE) vorlith-bitmaps)
else()
  set(vorlith_bitmaps_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target vorlith-bitmaps)
endif()
ExternalProject_Add(vorlith_native_bitmaps
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${vorlith_native_tools}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  BUILD_COMMAND ${vorlith_bitmaps_build}
  INSTALL_COMMAND ""
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${vorlith_bitmaps_tool})

set(vorlith_pictures_dir ${CMAKE_CURRENT_BINARY_DIR}/pictures)
set(vorlith_pictures ${vorlith_pictures_dir}/vorlith.ico)
foreach(model RANGE 7)
  list(APPEND vorlith_pictures ${vorlith_pictures_dir}/model${model}.bmp)
endforeach()
add_custom_command(OUTPUT ${vorlith_pictures}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${vorlith_pictures_dir}
  COMMAND ${vorlith_bitmaps_tool} ${vorlith_pictures_dir}
  DEPENDS ${vorlith_bitmaps_tool} vorlith_native_bitmaps
  COMMENT "Rendering the model pictures and the icon")
add_custom_target(vorlith_pictures DEPENDS ${vorlith_pictures})
add_dependencies(vorlith_scr vorlith_pictures)
set_source_files_properties(${CMAKE_SOURCE_DIR}/resources/vorlith.rc PROPERTIES
  OBJECT_DEPENDS "${vorlith_pictures};${CMAKE_SOURCE_DIR}/resources/vorlith.manifest;${CMAKE_SOURCE_DIR}/resources/dialogs.rc;${CMAKE_SOURCE_DIR}/resources/resource_ids.h")
# windres finds the pictures, the manifest and the resource headers on these paths.
target_include_directories(vorlith_scr PRIVATE ${vorlith_pictures_dir} ${CMAKE_SOURCE_DIR}/resources)

