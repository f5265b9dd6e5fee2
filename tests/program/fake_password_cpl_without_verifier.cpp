// A PASSWORD.CPL that lacks VerifyScreenSavePwd.
#include <windows.h>

extern "C" __declspec(dllexport) int fakeVerifierPresent() { return 0; }
