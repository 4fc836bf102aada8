#include "SonyBluetoothReport.h"

#include "Controllers/Common/Checksum.h"

#include <algorithm>

namespace
{
constexpr uint8_t BT_OUTPUT_HEADER = 0xA2;
}

void StampSonyBluetoothCrc(SonyBluetoothReport& report)
{
    std::array<uint8_t, SONY_BT_CRC_OFFSET + 1> covered{};
    covered[0] = BT_OUTPUT_HEADER;
    std::copy_n(report.begin(), SONY_BT_CRC_OFFSET, covered.begin() + 1);
    const uint32_t crc = Crc32(covered);
    for(std::size_t i = 0; i < 4; i++)
    {
        report[SONY_BT_CRC_OFFSET + i] = static_cast<uint8_t>(crc >> (8 * i));
    }
}
