#include "SonyDualSenseController.h"

#include "SonyBluetoothReport.h"

#include <algorithm>
#include <span>

namespace
{
constexpr std::size_t USB_REPORT_SIZE   = 48;
constexpr uint8_t     USB_REPORT_ID     = 0x02;
constexpr uint8_t     BT_REPORT_ID      = 0x31;
// Byte 1 of the Bluetooth report: a fixed tag the pad expects there.
constexpr uint8_t     BT_SEQUENCE_TAG   = 0x02;

// Offsets within the common state block, which starts at byte 1 over USB and
// byte 2 over Bluetooth.
constexpr std::size_t VALID_FLAGS_0     = 0;    // 0x0F: motors and triggers
constexpr std::size_t VALID_FLAGS_1     = 1;    // 0x55: mic LED, lights, player LEDs
constexpr std::size_t MIC_LED           = 8;
constexpr std::size_t VALID_FLAGS_2     = 38;   // 0xFF: light bar setup and brightness apply
constexpr std::size_t LIGHT_SETUP       = 41;   // Bluetooth only: 0x02, light-bar set-up
constexpr std::size_t LED_BRIGHTNESS    = 42;
constexpr std::size_t PLAYER_MASK       = 43;
constexpr std::size_t LIGHTBAR_RED      = 44;

constexpr uint8_t     PLAYER_MASK_BASE  = 0x20;   // instant change, no fade
constexpr uint32_t    BRIGHTNESS_MAX    = 2;
constexpr uint32_t    MIC_MODE_MAX      = 2;

void FillState(std::span<uint8_t> state, const std::array<rgb_color, SonyDualSenseController::COLOR_COUNT>& colors,
               uint32_t brightness, uint32_t mic_mode)
{
    uint8_t mask = PLAYER_MASK_BASE;
    for(std::size_t i = 1; i < colors.size(); i++)
    {
        if(colors[i] != 0)
        {
            mask |= static_cast<uint8_t>(1u << (i - 1));
        }
    }
    state[VALID_FLAGS_0]  = 0x0F;
    state[VALID_FLAGS_1]  = 0x55;
    state[MIC_LED]        = static_cast<uint8_t>(std::min(mic_mode, MIC_MODE_MAX));
    state[VALID_FLAGS_2]  = 0xFF;
    // The pad's brightness code runs the other way: 0 is brightest.
    state[LED_BRIGHTNESS] = static_cast<uint8_t>(BRIGHTNESS_MAX - std::min(brightness, BRIGHTNESS_MAX));
    state[PLAYER_MASK]    = mask;
    state[LIGHTBAR_RED]     = static_cast<uint8_t>(RGBGetRValue(colors[0]));
    state[LIGHTBAR_RED + 1] = static_cast<uint8_t>(RGBGetGValue(colors[0]));
    state[LIGHTBAR_RED + 2] = static_cast<uint8_t>(RGBGetBValue(colors[0]));
}
}

SonyDualSenseController::SonyDualSenseController(hid_device* handle, const char* path, bool bluetooth_link,
                                                 std::string device_name)
    : HidFamilyController(handle, path, std::move(device_name), "SonyDualSenseController"), bluetooth(bluetooth_link)
{
    // A failed write is not reported.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void SonyDualSenseController::SetColors(const std::array<rgb_color, COLOR_COUNT>& colors, uint32_t brightness,
                                        uint32_t mic_mode)
{
    if(!bluetooth)
    {
        std::array<uint8_t, USB_REPORT_SIZE> report{};
        report[0] = USB_REPORT_ID;
        FillState(std::span<uint8_t>(report).subspan(1), colors, brightness, mic_mode);
        dev.Send(HidReportKind::Output, report, report.size());
        return;
    }
    SonyBluetoothReport report{};
    report[0] = BT_REPORT_ID;
    report[1] = BT_SEQUENCE_TAG;
    std::span<uint8_t> state = std::span<uint8_t>(report).subspan(2, SONY_BT_CRC_OFFSET - 2);
    FillState(state, colors, brightness, mic_mode);
    state[LIGHT_SETUP] = 0x02;
    StampSonyBluetoothCrc(report);
    dev.Send(HidReportKind::Output, report, report.size());
}
