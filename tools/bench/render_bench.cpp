// vorlith-render-bench: vorlith-render's wall time as a program, side by side
// in one run, each leg on the same work (the same arguments, so the same
// values of c frame by frame):
//   clips/  120-frame clips (--raw, --rgb, --gif to /dev/null) on one thread
//           and on T, the legs interleaved round by round; the best round of
//           each leg, the speed-up and its share of T;
//   video/  --video on every core against the MP4 writer alone encoding the
//           same frames, read from memory already converted to yuv420p, plus
//           the time one frame takes to draw on every core;
//   start/  `--size 64x48 --png` of this build and of another (--before), interleaved.
// usage: vorlith-render-bench TOOL [--before TOOL] [--threads T,T...] [--rounds R]
//                                  [--only clips|video|start] [--folder DIR]
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/engine_params.h"
#include "core/saver_settings.h"
#include "engine/render_pool.h"
#include "engine/view.h"
#include "media/video_writer.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
  std::string tool;
  std::string before;
  std::vector<uint32_t> threads;
  uint32_t rounds = 2;
  std::string only;
  std::string folder = ".";
};

std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> result;
  std::istringstream in(line);
  for (std::string w; in >> w;) result.push_back(w);
  return result;
}

// Seconds the program took from start to exit; stdout and stderr discarded.
double runSeconds(const std::string& program, const std::string& args) {
  std::vector<std::string> all = words(args);
  all.insert(all.begin(), program);
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = Clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s %s failed\n", program.c_str(), args.c_str());
    std::exit(1);
  }
  return seconds;
}

struct Clip {
  uint32_t width, height, model;
};
const Clip clips[] = {{1920, 1080, 3}, {1920, 1080, 7}, {3840, 2160, 3}, {3840, 2160, 7}};
constexpr uint32_t ClipFrames = 120;

std::string clipArgs(const Clip& c) {
  return "--size " + std::to_string(c.width) + "x" + std::to_string(c.height) + " --model " + std::to_string(c.model) +
         " --it 255 --frames " + std::to_string(ClipFrames) + " --quiet";
}

void benchClips(const Options& o) {
  std::printf("clips: 120 frames, it 255, to /dev/null; best of %u interleaved rounds\n", o.rounds);
  std::printf("%-10s %-6s %-6s %3s %9s %9s %8s %7s\n", "size", "model", "output", "T", "1 thread", "T threads",
              "speed-up", "share");
  for (const Clip& c : clips) {
    for (const char* output : {"--raw", "--rgb", "--gif"}) {
      for (const uint32_t t : o.threads) {
        const std::string args = clipArgs(c) + " " + output + " /dev/null --threads ";
        double one = 1e30, many = 1e30;
        for (uint32_t r = 0; r < o.rounds; ++r) {
          one = std::min(one, runSeconds(o.tool, args + "1"));
          many = std::min(many, runSeconds(o.tool, args + std::to_string(t)));
        }
        std::printf("%4ux%-5u %-6u %-6s %3u %8.3fs %8.3fs %7.2fx %7.2f\n", c.width, c.height, c.model, output + 2, t,
                    one, many, one / many, one / many / t);
        std::fflush(stdout);
      }
    }
  }
}

std::string readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// One frame of the clip (its middle one) drawn on `threads` threads, in seconds: the best of a few.
double oneFrameSeconds(const Clip& c, uint32_t threads) {
  SaverSettings s;
  s.model = c.model;
  s.it = 255;
  const EngineState e = setupView(engineParamsFrom(s, ViewShape::Fit), c.width, c.height);
  ParameterPath path = e.path;
  seedParameterPath(path, 0);
  const JuliaParameter p = parameterAt(path, ClipFrames / 2 * 1000 / 30);
  const uint32_t pitch = (c.width + 3) / 4 * 4;
  std::vector<uint8_t> frame(static_cast<size_t>(pitch) * c.height);
  RenderPool* pool = createRenderPool(threads);
  double best = 1e30;
  for (int k = 0; k < 5; ++k) {
    const auto start = Clock::now();
    renderFramePooled(*pool, e, frame.data(), pitch, p.re, p.im);
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  destroyRenderPool(pool);
  return best;
}

// The MP4 writer alone on the clip's frames, converted beforehand, in seconds.
double writerAloneSeconds(const Options& o, const Clip& c, const std::string& raw, const uint32_t palette[256]) {
  const uint32_t pitch = (c.width + 3) / 4 * 4;
  const size_t frameBytes = static_cast<size_t>(pitch) * c.height;
  std::vector<VideoPicture> pictures(ClipFrames);
  std::string error;
  for (uint32_t f = 0; f < ClipFrames; ++f) {
    if (!openVideoPicture(pictures[f], c.width, c.height, error) ||
        !convertVideoPicture(pictures[f], reinterpret_cast<const uint8_t*>(raw.data()) + f * frameBytes, pitch,
                             palette, error)) {
      std::fprintf(stderr, "%s\n", error.c_str());
      std::exit(1);
    }
  }
  const std::string path = o.folder + "/alone.mp4";
  VideoWriter w;
  const auto start = Clock::now();
  bool ok = openVideoWriter(w, path, c.width, c.height, 30, error);
  for (uint32_t f = 0; ok && f < ClipFrames; ++f) ok = sendVideoPicture(w, pictures[f], error);
  ok = ok && closeVideoWriter(w, error);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  if (!ok) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::exit(1);
  }
  for (VideoPicture& p : pictures) closeVideoPicture(p);
  std::remove(path.c_str());
  return seconds;
}

