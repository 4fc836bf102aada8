#pragma once

#include "DetectionManager.h"

// One strip per valid entry of "LEDStripDevices", in order; the first entry
// that fails validation ends the list with a warning.
DetectedControllers DetectLEDStripControllers();
