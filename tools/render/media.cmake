# The GIF and MP4 writers of vorlith-render, apart so that only they need giflib and FFmpeg.
find_package(GIF REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavcodec libavformat libswscale libavutil)
add_library(vorlith_render_media STATIC gif_writer.cpp video_writer.cpp)
target_link_libraries(vorlith_render_media PRIVATE GIF::GIF PkgConfig::FFMPEG)
