; vorlith-setup.exe: the screen saver built for the running Windows (64-bit or
; 32-bit) in its System32, an uninstaller with its Apps & features entry, and,
; when chosen, Vorlith as the current screen saver. installer/CMakeLists.txt
; passes what the build made:
;   VERSION, VERSION_QUAD (a.b.c.d), SCR_X86, SCR_X64, LICENSE_TXT, ICON, OUTFILE
; Silent use: see options.nsh.

!ifdef VERSION & VERSION_QUAD & SCR_X86 & SCR_X64 & LICENSE_TXT & ICON & OUTFILE
!else
  !error "vorlith.nsi needs -DVERSION, -DVERSION_QUAD, -DSCR_X86, -DSCR_X64, -DLICENSE_TXT, -DICON and -DOUTFILE"
!endif

Unicode true
; System32 and HKLM are written; the generated manifest asks for elevation.
RequestExecutionLevel admin
ManifestDPIAware true
SetCompressor /SOLID lzma

!define PUBLISHER "the Vorlith authors"
!define SAVER "vorlith.scr"
!define DESKTOP_KEY "Control Panel\Desktop"
!define SETTINGS_KEY "SOFTWARE\QZ\Vorlith"

!include MUI2.nsh
!include LogicLib.nsh
!include Sections.nsh
!include "native_system.nsh"
!include "admin_rights.nsh"
!include "options.nsh"
!include "uninstall_entry.nsh"

Name "Vorlith"
OutFile "${OUTFILE}"
; The uninstaller and the licence; the saver itself goes to System32. On 32-bit
; Windows $PROGRAMFILES64 is the one Program Files folder.
InstallDir "$PROGRAMFILES64\Vorlith"
BrandingText "Vorlith ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

VIProductVersion "${VERSION_QUAD}"
VIAddVersionKey "ProductName" "Vorlith"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ${PUBLISHER}, MIT License"
VIAddVersionKey "FileDescription" "Vorlith Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_SMALLDESC

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_LICENSE "${LICENSE_TXT}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Open the Screen Saver settings"
!define MUI_FINISHPAGE_RUN_FUNCTION OpenScreenSaverSettings
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

!insertmacro MUI_LANGUAGE "English"

; One hidden section per saver; .onInit keeps the one for this Windows, so
; that the components page counts the space of that one alone.
Section "-64-bit saver" SecSaverX64
  !insertmacro NativeSystemBegin
  SetOutPath "$SYSDIR"
  File "/oname=${SAVER}" "${SCR_X64}"
  !insertmacro NativeSystemEnd
SectionEnd

Section "-32-bit saver" SecSaverX86
  SetOutPath "$SYSDIR"
  File "/oname=${SAVER}" "${SCR_X86}"
SectionEnd

Section "Vorlith screen saver" SecSaver
  SectionIn RO
  !insertmacro NativeSystemBegin
  ${GetSize} "$SYSDIR" "/M=${SAVER} /S=0K /G=0" $0 $1 $2
  !insertmacro NativeSystemEnd

  SetOutPath "$INSTDIR"
  File "/oname=LICENSE.txt" "${LICENSE_TXT}"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  !insertmacro WriteUninstallEntry $0
SectionEnd

Section "Make Vorlith the current screen saver" SecCurrent
  ; The path is the one every process of this Windows uses; only this
  ; installer's own file accesses are redirected.
  WriteRegStr HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE" "$SYSDIR\${SAVER}"
  WriteRegStr HKCU "${DESKTOP_KEY}" "ScreenSaveActive" "1"
SectionEnd

!insertmacro MUI_FUNCTION_DESCRIPTION_BEGIN
  !insertmacro MUI_DESCRIPTION_TEXT ${SecSaver} "vorlith.scr in the Windows system folder, with its uninstaller."
  !insertmacro MUI_DESCRIPTION_TEXT ${SecCurrent} "Vorlith becomes the screen saver of your account."
!insertmacro MUI_FUNCTION_DESCRIPTION_END

Function .onInit
  !insertmacro RequireAdministrator
  !insertmacro UseNativeRegistryView
  ${If} ${RunningX64}
    !insertmacro UnselectSection ${SecSaverX86}
  ${Else}
    !insertmacro UnselectSection ${SecSaverX64}
  ${EndIf}
  ; Silent installs leave the user's screen saver alone unless asked.
  ${If} ${Silent}
    !insertmacro HasOption "/CURRENT" $0
    ${If} $0 == 0
      !insertmacro UnselectSection ${SecCurrent}
    ${EndIf}
  ${EndIf}
FunctionEnd

; The 64-bit control panel on 64-bit Windows: it lists the savers of the real
; System32, where the 32-bit one would look into SysWOW64.
Function OpenScreenSaverSettings
  !insertmacro NativeSystemBegin
  Exec '"$SYSDIR\control.exe" desk.cpl,,@screensaver'
  !insertmacro NativeSystemEnd
FunctionEnd

Function un.onInit
  !insertmacro RequireAdministrator
  !insertmacro UseNativeRegistryView
FunctionEnd

Section "Uninstall"
  !insertmacro NativeSystemBegin
  ; A current saver that no longer exists would leave Windows naming a missing file.
  ReadRegStr $0 HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${If} $0 == "$SYSDIR\${SAVER}"
    DeleteRegValue HKCU "${DESKTOP_KEY}" "SCRNSAVE.EXE"
  ${EndIf}
  ; The Screen Saver settings may hold it open for their preview.
  Delete /REBOOTOK "$SYSDIR\${SAVER}"
  !insertmacro NativeSystemEnd

  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The settings are the user's: removed only when asked for.
  !insertmacro HasOption "/REMOVESETTINGS" $1
  ${If} $1 == 0
  ${AndIfNot} ${Silent}
    MessageBox MB_YESNO|MB_ICONQUESTION "Remove your Vorlith settings as well?$\r$\n$\r$\n(HKEY_CURRENT_USER\${SETTINGS_KEY})" IDNO +2
    StrCpy $1 1
  ${EndIf}
  ${If} $1 == 1
    DeleteRegKey HKCU "${SETTINGS_KEY}"
    DeleteRegKey /ifempty HKCU "SOFTWARE\QZ"
  ${EndIf}
SectionEnd
