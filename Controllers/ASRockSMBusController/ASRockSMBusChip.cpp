/*
 * Holds what both board generations share: block transfers with or without a pause, the zone sizes
 * and the layout of a mode's parameters. The derived controllers choose registers and mode codes
 * and call these helpers.
 */
#include "ASRockSMBusChip.h"

#include "Clock.h"
#include "LogManager.h"
#include "dmiinfo.h"
#include "i2c_smbus.h"

#include <algorithm>

namespace
{
constexpr uint8_t REG_LED_CONFIG = 0x33;
// The chip drops a transfer that follows a write too closely.
constexpr long long WRITE_PAUSE_MS = 1;

bool Contains(std::span<const uint8_t> codes, uint8_t code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}
}

ASRockSMBusChip::ASRockSMBusChip(i2c_smbus_interface* bus, uint8_t address)
    : I2CCardChip(bus, address, "ASRock " + DMIInfo().GetMainboard())
{
}

void ASRockSMBusChip::SetFirmwareVersion(uint8_t major, uint8_t minor)
{
    firmware_major = major;
    firmware_minor = minor;
}

std::string ASRockSMBusChip::GetFirmwareVersion() const
{
    return std::to_string(firmware_major) + "." + std::to_string(firmware_minor);
}

std::size_t ASRockSMBusChip::ModeParameters(uint8_t mode, std::span<const uint8_t> four_byte_codes,
                                            std::span<const uint8_t> speed_only_codes, uint8_t red, uint8_t green,
                                            uint8_t blue, uint8_t speed, std::array<uint8_t, 4>& out)
{
    // Checked first, so a code found in both lists would send the speed alone.
    if(Contains(speed_only_codes, mode))
    {
        out = {speed, 0, 0, 0};
        return 1;
    }
    out = {red, green, blue, speed};
    // The array is always filled whole; the returned length says how much of it to send. For a
    // code in neither list it is 3, which leaves the speed out.
    return Contains(four_byte_codes, mode) ? 4 : 3;
}

void ASRockSMBusChip::WriteBlock(uint8_t reg, std::span<const uint8_t> bytes) const
{
    // The blocks here are a few bytes; the bus cuts any block at 32.
    bus->write_block_data(address, reg, static_cast<uint8_t>(bytes.size()), bytes.data());
}

void ASRockSMBusChip::WriteBlockPaused(uint8_t reg, std::span<const uint8_t> bytes) const
{
    WriteBlock(reg, bytes);
    // Pausing here keeps the next transfer at a distance without the caller having to think of it.
    Pause();
}

int ASRockSMBusChip::ReadBlock(uint8_t reg, Block& buffer) const
{
    // Bytes past the end of a short reply then read as zero, not as leftovers of an earlier read.
    buffer.fill(0);
    return bus->read_block_data(address, reg, buffer.data());
}

void ASRockSMBusChip::Pause()
{
    Clock::SleepMs(WRITE_PAUSE_MS);
}

ASRockSMBusChip::ZoneCounts ASRockSMBusChip::ReadZoneCounts(const char* intro) const
{
    LOG_DEBUG("[%s] %s", name.c_str(), intro);
    ZoneCounts counts{};
    Block      buffer;
    // Anything but exactly one byte per zone counts as a failure. The counts then stay zero, every
    // zone looks unfitted and the adapters build none.
    if(ReadBlock(REG_LED_CONFIG, buffer) != static_cast<int>(ZONE_COUNT))
    {
        LOG_WARNING("[%s] LED config read failed", name.c_str());
        return counts;
    }
    std::copy_n(buffer.begin(), ZONE_COUNT, counts.begin());
    for(std::size_t i = 0; i < ARGB_ZONE; i++)
    {
        LOG_DEBUG("[%s] Zone %i LED count: %02d", name.c_str(), static_cast<int>(i), counts[i]);
    }
    LOG_DEBUG("[%s] Addressable Zone LED count: %02d", name.c_str(), counts[ARGB_ZONE]);
    return counts;
}
