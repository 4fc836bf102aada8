#include "HyperXDRAMController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

#include <iterator>
#include <vector>

namespace
{
enum Register : uint8_t
{
    REG_UPDATE       = 0xE1,   // 0x01 opens an update, 0x02 then 0x03 apply it
    REG_EFFECT_RAND  = 0xE3,   // effect selection, random-colour form
    REG_EFFECT       = 0xE4,   // effect selection
    REG_EFFECT_DARK  = 0xE5,   // written 0x21 for direct colours
    REG_ALL_RED      = 0xEC,   // then green, blue
    REG_ALL_LEVEL    = 0xDD,   // written 100 with every single colour
};

constexpr uint8_t UPDATE_OPEN    = 0x01;
constexpr uint8_t UPDATE_APPLY_1 = 0x02;
constexpr uint8_t UPDATE_APPLY_2 = 0x03;
// Written with every colour; what the controller makes of it is not known.
constexpr uint8_t COLOR_LEVEL = 100;

// Register base of each slot pair, and the order the pairs take in the LED list.
constexpr uint8_t PAIR_BASE[HyperXDRAMController::PAIR_COUNT] = {0x11, 0x41, 0x71, 0xA1};
constexpr int     PAIR_ORDER[HyperXDRAMController::PAIR_COUNT] = {0, 2, 1, 3};
// An LED's colour level register sits this far above its red register.
constexpr uint8_t LED_LEVEL_OFFSET = 16;

// One write of a mode: a fixed value, or the speed's high or low byte.
enum class Source : uint8_t
{
    Fixed,
    SpeedHigh,
    SpeedLow,
};

// Stands for the effect register the colour choice picks (0xE3 random, 0xE4 not).
constexpr uint8_t REG_CHOSEN = 0x00;

struct ModeWrite
{
    uint8_t reg;
    Source  source;
    uint8_t value = 0;
};

constexpr ModeWrite Fixed(uint8_t reg, uint8_t value)
{
    return {reg, Source::Fixed, value};
}
constexpr ModeWrite SpeedHigh(uint8_t reg)
{
    return {reg, Source::SpeedHigh};
}
constexpr ModeWrite SpeedLow(uint8_t reg)
{
    return {reg, Source::SpeedLow};
}

// The writes of each mode value, between opening the update and applying it.
const std::vector<ModeWrite> MODE_WRITES[] = {
    {Fixed(REG_EFFECT_DARK, 0x21)},
    {Fixed(REG_EFFECT, 0x09)},
    {Fixed(REG_EFFECT_RAND, 0x05), SpeedHigh(0xD1), SpeedLow(0xD2)},
    {Fixed(REG_CHOSEN, 0x08), SpeedHigh(0xD1), SpeedLow(0xD2)},
    {Fixed(REG_CHOSEN, 0x07), SpeedHigh(0xDB), SpeedLow(0xDC), SpeedHigh(0xD3), SpeedLow(0xD4), Fixed(0xEA, 0x03),
     Fixed(0xEB, 0xE8)},
    {Fixed(REG_EFFECT_RAND, 0x04), SpeedHigh(0xD3), SpeedLow(0xD4), SpeedHigh(0xD5), SpeedLow(0xD6)},
    {Fixed(REG_CHOSEN, 0x03), SpeedHigh(0xD7), SpeedLow(0xD8), SpeedHigh(0xD9), SpeedLow(0xDA), Fixed(0xDB, 0x00),
     Fixed(0xDC, 0x00)},
    {Fixed(REG_CHOSEN, 0x02), SpeedHigh(0xD1), SpeedLow(0xD2)},
    {Fixed(REG_CHOSEN, 0x06), SpeedHigh(0xDB), SpeedLow(0xDC), Fixed(0xD3, 0x07), Fixed(0xD4, 0xD4)},
};
}

HyperXDRAMController::HyperXDRAMController(i2c_smbus_interface* bus, uint8_t address, uint8_t slot_mask,
                                           std::string name)
    : bus(bus), address(address), slot_mask(slot_mask), name(std::move(name))
{
    led_count = GetSlotCount() * LEDS_PER_PAIR;
}

std::string HyperXDRAMController::GetDeviceName() const
{
    return name;
}

std::string HyperXDRAMController::GetDeviceLocation() const
{
    return I2CLocation(bus, address);
}

unsigned int HyperXDRAMController::GetLEDCount() const
{
    return led_count;
}

bool HyperXDRAMController::PairPopulated(int pair) const
{
    return (slot_mask & ((1u << pair) | (1u << (pair + PAIR_COUNT)))) != 0;
}

unsigned int HyperXDRAMController::GetSlotCount() const
{
    unsigned int pairs = 0;
    for(int pair = 0; pair < PAIR_COUNT; pair++)
    {
        pairs += PairPopulated(pair) ? 1 : 0;
    }
    return pairs;
}

unsigned int HyperXDRAMController::GetMode() const
{
    return mode;
}

void HyperXDRAMController::Write(uint8_t reg, uint8_t value)
{
    bus->write_byte_data(address, reg, value);
}

void HyperXDRAMController::SendApply()
{
    Write(REG_UPDATE, UPDATE_APPLY_1);
    Write(REG_UPDATE, UPDATE_APPLY_2);
}

void HyperXDRAMController::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    Write(REG_UPDATE, UPDATE_OPEN);
    Write(REG_ALL_RED, red);
    Write(REG_ALL_RED + 1, green);
    Write(REG_ALL_RED + 2, blue);
    Write(REG_ALL_LEVEL, COLOR_LEVEL);
    SendApply();
}

void HyperXDRAMController::SetLEDColor(unsigned int led, uint8_t red, uint8_t green, uint8_t blue)
{
    const int wanted = static_cast<int>(led / LEDS_PER_PAIR);
    // Past the populated pairs the last pair of the order takes the colour.
    int pair  = PAIR_ORDER[PAIR_COUNT - 1];
    int count = -1;
    for(int candidate : PAIR_ORDER)
    {
        count += PairPopulated(candidate) ? 1 : 0;
        if(count == wanted)
        {
            pair = candidate;
            break;
        }
    }
    const auto reg = static_cast<uint8_t>(PAIR_BASE[pair] + 3 * (led % LEDS_PER_PAIR));
    Write(REG_UPDATE, UPDATE_OPEN);
    Write(reg, red);
    Write(reg + 1, green);
    Write(reg + 2, blue);
    Write(reg + LED_LEVEL_OFFSET, COLOR_LEVEL);
}

void HyperXDRAMController::SetMode(uint8_t new_mode, bool random, uint16_t new_speed)
{
    mode  = new_mode;
    speed = new_speed;
    Write(REG_UPDATE, UPDATE_OPEN);
    if(new_mode < std::size(MODE_WRITES))
    {
        for(const ModeWrite& w : MODE_WRITES[new_mode])
        {
            uint8_t reg = w.reg;
            if(reg == REG_CHOSEN)
            {
                reg = random ? REG_EFFECT_RAND : REG_EFFECT;
            }
            uint8_t value = w.value;
            if(w.source == Source::SpeedHigh)
            {
                value = static_cast<uint8_t>(new_speed >> 8);
            }
            else if(w.source == Source::SpeedLow)
            {
                value = static_cast<uint8_t>(new_speed & 0xFF);
            }
            Write(reg, value);
        }
    }
    SendApply();
}
