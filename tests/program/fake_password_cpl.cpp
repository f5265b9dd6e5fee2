// A stand-in for the system's PASSWORD.CPL: answers VerifyScreenSavePwd from a
// queue the test fills, and records each call. The test keeps its own
// reference to the library, so this state outlives the saver's unloads.
#include <windows.h>

namespace {
int answers[16];
int answerCount = 0;
int calls = 0;
HWND lastOwner = nullptr;
}  // namespace

extern "C" {

__declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
  lastOwner = owner;
  const int answer = calls < answerCount ? answers[calls] : 1;
  ++calls;
  return answer;
}

// Answers for the next calls, in order; 1 after the last one.
__declspec(dllexport) void fakeVerifierReset(const int* next, int count) {
  answerCount = count < 16 ? count : 16;
  for (int i = 0; i < answerCount; ++i) answers[i] = next[i];
  calls = 0;
  lastOwner = nullptr;
}

__declspec(dllexport) int fakeVerifierCalls() { return calls; }
__declspec(dllexport) HWND fakeVerifierLastOwner() { return lastOwner; }
}
