; The Windows installer of Veltrane. It installs Veltrane.exe for the
; current user (no administrator rights needed, in the user's own program
; folder) or for all users, with a Start-menu entry, and offers the
; "Generate Playlist" verb of .m3u playlists, which the program adds (/a)
; and, when it is uninstalled, removes (/r) itself.
;
;   makensis -DVELTRANE_EXE=Veltrane.exe -DAPP_VERSION=1.0.0 \
;     -DOUTFILE=Veltrane-1.0.0-setup.exe veltrane.nsi
;
; Silent: setup.exe /S [/CurrentUser | /AllUsers] [/D=FOLDER], the verb
; included; Uninstall.exe /S removes everything the installer made.

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
ManifestDPIAware true

!define APP_NAME "Veltrane"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Veltrane"
!define VERB "Generate Playlist"

Name "${APP_NAME}"
OutFile "${OUTFILE}"
VIProductVersion "${APP_VERSION}.0"
VIAddVersionKey ProductName "${APP_NAME}"
VIAddVersionKey FileDescription "${APP_NAME} setup"
VIAddVersionKey FileVersion "${APP_VERSION}"
VIAddVersionKey ProductVersion "${APP_VERSION}"
VIAddVersionKey LegalCopyright "© Veltrane"

; For the current user unless asked otherwise: a user without
; administrator rights can install, an administrator may choose.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_INSTALLMODE_INSTDIR "${APP_NAME}"
!define MULTIUSER_USE_PROGRAMFILES64
; The uninstaller finds the mode and the folder of the installation here.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include FileFunc.nsh
!include LogicLib.nsh

!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

Section "Veltrane" SectionProgram
  SectionIn RO
  ; A folder above the program's that the installer makes goes with it.
  ${GetParent} "$INSTDIR" $0
  ${IfNot} ${FileExists} "$0\*.*"
    WriteRegStr SHCTX "${UNINSTALL_KEY}" "CreatedFolder" "$0"
  ${EndIf}
  SetOutPath "$INSTDIR"
  File "/oname=Veltrane.exe" "${VELTRANE_EXE}"
  WriteUninstaller "$INSTDIR\Uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${APP_NAME}.lnk" "$INSTDIR\Veltrane.exe"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${APP_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${APP_VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${APP_NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Veltrane.exe"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" \
    '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" \
    '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "${VERB} in the menu of playlists" SectionVerb
  ; The program writes the verb itself, with its own path in the command.
  ; Without a file type for .m3u it would only report an error.
  ReadRegStr $0 HKCR ".m3u" ""
  ${If} $0 == ""
    DetailPrint "No program handles .m3u files yet: ${VERB} not added."
    Return
  ${EndIf}
  ExecWait '"$INSTDIR\Veltrane.exe" /a' $1
  ${If} $1 != 0
    DetailPrint "Veltrane /a ended with status $1: ${VERB} not added."
  ${EndIf}
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionProgram} \
    "Veltrane.exe and its Start-menu entry."
  !insertmacro MUI_DESCRIPTION_TEXT ${SectionVerb} \
    "Right-click an .m3u playlist and choose ${VERB} to make its page."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Section "Uninstall"
  ; The verb goes first, while the program is there to remove it, and only
  ; when it runs this copy of the program.
  ReadRegStr $0 HKCR ".m3u" ""
  ${If} $0 != ""
    ReadRegStr $1 HKCR "$0\shell\${VERB}\command" ""
    ${If} $1 == '"$INSTDIR\Veltrane.exe" "%1"'
      ExecWait '"$INSTDIR\Veltrane.exe" /r'
    ${EndIf}
  ${EndIf}
  Delete "$SMPROGRAMS\${APP_NAME}.lnk"
  Delete "$INSTDIR\Veltrane.exe"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  ReadRegStr $2 SHCTX "${UNINSTALL_KEY}" "CreatedFolder"
  ${If} $2 != ""
    RMDir "$2"
  ${EndIf}
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  ; The user's own list of installed programs, made for this one. (The
  ; system's list stays, empty or not.)
  ${If} $MultiUser.InstallMode == "CurrentUser"
    DeleteRegKey /ifempty HKCU "Software\Microsoft\Windows\CurrentVersion\Uninstall"
  ${EndIf}
SectionEnd
