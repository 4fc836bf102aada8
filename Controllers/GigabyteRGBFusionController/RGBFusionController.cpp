#include "RGBFusionController.h"

#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr uint8_t REG_PAGE    = 0xF0;
constexpr uint8_t PAGE_MODES  = 0;
constexpr uint8_t PAGE_COLORS = 1;

// Page 0 register written once at start; its meaning is not known.
constexpr uint8_t REG_STARTUP   = 0x02;
constexpr uint8_t STARTUP_VALUE = 0x09;

// A mode register holds the mode value plus this; each colour write raises it again.
constexpr uint8_t MODE_STEP = 0x10;

// Registers of one channel: colours and their latch on page 1, mode and the
// two timing words (high byte first) on page 0.
struct ChannelRegisters
{
    uint8_t red;
    uint8_t latch;
    uint8_t mode;
    uint8_t timing1;
    uint8_t timing2;
};
constexpr ChannelRegisters CHANNELS[RGBFusionController::CHANNEL_COUNT] = {
    {0x00, 0x03, 0x03, 0x06, 0x08},
    {0x08, 0x0B, 0x13, 0x16, 0x18},
};
constexpr uint8_t LATCH_VALUE = 1;

struct TimingWords
{
    uint16_t word1;
    uint16_t word2;
};
// By speed 0 (slow) to 2 (fast).
constexpr TimingWords SPEEDS[] = {{0x01E0, 0x4000}, {0x00F0, 0x2000}, {0x0078, 0x1000}};
}

RGBFusionController::RGBFusionController(i2c_smbus_interface* bus, uint8_t address) : bus(bus), address(address)
{
    bus->write_byte_data(address, REG_PAGE, PAGE_MODES);
    bus->write_byte_data(address, REG_STARTUP, STARTUP_VALUE);
}

std::string RGBFusionController::GetDeviceName() const
{
    return "Gigabyte Motherboard";
}

std::string RGBFusionController::GetDeviceLocation() const
{
    return I2CLocation(bus, address);
}

unsigned int RGBFusionController::GetLEDCount() const
{
    return CHANNEL_COUNT;
}

int RGBFusionController::GetMode()
{
    bus->write_byte_data(address, REG_PAGE, PAGE_MODES);
    return bus->read_byte_data(address, CHANNELS[0].mode);
}

void RGBFusionController::SetLEDColor(unsigned int channel, uint8_t red, uint8_t green, uint8_t blue)
{
    if(channel >= CHANNEL_COUNT)
    {
        return;
    }
    const ChannelRegisters& regs = CHANNELS[channel];
    bus->write_byte_data(address, REG_PAGE, PAGE_COLORS);
    bus->write_byte_data(address, regs.red, red);
    bus->write_byte_data(address, static_cast<uint8_t>(regs.red + 1), green);
    bus->write_byte_data(address, static_cast<uint8_t>(regs.red + 2), blue);
    bus->write_byte_data(address, regs.latch, LATCH_VALUE);

    bus->write_byte_data(address, REG_PAGE, PAGE_MODES);
    int mode = bus->read_byte_data(address, regs.mode);
    // A failed read is not written back: -1 + 0x10 would put 0x0F there.
    if(mode < 0)
    {
        return;
    }
    bus->write_byte_data(address, regs.mode, static_cast<uint8_t>(mode + MODE_STEP));
}

void RGBFusionController::SetMode(uint8_t mode, uint8_t speed)
{
    const TimingWords& timing = SPEEDS[std::min<size_t>(speed, std::size(SPEEDS) - 1)];
    const uint8_t      value  = static_cast<uint8_t>(mode + MODE_STEP);
    bus->write_byte_data(address, REG_PAGE, PAGE_MODES);
    for(const ChannelRegisters& regs : CHANNELS)
    {
        bus->write_byte_data(address, regs.mode, value);
        bus->write_byte_data(address, regs.timing1, static_cast<uint8_t>(timing.word1 >> 8));
        bus->write_byte_data(address, static_cast<uint8_t>(regs.timing1 + 1), LowByte(timing.word1));
        bus->write_byte_data(address, regs.timing2, static_cast<uint8_t>(timing.word2 >> 8));
        bus->write_byte_data(address, static_cast<uint8_t>(regs.timing2 + 1), LowByte(timing.word2));
    }
}
