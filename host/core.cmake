# The platform-free core of the host: the settings record, its load and save,
# the command-line grammar, and the settings store of the platform.
add_library(vorlith_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/saver_settings.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch_request.cpp)
target_include_directories(vorlith_core PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vorlith_core PUBLIC vorlith_gradient)
