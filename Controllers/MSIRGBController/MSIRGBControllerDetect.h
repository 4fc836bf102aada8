#pragma once

#include "DetectionManager.h"

#include <cstddef>
#include <string>

// An MSI board number ("7A40") found in the DMI board name, and the value it
// needs in register 0xFF (flag set: 0xFE, clear: 0xE2).
struct MSIRGBBoard
{
    const char* number;
    bool        flag;
};

extern const MSIRGBBoard MSI_RGB_BOARDS[];
extern const std::size_t MSI_RGB_BOARD_COUNT;

// The first row whose number occurs in the board name, or null.
const MSIRGBBoard* FindMSIRGBBoard(const std::string& mainboard);

// One device per Super I/O port (0x2E, 0x4E) of a listed MSI board whose
// chip identifies as 0xD350 or 0xD450.
DetectedControllers DetectMSIRGBControllers();
