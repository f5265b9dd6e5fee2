#pragma once
// Numbers of the program's resources and dialog controls (also read by windres).

#define IDI_VORLITH 1
#define IDS_DESCRIPTION 1

// Configuration dialog
#define IDD_CONFIGURATION 101
#define IDC_RESOLUTION 1000
#define IDC_ITERATIONS 1001
#define IDC_ITERATIONS_SPIN 1002
#define IDC_SPEED_RE 1003
#define IDC_SPEED_IM 1004
#define IDC_SPEED_RE_SPIN 1005
#define IDC_SPEED_IM_SPIN 1006
#define IDC_MODEL_FIRST 1007
#define IDC_MODEL_LAST 1014
#define IDC_AMPLITUDE_RE 1019
#define IDC_AMPLITUDE_RE_SPIN 1020
#define IDC_AMPLITUDE_IM 1021
#define IDC_AMPLITUDE_IM_SPIN 1022
#define IDC_TRIPLE_BUFFER 1023
#define IDC_ZOOM 1024
#define IDC_COLORS 1025

// Model pictures, 100 x 100, 256 colors, RLE8
#define IDB_MODEL7 126
#define IDB_MODEL1 127
#define IDB_MODEL2 128
#define IDB_MODEL3 129
#define IDB_MODEL4 130
#define IDB_MODEL5 131
#define IDB_MODEL6 132
#define IDB_MODEL0 133

// Colors dialog
#define IDD_COLORS 133
#define IDC_INTERPOLATION 1000
#define IDC_REMOVE_COLOR 1018
#define IDC_RESET 1026
#define IDC_START_SWATCH 101
#define IDC_END_SWATCH 102
