# Installation (`cmake --install`, `make install`) and the packages CPack
# builds: a Debian package on Linux, a zip file on Windows.
include(GNUInstallDirs)

if(TARGET veltrane)
  install(TARGETS veltrane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
if(TARGET veltrane_qt_desktop)
  install(TARGETS veltrane_qt_desktop
          LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}/veltrane)
endif()

if(NOT WIN32)
  install(FILES ${PROJECT_SOURCE_DIR}/data/veltrane.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/data/veltrane.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # Debian keeps manual pages compressed; -n keeps the package reproducible.
  set(VELTRANE_MAN_PAGE ${CMAKE_BINARY_DIR}/veltrane.1.gz)
  add_custom_command(
    OUTPUT ${VELTRANE_MAN_PAGE}
    COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/data/veltrane.1 > ${VELTRANE_MAN_PAGE}
    DEPENDS ${PROJECT_SOURCE_DIR}/data/veltrane.1
    VERBATIM)
  add_custom_target(veltrane_man_page ALL DEPENDS ${VELTRANE_MAN_PAGE})
  install(FILES ${VELTRANE_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

set(CPACK_PACKAGE_NAME veltrane)
set(CPACK_PACKAGE_VENDOR "Veltrane")
set(CPACK_PACKAGE_CONTACT "Veltrane maintainers <maintainers@veltrane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "HTML summary pages for M3U playlists")
set(CPACK_PACKAGE_DESCRIPTION
    "Veltrane turns an extended M3U playlist into an HTML page that lists \
every song with the artist, title and album from its ID3v1 tag, its length, \
size and a link, with totals, and opens it in the browser. It can add a \
Generate Playlist entry to the right-click menu of playlists.")
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # Opening the page and refreshing the file managers' MIME cache.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, desktop-file-utils")
endif()
include(CPack)
