#pragma once

#include "RGBControllerTypes.h"
#include "hid/HidDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One stored effect of a profile.
struct LenovoGen7_8Effect
{
    uint8_t                effect_id  = 0;
    uint8_t                speed      = 0;
    uint8_t                spin       = 0;    // screw effect: 1 or 2, 0 not given
    uint8_t                direction  = 0;    // 1 up, 2 down, 3 left, 4 right, 0 not given
    uint8_t                color_type = 0;    // 0 none, 1 random, 2 the listed colours
    std::vector<rgb_color> colors;
    std::vector<uint16_t>  led_values;        // LED-group byte << 8 | LED id
};

// The effects of an effect-list report, from its first block at byte 7 on;
// a report that ends inside an effect gives that effect as far as it went.
std::vector<LenovoGen7_8Effect> ParseGen7_8Effects(const std::vector<uint8_t>& report);

// Lighting controller of the Legion laptops from the seventh generation on:
// 960-byte feature reports with report id 0x07. Keeps no lighting state.
class LenovoUSBController_Gen7_8
{
public:
    static constexpr std::size_t REPORT_SIZE = 960;

    LenovoUSBController_Gen7_8(hid_device* dev_handle, const char* path, uint16_t pid, std::string dev_name);

    LenovoUSBController_Gen7_8(const LenovoUSBController_Gen7_8&)            = delete;
    LenovoUSBController_Gen7_8& operator=(const LenovoUSBController_Gen7_8&) = delete;

    std::string GetName() const;
    uint16_t    GetProductId() const;
    // Models whose length field holds the payload length instead of 960.
    bool        HasLengthField() const;

    uint8_t GetBrightness();
    uint8_t GetCurrentProfile();
    void    SetBrightness(uint8_t value);
    void    EnterDirectMode(uint8_t profile);
    void    LeaveDirectMode(uint8_t profile);

    std::vector<LenovoGen7_8Effect> GetProfileEffects(uint8_t profile);
    // As many 0xCB reports as the list needs; nothing for an empty list.
    void SetProfileEffects(uint8_t profile, std::vector<LenovoGen7_8Effect> effects);
    // One 0xA1 report, LED i with colour i; at most 191 entries fit.
    void SetLedColorsDirect(const std::vector<led>& leds, const std::vector<rgb_color>& colors);

private:
    std::vector<uint8_t> NewReport(uint8_t command, uint16_t payload_length) const;
    void                 WriteFeatureReport(const uint8_t* data, std::size_t length);
    std::vector<uint8_t> ReadFeatureReport(const uint8_t* request, std::size_t length);
    // Byte 4 of the reply to a one-byte query, or `fallback` when it is short.
    uint8_t              QueryByte(uint8_t command, uint8_t fallback);

    std::string name;
    HidDevice   dev;
    std::string location;
    uint16_t    pid;
};
