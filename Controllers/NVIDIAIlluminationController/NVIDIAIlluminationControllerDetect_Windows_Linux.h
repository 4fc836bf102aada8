#pragma once

#include "DetectionManager.h"

// Cards of the driver's GPU list that match a row of the card table.
DetectedControllers DetectNVIDIAIlluminationControllers();
