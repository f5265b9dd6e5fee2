# Install rules and the Debian package (CPack, DEB) of the native Linux build:
# the X11 saver where XScreenSaver runs its hacks from, its settings page where
# xscreensaver-settings reads them, the settings window's desktop entry,
# vorlith on the PATH, vorlith-render, the built-in gradients and what a
# Debian package carries (cmake/debian_files.cmake).
# Nothing else is installed.
if(WIN32 OR CMAKE_CROSSCOMPILING OR VORLITH_FUZZ OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
  return()
endif()

include(GNUInstallDirs)

# The package puts these under /usr; XScreenSaver looks for hacks and their
# pages there (/usr/libexec/xscreensaver, /usr/share/xscreensaver/config).
if(TARGET vorlith)
  install(TARGETS vorlith RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver)
  install(FILES ${CMAKE_SOURCE_DIR}/x11/vorlith.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
  # The settings window (vorlith --configure) in the desktop's menus.
  install(FILES ${CMAKE_SOURCE_DIR}/packaging/vorlith-settings.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
if(TARGET vorlith-render)
  install(TARGETS vorlith-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # The MP4 writer, which vorlith-render loads for --video alone, where the
  # program looks for it (media/CMakeLists.txt). dpkg-shlibdeps reads it with
  # the programs, so Depends names the FFmpeg libraries it links.
  install(TARGETS vorlith_video_module LIBRARY DESTINATION ${VORLITH_VIDEO_MODULE_DIR} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ
                                                                                   WORLD_READ)
endif()
if(TARGET vorlith-wayland)
  install(TARGETS vorlith-wayland RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The built-in gradients as text files too, to read, copy and edit.
install(FILES ${VORLITH_GRADIENT_PRESET_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/vorlith/gradients)

set(VORLITH_PACKAGE_CONTACT "Vorlith maintainers <maintainers@users.noreply.c-seed-dee3a693.example>"
    CACHE STRING "Maintainer line of the Debian package")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "vorlith")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${VORLITH_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "animated fractal screen saver for XScreenSaver and Wayland")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME "DEB-DEFAULT")
set(CPACK_DEBIAN_PACKAGE_SECTION "x11")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# Depends comes from the shared libraries the programs link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The hack is useful only under XScreenSaver; vorlith-render works without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xscreensaver")
# The summary above is the first line of Description; this is the rest.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Vorlith animates Julia-type sets of eight recurrences that carry earlier
iterates along, z(n+1) = z(n)^p + z(n-1) + c or z(n)^p + z(n-1) + c*z(n-2),
while the parameter c glides along a Lissajous curve.
.
This package holds the XScreenSaver hack vorlith with its settings page,
vorlith-wayland, the same animation as a screen saver, a live wallpaper
or a window on Wayland compositors, and vorlith-render, which renders the
same frames to raw bytes, PNG pictures, animated GIFs and H.264 MP4 clips.")

# `make package_source` would otherwise pack the build folders too.
set(CPACK_SOURCE_GENERATOR "TXZ")
set(CPACK_SOURCE_IGNORE_FILES "/build/" "/\\\\.git/")

include(${CMAKE_CURRENT_LIST_DIR}/debian_files.cmake)
include(CPack)
