#pragma once

#include "Controllers/ASRockSMBusController/ASRockSMBusChip.h"

#include <cstdint>

class i2c_smbus_interface;

// Second-generation board controller (firmware major 3): one effect for the
// whole board, every LED of the fixed headers addressed by its number.
class ASRockPolychromeV2SMBusController : public ASRockSMBusChip
{
public:
    // The number 0x31 takes for the addressable header.
    static constexpr uint8_t ARGB_HEADER_LED = 0x19;

    // Reads the LED configuration.
    ASRockPolychromeV2SMBusController(i2c_smbus_interface* bus, uint8_t address);

    uint8_t ZoneLEDCount(uint8_t zone) const;

    void SetColorsAndSpeed(uint8_t led, uint8_t red, uint8_t green, uint8_t blue);
    // The zone is not sent: the mode holds for the whole board.
    void SetMode(uint8_t zone, uint8_t mode, uint8_t speed);

private:
    ZoneCounts zone_led_counts{};
    // Off until the first SetMode, so an early LED update writes nothing.
    uint8_t    active_mode  = MODE_OFF;
    uint8_t    active_speed = 0;
};
