#pragma once

#include <cstddef>
#include <cstdint>

// Product ids registered under vendor 0x1462 for the motherboard detector.
extern const uint16_t    MSI_MYSTIC_LIGHT_PRODUCT_IDS[];
extern const std::size_t MSI_MYSTIC_LIGHT_PRODUCT_ID_COUNT;
