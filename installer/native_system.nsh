; The saver goes where the screen-saver list of the running Windows looks: the
; real System32. The installer is a 32-bit program, so on 64-bit Windows its
; System32 is redirected to SysWOW64 and its registry writes to WOW6432Node
; unless told otherwise. File-system redirection is a per-thread switch: sections
; run on one thread, page callbacks on another, and each turns it off for itself.

!include LogicLib.nsh
!include x64.nsh

; The 64-bit registry view for the rest of the run (a global setting), so that
; the Apps & features entry sits beside those of other 64-bit programs.
!macro UseNativeRegistryView
  ${If} ${RunningX64}
    SetRegView 64
  ${EndIf}
!macroend

; $SYSDIR names the real System32 on this thread until NativeSystemEnd.
!macro NativeSystemBegin
  ${If} ${RunningX64}
    ${DisableX64FSRedirection}
  ${EndIf}
!macroend

!macro NativeSystemEnd
  ${If} ${RunningX64}
    ${EnableX64FSRedirection}
  ${EndIf}
!macroend
