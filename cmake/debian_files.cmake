# What a Debian package carries besides the programs: the copyright file (from
# LICENSE), the changelog and the manual pages, compressed as Debian's policy
# asks (gzip -9n: no name, no time stamp), and vorlith on the PATH.
set(vorlith_debian_dir ${CMAKE_BINARY_DIR}/debian-files)
set(vorlith_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/vorlith)
file(MAKE_DIRECTORY ${vorlith_debian_dir})

# The machine-readable copyright file: the project's MIT licence, which
# Debian calls Expat, and the protocol description the Wayland client is
# built from.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE vorlith_license)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" vorlith_license_body "${vorlith_license}")
string(STRIP "${vorlith_license_body}" vorlith_license_body)
string(REGEX REPLACE "\n\n" "\n.\n" vorlith_license_body "${vorlith_license_body}")
string(REGEX REPLACE "\n" "\n " vorlith_license_body "${vorlith_license_body}")
set(vorlith_copyright "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: vorlith

Files: *
Copyright: 2026 the Vorlith authors
License: Expat
 ${vorlith_license_body}
")
if(EXISTS ${PROJECT_SOURCE_DIR}/wayland/protocols/copyright.dep5)
  file(READ ${PROJECT_SOURCE_DIR}/wayland/protocols/copyright.dep5 vorlith_protocol_copyright)
  string(APPEND vorlith_copyright "\n${vorlith_protocol_copyright}")
endif()
file(WRITE ${vorlith_debian_dir}/copyright "${vorlith_copyright}")

set(vorlith_man_pages vorlith.1 vorlith-render.1)
if(TARGET vorlith-wayland)
  list(APPEND vorlith_man_pages vorlith-wayland.1)
endif()
set(vorlith_gzipped)
foreach(page IN LISTS vorlith_man_pages)
  add_custom_command(OUTPUT ${vorlith_debian_dir}/${page}.gz
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/man/${page}
            ${vorlith_debian_dir}/${page}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/man/${page} VERBATIM)
  list(APPEND vorlith_gzipped ${vorlith_debian_dir}/${page}.gz)
  install(FILES ${vorlith_debian_dir}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# A native package: its changelog is changelog.gz.
add_custom_command(OUTPUT ${vorlith_debian_dir}/changelog.gz
  COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${PROJECT_SOURCE_DIR}/packaging/changelog
          ${vorlith_debian_dir}/changelog.gz
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(vorlith_debian_files ALL DEPENDS ${vorlith_gzipped} ${vorlith_debian_dir}/changelog.gz)

install(FILES ${vorlith_debian_dir}/copyright ${vorlith_debian_dir}/changelog.gz DESTINATION ${vorlith_doc_dir})

# vorlith on the PATH beside the path XScreenSaver runs it from.
if(TARGET vorlith)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    file(CREATE_LINK ../${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/vorlith \"\${bin}/vorlith\" SYMBOLIC)")
endif()
