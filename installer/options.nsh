; Command-line options of the installer and the uninstaller, for administrators
; who run them silently (/S):
;   vorlith-setup.exe /S [/CURRENT]      /CURRENT: make Vorlith the current screen saver
;   uninstall.exe /S [/REMOVESETTINGS]   /REMOVESETTINGS: remove HKCU\SOFTWARE\QZ\Vorlith too

!include LogicLib.nsh
!include FileFunc.nsh

; HasOption NAME RESULT: RESULT is 1 when the command line holds the flag NAME
; (any case) with nothing attached to it, else 0.
!macro HasOption name result
  Push $R0
  Push $R1
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "${name}" $R1
  ${If} ${Errors}
  ${OrIf} $R1 != ""
    StrCpy $R0 0
  ${Else}
    StrCpy $R0 1
  ${EndIf}
  Pop $R1
  Exch $R0
  Pop ${result}
!macroend
