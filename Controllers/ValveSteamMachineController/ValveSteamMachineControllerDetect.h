#pragma once

#include "DetectionManager.h"

DetectedControllers DetectValveSteamMachineControllers();
