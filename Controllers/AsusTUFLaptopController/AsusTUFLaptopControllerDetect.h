/*
 * Declares the detector for the TUF laptop keyboard backlight.
 */
#pragma once

#include "DetectionManager.h"

DetectedControllers DetectAsusTUFLaptopControllers();
