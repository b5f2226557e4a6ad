# Installation (`cmake --install`, `make install`) and the packages CPack
# builds: on Linux two Debian packages, veltrane (the program, which needs
# no Qt) and veltrane-qt (the window module, which veltrane recommends); a
# zip file on Windows.
include(GNUInstallDirs)

# A stripped binary also loses the compilers' notes, as in Debian's own
# packages.
function(veltrane_strip_notes file component)
  if(CMAKE_OBJCOPY AND NOT WIN32)
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
          \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${file}\")
      endif()" COMPONENT ${component})
  endif()
endfunction()

if(TARGET veltrane)
  install(TARGETS veltrane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
          COMPONENT main)
  veltrane_strip_notes(${CMAKE_INSTALL_BINDIR}/veltrane main)
endif()
if(TARGET veltrane_qt_desktop)
  install(TARGETS veltrane_qt_desktop
          LIBRARY DESTINATION ${VELTRANE_MODULE_DIR} COMPONENT qt)
  veltrane_strip_notes(${VELTRANE_MODULE_DIR}/veltrane-qt.so qt)
endif()

if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/data/veltrane.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT main)
  install(FILES ${PROJECT_SOURCE_DIR}/data/veltrane.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
          COMPONENT main)
  # Debian keeps manual pages and changelogs compressed; -n keeps the
  # package reproducible.
  set(VELTRANE_MAN_PAGE ${CMAKE_BINARY_DIR}/veltrane.1.gz)
  set(VELTRANE_CHANGELOG ${CMAKE_BINARY_DIR}/changelog)
  configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog.in
                 ${VELTRANE_CHANGELOG} @ONLY)
  add_custom_command(
    OUTPUT ${VELTRANE_MAN_PAGE} ${VELTRANE_CHANGELOG}.gz
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/veltrane.1 > ${VELTRANE_MAN_PAGE}
    COMMAND gzip -9nc ${VELTRANE_CHANGELOG} > ${VELTRANE_CHANGELOG}.gz
    DEPENDS ${PROJECT_SOURCE_DIR}/data/veltrane.1 ${VELTRANE_CHANGELOG}
    VERBATIM)
  add_custom_target(veltrane_man_page ALL
                    DEPENDS ${VELTRANE_MAN_PAGE} ${VELTRANE_CHANGELOG}.gz)
  install(FILES ${VELTRANE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT main)
  # Each package has its own copyright file and changelog.
  foreach(component IN ITEMS main qt)
    set(package veltrane)
    if(component STREQUAL "qt")
      set(package veltrane-qt)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright
                  ${VELTRANE_CHANGELOG}.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
            COMPONENT ${component})
  endforeach()
endif()

set(CPACK_PACKAGE_NAME veltrane)
set(CPACK_PACKAGE_VENDOR "Veltrane")
set(CPACK_PACKAGE_CONTACT "Veltrane maintainers <maintainers@veltrane.invalid>")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
      "HTML summary pages for M3U playlists")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL main)
  if(TARGET veltrane_qt_desktop)
    list(APPEND CPACK_COMPONENTS_ALL qt)
  endif()
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
  set(CPACK_DEBIAN_MAIN_PACKAGE_NAME veltrane)
  set(CPACK_DEBIAN_QT_PACKAGE_NAME veltrane-qt)
  # The first line is the synopsis; CPack indents the others. No double
  # quotes: CPack does not keep them.
  set(CPACK_DEBIAN_MAIN_DESCRIPTION
      "HTML summary pages for M3U playlists
Veltrane turns an extended M3U playlist into an HTML page that lists every
song with the artist, title and album from its ID3v1 tag, its length, size
and a link to it, followed by the number of songs, the total time and the
total size, and opens the page in the browser.
.
Its switch /a adds a Generate Playlist action to the right-click menus of
playlists in Dolphin, Nemo, Nautilus, Thunar and Caja, and keeps the
desktop's default player for playlists as it was.
.
The progress window and the file dialogs come with veltrane-qt; without it,
the program runs in the terminal.")
  set(CPACK_DEBIAN_QT_DESCRIPTION
      "HTML summary pages for M3U playlists - windows
Veltrane turns an extended M3U playlist into an HTML page that lists every
song with its tags, length, size and a link, and opens it in the browser.
.
This package holds the window module that Veltrane loads when there is a
display: the progress window, the message boxes and the file dialogs, made
with Qt 6. The file dialogs are the desktop's own file chooser where the
session offers one.")
  # Opening the page and refreshing the file managers' MIME cache.
  set(CPACK_DEBIAN_MAIN_PACKAGE_RECOMMENDS
      "veltrane-qt, xdg-utils, desktop-file-utils")
  set(CPACK_DEBIAN_QT_PACKAGE_DEPENDS "veltrane (= ${PROJECT_VERSION})")
endif()
include(CPack)
