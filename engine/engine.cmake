# View and animated parameter, scalar and pair kernels, frame renderer.
add_library(vorlith_engine STATIC
  ${CMAKE_CURRENT_LIST_DIR}/view.cpp
  ${CMAKE_CURRENT_LIST_DIR}/scalar_kernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pair_kernels.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderer.cpp
  ${CMAKE_CURRENT_LIST_DIR}/renderer_reference.cpp
  ${CMAKE_CURRENT_LIST_DIR}/render_pool.cpp
)
target_link_libraries(vorlith_engine PUBLIC vorlith_model_table vorlith_lanes vorlith_core)

# The pool's threads and waits: Win32 threads and events on Windows (they need
# no thread support of the compiler's run time), the standard library elsewhere.
if(WIN32)
  target_sources(vorlith_engine PRIVATE ${CMAKE_SOURCE_DIR}/host/worker_threads_win32.cpp)
else()
  target_sources(vorlith_engine PRIVATE ${CMAKE_CURRENT_LIST_DIR}/worker_threads_std.cpp)
  find_package(Threads REQUIRED)
  target_link_libraries(vorlith_engine PUBLIC Threads::Threads)
endif()
