/*
 * Declares the detection function for LIFX lamps listed in the settings.
 */
#pragma once

#include "DetectionManager.h"

DetectedControllers DetectLIFXControllers();
