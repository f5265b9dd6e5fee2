#include "x11/frame_images.h"

#include <sys/ipc.h>
#include <sys/shm.h>

#include <cstdlib>

#include "x11/x_errors.h"

namespace {

bool createSharedImage(Display* display, Visual* visual, int depth, uint32_t width, uint32_t height,
                       FrameImage& frame) {
  frame.image = XShmCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, nullptr, &frame.segment,
                                width, height);
  if (frame.image == nullptr) return false;
  const size_t bytes = static_cast<size_t>(frame.image->bytes_per_line) * height;
  frame.segment.shmid = ::shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  if (frame.segment.shmid < 0) {
    XDestroyImage(frame.image);
    frame.image = nullptr;
    return false;
  }
  void* address = ::shmat(frame.segment.shmid, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    ::shmctl(frame.segment.shmid, IPC_RMID, nullptr);
    XDestroyImage(frame.image);
    frame.image = nullptr;
    return false;
  }
  frame.segment.shmaddr = frame.image->data = static_cast<char*>(address);
  frame.segment.readOnly = False;
  beginErrorCapture();
  XShmAttach(display, &frame.segment);
  const bool refused = endErrorCapture(display);
  // Marked for removal at once: the segment ends with its last user, even
  // when this process is killed.
  ::shmctl(frame.segment.shmid, IPC_RMID, nullptr);
  if (refused) {
    ::shmdt(frame.segment.shmaddr);
    frame.image->data = nullptr;
    XDestroyImage(frame.image);
    frame.image = nullptr;
    return false;
  }
  frame.shared = true;
  return true;
}

bool createPlainImage(Display* display, Visual* visual, int depth, uint32_t width, uint32_t height,
                      FrameImage& frame) {
  frame.image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, width, height, 32, 0);
  if (frame.image == nullptr) return false;
  // XDestroyImage frees the data with free().
  frame.image->data = static_cast<char*>(std::malloc(static_cast<size_t>(frame.image->bytes_per_line) * height));
  if (frame.image->data == nullptr) {
    XDestroyImage(frame.image);
    frame.image = nullptr;
    return false;
  }
  frame.shared = false;
  return true;
}

}  // namespace

SharedMemoryUse sharedMemoryOffered(Display* display) { return SharedMemoryUse{XShmQueryExtension(display) == True}; }

bool createFrameImage(Display* display, Visual* visual, int depth, uint32_t width, uint32_t height,
                      SharedMemoryUse& use, FrameImage& frame) {
  frame = FrameImage{};
  if (use.allowed) {
    if (createSharedImage(display, visual, depth, width, height, frame)) return true;
    use.allowed = false;
    frame = FrameImage{};
  }
  return createPlainImage(display, visual, depth, width, height, frame);
}

void putFrameImage(Display* display, Drawable window, GC gc, FrameImage& frame) {
  XImage* image = frame.image;
  const auto width = static_cast<unsigned>(image->width);
  const auto height = static_cast<unsigned>(image->height);
  if (frame.shared) {
    XShmPutImage(display, window, gc, image, 0, 0, 0, 0, width, height, False);
  } else {
    XPutImage(display, window, gc, image, 0, 0, 0, 0, width, height);
  }
  XSync(display, False);
}

void destroyFrameImage(Display* display, FrameImage& frame) {
  if (frame.image == nullptr) return;
  if (frame.shared) {
    XShmDetach(display, &frame.segment);
    XSync(display, False);
    ::shmdt(frame.segment.shmaddr);
    frame.image->data = nullptr;
  }
  XDestroyImage(frame.image);
  frame = FrameImage{};
}

void detachFrameSegment(FrameImage& frame) {
  if (frame.image == nullptr || !frame.shared) return;
  ::shmdt(frame.segment.shmaddr);
  frame.shared = false;
}
