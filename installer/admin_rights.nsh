; The manifest asks for elevation (RequestExecutionLevel admin), but Windows XP
; and a disabled UAC start the program with the rights the user has; System32
; and HKLM need an administrator, so a run without them stops before any change.

!include LogicLib.nsh

!macro RequireAdministrator
  Push $R0
  UserInfo::GetAccountType
  Pop $R0
  ${If} $R0 != "admin"
    MessageBox MB_OK|MB_ICONSTOP "Vorlith is installed into the Windows system folder, which needs administrator rights." /SD IDOK
    ; ERROR_ELEVATION_REQUIRED, for scripts that run it silently.
    SetErrorLevel 740
    Quit
  ${EndIf}
  Pop $R0
!macroend
