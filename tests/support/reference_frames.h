#pragma once
// The frames a saver should show, as vorlith-render draws them: palette
// indices at a size and the palette they go through.
#include <cstdint>
#include <string>
#include <vector>

struct ReferenceFrame {
  uint32_t width = 0, height = 0, pitch = 0;
  std::vector<uint8_t> indices;  // row 0 first
  uint32_t palette[256] = {};    // 0x00RRGGBB; the entries vorlith-render does not print are black
  uint32_t rgb(uint32_t x, uint32_t y) const { return palette[indices[static_cast<size_t>(y) * pitch + x]]; }
};

// `tool` --quiet --size WxH `renderArgs` --raw ... --palette, its files in
// `folder` (which must exist; ends in '/'); false with the reason in `error`.
bool renderReferenceFrame(const std::string& tool, const std::string& folder, const std::string& renderArgs,
                          uint32_t width, uint32_t height, ReferenceFrame& frame, std::string& error);

// `tool` with `args` (split by the shell), its output in `folder`: its exit
// code (-1 when it did not exit) and standard output.
int runTool(const std::string& tool, const std::string& folder, const std::string& args, std::string& out);
