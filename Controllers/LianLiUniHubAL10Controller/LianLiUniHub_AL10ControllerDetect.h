#pragma once

#include "DetectionManager.h"

// Every Uni Hub AL on firmware v1.0 on the USB bus, one adapter each. Its
// plain detector is registered at run time, by the HID detector of the Uni
// Hub AL once a hub answers "v1.0".
DetectedControllers DetectLianLiUniHubAL10Controllers();
