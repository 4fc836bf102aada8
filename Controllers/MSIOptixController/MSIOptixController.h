#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A monitor's 12 rear LEDs, written as hardware effects or per-LED colours
// in 168-byte feature reports.
class MSIOptixController : public HidFamilyController
{
public:
    static constexpr std::size_t LED_COUNT = 12;

    MSIOptixController(hid_device* handle, const char* path, std::string name);

    // Missing colours are black.
    void SetDirect(const std::vector<rgb_color>& colors, uint8_t brightness);
    void SetMode(const std::vector<rgb_color>& colors, uint8_t brightness, uint8_t speed, uint8_t mode_value,
                 uint32_t mode_flags);

    static uint8_t GetCycleFlag(uint8_t mode_value);
};
