#pragma once

#include <cstdint>

// The lighting service's name and the states it reports and is seen in.
inline constexpr const char* LIGHTING_SERVICE_NAME = "KervaniRGBServer";
inline constexpr const char* LIGHTING_SERVICE_UNIT = "KervaniRGBServer.service";

enum class ServiceState : uint32_t
{
    Stopped      = 1,
    StartPending = 2,
    StopPending  = 3,
    Running      = 4,
};
