#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>

// Gaming mice of one vendor id sharing 8-byte feature reports with report id
// 7: colours as inverted 4-bit channels, effects packed into nibbles.
class InstantMouseController : public HidFamilyController
{
public:
    // The GM600 has four more effects and breathes with another code.
    static constexpr uint16_t GM600_PID = 0x1040;

    InstantMouseController(hid_device* handle, const char* path, uint16_t product_id, std::string name);

    uint16_t GetProductID() const;

    void SendColor(rgb_color color);
    void SendMode(uint8_t mode, uint8_t speed, uint8_t brightness, uint8_t direction);

private:
    uint16_t product_id;
};
