#include "GigabyteAorusLaptopController.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t FEATURE_SIZE     = 9;
constexpr std::size_t UPLOAD_SIZE      = 65;
constexpr std::size_t UPLOAD_CHUNK     = 64;
constexpr std::size_t KEY_SLOTS        = 128;
constexpr std::size_t KEY_BUFFER_SIZE  = KEY_SLOTS * 4;

// Colour code by index 4 x red + 2 x green + blue of the peak channels.
constexpr uint8_t COLOR_CODES[8] = {0x01, 0x04, 0x02, 0x04, 0x01, 0x06, 0x05, 0x07};
}

uint8_t AorusLaptopColorCode(rgb_color color)
{
    const unsigned r    = RGBGetRValue(color);
    const unsigned g    = RGBGetGValue(color);
    const unsigned b    = RGBGetBValue(color);
    const unsigned peak = std::max({r, g, b, 1u});
    return COLOR_CODES[4 * (r / peak) + 2 * (g / peak) + (b / peak)];
}

GigabyteAorusLaptopController::GigabyteAorusLaptopController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "GigabyteAorusLaptopController")
{
    // Results of the writes are not examined, and a failure is not logged.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

// Byte 8 is the bitwise complement of the 8-bit sum of bytes 1 to 7.
void GigabyteAorusLaptopController::SendFeature(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5,
                                                uint8_t b6, uint8_t b7)
{
    std::array<uint8_t, FEATURE_SIZE> r = {0x00, b1, b2, b3, b4, b5, b6, b7, 0x00};
    uint8_t                           sum = 0;
    for(std::size_t i = 1; i < 8; i++)
    {
        sum = static_cast<uint8_t>(sum + r[i]);
    }
    r[8] = static_cast<uint8_t>(0xFF - sum);
    dev.Send(HidReportKind::Feature, r, FEATURE_SIZE);
}

void GigabyteAorusLaptopController::SetDirect(uint8_t brightness, rgb_color color)
{
    SendFeature(0x08, 0x01, static_cast<uint8_t>(RGBGetRValue(color)), static_cast<uint8_t>(RGBGetGValue(color)),
                static_cast<uint8_t>(RGBGetBValue(color)), brightness, 0x00);
}

void GigabyteAorusLaptopController::SetMode(uint8_t effect, uint8_t speed, uint8_t brightness, uint8_t direction,
                                            rgb_color color)
{
    SendFeature(0x08, 0x00, effect, speed, brightness, AorusLaptopColorCode(color), direction);
}

void GigabyteAorusLaptopController::SetCustom(const std::vector<rgb_color>& colors,
                                              const std::vector<uint32_t>& key_codes, uint8_t brightness)
{
    SendFeature(0x08, 0x00, 0x33, 0x01, brightness, 0x05, 0x01);
    SendFeature(0x92, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00);
    // The keyboard answers this read before it takes the upload; the answer is not used.
    std::array<uint8_t, FEATURE_SIZE> answer = {0x00, 0x08};
    if(dev.Handle())
    {
        hid_get_feature_report(dev.Handle(), answer.data(), answer.size());
    }
    SendFeature(0x12, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00);

    std::array<uint8_t, KEY_BUFFER_SIZE> keys = {};
    const std::size_t                    n    = std::min(colors.size(), key_codes.size());
    for(std::size_t i = 0; i < n; i++)
    {
        if(key_codes[i] < KEY_SLOTS)
        {
            uint8_t* slot = &keys[4 * key_codes[i]];
            slot[1]       = static_cast<uint8_t>(RGBGetRValue(colors[i]));
            slot[2]       = static_cast<uint8_t>(RGBGetGValue(colors[i]));
            slot[3]       = static_cast<uint8_t>(RGBGetBValue(colors[i]));
        }
    }
    for(std::size_t j = 0; j < KEY_BUFFER_SIZE / UPLOAD_CHUNK; j++)
    {
        std::array<uint8_t, UPLOAD_SIZE> r = {};
        std::copy_n(keys.begin() + static_cast<long>(j * UPLOAD_CHUNK), UPLOAD_CHUNK, r.begin() + 1);
        dev.Send(HidReportKind::Output, r, UPLOAD_SIZE);
    }
}
