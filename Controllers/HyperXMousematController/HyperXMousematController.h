#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <vector>

// Mouse mats reached through the wrapped hidapi: a frame is a start report
// and two reports of 16 colour slots.
class HyperXMousematController : public HidFamilyController
{
public:
    static constexpr std::size_t FRAME_SLOTS = 32;

    HyperXMousematController(const hidapi_wrapper& wrapper, hid_device* handle, const char* path, std::string name);

    // Slots past the mat's colours go out black.
    void SendColors(const std::vector<rgb_color>& colors);
};
