#pragma once

#include "ASRockSMBusChip.h"

#include <cstdint>

class i2c_smbus_interface;

// The oldest board controller (firmware major 1): the whole board is one LED;
// only block writes, nothing read back.
class ASRockASRRGBSMBusController : public ASRockSMBusChip
{
public:
    ASRockASRRGBSMBusController(i2c_smbus_interface* bus, uint8_t address);

    // The zone is not sent.
    void SetMode(uint8_t zone, uint8_t mode, uint8_t speed);
    void SetColorsAndSpeed(uint8_t led, uint8_t red, uint8_t green, uint8_t blue);

private:
    // Off until the first SetMode, so an early LED update writes nothing.
    uint8_t active_mode  = MODE_OFF;
    uint8_t active_speed = 0;
};
