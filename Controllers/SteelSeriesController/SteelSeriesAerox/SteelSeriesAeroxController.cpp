#include "SteelSeriesAeroxController.h"

#include "Clock.h"

namespace
{
constexpr std::size_t WIRED_REPORT_SIZE    = 65;
constexpr std::size_t WIRELESS_REPORT_SIZE = 64;
// Unexplained opening report, sent once before anything else.
constexpr uint8_t     OPEN_COMMAND         = 0x2D;
constexpr uint8_t     SAVE_COMMAND         = 0x11;
constexpr uint8_t     COLOR_COMMAND        = 0x21;
constexpr uint8_t     EFFECT_COMMAND       = 0x22;
constexpr uint8_t     BRIGHTNESS_COMMAND   = 0x23;
constexpr uint8_t     REACTIVE_COMMAND     = 0x26;
constexpr uint8_t     SINGLE_LED_COMMAND   = 0x13;
constexpr uint8_t     RECEIVER_BIT         = 0x40;
constexpr uint8_t     REACTIVE_ZONE        = 3;
// The Aerox 5 needs a moment after each colour and brightness report.
constexpr long long   AEROX5_PAUSE_MS      = 2;

const steelseries_mouse AEROX_3 = {{STEELSERIES_MOUSE_EFFECT_DIRECT}, {{"Front", 0}, {"Middle", 1}, {"Rear", 2}}};
const steelseries_mouse AEROX_5 = {{STEELSERIES_MOUSE_EFFECT_DIRECT},
                                   {{"Front", 0}, {"Middle", 1}, {"Rear", 2}, {"Reactive", 3}}};
const steelseries_mouse AEROX_WIRELESS   = {{STEELSERIES_MOUSE_EFFECT_DIRECT, STEELSERIES_MOUSE_EFFECT_RAINBOW_BREATHING},
                                            {{"Front", 0}, {"Middle", 1}, {"Rear", 2}}};
const steelseries_mouse AEROX_9_WIRELESS = {{STEELSERIES_MOUSE_EFFECT_DIRECT, STEELSERIES_MOUSE_EFFECT_RAINBOW_BREATHING},
                                            {{"Front", 0}, {"Middle", 1}, {"Rear", 2}, {"Reactive", 3}}};
const steelseries_mouse RIVAL_3_WIRELESS = {{STEELSERIES_MOUSE_EFFECT_DIRECT}, {{"Scroll Wheel", 1}}};

const char* DisplayNameOf(steelseries_type model)
{
    switch(model)
    {
    case STEELSERIES_AEROX_3_WIRELESS_WIRED: return "SteelSeries Aerox 3 Wireless (wired mode)";
    case STEELSERIES_AEROX_5_WIRELESS: return "SteelSeries Aerox 5 Wireless (2.4\u00A0GHz wireless mode)";
    case STEELSERIES_AEROX_5_WIRELESS_WIRED: return "SteelSeries Aerox 5 Wireless (wired mode)";
    case STEELSERIES_AEROX_5_DESTINY_WIRELESS:
        return "SteelSeries Aerox 5 Wireless Destiny 2 Edition (2.4\u00A0GHz wireless mode)";
    case STEELSERIES_AEROX_5_DESTINY_WIRELESS_WIRED: return "SteelSeries Aerox 5 Wireless Destiny 2 Edition (wired mode)";
    case STEELSERIES_AEROX_5_DIABLO_WIRELESS:
        return "SteelSeries Aerox 5 Wireless Diablo IV Edition (2.4\u00A0GHz wireless mode)";
    case STEELSERIES_AEROX_5_DIABLO_WIRELESS_WIRED: return "SteelSeries Aerox 5 Wireless Diablo IV Edition (wired mode)";
    case STEELSERIES_AEROX_9_WIRELESS: return "SteelSeries Aerox 9 Wireless (2.4 GHz wireless mode)";
    case STEELSERIES_AEROX_9_WIRELESS_WIRED: return "SteelSeries Aerox 9 Wireless (wired mode)";
    case STEELSERIES_AEROX_3_WIRELESS_GEN2: return "SteelSeries Aerox 3 Wireless Gen 2 (2.4 GHz wireless mode)";
    case STEELSERIES_RIVAL_3_WIRELESS: return "SteelSeries Rival 3 Wireless (2.4 GHz wireless mode)";
    default: return "SteelSeries Aerox 3 Wireless (2.4 GHz wireless mode)";
    }
}

bool IsAerox9(steelseries_type model)
{
    return model == STEELSERIES_AEROX_9_WIRELESS || model == STEELSERIES_AEROX_9_WIRELESS_WIRED;
}

std::vector<uint8_t> ReactiveReport(std::size_t size, uint8_t red, uint8_t green, uint8_t blue)
{
    return SteelSeriesReport(size, {{1, REACTIVE_COMMAND}, {2, 0x01}, {3, 0x00}, {4, red}, {5, green}, {6, blue}});
}
}

