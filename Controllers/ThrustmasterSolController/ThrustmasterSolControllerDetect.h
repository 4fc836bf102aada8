#pragma once

#include "DetectionManager.h"

#include <cstdint>
#include <span>

struct ThrustmasterSolModel
{
    uint16_t    vid;
    uint16_t    pid;
    const char* name;
};

// The joysticks, in the order detection looks them up.
std::span<const ThrustmasterSolModel> ThrustmasterSolModels();

DetectedControllers DetectThrustmasterSolControllers();
