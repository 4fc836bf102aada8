#pragma once

#include "SPDAccessor.h"

// DDR5 SPD hub over the SMBus: 2048 bytes in 16 pages of 128, the page chosen
// by hub register 11 and seen at registers 0x80-0xff.
class DDR5DirectAccessor : public DDR5Accessor
{
public:
    DDR5DirectAccessor(i2c_smbus_interface* bus, uint8_t address);

    static bool IsAvailable(i2c_smbus_interface* bus, uint8_t address);

    std::unique_ptr<SPDAccessor> Clone() override;
    uint8_t                      At(uint16_t address) override;

private:
    static constexpr uint8_t PAGE_REGISTER = 11;
    static constexpr uint8_t NO_PAGE       = 0xFF;

    uint8_t current_page = NO_PAGE;
};
