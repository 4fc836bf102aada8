#include "DDR4DirectAccessor.h"

#include "Clock.h"
#include "i2c_smbus.h"

namespace
{
// The EEPROM needs a moment after each access.
constexpr long long ACCESS_SETTLE_MS = 1;
// Byte 0 of a DDR4 SPD: 384 bytes used of 512.
constexpr int DDR4_SPD_BYTE0 = 0x23;
}

DDR4DirectAccessor::DDR4DirectAccessor(i2c_smbus_interface* bus, uint8_t address) : DDR4Accessor(bus, address)
{
}

bool DDR4DirectAccessor::IsAvailable(i2c_smbus_interface* bus, uint8_t address)
{
    bus->write_byte(PAGE_SELECT_ADDRESS, 0x00);
    Clock::SleepMs(ACCESS_SETTLE_MS);
    return bus->read_byte_data(address, 0) == DDR4_SPD_BYTE0;
}

std::unique_ptr<SPDAccessor> DDR4DirectAccessor::Clone()
{
    // The page is bus-wide and may have moved since: the clone selects its own.
    return std::make_unique<DDR4DirectAccessor>(bus, address);
}

void DDR4DirectAccessor::BeginField()
{
    current_page = NO_PAGE;
}

uint8_t DDR4DirectAccessor::At(uint16_t spd_address)
{
    if(spd_address >= SPD_SIZE_BYTES)
    {
        return 0xFF;
    }
    uint8_t page = static_cast<uint8_t>(spd_address >> 8);
    if(page != current_page)
    {
        bus->write_byte_data(static_cast<uint8_t>(PAGE_SELECT_ADDRESS + page), 0x00, 0xFF);
        current_page = page;
        Clock::SleepMs(ACCESS_SETTLE_MS);
    }
    int32_t value = bus->read_byte_data(address, static_cast<uint8_t>(spd_address & 0xFF));
    Clock::SleepMs(ACCESS_SETTLE_MS);
    return value < 0 ? 0xFF : static_cast<uint8_t>(value);
}
