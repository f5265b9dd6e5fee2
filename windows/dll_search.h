#pragma once
// Where LoadLibrary looks for the password libraries.

// Takes the current directory (and PATH) out of the DLL search order, so that a
// PASSWORD.CPL or MPR.DLL planted in the working directory is not loaded; the
// program's own and the system directories stay. A no-op where the system
// lacks the call (before Windows XP SP1).
void removeCurrentDirectoryFromDllSearch();
