/*
 * Expresses static colour, breathing and rainbow as the same kind of report: a zone, a period and
 * a list of colour stops. StopsReport builds it for all three, and the callers differ only in the
 * period and stops they pass, plus one extra byte for the static colour. Each call writes one
 * report for one zone.
 */
#include "SteelSeriesSenseiController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 66;
constexpr uint8_t     COMMAND     = 0x5B;
constexpr std::size_t PERIOD_AT   = 4;
constexpr std::size_t STOPS_AT    = 28;

// Red, yellow, green, cyan, blue, magenta and back to red.
constexpr std::array<SteelSeriesColorStop, 7> RAINBOW_STOPS = {{{0xFF, 0x00, 0x00, 0x14},
                                                                {0xFF, 0xFF, 0x00, 0x2B},
                                                                {0x00, 0xFF, 0x00, 0x2B},
                                                                {0x00, 0xFF, 0xFF, 0x28},
                                                                {0x00, 0x00, 0xFF, 0x2B},
                                                                {0xFF, 0x00, 0xFF, 0x2B},
                                                                {0xFF, 0x00, 0x00, 0x14}}};

// Effect period in ms by speed: breathing takes 2 to 4, rainbow 5 to 7.
uint16_t PeriodOf(uint8_t speed)
{
    // The two effects share one table because their speed ranges do not overlap. Speeds 2 and 6
    // have no case and take the default of 10000, as does any value out of range; 3 and 7 both
    // give 5000.
    switch(speed)
    {
    case 3: return 5000;
    case 4: return 2500;
    case 5: return 20000;
    case 7: return 5000;
    default: return 10000;
    }
}

std::vector<uint8_t> StopsReport(uint8_t zone, uint16_t period, std::array<uint8_t, 3> base,
                                 std::span<const SteelSeriesColorStop> stops)
{
    // The period is stored low byte first: 2500 is 0x09C4, so byte 4 is C4 and byte 5 is 09.
    std::vector<uint8_t> r = SteelSeriesReport(REPORT_SIZE, {{1, COMMAND},
                                                             {3, zone},
                                                             {PERIOD_AT, static_cast<uint8_t>(period & 0xFF)},
                                                             {PERIOD_AT + 1, static_cast<uint8_t>(period >> 8)}});
    // The count lands at byte 28, the base colour at 29 to 31 and the stops from 32. The seven
    // rainbow stops end at byte 59, inside the 66-byte report; nine stops would not fit.
    PutSteelSeriesColorStops(r, STOPS_AT, base, stops);
    return r;
}
}

SteelSeriesSenseiController::SteelSeriesSenseiController(hid_device* handle, steelseries_type model,
                                                         const char* path, std::string name)
    : SteelSeriesHidController(handle, path, std::move(name), "SteelSeries Sensei"), model(model)
{
}

void SteelSeriesSenseiController::SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue)
{
    // A static colour is a list of one stop with period 0, and the base is the same colour.
    const SteelSeriesColorStop stops[] = {{red, green, blue, 0x00}};
    std::vector<uint8_t>       r       = StopsReport(zone, 0, {red, green, blue}, stops);
    // Unexplained byte of the static colour.
    r[20] = 0x01;
    Write(r);
}

void SteelSeriesSenseiController::SetLightEffect(uint8_t zone, uint8_t effect, uint8_t speed, uint8_t red,
                                                 uint8_t green, uint8_t blue)
{
    if(effect == STEELSERIES_SENSEI_EFFECT_BREATHING)
    {
        // The middle stop is black, and the last repeats the first colour so that the cycle closes
        // without a jump.
        const SteelSeriesColorStop stops[] = {{red, green, blue, 0x00}, {0, 0, 0, 0x7F}, {red, green, blue, 0x7F}};
        Write(StopsReport(zone, PeriodOf(speed), {red, green, blue}, stops));
    }
    else if(effect == STEELSERIES_SENSEI_EFFECT_RAINBOW)
    {
        // The base colour keeps the zone colour's green and blue behind full red.
        Write(StopsReport(zone, PeriodOf(speed), {0xFF, green, blue}, RAINBOW_STOPS));
    }
}
