#pragma once

// The 78-byte output report both Sony pads take over Bluetooth: the last four
// bytes carry a CRC-32 over a 0xA2 header byte (the HID transaction header,
// never sent) and the 74 bytes before them.

#include <array>
#include <cstddef>
#include <cstdint>

constexpr std::size_t SONY_BT_REPORT_SIZE = 78;
constexpr std::size_t SONY_BT_CRC_OFFSET  = 74;

using SonyBluetoothReport = std::array<uint8_t, SONY_BT_REPORT_SIZE>;

// Writes the checksum of bytes 0-73 into bytes 74-77, least significant first.
void StampSonyBluetoothCrc(SonyBluetoothReport& report);
