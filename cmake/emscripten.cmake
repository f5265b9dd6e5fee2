# The browser build: Debian's Emscripten (clang-14 and binaryen) to WebAssembly.
# Its JavaScript optimizer needs Debian's acorn module, which Node.js finds
# through NODE_PATH; every compile and link step runs with it set.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(vorlith_emscripten_env ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_COMPILER_LAUNCHER ${vorlith_emscripten_env})
set(CMAKE_CXX_COMPILER_LAUNCHER ${vorlith_emscripten_env})
set(CMAKE_C_LINKER_LAUNCHER ${vorlith_emscripten_env})
set(CMAKE_CXX_LINKER_LAUNCHER ${vorlith_emscripten_env})
