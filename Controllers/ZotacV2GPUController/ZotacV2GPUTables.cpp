#include "ZotacV2GPUTables.h"

const ZotacV2GPUModelRow ZotacV2GPUModelTable[] = {
    {"N612A-1012", {2, false}},
    {"N612E-1011", {2, false}},
    {"N617E-1011", {3, false}},
    {"N618A-1015", {4, true}},
    {"N618E-1013", {4, true}},
    {"N653A-1013", {1, false}},
    {"N653E-1013", {2, false}},
    {"N675A-1019", {5, true}},
    {"N675A-1062", {5, true}},
    {"N675E-1019", {1, true}},
    {"N675E-1062", {1, true}},
    {"N696E-1040", {1, false}},
};

const ZotacV2GPUModelInfo* FindZotacV2GPUModel(const std::string& code)
{
    for(const ZotacV2GPUModelRow& row : ZotacV2GPUModelTable)
    {
        if(code == row.code)
        {
            return &row.info;
        }
    }
    return nullptr;
}

const rgb_color ZotacV2GPUDuetPresets[2 * ZOTAC_V2_GPU_DUET_PAIRS] = {
    ToRGBColor(0x32, 0xCF, 0xA7), ToRGBColor(0x93, 0x34, 0xC2),
    ToRGBColor(0x00, 0xC9, 0x14), ToRGBColor(0x00, 0x20, 0xF5),
    ToRGBColor(0xD1, 0xFC, 0x00), ToRGBColor(0xF1, 0x0C, 0x00),
    ToRGBColor(0xFF, 0x68, 0x7C), ToRGBColor(0xD4, 0x00, 0x4D),
};
