#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A tower cooler with two lighting channels of five LEDs: the logo (0) and
// the underglow (1). All output is 65-byte reports beginning 02 4C.
class CryorigH7QuadLumiController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE     = 65;
    static constexpr std::size_t VERSION_REPLY   = 17;
    // The version reply is awaited this long per read, and reads of another
    // length are skipped this many times: a silent cooler never stalls detection.
    static constexpr int         READ_TIMEOUT_MS = 500;
    static constexpr int         MAX_VERSION_READS = 8;

    // Asks for the firmware version and waits for it, bounded.
    CryorigH7QuadLumiController(hid_device* handle, const char* path, std::string name);

    std::string GetFirmwareVersion() const { return firmware_version; }

    void SetChannelLEDs(uint8_t channel, const rgb_color* colors, uint32_t count);
    // Up to eight colours send one report each; more go out together.
    void SetChannelEffect(uint8_t channel, uint8_t mode, uint8_t speed, bool moving, const rgb_color* colors,
                          uint32_t count);
    // One report; as many colour triples as fit after the channel's offset.
    void SendPacket(uint8_t channel, uint8_t mode, bool moving, uint8_t color_idx, uint8_t speed, uint32_t led_count,
                    const uint8_t* color_bytes);

private:
    void ReadFirmwareVersion();

    std::string firmware_version;
};
