#pragma once

// What the Super I/O lighting families share: the two configuration ports,
// the chip-wide registers and the device location.

#include "super_io.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

// Probed in this order.
constexpr int SUPERIO_PORTS[] = {SUPERIO_PORT_PRIMARY, SUPERIO_PORT_SECONDARY};

constexpr int SUPERIO_REG_LOGICAL_DEVICE = 0x07;
constexpr int SUPERIO_REG_CHIP_ID_HIGH   = 0x20;
constexpr int SUPERIO_REG_CHIP_ID_LOW    = 0x21;
// The low three bits of the id give the chip's revision.
constexpr uint32_t SUPERIO_CHIP_FAMILY_MASK = 0xFFF8;

// (register 0x20 << 8) | register 0x21 of an entered chip. A failed read
// (-1) sets all the bits it covers, so such an id matches no family.
inline uint32_t ReadSuperIoChipId(int port)
{
    const int high = superio_inb(port, SUPERIO_REG_CHIP_ID_HIGH);
    const int low  = superio_inb(port, SUPERIO_REG_CHIP_ID_LOW);
    return (static_cast<uint32_t>(high) << 8) | static_cast<uint32_t>(low);
}

// True when the id, masked with SUPERIO_CHIP_FAMILY_MASK, is one of the families.
inline bool IsSuperIoChipOf(uint32_t id, std::span<const uint32_t> families)
{
    return std::find(families.begin(), families.end(), id & SUPERIO_CHIP_FAMILY_MASK) != families.end();
}

// "SIO: 0x2E".
inline std::string SuperIoLocation(int port)
{
    char text[16];
    std::snprintf(text, sizeof(text), "SIO: 0x%X", static_cast<unsigned>(port));
    return text;
}
