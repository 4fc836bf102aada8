/*
 * Describes the 700K EVO's keys and grid for both the protocol code and the RGB controller.
 */
#pragma once

#include "Controllers/Common/KeyboardMatrixZone.h"

#include <cstddef>
#include <cstdint>

/* The position in the table is the LED index; code is the byte that addresses the key in a frame. */
struct CougarKey
{
    const char* name;
    uint8_t     code;
};

constexpr std::size_t COUGAR_700K_EVO_LED_COUNT = 113;
constexpr uint32_t    COUGAR_700K_EVO_ROWS      = 6;
constexpr uint32_t    COUGAR_700K_EVO_COLUMNS   = 23;

extern const CougarKey COUGAR_700K_EVO_KEYS[COUGAR_700K_EVO_LED_COUNT];
extern const uint32_t  COUGAR_700K_EVO_MATRIX[COUGAR_700K_EVO_ROWS * COUGAR_700K_EVO_COLUMNS];