/*---------------------------------------------------------*\
| Aerox 3 and Aerox 5 on their cable                        |
\*---------------------------------------------------------*/
SteelSeriesAerox3Controller::SteelSeriesAerox3Controller(hid_device* handle, steelseries_type model,
                                                         const char* path, std::string name)
    : SteelSeriesAerox3Controller(handle, model, path, std::move(name), "SteelSeries Aerox 3")
{
}

SteelSeriesAerox3Controller::SteelSeriesAerox3Controller(hid_device* handle, steelseries_type model,
                                                         const char* path, std::string name, std::string log_name)
    : SteelSeriesMouseController(handle, model, path, std::move(name), log_name), log_name(log_name)
{
    Feature(SteelSeriesReport(WIRED_REPORT_SIZE, {{1, OPEN_COMMAND}}));
}

void SteelSeriesAerox3Controller::Save()
{
    Write(SteelSeriesReport(WIRED_REPORT_SIZE, {{1, SAVE_COMMAND}}));
}

steelseries_mouse SteelSeriesAerox3Controller::GetMouseInfo()
{
    return AEROX_3;
}

std::string SteelSeriesAerox3Controller::GetFirmwareVersion()
{
    return QueryAeroxVersion(WIRED_REPORT_SIZE, log_name);
}

void SteelSeriesAerox3Controller::SetLightEffect(uint8_t)
{
    // The wired Aerox has no hardware effect.
}

bool SteelSeriesAerox3Controller::SendZoneColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue)
{
    // One mask bit and three colour bytes per zone.
    const std::size_t at = 3 + 3 * static_cast<std::size_t>(zone);
    if(zone >= 8 || at + 2 >= WIRED_REPORT_SIZE)
    {
        return false;
    }
    Write(SteelSeriesReport(WIRED_REPORT_SIZE, {{1, COLOR_COMMAND},
                                                {2, static_cast<uint8_t>(1u << zone)},
                                                {at, red},
                                                {at + 1, green},
                                                {at + 2, blue}}));
    return true;
}

bool SteelSeriesAerox3Controller::SendBrightness(uint8_t brightness)
{
    if(brightness == last_brightness)
    {
        return false;
    }
    Write(SteelSeriesReport(WIRED_REPORT_SIZE, {{1, BRIGHTNESS_COMMAND}, {2, brightness}}));
    last_brightness = brightness;
    return true;
}

void SteelSeriesAerox3Controller::SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness)
{
    if(SendZoneColor(zone, red, green, blue))
    {
        SendBrightness(brightness);
    }
}

SteelSeriesAerox5Controller::SteelSeriesAerox5Controller(hid_device* handle, steelseries_type model,
                                                         const char* path, std::string name)
    : SteelSeriesAerox3Controller(handle, model, path, std::move(name), "SteelSeries Aerox 5")
{
}

steelseries_mouse SteelSeriesAerox5Controller::GetMouseInfo()
{
    return AEROX_5;
}

void SteelSeriesAerox5Controller::SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue, uint8_t brightness)
{
    if(zone == REACTIVE_ZONE)
    {
        Write(ReactiveReport(WIRED_REPORT_SIZE, red, green, blue));
    }
    else if(zone > REACTIVE_ZONE || !SendZoneColor(zone, red, green, blue))
    {
        return;
    }
    Clock::SleepMs(AEROX5_PAUSE_MS);
    if(SendBrightness(brightness))
    {
        Clock::SleepMs(AEROX5_PAUSE_MS);
    }
}

