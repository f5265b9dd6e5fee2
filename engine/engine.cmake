# Model table, view and animated parameter, scalar and pair kernels, frame renderer.
add_library(vorlith_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/model_info.cpp
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scalar_kernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pair_kernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderer_reference.cpp
)
target_link_libraries(vorlith_engine PUBLIC vorlith_lanes vorlith_core)
