#pragma once

#include "DetectionManager.h"

DetectedControllers DetectCorsairHydro2Controllers();
