#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "RGBController.h"

// Fills a device with a small but complete shape: a mode with colours and a
// diagonal direction, a matrix zone, and a segmented zone with flag 0x1, a
// segment and a zone mode. Used by the description and JSON tests.
void FillDescriptionFixture(RGBController& device);

// Bytes from a readable token list: "u16:N", "u32:N", "i32:N" (decimal or
// 0x hex), "s:TEXT" (u16 length field, text, NUL) and "ls:TEXT" (the same
// with a u32 length).
std::vector<unsigned char> DescriptionBytes(const std::string& tokens);
