#pragma once

#include "RGBControllerTypes.h"

#include <cstddef>
#include <string>

struct ZotacV2GPUModelInfo
{
    int  zone_count;
    bool external_strip;    // a connector for an external LED strip
};

struct ZotacV2GPUModelRow
{
    const char*         code;    // the model code the controller reports
    ZotacV2GPUModelInfo info;
};

extern const ZotacV2GPUModelRow ZotacV2GPUModelTable[];

// Exact match on the code; null when no row has it.
const ZotacV2GPUModelInfo* FindZotacV2GPUModel(const std::string& code);

// Four colour pairs: pair i is elements 2i and 2i+1.
constexpr std::size_t  ZOTAC_V2_GPU_DUET_PAIRS = 4;
extern const rgb_color ZotacV2GPUDuetPresets[2 * ZOTAC_V2_GPU_DUET_PAIRS];
