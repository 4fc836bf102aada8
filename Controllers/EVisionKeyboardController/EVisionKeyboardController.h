#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>

// First-generation EVision keyboards: an 8-byte effect record at address 0
// and a per-key colour block, written in 64-byte frames; the replies carry
// nothing the host needs.
class EVisionKeyboardController : public HidFamilyController
{
public:
    EVisionKeyboardController(hid_device* dev_handle, const char* path, std::string name);

    std::string GetName() const { return GetDeviceName(); }
    std::string GetLocation() const { return GetDeviceLocation(); }

    void SetMode(uint8_t effect, uint8_t brightness, uint8_t speed, uint8_t direction, bool random, uint8_t red,
                 uint8_t green, uint8_t blue);
    void WriteConfig(uint8_t address, uint8_t length, const uint8_t* data);
    // The block in frames of at most 54 bytes at offsets 0, 54, 108, ...
    void WriteColors(const uint8_t* data, std::size_t length);

private:
    void Exchange(uint8_t command, uint16_t address, const uint8_t* data, std::size_t length);
};
