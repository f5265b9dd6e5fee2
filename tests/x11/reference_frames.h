#pragma once
// The frames the hack should show, as vorlith-render draws them: palette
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

// vorlith-render --size WxH --c 0,0 `renderArgs` --raw ... --palette.
bool renderReference(const std::string& renderArgs, uint32_t width, uint32_t height, ReferenceFrame& frame,
                     std::string& error);

// vorlith-render with `args` (split by the shell); its exit code and stdout.
int runRenderTool(const std::string& args, std::string& out);
