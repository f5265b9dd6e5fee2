#pragma once
// xkb keysyms onto the keys the run, the explorer and the settings window
// know, and the wheel's axis events onto whole steps. Pure: the tests check
// the tables without a compositor.
#include <cstdint>

#include "core/saver_run.h"
#include "ui/ui_input.h"

// The run's and explorer's key for a keysym (letters in either case, the
// keypad's + and - beside the main ones); RunKey::Other for the rest.
RunKey runKeyOfKeysym(uint32_t keysym);

// The settings window's key for a keysym; UiKey::Other for a key that only
// types its text.
UiKey uiKeyOfKeysym(uint32_t keysym);

// wl_pointer's vertical axis in steps of the wheel, positive away from the
// user (RunEvent::wheel). A wheel reports its clicks (axis_discrete, before
// the axis event they belong to); a touchpad only a distance, a step every
// StepDistance of it, the rest kept for the next.
struct WheelSteps {
  int32_t discrete = 0;  // clicks of this pointer frame, not yet used
  bool hasDiscrete = false;
  double distance = 0;   // a touchpad's distance not yet a step
};

constexpr double WheelStepDistance = 10;  // what one click of a wheel scrolls

void noteWheelClicks(WheelSteps& wheel, int32_t clicks);
// The axis event's value (positive: down, towards the user); returns the steps.
int32_t wheelStepsOf(WheelSteps& wheel, double value);
// The scroll stopped (axis_stop): a distance short of a step is dropped.
void stopWheel(WheelSteps& wheel);
