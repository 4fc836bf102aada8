#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// A full-size keyboard with per-key lighting and built-in effects, driven by
// checksummed feature reports; nothing is read back.
class EVGAKeyboardController : public HidFamilyController
{
public:
    // Sends the two start-up commands.
    EVGAKeyboardController(hid_device* handle, const char* path, uint16_t product_id, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return dev.Location(); }
    std::string GetSerial();
    uint16_t    GetProductID() const { return product_id; }

    // One per-key report: colour i lands in the slot of LED index i.
    void SendColors(const std::vector<rgb_color>& colors);
    void ReleaseDirect();
    // Release, effect selection, then the effect's parameters.
    void SetMode(uint8_t value, uint16_t speed, uint8_t brightness, uint8_t direction,
                 const std::vector<rgb_color>& colors);
    void SaveMode();

private:
    void SendCommand(uint8_t command, std::vector<uint8_t> report);

    uint16_t product_id;
};

// The direction code of an effect value and a device-model direction; 0 for
// any pair the keyboard has no code for.
uint8_t EVGAKeyboardDirectionCode(uint32_t value, uint32_t direction);

// The per-key report slot of each LED index.
extern const uint8_t EVGA_KEYBOARD_SLOTS[132];
