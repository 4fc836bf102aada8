#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A full-size keyboard with per-key colour and one brightness, driven over
// interface 1 with 65-byte output reports closed by a CRC-16/IBM-3740.
class SkyloongGK104ProController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE    = 65;
    static constexpr std::size_t MAX_DATA_BYTES = 56;
    static constexpr std::size_t SLOT_COUNT     = 132;
    static constexpr std::size_t BYTES_PER_SLOT = 4;    // red, green, blue, brightness
    static constexpr std::size_t IMAGE_SIZE     = SLOT_COUNT * BYTES_PER_SLOT;

    enum Command : uint8_t
    {
        // What the firmware does with these beyond what they are sent for is its own.
        CMD_LIGHTING = 0x0B,    // 0x05 when the host takes over, 0x04 when it lets go
        CMD_PREPARE  = 0x0C,
        CMD_DATA     = 0x1A,    // also sent alone, value 0x02, to show the image
    };

    // Takes ownership of the handle and takes the keyboard over.
    SkyloongGK104ProController(hid_device* handle, const char* path, std::string name);
    // Hands the lighting back to the keyboard, then closes the device.
    ~SkyloongGK104ProController();

    std::string GetName() const { return GetDeviceName(); }
    std::string GetLocation() const { return GetDeviceLocation(); }

    bool SendCommand(uint8_t command, uint8_t value);
    // At most 56 bytes at a 24-bit offset into the LED image; false, sending
    // nothing, for no bytes or more.
    bool SendData(uint32_t offset, const uint8_t* data, std::size_t length);
    // The whole image: each LED's colour at the slot its value names (slots
    // past the image left out) with this brightness, then the show command.
    void SendColors(std::vector<rgb_color> colors, const std::vector<led>& leds, uint8_t brightness);

private:
    bool SendReport(std::vector<uint8_t>& report);
};
