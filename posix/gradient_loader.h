#pragma once
// The gradient a --gradient argument names, for the POSIX hosts and tools: a
// built-in preset by name, else a file holding a gradient record or text.
#include <string>

#include "posix/files.h"
#include "gradient/gradient.h"

// A preset when presetNamedBy takes the argument, else the file, read only
// when it is of `kinds` and at most GradientFileLimit bytes. False with one
// line naming the argument and the fault in `error`, and `out` untouched.
bool loadGradient(const std::string& argument, FileKinds kinds, Gradient& out, std::string& error);
