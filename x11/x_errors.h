#pragma once
// Xlib's error handlers for the run. An X error about the window being drawn
// (BadWindow, BadDrawable) means it has gone; any other error is reported and
// ends the run. Requests that may fail on purpose are made inside a capture,
// whose errors are only counted.
#include <X11/Xlib.h>

// `onServerGone` runs when the connection breaks (the server went away) and
// must not return.
void installXErrorHandlers(void (*onServerGone)());

// The window whose BadWindow or BadDrawable errors mean it has gone.
void watchWindow(Window window);
bool watchedWindowGone();

// Whether an error other than the watched window's came; the first was printed.
bool unexpectedXErrorSeen();

// Errors of the requests made from here to endErrorCapture are not reported:
// endErrorCapture waits for the server to answer them all and says whether
// any failed.
void beginErrorCapture();
bool endErrorCapture(Display* display);
