#pragma once

#include "DetectionManager.h"

DetectedControllers DetectCorsairHydroControllers();
