#pragma once

// EVGA GP102-generation cards: up to three lighting zones, each a small
// controller at its own address speaking the same byte-data registers. A
// colour change is unlocked through the control register, checked, written
// and locked again.

#include "Controllers/Common/I2CCardChip.h"

#include <array>
#include <cstdint>
#include <string>

class i2c_smbus_interface;

// One lighting zone of the card. The two answers are compared with the whole
// read result, so a failed read never matches.
struct EVGAGP102ZoneInfo
{
    const char* name;
    int         address;
    int         red_reg;
    int         green_reg;
    int         blue_reg;
    int         ready_answer;   // control register after the unlock
    int         clear_answer;   // control register after the lock
};

// The zones a card may have, in the order they are tried.
extern const std::array<EVGAGP102ZoneInfo, 3> EVGAGP102ZoneTable;

class EVGAGP102Controller : protected I2CCardChip
{
public:
    using I2CCardChip::GetDeviceName;
    using I2CCardChip::GetDeviceLocation;

    enum Register : uint8_t
    {
        REG_ID      = 0x04,
        REG_MODE    = 0x0C,
        REG_CONTROL = 0x0E,
    };

    enum ControlValue : uint8_t
    {
        CONTROL_UNLOCK_FIRST  = 0xE5,
        CONTROL_UNLOCK_SECOND = 0xE9,
        CONTROL_LOCK          = 0xE0,
    };

    // Register 0x04 of a present zone reads one of these.
    static constexpr uint8_t ID_ANSWERS[]  = {0x1F, 0x91};
    static constexpr int     PROBE_ATTEMPTS = 3;

    // No bus traffic.
    EVGAGP102Controller(i2c_smbus_interface* bus, const EVGAGP102ZoneInfo& zone, std::string device_name);

    std::string GetZoneName() const;

    // Up to three reads of the identification register, at once one after another.
    bool ProbeZone();

    // Red, green, blue; a failed read gives 0xFF.
    std::array<uint8_t, 3> GetColor() const;
    uint8_t                GetMode() const;
    void                   SetMode(uint8_t mode);
    // Dropped silently when the zone does not report ready after the unlock.
    void                   SetColor(uint8_t red, uint8_t green, uint8_t blue);

private:
    EVGAGP102ZoneInfo zone;
};
