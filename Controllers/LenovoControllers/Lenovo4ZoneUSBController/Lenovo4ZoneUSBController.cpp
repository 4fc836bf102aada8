#include "Lenovo4ZoneUSBController.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace
{
constexpr std::size_t REPORT_SIZE = 33;

constexpr std::size_t EFFECT_OFFSET      = 2;
constexpr std::size_t SPEED_OFFSET       = 3;
constexpr std::size_t BRIGHTNESS_OFFSET  = 4;
constexpr std::size_t ZONE_COLORS_OFFSET = 5;
// One zero byte sits between the zone colours and the wave flags.
constexpr std::size_t WAVE_LEFT_OFFSET   = 18;
constexpr std::size_t WAVE_RIGHT_OFFSET  = 19;
static_assert(ZONE_COLORS_OFFSET + sizeof(Lenovo4ZoneLightingState::zone_colors) + 1 == WAVE_LEFT_OFFSET);
}

Lenovo4ZoneUSBController::Lenovo4ZoneUSBController(hid_device* handle, std::string name)
    : HidFamilyController(handle, nullptr, std::move(name), "Lenovo 4-Zone")
{
    // Send results are not looked at: the next update sends the whole state again.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

void Lenovo4ZoneUSBController::SetLightingState(const Lenovo4ZoneLightingState& state)
{
    std::array<uint8_t, REPORT_SIZE> report = {};
    report[0]                 = state.report_id;
    report[1]                 = state.fixed;
    report[EFFECT_OFFSET]     = state.effect;
    report[SPEED_OFFSET]      = state.speed;
    report[BRIGHTNESS_OFFSET] = state.brightness;
    std::copy(std::begin(state.zone_colors), std::end(state.zone_colors), report.begin() + ZONE_COLORS_OFFSET);
    report[WAVE_LEFT_OFFSET]  = state.wave_left;
    report[WAVE_RIGHT_OFFSET] = state.wave_right;
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
