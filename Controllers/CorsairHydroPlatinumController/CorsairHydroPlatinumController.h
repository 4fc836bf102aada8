#pragma once

#include "platform/DeviceGuard.h"
#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The Hydro Platinum, Pro XT and Elite coolers: 65-byte reports carrying a
// rolling sequence number and a CRC-8. Configuration blocks go out at start
// and at shutdown; in between only colours.
class CorsairHydroPlatinumController
{
public:
    static constexpr std::size_t REPORT_SIZE  = 65;
    static constexpr std::size_t PAYLOAD_SIZE = 61;    // report bytes 3 to 63
    static constexpr uint32_t    PUMP_LEDS    = 16;
    static constexpr uint32_t    FAN_LEDS_MAX = 32;
    static constexpr uint32_t    MAX_LEDS     = PUMP_LEDS + FAN_LEDS_MAX;

    using Block = std::array<uint8_t, PAYLOAD_SIZE>;

    // Sends the three start blocks.
    CorsairHydroPlatinumController(hid_device* dev_handle, const char* path, bool fan_header, std::string name);
    // Sends the four shutdown blocks, then closes the handle.
    ~CorsairHydroPlatinumController();

    CorsairHydroPlatinumController(const CorsairHydroPlatinumController&)            = delete;
    CorsairHydroPlatinumController& operator=(const CorsairHydroPlatinumController&) = delete;

    std::string GetLocationString() const;
    std::string GetFirmwareString() const;
    std::string GetNameString() const;
    bool        HasFanHeader() const;

    // Every device colour, pump head first; colours past the 48th are not sent.
    void SetLEDs(const std::vector<rgb_color>& colors);

    // Byte 2 of a report: the sequence number in bits 3-7, the command in 0-2.
    static uint8_t SequenceByte(uint32_t sequence, uint8_t command);

private:
    void SendBlock(const Block& data, uint8_t command);
    void SendColors(const std::vector<rgb_color>& colors, std::size_t start, std::size_t end, uint8_t command);
    // Fills byte 2 and the CRC and writes the report; false when it was not sent.
    bool WriteReport(std::array<uint8_t, REPORT_SIZE>& report, uint8_t command);
    uint32_t NextSequence();

    HidDevice             dev;
    std::string           location;
    std::string           firmware_version;
    std::string           name;
    bool                  fan_header;
    std::atomic<uint32_t> sequence{0};
    DeviceGuardManager    guard;
};
