#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// ROG monitors: three lighting LEDs in registers written one at a time by
// 8-byte feature reports.
class AuraMonitorController : public HidFamilyController
{
public:
    static constexpr uint8_t LED_COUNT = 3;

    AuraMonitorController(hid_device* handle, const char* path, uint16_t product_id, std::string name);
    virtual ~AuraMonitorController() = default;

    // The three colour registers of one LED (0-2; others are refused).
    void SendLEDColor(uint8_t led, uint8_t red, uint8_t green, uint8_t blue);
    // What some models need cleared before a colour update.
    void ClearModelRegisters();
    // Makes the monitor show the registers written.
    void ApplyChanges();

private:
    void WriteRegister(uint8_t reg, uint8_t value);

    uint16_t product_id;
};
