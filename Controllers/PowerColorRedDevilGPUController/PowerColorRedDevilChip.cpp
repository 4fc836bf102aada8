#include "PowerColorRedDevilChip.h"

#include "Clock.h"
#include "Controllers/Common/I2CHelpers.h"
#include "i2c_smbus.h"

#include <utility>

PowerColorRedDevilChip::PowerColorRedDevilChip(i2c_smbus_interface* bus, uint8_t address, std::string name,
                                               long long pause_ms)
    : I2CCardChip(bus, address, std::move(name)), pause_ms(pause_ms)
{
}

std::string PowerColorRedDevilChip::GetDeviceLocation() const
{
    return I2CLocation(bus, address, "I2C:");
}

bool PowerColorRedDevilChip::ReadVersion(i2c_smbus_interface* bus, uint8_t address, uint8_t reg, Bytes3& out)
{
    out = {};
    return bus->read_i2c_block_data(address, reg, TRANSFER_BYTES, out.data()) == TRANSFER_BYTES;
}

PowerColorRedDevilChip::Bytes3 PowerColorRedDevilChip::Read(uint8_t reg) const
{
    // A failed read leaves the buffer as it was: zeros.
    Bytes3 bytes{};
    bus->read_i2c_block_data(address, reg, TRANSFER_BYTES, bytes.data());
    Clock::SleepMs(pause_ms);
    return bytes;
}

rgb_color PowerColorRedDevilChip::ReadColor(uint8_t reg) const
{
    Bytes3 b = Read(reg);
    return ToRGBColor(b[0], b[1], b[2]);
}

void PowerColorRedDevilChip::Write(uint8_t reg, const Bytes3& bytes) const
{
    bus->write_i2c_block_data(address, reg, TRANSFER_BYTES, bytes.data());
    Clock::SleepMs(pause_ms);
}

void PowerColorRedDevilChip::WriteColor(uint8_t reg, rgb_color color) const
{
    Bytes3 bytes;
    PutRGB(bytes.data(), color);
    Write(reg, bytes);
}

void PowerColorRedDevilChip::WriteMode(uint8_t sync_reg, const Bytes3& on, uint8_t mode_reg,
                                       const RedDevilModeConfig& config) const
{
    if(config.mode == RED_DEVIL_MODE_SYNC)
    {
        Write(sync_reg, on);
        return;
    }
    Write(sync_reg, {0, 0, 0});
    Write(mode_reg, {config.mode, config.brightness, config.speed});
}

RedDevilModeConfig PowerColorRedDevilChip::ToConfig(const Bytes3& bytes)
{
    return {bytes[0], bytes[1], bytes[2]};
}
