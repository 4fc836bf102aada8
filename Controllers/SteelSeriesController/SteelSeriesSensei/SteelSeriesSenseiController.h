#pragma once

// The Sensei 310, Sensei TEN and Rival 310: one 66-byte 0x5B report per zone
// with an effect period and a list of colour stops.

#include "Controllers/SteelSeriesController/SteelSeriesGeneric.h"
#include "Controllers/SteelSeriesController/SteelSeriesHidReports.h"

enum steelseries_sensei_effect : uint8_t
{
    STEELSERIES_SENSEI_EFFECT_BREATHING = 1,
    STEELSERIES_SENSEI_EFFECT_RAINBOW   = 2,
};

class SteelSeriesSenseiController : public SteelSeriesHidController
{
public:
    SteelSeriesSenseiController(hid_device* handle, steelseries_type model, const char* path, std::string name);

    void SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue);
    // Breathing or rainbow; any other effect sends nothing.
    void SetLightEffect(uint8_t zone, uint8_t effect, uint8_t speed, uint8_t red, uint8_t green, uint8_t blue);

private:
    steelseries_type model;
};
