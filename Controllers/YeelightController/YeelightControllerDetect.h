#pragma once

#include "DetectionManager.h"

DetectedControllers DetectYeelightControllers();
