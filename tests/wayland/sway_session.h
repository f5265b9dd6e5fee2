#pragma once
// Debian's sway as the tests' compositor, run as an unprivileged user (sway
// refuses root; uid 65534 when the tests run as root), with its home folder
// inside the test's build folder and its runtime folder (its sockets) in a
// short private folder of /tmp, removed at exit, so that the socket paths stay
// within a Unix socket's 107 bytes wherever the checkout lies. Every program that talks to it
// (vorlith-wayland, swaymsg, grim, wtype) runs as the same user.
#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/support/child_process.h"

using Environment = std::vector<std::pair<std::string, std::string>>;

// Where sway draws: the headless backend; its X11 backend on a private Xvfb,
// whose window gives the seat a pointer (headless sway has no input device but
// the keyboards wtype makes); or its Wayland backend inside a parent session,
// whose outputs are windows of the parent that the parent can close.
enum class SwayBackend { Headless, X11, Nested };

struct SwaySession {
  std::string folder;      // ends in '/': home/, logs
  std::string runtimeDir;  // XDG_RUNTIME_DIR
  std::string home;
  std::string display;     // WAYLAND_DISPLAY
  std::string ipcSocket;   // SWAYSOCK
  pid_t pid = -1;
  pid_t xvfbPid = -1;
  std::string xDisplay;
  std::string client;      // vorlith-wayland, copied where the session's user may run it
};

// A fresh folder of the test program's work folder, ending in '/'.
std::string freshFolder(const std::string& name);

// Starts sway with this configuration; false with the reason. A nested
// session shares its parent's folders and draws inside it.
bool startSway(SwaySession& session, SwayBackend backend, const std::string& config, std::string& error,
               const SwaySession* parent = nullptr);
// Weston instead (it offers no xdg-decoration, so clients decorate
// themselves): its X11 backend on a private Xvfb of its own, an output of
// width x height with the desktop shell and no panel, its background
// WestonBackground; xdotool drives the pointer there and `xwd` captures it.
constexpr uint32_t WestonBackground = 0x204060;
bool startWeston(SwaySession& session, uint32_t width, uint32_t height, std::string& error);
// Ends sway (and its Xvfb); also by the destructor of SwaySessionGuard.
void stopSway(SwaySession& session);
// SIGKILL to sway: the compositor goes away without a goodbye.
void killSway(SwaySession& session);

struct SwaySessionGuard {
  SwaySession session;
  ~SwaySessionGuard() { stopSway(session); }
};

struct Command {
  int exitCode = -1;  // 128 + signal when killed
  std::string out, err;
};

// A program run to its end as the session's user, in its environment.
Command runInSession(const SwaySession& session, const std::vector<std::string>& argv, int timeoutMs = 10000);
// swaymsg with one command (or -t TYPE); true when it exited 0.
bool swaymsg(const SwaySession& session, const std::vector<std::string>& args, std::string* out = nullptr);

// A program that keeps running (the client under test); pid, exitCode and
// signal as a ChildProcess has them.
struct SessionProcess : ChildProcess {
  std::string folder;  // out, err
};

SessionProcess startInSession(const SwaySession& session, const std::vector<std::string>& argv,
                              const Environment& extra = {});
bool processEnded(SessionProcess& process);
// Waits for the end; false (and the process killed) after timeoutMs.
bool waitForEnd(SessionProcess& process, int timeoutMs);
// Sends the signal, waits for the end.
bool endWith(SessionProcess& process, int signal, int timeoutMs = 10000);
std::string processStdout(const SessionProcess& process);
std::string processStderr(const SessionProcess& process);

inline std::string readFile(const std::string& path) { return readWholeFile(path); }
inline void writeFile(const std::string& path, const std::string& bytes) { writeWholeFile(path, bytes); }

template <typename Condition>
bool eventually(Condition condition, int timeoutMs = 15000) {
  return pollUntil(condition, timeoutMs);
}
