#pragma once

// The K55 RGB PRO XT's keys: LED names with their byte in each colour plane,
// the matrix map, and the key id list an effect record ends with.

#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

// One colour plane of the frame; every key's position is below it.
constexpr std::size_t K55_PRO_XT_PLANE_SIZE = 137;

struct K55ProXTKey
{
    const char* name;
    uint8_t     position;    // byte in each colour plane
};

// The 111 LEDs, in LED order.
std::span<const K55ProXTKey> K55ProXTKeys();

// 6 x 24, zone LED indices, 0xFFFFFFFF for no key.
matrix_map K55ProXTKeyMap();

// The 113 key ids every effect record carries, in wire order.
std::span<const uint8_t> K55ProXTEffectKeyIds();
