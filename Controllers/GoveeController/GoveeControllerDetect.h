#pragma once

#include "DetectionManager.h"

DetectedControllers DetectGoveeControllers();