/*---------------------------------------------------------*\
| Wireless Aerox and Rival 3 Wireless                       |
\*---------------------------------------------------------*/
SteelSeriesAeroxWirelessController::SteelSeriesAeroxWirelessController(hid_device* handle, steelseries_type model,
                                                                       const char* path, std::string name)
    : SteelSeriesMouseController(handle, model, path, std::move(name), DisplayNameOf(model)),
      display_name(DisplayNameOf(model))
{
    Feature(SteelSeriesReport(WIRELESS_REPORT_SIZE, {{1, OPEN_COMMAND}}));
}

bool SteelSeriesAeroxWirelessController::ThroughReceiver() const
{
    switch(model)
    {
    case STEELSERIES_AEROX_3_WIRELESS:
    case STEELSERIES_AEROX_5_WIRELESS:
    case STEELSERIES_AEROX_5_DESTINY_WIRELESS:
    case STEELSERIES_AEROX_5_DIABLO_WIRELESS:
    case STEELSERIES_AEROX_9_WIRELESS:
    case STEELSERIES_AEROX_3_WIRELESS_GEN2: return true;
    default: return false;
    }
}

void SteelSeriesAeroxWirelessController::SendReport(std::vector<uint8_t> buffer)
{
    if(!ThroughReceiver())
    {
        Write(buffer);
        return;
    }
    buffer[1] |= RECEIVER_BIT;
    Write(buffer);
    Read(buffer, ANSWER_TIMEOUT_MS);
}

void SteelSeriesAeroxWirelessController::Save()
{
    if(model != STEELSERIES_RIVAL_3_WIRELESS)
    {
        SendReport(SteelSeriesReport(WIRELESS_REPORT_SIZE, {{1, SAVE_COMMAND}}));
    }
}

steelseries_mouse SteelSeriesAeroxWirelessController::GetMouseInfo()
{
    if(IsAerox9(model))
    {
        return AEROX_9_WIRELESS;
    }
    return model == STEELSERIES_RIVAL_3_WIRELESS ? RIVAL_3_WIRELESS : AEROX_WIRELESS;
}

std::string SteelSeriesAeroxWirelessController::GetFirmwareVersion()
{
    return QueryAeroxVersion(WIRELESS_REPORT_SIZE, display_name);
}

void SteelSeriesAeroxWirelessController::SetLightEffect(uint8_t effect)
{
    if(model != STEELSERIES_RIVAL_3_WIRELESS && effect == STEELSERIES_MOUSE_EFFECT_RAINBOW_BREATHING)
    {
        SendReport(SteelSeriesReport(WIRELESS_REPORT_SIZE, {{1, EFFECT_COMMAND}, {2, 0xFF}}));
    }
}

void SteelSeriesAeroxWirelessController::SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue,
                                                  uint8_t brightness)
{
    if(model == STEELSERIES_RIVAL_3_WIRELESS)
    {
        SendReport(SteelSeriesReport(WIRELESS_REPORT_SIZE,
                                     {{1, SINGLE_LED_COMMAND}, {2, zone}, {3, red}, {4, green}, {5, blue}}));
    }
    else if(IsAerox9(model) && zone == REACTIVE_ZONE)
    {
        SendReport(ReactiveReport(WIRELESS_REPORT_SIZE, red, green, blue));
    }
    else
    {
        SendReport(SteelSeriesReport(WIRELESS_REPORT_SIZE,
                                     {{1, COLOR_COMMAND}, {2, 0x01}, {3, zone}, {4, red}, {5, green}, {6, blue}}));
    }

    // The mouse takes brightness in steps of ten.
    const uint8_t level = brightness / 10;
    if(level != last_level)
    {
        SendReport(SteelSeriesReport(WIRELESS_REPORT_SIZE, {{1, BRIGHTNESS_COMMAND}, {2, level}}));
        last_level = level;
    }
}
