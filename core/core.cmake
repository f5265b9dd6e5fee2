# The settings record, its load and save, and the settings file that stores it
# away from Windows (the Windows host brings its registry store).
add_library(vorlith_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/saver_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_codec.cpp)
if(NOT WIN32)
  target_sources(vorlith_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/settings_file_store.cpp)
endif()
target_include_directories(vorlith_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vorlith_core PUBLIC vorlith_gradient)
