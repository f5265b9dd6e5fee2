#pragma once
// The X image a frame is shown through: in a shared-memory segment (MIT-SHM)
// where the server offers it and can attach our segment, which a remote
// server cannot; else an ordinary image sent with XPutImage.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <cstdint>

struct FrameImage {
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool shared = false;  // image->data is the attached segment
};

// Whether to try shared memory: the server offers MIT-SHM. A failed attach
// turns it off for the rest of the run.
struct SharedMemoryUse {
  bool allowed = false;
};
SharedMemoryUse sharedMemoryOffered(Display* display);

// A width x height image of the visual and depth; false when neither kind
// could be made.
bool createFrameImage(Display* display, Visual* visual, int depth, uint32_t width, uint32_t height,
                      SharedMemoryUse& use, FrameImage& frame);

// Shows the whole image at the window's top left and waits until the server
// has taken it, so the next frame can be written into the same memory.
void putFrameImage(Display* display, Drawable window, GC gc, FrameImage& frame);

void destroyFrameImage(Display* display, FrameImage& frame);

// Only our side of the segment, for when the connection is already gone.
void detachFrameSegment(FrameImage& frame);
