/*
 * Translates colour, effect and save requests into the report layout of the mouse model given at
 * construction. Each call builds zeroed reports and sends them at once, and no lighting state is
 * kept here. The model decides the report size, the place of the zone and, for the Rival 700
 * colour, a feature report instead of an output report.
 */
#include "SteelSeriesRivalController.h"

namespace
{
constexpr std::size_t SHORT_REPORT_SIZE    = 10;
constexpr std::size_t RIVAL600_REPORT_SIZE = 7;
constexpr std::size_t RIVAL650_REPORT_SIZE = 61;
constexpr std::size_t RIVAL700_REPORT_SIZE = 579;
// The Rival 650 LED codes its effect reports walk.
constexpr uint8_t     RIVAL650_FIRST_LED   = 16;
constexpr uint8_t     RIVAL650_LAST_LED    = 23;
}

SteelSeriesRivalController::SteelSeriesRivalController(hid_device* handle, steelseries_type model, const char* path,
                                                       std::string name)
    : SteelSeriesHidController(handle, path, std::move(name), "SteelSeries Rival"), model(model)
{
}

// Models other than the 300 and 700 return empty before anything is written, so they never wait
// for a read time-out.
std::string SteelSeriesRivalController::GetFirmwareVersion()
{
    if(model != STEELSERIES_RIVAL_300 && model != STEELSERIES_RIVAL_700)
    {
        return "";
    }
    return QueryShortVersion();
}

// The meaning of `zone` depends on the model: an index for the 300, a bit number for the 600, a
// code sent unchanged for the 650 and 700, and ignored for the 100.
void SteelSeriesRivalController::SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue)
{
    switch(model)
    {
    case STEELSERIES_RIVAL_100:
        Write(SteelSeriesReport(SHORT_REPORT_SIZE, {{1, 0x05}, {2, 0x00}, {3, red}, {4, green}, {5, blue}}));
        break;
    case STEELSERIES_RIVAL_300:
        // Zones count from 0 here but from 1 in the report, so zone 0 is sent as 1 and zone 1 as
        // 2.
        Write(SteelSeriesReport(SHORT_REPORT_SIZE,
                                {{1, 0x08}, {2, static_cast<uint8_t>(zone + 1)}, {3, red}, {4, green}, {5, blue}}));
        break;
    case STEELSERIES_RIVAL_600:
        // The zone travels as a bit mask: zone 3 gives 0x08. A zone of 8 or more would not fit the
        // byte and gives an empty mask.
        Write(SteelSeriesReport(RIVAL600_REPORT_SIZE, {{0, 0x1C},
                                                       {1, 0x27},
                                                       {2, 0x00},
                                                       {3, static_cast<uint8_t>(zone < 8 ? 1u << zone : 0u)},
                                                       {4, red},
                                                       {5, green},
                                                       {6, blue}}));
        break;
    case STEELSERIES_RIVAL_700:
        // The zone code is needed twice, at bytes 3 and 12, and both must carry the same value.
        Feature(SteelSeriesReport(RIVAL700_REPORT_SIZE,
                                  {{1, 0x05}, {3, zone}, {4, red}, {5, green}, {6, blue}, {12, zone}, {13, 0x01}}));
        break;
    case STEELSERIES_RIVAL_650: SendRival650Color(zone, red, green, blue); break;
    default: Write(SteelSeriesReport(SHORT_REPORT_SIZE, {{3, red}, {4, green}, {5, blue}})); break;
    }
}

// One colour takes four output reports in a fixed order. The first carries the colour twice, at
// bytes 32 to 34 and 47 to 49, and only the third names the LED, so the colour and its target
// travel separately.
void SteelSeriesRivalController::SendRival650Color(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue)
{
    // The meaning of the fixed bytes is not known.
    Write(SteelSeriesReport(RIVAL650_REPORT_SIZE, {{1, 0x03},  {5, 0x30},  {7, 0x10},  {8, 0x27},  {23, 0x01},
                                                   {31, 0x04}, {32, red},  {33, green}, {34, blue}, {35, 0xFF},
                                                   {40, 0xFF}, {42, 0x54}, {45, 0xFF}, {46, 0x54}, {47, red},
                                                   {48, green}, {49, blue}, {50, 0x56}}));
    Write(SteelSeriesReport(RIVAL650_REPORT_SIZE, {{1, 0x03}, {3, 0x30}, {5, 0x2C}}));
    Write(SteelSeriesReport(RIVAL650_REPORT_SIZE, {{1, 0x05}, {3, zone}, {4, 0xFF}, {9, 0x5C}}));
    Write(SteelSeriesReport(RIVAL650_REPORT_SIZE, {{1, 0x1C}, {3, 0x55}, {5, 0x46}}));
}

// Sets the effect of one zone. The 100 has no zone in its report, the 300 sends the zone plus one,
// and the 700 sends nothing.
void SteelSeriesRivalController::SetLightEffect(uint8_t zone, uint8_t effect)
{
    switch(model)
    {
    case STEELSERIES_RIVAL_100:
        Write(SteelSeriesReport(SHORT_REPORT_SIZE, {{1, 0x07}, {2, 0x00}, {3, effect}}));
        break;
    case STEELSERIES_RIVAL_300:
        Write(SteelSeriesReport(SHORT_REPORT_SIZE, {{1, 0x07}, {2, static_cast<uint8_t>(zone + 1)}, {3, effect}}));
        break;
    case STEELSERIES_RIVAL_700: break;
    default: Write(SteelSeriesReport(SHORT_REPORT_SIZE, {{3, effect}})); break;
    }
}

// Spreads an effect over the mouse by calling SetLightEffect: once for the 100, for zones 0 and 1
// of the 300, and for codes 16 to 23 of the 650. Models without a case here, such as the 600 and
// 700, send nothing.
void SteelSeriesRivalController::SetLightEffectAll(uint8_t effect)
{
    switch(model)
    {
    case STEELSERIES_RIVAL_100: SetLightEffect(0, effect); break;
    case STEELSERIES_RIVAL_300:
        SetLightEffect(0, effect);
        SetLightEffect(1, effect);
        break;
    case STEELSERIES_RIVAL_650:
        // The last code is included, which makes eight calls.
        for(uint8_t led = RIVAL650_FIRST_LED; led <= RIVAL650_LAST_LED; led++)
        {
            SetLightEffect(led, effect);
        }
        break;
    default: break;
    }
}

void SteelSeriesRivalController::Save()
{
    // The same report goes to every model, without a switch.
    Write(SteelSeriesReport(SHORT_REPORT_SIZE, {{1, 0x09}}));
}
