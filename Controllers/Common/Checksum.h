#pragma once

// Checksums that device protocols put at the end of their frames.

#include <cstdint>
#include <span>

// Low 8 and 16 bits of the sum of every byte.
uint8_t  AdditiveChecksum8(std::span<const uint8_t> data);
uint16_t AdditiveChecksum16(std::span<const uint8_t> data);

// Every byte XORed together (0 for no bytes).
uint8_t  XorChecksum(std::span<const uint8_t> data);

// CRC-8, polynomial 0x07, MSB first, no reflection, no final XOR.
uint8_t  Crc8(std::span<const uint8_t> data, uint8_t initial = 0x00);

// CRC-16, polynomial 0x1021, MSB first, no final XOR: initial 0x0000 is
// XMODEM, 0xFFFF is CCITT-FALSE.
uint16_t Crc16(std::span<const uint8_t> data, uint16_t initial);

// The common CRC-32 (reflected polynomial 0xEDB88320, initial and final XOR 0xFFFFFFFF).
uint32_t Crc32(std::span<const uint8_t> data);
