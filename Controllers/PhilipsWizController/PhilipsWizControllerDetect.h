#pragma once

#include "DetectionManager.h"

DetectedControllers DetectPhilipsWizControllers();
