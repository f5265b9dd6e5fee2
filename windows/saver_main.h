#pragma once
// The main routine: loads the settings and runs the one mode the command tail names.
#include <windows.h>

// Always gives 0, the process exit code.
int saverMain(HINSTANCE instance, const char* tail);
