#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

// The Origins Core takes its colours as a 380-byte buffer of green, red and
// blue planes, twelve key codes to a 48-byte group, sent in seven reports.
class HyperXAlloyOriginsCoreController
{
public:
    static constexpr std::size_t BUFFER_SIZE     = 380;
    static constexpr std::size_t MAX_COLORS      = 94;
    static constexpr int         VARIANT_WAIT_MS = 1000;
    static constexpr uint8_t     VARIANT_ABNT2   = 0x10;

    HyperXAlloyOriginsCoreController(hid_device* handle, const hid_device_info& info, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return dev.Location(); }
    std::string GetFirmwareVersion() const { return firmware_version; }
    std::string GetSerial() { return dev.SerialString(); }

    // Asks for the variant byte; 0 when the keyboard does not answer within VARIANT_WAIT_MS.
    uint8_t GetVariant();
    // Rewrites the colour buffer (the LED values are the key codes); sends nothing.
    void SetLEDsDirect(std::vector<led> leds, std::vector<rgb_color> colors);
    // The whole buffer, never torn by a rewrite.
    void SendColors();
    void SetBrightness(uint32_t brightness);

    // The green byte of key code `code`; red is 16 bytes on, blue 32.
    static std::size_t GreenOffset(uint32_t code);

private:
    HidReportDevice                   dev;
    std::string                       firmware_version;
    std::string                       name;
    std::mutex                        frame_lock;    // the buffer and every whole send
    std::array<uint8_t, BUFFER_SIZE>  buffer{};
};
