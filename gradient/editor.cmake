# The Colors editor's model: state, drawing into pixel buffers, user actions.
add_library(vorlith_editor STATIC
  ${CMAKE_CURRENT_LIST_DIR}/colors_editor.cpp
  ${CMAKE_CURRENT_LIST_DIR}/editor_actions.cpp)
target_include_directories(vorlith_editor PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vorlith_editor PUBLIC vorlith_gradient)
