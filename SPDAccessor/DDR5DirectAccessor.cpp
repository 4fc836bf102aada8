#include "DDR5DirectAccessor.h"

#include "Clock.h"
#include "LogManager.h"
#include "i2c_smbus.h"

namespace
{
constexpr long long ACCESS_SETTLE_MS   = 1;
constexpr int       HUB_ID_MSB         = 0x51;   // register 0: SPD5 hub device type
constexpr int       HUB_ID_LSB_MASK    = 0xEF;   // register 1, the bit that differs between hub parts left out
constexpr int       HUB_ID_LSB         = 0x08;
constexpr int       PROBE_ATTEMPTS     = 2;
constexpr int       LAST_PAGE          = 15;
constexpr uint8_t   MEMORY_WINDOW      = 0x80;
}

DDR5DirectAccessor::DDR5DirectAccessor(i2c_smbus_interface* bus, uint8_t address) : DDR5Accessor(bus, address)
{
}

bool DDR5DirectAccessor::IsAvailable(i2c_smbus_interface* bus, uint8_t address)
{
    for(int attempt = 1; attempt <= PROBE_ATTEMPTS; attempt++)
    {
        Clock::SleepMs(ACCESS_SETTLE_MS);
        int m0 = bus->read_byte_data(address, 0);
        Clock::SleepMs(ACCESS_SETTLE_MS);
        int m1 = bus->read_byte_data(address, 1);
        Clock::SleepMs(ACCESS_SETTLE_MS);
        if(m0 < 0 || m1 < 0)
        {
            return false;
        }
        LOG_TRACE("[DDR5DirectAccessor] SPD Hub Magic: 0x%02x 0x%02x", m0, m1);
        if(m0 == HUB_ID_MSB && (m1 & HUB_ID_LSB_MASK) == HUB_ID_LSB)
        {
            return true;
        }

        // Left on another page, the hub shows memory where its identity should be.
        int page = bus->read_byte_data(address, PAGE_REGISTER);
        Clock::SleepMs(ACCESS_SETTLE_MS);
        LOG_TRACE("[DDR5DirectAccessor] SPD Page: 0x%02x", page);
        if(page < 1 || page > LAST_PAGE || attempt == PROBE_ATTEMPTS)
        {
            return false;
        }
        bus->write_byte_data(address, PAGE_REGISTER, 0);
        Clock::SleepMs(ACCESS_SETTLE_MS);
    }
    return false;
}

std::unique_ptr<SPDAccessor> DDR5DirectAccessor::Clone()
{
    // The page register belongs to this hub alone, so the clone can trust it.
    auto clone          = std::make_unique<DDR5DirectAccessor>(bus, address);
    clone->current_page = current_page;
    return clone;
}

uint8_t DDR5DirectAccessor::At(uint16_t spd_address)
{
    if(spd_address >= SPD_SIZE_BYTES)
    {
        return 0xFF;
    }
    uint8_t page = static_cast<uint8_t>(spd_address >> 7);
    if(page != current_page)
    {
        bus->write_byte_data(address, PAGE_REGISTER, page);
        current_page = page;
        Clock::SleepMs(ACCESS_SETTLE_MS);
    }
    int32_t value = bus->read_byte_data(address, static_cast<uint8_t>((spd_address & 0x7F) | MEMORY_WINDOW));
    Clock::SleepMs(ACCESS_SETTLE_MS);
    return value < 0 ? 0xFF : static_cast<uint8_t>(value);
}
