#pragma once

#include "DetectionManager.h"

DetectedControllers DetectLianLiUniversalScreenControllers();
