; The entry of Apps & features (Add or Remove Programs), in HKLM in the native
; registry view (native_system.nsh).

!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorlith"

; WriteUninstallEntry SAVER_KB: SAVER_KB is the size of the installed saver in
; KiB; the files in $INSTDIR are added to it.
!macro WriteUninstallEntry saver_kb
  Push $R0
  Push $R1
  Push $R2
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Vorlith"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$SYSDIR\vorlith.scr,0"
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K /G=0" $R0 $R1 $R2
  IntOp $R0 $R0 + ${saver_kb}
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $R0
  Pop $R2
  Pop $R1
  Pop $R0
!macroend
