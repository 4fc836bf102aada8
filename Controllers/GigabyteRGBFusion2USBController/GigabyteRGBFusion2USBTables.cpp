#include "RGBFusion2USBLayouts.h"

#include <initializer_list>

namespace
{
using Slot = RGBFusion2USBHeaderSlot;

// Header slots, shared by the layouts below.
const Slot D_LED1_5          {5, 0, 1024, "D_LED1"};
const Slot D_LED2_6          {6, 0, 1024, "D_LED2"};
const Slot D_LED_5           {5, 0, 1024, "D_LED"};
const Slot D_LED_0           {0, 0, 1024, "D_LED"};
const Slot D_LED1_D_LED2_5   {5, 0, 1024, "D_LED1/D_LED2"};
const Slot D_LED2_AUX_6      {6, 2, 1024, "D_LED2 + Aux"};
const Slot ARGB_V2_1_5       {5, 0, 256, "ARGB_V2_1"};
const Slot ARGB_V2_1_2       {2, 0, 256, "ARGB_V2_1"};
const Slot ARGB_V2_2_6       {6, 0, 256, "ARGB_V2_2"};
const Slot ARGB_V2_2_3       {3, 0, 256, "ARGB_V2_2"};
const Slot ARGB_V2_3_7       {7, 0, 256, "ARGB_V2_3"};
const Slot ARGB_V2_4_8       {8, 0, 256, "ARGB_V2_4"};
const Slot LED1_0            {0, 1, 1, "Name for Led 1"};
const Slot LED2_1            {1, 1, 1, "Name for Led 2"};
const Slot LED3_2            {2, 1, 1, "Name for Led 3"};
const Slot LED4_3            {3, 1, 1, "Name for Led 4"};
const Slot LED5_4            {4, 1, 1, "Name for Led 5"};
const Slot LED6_5            {5, 1, 1, "Name for Led 6"};
const Slot LED7_6            {6, 1, 1, "Name for Led 7"};
const Slot LED8_7            {7, 1, 1, "Name for Led 8"};
const Slot LED9_8            {8, 1, 1, "Name for Led 9"};
const Slot LED10_9           {9, 1, 1, "Name for Led 10"};
const Slot LED11_10          {10, 1, 1, "Name for Led 11"};
const Slot AORUS_LOGO_2      {2, 1, 1, "Aorus Logo"};
const Slot BOARD_ACCENT_R_7  {7, 1, 1, "Board Accent (Right Side)"};
const Slot CHIPSET_ACCENT_2  {2, 1, 1, "Chipset Accent"};
const Slot CHIPSET_ACCENT_3  {3, 1, 1, "Chipset Accent"};
const Slot CHIPSET_ACCENT_5  {5, 7, 7, "Chipset Accent"};
const Slot CHIPSET_ACCENT_10 {10, 1, 1, "Chipset Accent"};
const Slot LED_C_4           {4, 1, 1, "LED_C"};
const Slot LED_C1_1          {1, 1, 1, "LED_C1"};
const Slot LED_C2_4          {4, 1, 1, "LED_C2"};
const Slot LED_C1_C2_4       {4, 1, 1, "LED_C1/LED_C2"};
const Slot LED_CPU_1         {1, 1, 1, "LED_CPU"};
const Slot LED_CPU_7         {7, 1, 1, "LED_CPU"};
const Slot IO_COVER_6        {6, 6, 6, "I/O Cover"};
const Slot IO_COVER_9        {9, 1, 1, "I/O Cover"};
const Slot PCIE_ACCENT_3     {3, 1, 1, "PCI-E Accent"};
const Slot RAM_COVER_6       {6, 3, 3, "RAM Cover"};
const Slot SSD_COVER_7       {7, 6, 6, "SSD Cover"};
const Slot WIFI_ANTENNA_8    {8, 2, 2, "WIFI Antenna"};

RGBFusion2USBBoardLayout Entry(const char* board, uint8_t device, uint32_t capability,
                               std::initializer_list<const Slot*> slots)
{
    RGBFusion2USBBoardLayout e;
    e.board      = board;
    e.device_num = device;
    e.capability = capability;
    size_t i     = 0;
    for(const Slot* s : slots)
    {
        if(i < RGBFUSION2_MAX_SLOTS)
        {
            e.slots[i++] = s;
        }
    }
    return e;
}

std::vector<RGBFusion2USBBoardLayout> BuildTable()
{
    return {
        // Fallbacks, in the order of RGBFusion2USBFallback.
        Entry("GENERIC IT8297/IT5702 LAYOUT", 0, 0x05F,
              {&D_LED1_5, &D_LED2_6, &LED1_0, &LED2_1, &LED3_2, &LED4_3, &LED5_4, &LED8_7}),
        Entry("GENERIC IT8297/IT5702 MCU1 LAYOUT", 1, 0x05F,
              {&LED1_0, &LED2_1, &LED3_2, &LED4_3, &LED5_4, &LED6_5, &LED7_6, &LED8_7}),
        Entry("GENERIC IT82950 LAYOUT", 0, 0x05F, {&ARGB_V2_1_2, &ARGB_V2_2_3}),
        Entry("GENERIC IT5711 LAYOUT", 0, 0x1DF,
              {&ARGB_V2_1_5, &ARGB_V2_2_6, &ARGB_V2_3_7, &ARGB_V2_4_8, &LED1_0, &LED2_1, &LED3_2, &LED4_3, &LED5_4,
               &LED9_8, &LED10_9, &LED11_10}),
        Entry("GENERIC IT5711 MCU1 LAYOUT", 1, 0x1DF,
              {&LED1_0, &LED2_1, &LED3_2, &LED4_3, &LED5_4, &LED9_8, &LED10_9, &LED11_10}),
        Entry("GC-USB", 0, 0x04D, {&D_LED_0}),

        // Boards.
        Entry("B450 GAMING X", 0, 0x1110005F, {&D_LED1_D_LED2_5, &LED_CPU_1, &LED_C_4}),
        Entry("X570 AORUS MASTER", 0, 0x0120005F, {&D_LED1_D_LED2_5, &IO_COVER_6, &PCIE_ACCENT_3, &LED_C1_C2_4}),
        Entry("TRX40 AORUS XTREME", 0, 0x023001DF, {&D_LED1_5, &D_LED2_AUX_6, &LED_C1_1, &LED_C2_4}),
        Entry("TRX40 AORUS XTREME", 1, 0x023001DF, {&AORUS_LOGO_2, &CHIPSET_ACCENT_3, &BOARD_ACCENT_R_7}),
        Entry("H810M H", 0, 0x1810004D, {&ARGB_V2_1_2, &ARGB_V2_2_3}),
        Entry("X870E AORUS MASTER", 0, 0x017001DF,
              {&ARGB_V2_1_5, &ARGB_V2_2_6, &ARGB_V2_3_7, &ARGB_V2_4_8, &LED_C_4, &IO_COVER_9, &CHIPSET_ACCENT_10}),
        Entry("X870E AORUS XTREME AI TOP", 0, 0x028001DF,
              {&ARGB_V2_1_5, &ARGB_V2_2_6, &ARGB_V2_3_7, &LED_C_4, &WIFI_ANTENNA_8, &IO_COVER_9, &CHIPSET_ACCENT_10}),
        Entry("X870E AORUS XTREME X3D AI TOP", 1, 0x029001DF, {&CHIPSET_ACCENT_5, &RAM_COVER_6, &SSD_COVER_7}),
        Entry("Z490 AORUS XTREME", 1, 0x029001DF, {&CHIPSET_ACCENT_2, &CHIPSET_ACCENT_2, &LED_CPU_7}),
        Entry("Z890 AORUS ELITE WIFI7", 0, 0x013001DF,
              {&ARGB_V2_1_5, &ARGB_V2_2_6, &ARGB_V2_3_7, &CHIPSET_ACCENT_2, &LED_C_4, &IO_COVER_9}),
    };
}

// Onboard LED counts of the IT5711. ANY matches every value; the first
// matching row wins; a row of zeros leaves the layout alone.
constexpr int ANY = -1;

struct OnboardRow
{
    int      kind;
    int      variant;
    int64_t  capability;
    uint16_t header9;
    uint16_t header10;
};

constexpr OnboardRow ONBOARD_ROWS[] = {
    {0, ANY, ANY, 27, 2},
    {2, 32, 0x013001DF, 13, 6},
    {2, 32, 0x015001DF, 6, 6},
    {2, 32, 0x026001DF, 14, 6},
    {2, 32, ANY, 0, 0},
    {2, ANY, 0x013001DF, 4, 6},
    {2, ANY, 0x015001DF, 6, 6},
    {2, ANY, ANY, 14, 6},
    {3, ANY, ANY, 13, 0},
    {8, ANY, ANY, 13, 0},
    {5, ANY, 0x017001DF, 16, 4},
    {5, ANY, 0x028001DF, 26, 18},
    {5, ANY, ANY, 8, 4},
    {6, 25, 0x013001DF, 12, 9},
    {6, 25, 0x311001DF, 12, 9},
    {6, 29, 0x013001DF, 12, 9},
    {6, 29, 0x311001DF, 12, 9},
    {6, 36, 0x013001DF, 12, 9},
    {6, 36, 0x311001DF, 12, 9},
    {6, ANY, ANY, 12, 0},
    {9, 25, 0x013001DF, 12, 9},
    {9, 25, 0x311001DF, 12, 9},
    {9, 26, 0x013001DF, 12, 9},
    {9, 26, 0x311001DF, 12, 9},
    {9, ANY, ANY, 12, 0},
    {11, 5, ANY, 26, 18},
    {12, 6, 0x017001DF, 16, 4},    // variant 6 counts as kind 5
    {12, 6, 0x028001DF, 26, 18},
    {12, 6, ANY, 8, 4},
    {12, 8, 0x017001DF, 16, 4},
    {12, 8, 0x028001DF, 26, 18},
    {12, 8, ANY, 10, 4},
    {12, 9, 0x016001DF, 10, 4},
    {12, 9, 0x017001DF, 16, 4},
    {12, 9, 0x028001DF, 26, 18},
    {13, 5, 0x016001DF, 8, 4},
    {13, 5, 0x017001DF, 16, 4},
    {13, 5, 0x028001DF, 26, 18},
    {23, 1, 0x016001DF, 9, 5},
};
}

const std::vector<RGBFusion2USBBoardLayout>& RGBFusion2USBBoardTable()
{
    static const std::vector<RGBFusion2USBBoardLayout> table = BuildTable();
    return table;
}

std::pair<uint16_t, uint16_t> RGBFusion2USBOnboardLedCounts(uint8_t kind, uint8_t variant, uint32_t capability)
{
    for(const OnboardRow& row : ONBOARD_ROWS)
    {
        if(row.kind == kind && (row.variant == ANY || row.variant == variant)
           && (row.capability == ANY || row.capability == capability))
        {
            return {row.header9, row.header10};
        }
    }
    return {0, 0};
}
