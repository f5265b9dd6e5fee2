#include "tests/x11/reference_frames.h"

#include "tests/x11/hack_process.h"

int runRenderTool(const std::string& args, std::string& out) {
  return runTool(VORLITH_RENDER_TOOL, freshFolder("render"), args, out);
}

bool renderReference(const std::string& renderArgs, uint32_t width, uint32_t height, ReferenceFrame& frame,
                     std::string& error) {
  return renderReferenceFrame(VORLITH_RENDER_TOOL, freshFolder("reference"), "--c 0,0 " + renderArgs, width, height,
                              frame, error);
}
