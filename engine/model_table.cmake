# The constant table of the eight models, on its own so that the platform-free
# records (the snapshot reader) can name models without the kernels.
add_library(vorlith_model_table STATIC ${CMAKE_CURRENT_LIST_DIR}/model_info.cpp)
target_include_directories(vorlith_model_table PUBLIC ${CMAKE_SOURCE_DIR})
