#pragma once

#include "SPDAccessor.h"

// DDR4 SPD over the SMBus: 512 bytes in two pages of 256, the page chosen by
// a write to 0x36 or 0x37, which reaches every module on the bus at once.
class DDR4DirectAccessor : public DDR4Accessor
{
public:
    DDR4DirectAccessor(i2c_smbus_interface* bus, uint8_t address);

    static bool IsAvailable(i2c_smbus_interface* bus, uint8_t address);

    std::unique_ptr<SPDAccessor> Clone() override;
    uint8_t                      At(uint16_t address) override;

protected:
    // The page is bus-wide: since this accessor last selected one, a probe or
    // another module's reader may have selected the other, so each field
    // selects its page afresh.
    void BeginField() override;

private:
    static constexpr uint8_t PAGE_SELECT_ADDRESS = 0x36;   // page 1 one above
    static constexpr uint8_t NO_PAGE             = 0xFF;

    uint8_t current_page = NO_PAGE;
};
