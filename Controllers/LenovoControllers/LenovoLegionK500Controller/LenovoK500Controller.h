#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The K500's 104 keys, in LED order.
constexpr std::size_t LENOVO_K500_KEY_COUNT    = 104;
constexpr uint32_t    LENOVO_K500_MATRIX_ROWS  = 6;
constexpr uint32_t    LENOVO_K500_MATRIX_COLS  = 23;

// A key's bit in the custom report's key mask: bit `bit` of mask byte `byte`.
struct LenovoK500KeyBit
{
    uint8_t byte;
    uint8_t bit;
};

extern const char* const      LenovoK500KeyNames[LENOVO_K500_KEY_COUNT];
extern const uint32_t         LenovoK500MatrixMap[LENOVO_K500_MATRIX_ROWS * LENOVO_K500_MATRIX_COLS];
extern const LenovoK500KeyBit LenovoK500CustomKeyBits[LENOVO_K500_KEY_COUNT];

// Legion K500 keyboard: every change is a fixed 9-byte feature report, then
// one 65-byte output report with the effect, its colours and, for the custom
// pattern, the mask of lit keys. Nothing is read back.
class LenovoK500Controller : public HidFamilyController
{
public:
    // The mode code of the custom pattern: the lit keys share one colour.
    static constexpr uint8_t MODE_CUSTOM = 6;

    LenovoK500Controller(hid_device* handle, const hid_device_info* info, std::string name);

    // Only the low 8 bits of brightness and speed go out. In custom mode the
    // colours are the keys' colours; else up to three effect colours.
    void SetMode(uint8_t mode_code, std::vector<rgb_color> colors, int brightness, int speed);
};
