#pragma once
// The frames the hack should show, as vorlith-render draws them.
#include <cstdint>
#include <string>

#include "tests/support/reference_frames.h"

// vorlith-render --size WxH --c 0,0 `renderArgs` --raw ... --palette.
bool renderReference(const std::string& renderArgs, uint32_t width, uint32_t height, ReferenceFrame& frame,
                     std::string& error);

// vorlith-render with `args` (split by the shell); its exit code and stdout.
int runRenderTool(const std::string& args, std::string& out);
