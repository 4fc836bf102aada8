#pragma once

#include "DetectionManager.h"

DetectedControllers DetectHPOmenLaptopControllers();
