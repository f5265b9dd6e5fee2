#include "tools/render/frames_in_flight.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// The frames held at once stay within about this much memory where they can.
constexpr size_t FlightBudgetBytes = size_t{768} << 20;

struct Slot {
  RunScreen screen;
  FrameProducts products;
  bool shaped = false;  // its memory made, by the drawing thread that first took it
  bool ready = false;   // drawn and made, not written yet
};

struct Drawer {
  SaverRun run;
  bool started = false;
  FrameMaker maker;
};

struct Flight {
  const RenderOptions& o;
  const RenderInputs& in;
  const Outputs& out;
  uint32_t first;
  uint32_t end;
  std::vector<Slot> slots;
  std::mutex lock;
  std::condition_variable drawersWake;
  std::condition_variable writerWake;
  uint32_t nextClaim;  // the next frame to draw
  uint32_t nextWrite;  // the next frame to write; frames before it have left their slots
  bool stopping = false;
  std::string failure;  // a drawing thread's
};

Slot& slotOf(Flight& f, uint32_t frame) { return f.slots[(frame - f.first) % f.slots.size()]; }

void drawFrames(Flight& f, Drawer& d) {
  for (;;) {
    uint32_t frame = 0;
    {
      std::unique_lock<std::mutex> hold(f.lock);
      // A slot is free once the frame that held it before has been written.
      f.drawersWake.wait(hold, [&] {
        return f.stopping || f.nextClaim >= f.end || f.nextClaim - f.nextWrite < f.slots.size();
      });
      if (f.stopping || f.nextClaim >= f.end) return;
      frame = f.nextClaim++;
    }
    Slot& slot = slotOf(f, frame);
    std::string error;
    bool made = true;
    if (!slot.shaped) {
      // On the drawing threads, so that the memory of the frames is first
      // touched on many threads at once rather than before the first frame.
      reshapeScreen(d.run, slot.screen, f.o.width, f.o.height);
      shapeRenderView(f.o, f.in, slot.screen);
      made = openFrameProducts(f.out, slot.products, error);
      slot.shaped = true;
    }
    if (made) {
      drawScreen(d.run, slot.screen, frameParameter(d.run, frameMs(f.o, frame), 0));
      made = makeFrameProducts(f.out, d.maker, frame, slot.screen.indices, slot.screen.pitch, slot.products, error);
    }
    {
      const std::lock_guard<std::mutex> hold(f.lock);
      if (made) {
        slot.ready = true;
      } else if (!f.stopping) {
        f.stopping = true;
        f.failure = error;
      }
    }
    f.writerWake.notify_one();
    if (!made) f.drawersWake.notify_all();
  }
}

bool prepare(Flight& f, std::vector<std::unique_ptr<Drawer>>& drawers, const FlightPlan& plan, uint32_t threads,
             std::string& error) {
  for (uint32_t k = 0; k < plan.drawers; ++k) {
    drawers.push_back(std::make_unique<Drawer>());
    Drawer& d = *drawers.back();
    d.started = startRenderRun(d.run, f.o, f.in, drawerThreads(plan, threads, k));
    if (!d.started) {
      error = "out of memory";
      return false;
    }
    if (!openFrameMaker(f.out, d.maker, error)) return false;
  }
  f.slots.resize(plan.slots);
  return true;
}

void release(Flight& f, std::vector<std::unique_ptr<Drawer>>& drawers) {
  for (Slot& slot : f.slots) closeFrameProducts(f.out, slot.products);
  for (std::unique_ptr<Drawer>& d : drawers) {
    closeFrameMaker(d->maker);
    if (d->started) stopRun(d->run);
  }
}

}  // namespace

FlightPlan planFlight(uint32_t frames, uint32_t threads, size_t frameBytes) {
  FlightPlan plan;
  if (frames == 0 || threads == 0) return plan;
  const size_t bytes = frameBytes > 0 ? frameBytes : 1;
  // A frame a drawing thread and two more, so that a slow frame holds up the
  // writing, not the drawing. Every slot's memory is touched once and then
  // stays in use: more slots only cost page faults and cache (two a drawing
  // thread measured slower, with no frame held up less).
  size_t fit = FlightBudgetBytes / (2 * bytes);
  if (fit < 1) fit = 1;
  uint32_t drawers = threads < frames ? threads : frames;
  if (drawers > fit) drawers = static_cast<uint32_t>(fit);
  plan.drawers = drawers;
  const uint32_t slots = drawers + (drawers < 2 ? drawers : 2);
  plan.slots = slots < frames ? slots : frames;
  return plan;
}

uint32_t drawerThreads(const FlightPlan& plan, uint32_t threads, uint32_t drawer) {
  const uint32_t each = threads / plan.drawers;
  const uint32_t given = each + (drawer < threads % plan.drawers ? 1 : 0);
  return given > 0 ? given : 1;
}

bool renderFramesInFlight(const RenderOptions& o, const RenderInputs& in, Outputs& out, uint32_t first,
                          uint32_t threads, Progress& progress, std::string& error) {
  size_t frameBytes = static_cast<size_t>((o.width + 3) / 4 * 4) * o.height;
  const size_t pixels = static_cast<size_t>(o.width) * o.height;
  if (out.rgb.stream != nullptr) frameBytes += 3 * pixels;
  if (out.gifOpen) frameBytes += pixels + pixels / 4;  // LZW at its worst, about 12 bits a pixel
  if (out.videoOpen) frameBytes += 2 * pixels;
  const FlightPlan plan = planFlight(o.frames - first, threads, frameBytes);

  Flight f{o, in, out, first, o.frames, {}, {}, {}, {}, first, first, false, {}};
  std::vector<std::unique_ptr<Drawer>> drawers;
  if (!prepare(f, drawers, plan, threads, error)) {
    release(f, drawers);
    return false;
  }
  std::vector<std::thread> running;
  for (std::unique_ptr<Drawer>& d : drawers) {
    try {
      running.emplace_back(drawFrames, std::ref(f), std::ref(*d));
    } catch (const std::system_error&) {
      break;  // the threads started share the frames
    }
  }
  bool ok = !running.empty();
  if (!ok) error = "cannot start the drawing threads";
  for (uint32_t frame = first; ok && frame < f.end; ++frame) {
    Slot& slot = slotOf(f, frame);
    {
      std::unique_lock<std::mutex> hold(f.lock);
      f.writerWake.wait(hold, [&] { return slot.ready || f.stopping; });
      if (!slot.ready) {
        error = f.failure;
        ok = false;
        break;
      }
    }
    ok = writeWholeFrame(out, slot.screen.indices, slot.screen.pitch, slot.products, frame + 1 == o.frames, error);
    {
      const std::lock_guard<std::mutex> hold(f.lock);
      slot.ready = false;
      f.nextWrite = frame + 1;
      if (!ok) f.stopping = true;
    }
    f.drawersWake.notify_all();
    if (ok) advanceProgress(progress, frame - first + 1);
  }
  {
    const std::lock_guard<std::mutex> hold(f.lock);
    f.stopping = true;
  }
  f.drawersWake.notify_all();
  for (std::thread& t : running) t.join();
  release(f, drawers);
  return ok;
}
