#pragma once

// The generated delay program with the base classes it is written against.
#include <faust/dsp/dsp.h>
#include <faust/gui/UI.h>
#include <faust/gui/meta.h>

#include "smoothDelay.h"
