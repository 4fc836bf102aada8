/*
 * Turns each lighting mode into a period, a base colour and a list of colour stops, and sends them
 * to one ear cup. The colour modes all go through SendEffect, which writes the long effect report,
 * then apply, then save. SetOff skips the effect report and sends only apply and save.
 */
#include "SteelSeriesArctisNova3Controller.h"

#include "Controllers/Common/ColorBytes.h"

namespace
{
constexpr std::size_t EFFECT_REPORT_SIZE = 521;
constexpr std::size_t SHORT_REPORT_SIZE  = 64;
constexpr uint8_t     REPORT_ID          = 0x06;
constexpr std::size_t PERIOD_AT          = 13;
constexpr std::size_t STOPS_AT           = 37;
constexpr uint8_t     APPLY_ON           = 0x0A;
constexpr uint8_t     APPLY_OFF          = 0x00;
// The still colour runs as a slow two-stop effect.
constexpr uint16_t    DIRECT_PERIOD_MS   = 15000;

// Effect period in ms by speed 1 to 10.
uint16_t PeriodOf(uint8_t speed)
{
    constexpr uint16_t PERIODS[] = {30000, 26670, 23340, 20000, 16670, 13340, 10010, 6670, 3340, 660};
    // Speeds outside 1 to 10 get 3340 ms, the same as speed 9; the check also keeps speed 0 from
    // indexing before the table.
    return speed >= 1 && speed <= 10 ? PERIODS[speed - 1] : 3340;
}

// The selector byte of each report kind for LED 0 and LED 1.
uint8_t Pick(uint8_t led, uint8_t for_0, uint8_t for_1)
{
    // Any value other than 0 counts as LED 1.
    return led == 0 ? for_0 : for_1;
}

std::array<SteelSeriesColorStop, 3> ThreeStops(std::array<uint8_t, 3> a, std::array<uint8_t, 3> b)
{
    // Starts and ends on colour a, so a repeat begins on the colour it stopped at.
    return {{{a[0], a[1], a[2], 0x00}, {b[0], b[1], b[2], 0x7F}, {a[0], a[1], a[2], 0x7F}}};
}
}

SteelSeriesArctisNova3Controller::SteelSeriesArctisNova3Controller(hid_device* handle, const char* path,
                                                                   std::string name)
    : SteelSeriesHidController(handle, path, std::move(name), "SteelSeries Arctis Nova 3")
{
}

void SteelSeriesArctisNova3Controller::SendApply(uint8_t led, uint8_t state)
{
    Write(SteelSeriesReport(SHORT_REPORT_SIZE, {{0, REPORT_ID}, {1, 0xA5}, {2, Pick(led, 0x02, 0x01)}, {3, state}}));
}

void SteelSeriesArctisNova3Controller::Save(uint8_t led)
{
    // The selector is byte 1 itself here, while the effect and apply reports carry it in byte 2.
    Write(SteelSeriesReport(SHORT_REPORT_SIZE, {{0, REPORT_ID}, {1, Pick(led, 0x09, 0xA3)}}));
}

void SteelSeriesArctisNova3Controller::SendEffect(uint8_t led, uint16_t period, std::array<uint8_t, 3> base,
                                                  std::span<const SteelSeriesColorStop> stops, bool direct)
{
    // The period is split low byte first: 15000 is 0x3A98, so byte 13 gets 0x98 and byte 14 gets
    // 0x3A.
    std::vector<uint8_t> r = SteelSeriesReport(EFFECT_REPORT_SIZE, {{0, REPORT_ID},
                                                                    {1, 0xAA},
                                                                    {2, Pick(led, 0x01, 0x00)},
                                                                    {PERIOD_AT, static_cast<uint8_t>(period & 0xFF)},
                                                                    {PERIOD_AT + 1, static_cast<uint8_t>(period >> 8)},
                                                                    {21, 0x55},
                                                                    {23, 0x96},
                                                                    {29, static_cast<uint8_t>(direct ? 0x01 : 0x00)}});
    // Writes from byte 37 on, so it overlaps none of the bytes set above; seven stops end at byte
    // 68.
    PutSteelSeriesColorStops(r, STOPS_AT, base, stops);
    Write(r);
    SendApply(led, APPLY_ON);
    Save(led);
}

void SteelSeriesArctisNova3Controller::SetOff(uint8_t led)
{
    SendApply(led, APPLY_OFF);
    Save(led);
}

void SteelSeriesArctisNova3Controller::SetDirect(uint8_t led, rgb_color color)
{
    const SteelSeriesColorStop stops[] = {{0, 0, 0, 0x00}, {RedByte(color), GreenByte(color), BlueByte(color), 0xFF}};
    SendEffect(led, DIRECT_PERIOD_MS, {0, 0, 0}, stops, true);
}

void SteelSeriesArctisNova3Controller::SetBreathe(uint8_t led, rgb_color color, uint8_t speed)
{
    // The span only views the temporary array, which lives until this call returns; SendEffect has
    // copied the stops into its report by then.
    SendEffect(led, PeriodOf(speed), {0, 0, 0},
               ThreeStops({RedByte(color), GreenByte(color), BlueByte(color)}, {0, 0, 0}));
}

void SteelSeriesArctisNova3Controller::SetColorShiftRainbow(uint8_t led, uint8_t speed)
{
    // Red, yellow, green, cyan, blue, magenta and back to red, so the cycle closes on its first
    // colour.
    const SteelSeriesColorStop stops[] = {{0xFF, 0x00, 0x00, 0x00}, {0xFF, 0xFF, 0x00, 0x2B}, {0x00, 0xFF, 0x00, 0x2B},
                                          {0x00, 0xFF, 0xFF, 0x2B}, {0x00, 0x00, 0xFF, 0x2B}, {0xFF, 0x00, 0xFF, 0x2B},
                                          {0xFF, 0x00, 0x00, 0x26}};
    SendEffect(led, PeriodOf(speed), {0xFF, 0x00, 0x00}, stops);
}

void SteelSeriesArctisNova3Controller::SetColorShiftHeatOrange(uint8_t led, uint8_t speed)
{
    SendEffect(led, PeriodOf(speed), {0xFF, 0xEA, 0x00}, ThreeStops({0xFF, 0xEA, 0x00}, {0xFF, 0x4D, 0x00}));
}

void SteelSeriesArctisNova3Controller::SetColorShiftFrostBlue(uint8_t led, uint8_t speed)
{
    SendEffect(led, PeriodOf(speed), {0x8C, 0x00, 0xFF}, ThreeStops({0x8C, 0x00, 0xFF}, {0x3B, 0xD1, 0xFF}));
}
