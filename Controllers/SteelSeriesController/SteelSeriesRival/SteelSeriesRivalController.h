#pragma once

// The older Rival mice (100, 105, 106, 110, 300, 600, 650, 700, 710): one
// class whose reports differ by model code.

#include "Controllers/SteelSeriesController/SteelSeriesGeneric.h"
#include "Controllers/SteelSeriesController/SteelSeriesHidReports.h"

class SteelSeriesRivalController : public SteelSeriesHidController
{
public:
    SteelSeriesRivalController(hid_device* handle, steelseries_type model, const char* path, std::string name);

    steelseries_type GetModel() const { return model; }

    // The Rival 300 and 700 answer a 2-byte query (read with a time-out;
    // empty from a silent mouse); the others have no version.
    std::string GetFirmwareVersion();
    void        SetColor(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue);
    void        SetLightEffect(uint8_t zone, uint8_t effect);
    void        SetLightEffectAll(uint8_t effect);
    void        Save();

private:
    void SendRival650Color(uint8_t zone, uint8_t red, uint8_t green, uint8_t blue);

    steelseries_type model;
};
