#include "SinowealthKeyboard10cController.h"

#include "Clock.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE  = 520;
constexpr uint8_t     REPORT_ID    = 0x06;
constexpr std::size_t COLOR_OFFSET = 8;
// Colours that fit behind the header; the keyboard's colour area uses the first 126.
constexpr std::size_t MAX_COLORS = (REPORT_SIZE - COLOR_OFFSET) / 3;
// The keyboard needs a moment after a frame before it takes the next.
constexpr long long FRAME_PAUSE_MS = 1;
}

SinowealthKeyboard10cController::SinowealthKeyboard10cController(hid_device* handle, const std::string& path,
                                                                 std::string name)
    : dev(handle, path, "SinowealthKeyboard10c"), name(std::move(name))
{
    // A failed frame is dropped without a log line.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

SinowealthKeyboard10cController::~SinowealthKeyboard10cController() = default;

std::string SinowealthKeyboard10cController::GetName() const
{
    return name;
}

std::string SinowealthKeyboard10cController::GetLocation() const
{
    return dev.Location();
}

std::string SinowealthKeyboard10cController::GetSerialString()
{
    return dev.SerialString();
}

void SinowealthKeyboard10cController::SetLEDsDirect(std::vector<rgb_color> colors)
{
    std::array<uint8_t, REPORT_SIZE> report{};
    report[0] = REPORT_ID;
    report[1] = 0x08;
    report[4] = 0x01;
    // 378: the colour area's size in bytes (126 colours), little-endian.
    report[6] = 0x7A;
    report[7] = 0x01;

    std::size_t count = colors.size() < MAX_COLORS ? colors.size() : MAX_COLORS;
    for(std::size_t i = 0; i < count; i++)
    {
        std::size_t at = COLOR_OFFSET + 3 * i;
        report[at]     = RGBGetRValue(colors[i]);
        report[at + 1] = RGBGetGValue(colors[i]);
        report[at + 2] = RGBGetBValue(colors[i]);
    }
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
    Clock::SleepMs(FRAME_PAUSE_MS);
}
