# The Control Panel's commands: build-time settings, the help pages beside the
# program, the program's icon in every size, and the install layout.

# The maker's web site (a URL ending with "/") and mail addresses, set at configure time:
#   cmake -DQR_SITE_ROOT=https://www.example.org/ -DQR_SUPPORT_MAIL=... -DQR_CONTACT_MAIL=...
set(QR_SITE_ROOT "https://www.example.com/" CACHE STRING "The maker's web site, ending with a slash")
set(QR_SUPPORT_MAIL "support@example.com" CACHE STRING "The support mail address")
set(QR_CONTACT_MAIL "contact@example.com" CACHE STRING "The general contact mail address")
# The fourth part of the program's version (major.minor.release.build).
set(QR_BUILD_NUMBER "0" CACHE STRING "Build number, the version's fourth part")
set(QR_FILE_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${QR_BUILD_NUMBER}")
target_compile_definitions(qr_ui PRIVATE
  QR_SITE_ROOT="${QR_SITE_ROOT}" QR_SUPPORT_MAIL="${QR_SUPPORT_MAIL}" QR_CONTACT_MAIL="${QR_CONTACT_MAIL}"
  QR_FILE_VERSION="${QR_FILE_VERSION}")

# The help pages, copied into the program folder.
file(GLOB QR_HELP_PAGES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/resources/help/*)
set(help_outputs)
foreach(page ${QR_HELP_PAGES})
  get_filename_component(name ${page} NAME)
  add_custom_command(OUTPUT ${QR_BIN_DIR}/help/${name}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page} ${QR_BIN_DIR}/help/${name}
    DEPENDS ${page} VERBATIM)
  list(APPEND help_outputs ${QR_BIN_DIR}/help/${name})
endforeach()
add_custom_target(qr_help ALL DEPENDS ${help_outputs})
add_dependencies(quindle qr_help)

# The program's icon, drawn by the program's own code, in the sizes a desktop looks for.
set(QR_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(quindle-icons ${PROJECT_SOURCE_DIR}/tools/quindle-icons/main.cpp)
target_link_libraries(quindle-icons PRIVATE qr_ui)
set_target_properties(quindle-icons PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
set(icon_outputs)
foreach(size ${QR_ICON_SIZES})
  list(APPEND icon_outputs ${CMAKE_BINARY_DIR}/icons/hicolor/${size}x${size}/apps/quindle-reri.png)
endforeach()
add_custom_command(OUTPUT ${icon_outputs}
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
          $<TARGET_FILE:quindle-icons> ${CMAKE_BINARY_DIR}/icons/hicolor ${QR_ICON_SIZES}
  DEPENDS quindle-icons
  COMMENT "Drawing the program's icon" VERBATIM)
add_custom_target(qr_icons ALL DEPENDS ${icon_outputs})

# make install (PREFIX=...) and the package: the programs in bin/, the shipped
# parts in the data folder share/quindle-reri/ (where the programs find them),
# the icon and the desktop entry where desktops look; the rest in Install.cmake.
include(GNUInstallDirs)
set(QR_INSTALL_FOLDER ${CMAKE_INSTALL_DATADIR}/quindle-reri)
include(${PROJECT_SOURCE_DIR}/cmake/Install.cmake)
install(TARGETS quindle quindle-reg quindle-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(DIRECTORY ${QR_BIN_DIR}/collection ${QR_BIN_DIR}/sounds ${QR_BIN_DIR}/help
        DESTINATION ${QR_INSTALL_FOLDER} OPTIONAL)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES ${PROJECT_SOURCE_DIR}/resources/quindle-reri.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
