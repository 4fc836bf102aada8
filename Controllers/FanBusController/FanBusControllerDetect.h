#pragma once

#include "DetectionManager.h"

// One device per controller that answers on a bus listed in "FanBusDevices".
DetectedControllers DetectFanBusControllers();
