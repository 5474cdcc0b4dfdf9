#pragma once

#include "lum/recorder.h"

// Declared first in a fuzz target: when the input is done, and after every object it made is gone, the
// renderer forgets the history of that input (records of destroyed objects, the call log), so a long run
// keeps its memory.
struct ForgetRendererHistory {
    ForgetRendererHistory() = default;
    ForgetRendererHistory(const ForgetRendererHistory&) = delete;
    ForgetRendererHistory& operator=(const ForgetRendererHistory&) = delete;
    ~ForgetRendererHistory() { lum::recorder::reset(); }
};
