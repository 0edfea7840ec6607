# The install layout beyond the programs and the shipped parts: the manual
# pages, the AppStream metadata, the links an earlier layout left, and
# `make uninstall`. Included by UiCommands.cmake before its install rules.

# AppStream: the component's id is the maker's site reversed (www.example.com
# gives com.example.quindlereri) unless given; the screenshots are the ones in
# docs/screenshots/, published below the site root as screenshots/NAME.
set(QR_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING
    "The project's licence as an SPDX expression, as the software centres show it")
if(NOT QR_APPSTREAM_ID)
  string(REGEX REPLACE "^[a-zA-Z]+://(www\\.)?([^/:]+).*$" "\\2" qr_site_host "${QR_SITE_ROOT}")
  string(REPLACE "." ";" qr_host_parts "${qr_site_host}")
  list(REVERSE qr_host_parts)
  list(JOIN qr_host_parts "." qr_reversed_host)
  set(QR_APPSTREAM_ID "${qr_reversed_host}.quindlereri")
endif()
set(QR_METAINFO ${CMAKE_BINARY_DIR}/metainfo/${QR_APPSTREAM_ID}.metainfo.xml)
configure_file(${PROJECT_SOURCE_DIR}/resources/quindle-reri.metainfo.xml.in ${QR_METAINFO} @ONLY)
install(FILES ${QR_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The manual pages, written in scdoc and made into roff at build time.
find_program(QR_SCDOC scdoc REQUIRED)
set(QR_MAN_PAGES)
foreach(page quindle quindle-reg quindle-render)
  set(source ${CMAKE_BINARY_DIR}/man/${page}.1.scd)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd ${source} @ONLY)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/man/${page}.1
    COMMAND sh -c "\"$0\" < \"$1\" > \"$2\"" ${QR_SCDOC} ${source} ${CMAKE_BINARY_DIR}/man/${page}.1
    DEPENDS ${source} VERBATIM)
  list(APPEND QR_MAN_PAGES ${CMAKE_BINARY_DIR}/man/${page}.1)
endforeach()
add_custom_target(qr_man ALL DEPENDS ${QR_MAN_PAGES})
install(FILES ${QR_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# An earlier layout kept the programs in lib/quindle-reri/ and linked them into
# bin/; the links go first, so the programs take their place rather than being
# written through them.
install(CODE "
  foreach(tool quindle quindle-reg quindle-render)
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/\${tool}\")
    if(IS_SYMLINK \"\${link}\")
      file(REMOVE \"\${link}\")
    endif()
  endforeach()
")

# make uninstall: removes what the last install put (its manifest).
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${PROJECT_SOURCE_DIR}/cmake/Uninstall.cmake
  VERBATIM)