void benchVideo(const Options& o) {
  const uint32_t cores = std::max(1u, std::thread::hardware_concurrency());
  std::printf("video: 120 frames, it 255, %u threads; best of %u interleaved rounds\n", cores, o.rounds);
  std::printf("%-10s %-6s %10s %13s %10s %12s\n", "size", "model", "--video", "writer alone", "one frame",
              "alone+frame");
  for (const Clip& c : clips) {
    const std::string raw = o.folder + "/frames.raw";
    runSeconds(o.tool, clipArgs(c) + " --fps 30 --raw " + raw);
    const std::string frames = readWhole(raw);
    std::remove(raw.c_str());
    // The palette as the tool lists it.
    const std::string listing = o.folder + "/palette.txt";
    const std::string command = o.tool + " --it 255 --palette > " + listing;
    if (std::system(command.c_str()) != 0) std::exit(1);
    uint32_t palette[256] = {};
    std::ifstream in(listing);
    int i = 0;
    for (std::string line; i < 256 && std::getline(in, line); ++i) palette[i] = std::strtoul(line.c_str(), nullptr, 16);
    std::remove(listing.c_str());

    const std::string video = o.folder + "/tool.mp4";
    double tool = 1e30, alone = 1e30;
    for (uint32_t r = 0; r < o.rounds; ++r) {
      tool = std::min(tool, runSeconds(o.tool, clipArgs(c) + " --video " + video));
      alone = std::min(alone, writerAloneSeconds(o, c, frames, palette));
    }
    std::remove(video.c_str());
    const double frame = oneFrameSeconds(c, cores);
    std::printf("%4ux%-5u %-6u %9.3fs %12.3fs %9.4fs %11.3fs\n", c.width, c.height, c.model, tool, alone, frame,
                alone + frame);
    std::fflush(stdout);
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void benchStart(const Options& o) {
  if (o.before.empty()) {
    std::printf("start: no --before program to compare with\n");
    return;
  }
  constexpr int Runs = 40;
  const std::string args = "--size 64x48 --png " + o.folder + "/start.png";
  std::vector<double> now, then;
  for (int k = 0; k < Runs; ++k) {
    now.push_back(runSeconds(o.tool, args));
    then.push_back(runSeconds(o.before, args));
  }
  std::remove((o.folder + "/start.png").c_str());
  const double a = median(now), b = median(then);
  std::printf("start: --size 64x48 --png, median of %d interleaved runs: %.2f ms, before %.2f ms (%.2f of it)\n", Runs,
              a * 1e3, b * 1e3, a / b);
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (a == "--before") {
      o.before = value, ++i;
    } else if (a == "--threads") {
      std::stringstream list(value);
      for (std::string t; std::getline(list, t, ',');) o.threads.push_back(static_cast<uint32_t>(std::stoul(t)));
      ++i;
    } else if (a == "--rounds") {
      o.rounds = static_cast<uint32_t>(std::stoul(value)), ++i;
    } else if (a == "--only") {
      o.only = value, ++i;
    } else if (a == "--folder") {
      o.folder = value, ++i;
    } else if (o.tool.empty()) {
      o.tool = a;
    } else {
      std::fprintf(stderr, "usage: vorlith-render-bench TOOL [--before TOOL] [--threads T,...] [--rounds R] "
                           "[--only clips|video|start] [--folder DIR]\n");
      return 2;
    }
  }
  if (o.tool.empty()) {
    std::fprintf(stderr, "vorlith-render-bench: name the vorlith-render to measure\n");
    return 2;
  }
  if (o.threads.empty()) {
    const uint32_t cores = std::max(1u, std::thread::hardware_concurrency());
    o.threads = {std::min(4u, cores), std::min(8u, cores)};
  }
  if (o.only.empty() || o.only == "start") benchStart(o);
  if (o.only.empty() || o.only == "clips") benchClips(o);
  if (o.only.empty() || o.only == "video") benchVideo(o);
  return 0;
}
