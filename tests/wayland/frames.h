#pragma once
// What the outputs show, against what they should: vorlith-render's frame at
// the output's physical size through its palette, and grim's capture of the
// output decoded with libpng.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/png_files.h"
#include "tests/support/reference_frames.h"
#include "tests/wayland/sway_session.h"

using Picture = RgbPicture;

// Any PNG as 8-bit RGB; false when it cannot be read.
inline bool decodePng(const std::string& path, Picture& picture) { return decodePngAsRgb(path, picture); }

// vorlith-render --size WxH `renderArgs` --raw ... --palette.
bool renderReference(const std::string& renderArgs, uint32_t width, uint32_t height, ReferenceFrame& frame,
                     std::string& error);

testing::AssertionResult showsFrame(const Picture& picture, const ReferenceFrame& frame);

// grim with these arguments (-o NAME, -g "X,Y WxH", or none: every output).
bool capture(const SwaySession& session, const std::vector<std::string>& grimArgs, Picture& picture,
             std::string& error, const std::string& keepAs = "");

// Captures until the picture equals the frame; the last comparison otherwise.
testing::AssertionResult eventuallyShows(const SwaySession& session, const std::vector<std::string>& grimArgs,
                                         const ReferenceFrame& frame, int timeoutMs = 15000);

// Where the tests leave screenshots for docs/screenshots/ when asked to
// (VORLITH_WAYLAND_SCREENSHOTS=FOLDER); empty otherwise.
std::string screenshotFolder();

// A gradient record unlike the default (three stops, sinusoidal), as a file
// both vorlith-wayland and vorlith-render read.
std::string sampleGradientFile();

// One line on stderr that names vorlith-wayland.
testing::AssertionResult isOneMessage(const std::string& err);

// The client under test with these arguments, as the session runs it.
std::vector<std::string> client(const SwaySession& session, std::vector<std::string> args);

// The physical size of a sway output; false when sway has no such output.
bool outputSize(const SwaySession& session, const std::string& name, uint32_t& width, uint32_t& height);

// Until the output shows vorlith-render's frame of `renderArgs` at its
// physical size as sway reports it (which may change meanwhile).
testing::AssertionResult eventuallyShowsOn(const SwaySession& session, const std::string& output,
                                           const std::string& renderArgs, int timeoutMs = 15000);
