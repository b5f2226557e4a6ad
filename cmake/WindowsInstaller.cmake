# The Windows installer, Veltrane-VERSION-setup.exe beside Veltrane.exe,
# built with NSIS (Debian's nsis, which scripts/install-deps.sh installs)
# from packaging/windows/veltrane.nsi. Sets VELTRANE_INSTALLER to its path,
# or leaves it unset when makensis is missing.
find_program(VELTRANE_MAKENSIS makensis)
if(NOT VELTRANE_MAKENSIS)
  message(WARNING "makensis (NSIS) not found: no Windows installer is built")
  return()
endif()

set(VELTRANE_INSTALLER
    ${CMAKE_BINARY_DIR}/Veltrane-${PROJECT_VERSION}-setup.exe)
set(VELTRANE_INSTALLER_SCRIPT ${PROJECT_SOURCE_DIR}/packaging/windows/veltrane.nsi)
add_custom_command(
  OUTPUT ${VELTRANE_INSTALLER}
  COMMAND ${VELTRANE_MAKENSIS} -V2 -WX
          -DVELTRANE_EXE=$<TARGET_FILE:Veltrane>
          -DAPP_VERSION=${PROJECT_VERSION}
          -DOUTFILE=${VELTRANE_INSTALLER}
          ${VELTRANE_INSTALLER_SCRIPT}
  DEPENDS Veltrane ${VELTRANE_INSTALLER_SCRIPT}
  COMMENT "Building the installer Veltrane-${PROJECT_VERSION}-setup.exe"
  VERBATIM)
add_custom_target(veltrane_installer ALL DEPENDS ${VELTRANE_INSTALLER})
