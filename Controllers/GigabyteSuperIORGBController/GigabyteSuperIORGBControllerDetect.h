#pragma once

#include "DetectionManager.h"

// One device per Super I/O port (0x2E, 0x4E) of a Gigabyte "X570 UD" or
// "Z390 DESIGNARE-CF" board whose chip identifies as 0x8620 or 0x8688.
DetectedControllers DetectGigabyteSuperIORGBControllers();
