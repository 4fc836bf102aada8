#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The two fan-zone lights of Lenovo boards: each zone is set by a pair of
// 64-byte feature reports 0xCC; the board never answers.
class LenovoMotherboardController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE = 64;
    static constexpr uint8_t     REPORT_ID   = 0xCC;

    // Takes ownership of the handle.
    LenovoMotherboardController(hid_device* handle, const hid_device_info* info, std::string name);

    // Brightness comes before speed here; the reports carry speed first.
    void SetZoneLighting(uint8_t zone_id, uint8_t mode_value, uint8_t brightness, uint8_t speed, rgb_color color);
};
