#pragma once
// A private Xvfb server for a test program: it picks a free display number
// itself (-displayfd), so test programs that start at the same moment never
// share one.
#include <sys/types.h>

#include <string>
#include <vector>

struct XvfbServer {
  pid_t pid = -1;
  std::string display;  // ":N"
};

// Starts `Xvfb -screen 0 SCREEN` (e.g. "1280x1024x24") with `extra`
// arguments; false with the reason when it does not come up.
bool startXvfb(XvfbServer& server, const std::string& screen, const std::vector<std::string>& extra,
               std::string& error);

// Ends the server and waits for it.
void stopXvfb(XvfbServer& server);
