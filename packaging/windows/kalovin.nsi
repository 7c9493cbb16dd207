; The installer: the installed folder of the Windows build, a Start-menu
; entry with the program's icon, an uninstaller, and the licence to agree to.
; Made by scripts/windows with makensis; runs silently with /S.
; makensis -DVERSION=4.0 -DSTAGE=dir -DICON=file.ico -DUNINSTALL=list.nsh
;          -DOUTFILE=setup.exe kalovin.nsi
; where list.nsh deletes the staged files one by one (no RMDir /r on a folder
; the user may have chosen).
; A 64-bit installer for the 64-bit program (also runs on Wine without its
; 32-bit part).
Target amd64-unicode
!include "MUI2.nsh"

!define PRODUCT "ＫＡＬＯＶＩＮ"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\kalovin"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\kalovin"
InstallDirRegKey HKLM "Software\kalovin" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=1041 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1041 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1041 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1041 "CompanyName" "the kalovin authors"
VIAddVersionKey /LANG=1041 "LegalCopyright" "Copyright (c) the kalovin authors (MIT licence)"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=1033 "CompanyName" "the kalovin authors"
VIAddVersionKey /LANG=1033 "LegalCopyright" "Copyright (c) the kalovin authors (MIT licence)"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!insertmacro MUI_PAGE_LICENSE "${STAGE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
; Japanese by default; English where Windows speaks it (the installer picks
; the user's language when it has it).
!insertmacro MUI_LANGUAGE "Japanese"
!insertmacro MUI_LANGUAGE "English"

Function .onInit
  SetRegView 64
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

Section "kalovin"
  SetOutPath "$INSTDIR"
  File /r "${STAGE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut is for every user, as the program is.
  SetShellVarContext all
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\kalovin.exe" "" "$INSTDIR\kalovin.exe" 0

  WriteRegStr HKLM "Software\kalovin" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT} ${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\kalovin.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "the kalovin authors"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  !include "${UNINSTALL}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\kalovin"
SectionEnd
