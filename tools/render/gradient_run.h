#pragma once
// The runs of vorlith-render that write a gradient instead of frames: the
// names of the built-in gradients, and the gradient it would render with
// written as text or as a 2060-byte record, which converts either way.
#include <string>

#include "tools/render/render_inputs.h"
#include "tools/render/render_options.h"

// --list-gradients, --write-gradient or --write-gradient-record.
bool writesGradientOnly(const RenderOptions& o);

// The rules of such a run's options: no frame outputs beside it, at most one
// output on standard output. False with a one-line message.
bool checkGradientRun(const RenderOptions& o, std::string& error);

// Prints the preset names, one a line; the exit code.
int listGradients();

// Writes the gradient of --gradient, else of the snapshot, else the default,
// each output whole or not at all; the exit code (2 when the text cannot
// hold the record's bytes exactly).
int writeGradientOutputs(const RenderOptions& o, const RenderInputs& in);
