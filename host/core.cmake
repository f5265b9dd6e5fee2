# The platform-free core of the host: the settings record, its load and save,
# the command-line grammar, and the settings store of the platform (the
# registry on Windows, a file elsewhere).
add_library(vorlith_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/saver_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_codec.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch_request.cpp)
if(WIN32)
  target_sources(vorlith_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/settings_registry_store.cpp)
  target_link_libraries(vorlith_core PUBLIC advapi32)
else()
  target_sources(vorlith_core PRIVATE ${CMAKE_CURRENT_LIST_DIR}/settings_file_store.cpp)
endif()
target_include_directories(vorlith_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vorlith_core PUBLIC vorlith_gradient)
