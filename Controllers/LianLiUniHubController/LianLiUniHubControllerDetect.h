#pragma once

#include "DetectionManager.h"

// Every Uni Hub on the USB bus, one adapter each.
DetectedControllers DetectLianLiUniHubControllers();
