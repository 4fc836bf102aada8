/*
 * Keeps the per-board data as tables: the product ids to register, and for the 162-, 185- and
 * 761-byte generations the zones and settings of known boards. The lookups scan from the top and
 * return the first match as a reference or pointer into static storage, so callers must not free
 * it. They differ on a miss: the 162 lookup falls back to its last row, while the 185 and 761
 * lookups return null and leave the decision to the caller. The zone codes are the ones that the
 * header table in MSIMotherboardAdapter.cpp turns into names.
 */
#include "MSIMotherboardTables.h"

#include "MSIMotherboard162Controller/MSIMotherboard162Controller.h"
#include "MSIMotherboard185Controller/MSIMotherboard185Controller.h"
#include "MSIMotherboard761Controller/MSIMotherboard761Controller.h"

#include <iterator>

// Product ids of the boards registered under vendor 0x1462, in registration order.
const uint16_t MSI_MYSTIC_LIGHT_PRODUCT_IDS[] = {
    0x1720, 0x7B12, 0x7B16, 0x7B17, 0x7B18, 0x7B50, 0x7B85, 0x7B92, 0x7B93, 0x7C02,
    0x7C34, 0x7C35, 0x7C36, 0x7C37, 0x7C56, 0x7C59, 0x7C60, 0x7C67, 0x7C71, 0x7C73,
    0x7C75, 0x7C76, 0x7C77, 0x7C79, 0x7C80, 0x7C81, 0x7C82, 0x7C83, 0x7C84, 0x7C86,
    0x7C87, 0x7C90, 0x7C91, 0x7C92, 0x7C94, 0x7C95, 0x7C98, 0x7D03, 0x7D04, 0x7D06,
    0x7D07, 0x7D08, 0x7D09, 0x7D13, 0x7D14, 0x7D15, 0x7D17, 0x7D18, 0x7D19, 0x7D20,
    0x7D25, 0x7D27, 0x7D28, 0x7D29, 0x7D30, 0x7D31, 0x7D32, 0x7D33, 0x7D36, 0x7D37,
    0x7D38, 0x7D40, 0x7D41, 0x7D42, 0x7D43, 0x7D46, 0x7D50, 0x7D51, 0x7D52, 0x7D53,
    0x7D54, 0x7D59, 0x7D67, 0x7D69, 0x7D70, 0x7D73, 0x7D74, 0x7D75, 0x7D76, 0x7D77,
    0x7D78, 0x7D86, 0x7D88, 0x7D89, 0x7D90, 0x7D91, 0x7D93, 0x7D96, 0x7D97, 0x7D98,
    0x7D99, 0x7E01, 0x7E03, 0x7E06, 0x7E07, 0x7E09, 0x7E10, 0x7E20, 0x7E30, 0x7E32,
    0x7E34, 0x7E59, 0x7E66, 0x7E70, 0x7E76, 0x7E80, 0x7E81, 0x7E86, 0xB926,
};
// The detector's static initialiser in another source file reads this count and the id array, and
// the order of dynamic initialisation between source files is not fixed. Both are
// constant-initialised and therefore ready before it runs. Turning either into a std::vector would
// lose that guarantee and could leave the registration loop with nothing to read.
const std::size_t MSI_MYSTIC_LIGHT_PRODUCT_ID_COUNT = std::size(MSI_MYSTIC_LIGHT_PRODUCT_IDS);

namespace
{
// The last row is the default for ids without a row of their own.
const std::vector<MSI162Board> BOARDS_162 = {
    {0x1720, 10, {1, 2, 8, 11, 13}},
    {0x7B12, 10, {1, 2, 8, 11, 13}},
    {0x7B17, 10, {1, 2, 8, 11, 13}},
    {0x7B18, 6, {1, 2, 8, 13}},
    {0x7B50, 6, {1, 2, 8, 9, 13}},
    {0x7B85, 7, {1, 2, 8, 11, 13}},
    {0x7B92, 10, {1, 2, 8, 11, 13}},
    {0xB926, 3, {8, 13}},
    {0x0000, 10, {1, 2, 8, 11, 13}},
};

// Board id, onboard LEDs, PIPE1 LEDs, PIPE2 LEDs, JRGB slots, zones, per-LED kind, minimum APROM byte.
const std::vector<MSI185Board> BOARDS_185 = {
    {{0x7B93, 0x7C36}, 6, 1, 0, 1, {1, 8, 9, 11, 3, 13}, MSI_PER_LED_ZONE_REPORT, 0x00},
    {{0x7C34}, 0, 1, 1, 1, {1, 8, 9, 11, 3, 4}, MSI_PER_LED_ZONE_REPORT, 0x00},
    {{0x7C35}, 0, 1, 0, 1, {1, 8, 9, 11, 3}, MSI_PER_LED_ZONE_REPORT, 0x00},
    {{0x7C37, 0x7C84}, 6, 0, 0, 2, {1, 2, 8, 9, 13}, MSI_PER_LED_ZONE_REPORT, 0x00},
    {{0x7C56}, 6, 0, 0, 1, {1, 8, 9, 13}, MSI_PER_LED_REPORTS, 0x06},
    {{0x7C59}, 0, 8, 0, 1, {1, 8, 9, 11, 3}, MSI_PER_LED_NONE, 0x00},
    {{0x7C60, 0x7D13, 0x7D28}, 6, 0, 0, 1, {1, 8, 9, 11}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7C67, 0x7C82, 0x7C98, 0x7D14}, 6, 0, 0, 1, {1, 8}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7C71}, 6, 6, 0, 1, {1, 8, 9, 11, 3, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7C73, 0x7C90}, 6, 4, 0, 1, {1, 8, 9, 11, 3, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7C75, 0x7D93}, 6, 0, 0, 1, {1, 8, 9, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7C76}, 6, 0, 0, 2, {1, 2, 8, 9, 13}, MSI_PER_LED_NONE, 0x00},
    {{0x7C77}, 0, 0, 0, 0, {8, 9}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7C79, 0x7C80, 0x7C02, 0x7C81, 0x7C91, 0x7C95, 0x7D08, 0x7D15, 0x7D53, 0x7D54}, 6, 0, 0, 2, {1, 2, 8, 9, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7C83, 0x7C86}, 6, 0, 0, 1, {1, 8}, MSI_PER_LED_NONE, 0x00},
    {{0x7C87, 0x7D41}, 6, 0, 0, 2, {1, 2, 8, 9}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7C92, 0x7D29, 0x7E03}, 6, 0, 0, 0, {8}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7C94, 0x7D99}, 6, 0, 0, 1, {1, 8, 9}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D03}, 0, 15, 18, 1, {1, 8, 9, 11, 3, 4}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D06}, 4, 4, 0, 1, {1, 8, 9, 11, 3, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D07}, 4, 5, 0, 2, {1, 2, 8, 9, 3, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D09, 0x7D17, 0x7D25, 0x7D37, 0x7D42, 0x7D97}, 6, 0, 0, 2, {1, 8, 9}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D18, 0x7D19, 0x7D20, 0x7D33, 0x7D36}, 6, 0, 0, 2, {1, 8}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D27, 0x7D51}, 6, 0, 0, 2, {1, 8, 9, 11}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D30}, 6, 6, 0, 2, {1, 8, 9, 11, 3, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D31}, 4, 8, 0, 2, {1, 8, 9, 10, 3, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D32, 0x7D91}, 1, 0, 0, 1, {1, 8, 9, 10}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D38}, 0, 0, 0, 1, {1, 8, 9, 11}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D40}, 0, 0, 0, 1, {1, 8}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D43, 0x7D59, 0x7E06}, 0, 0, 0, 2, {1, 8, 9}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D46}, 0, 1, 1, 0, {1, 8, 9}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D50}, 6, 12, 0, 1, {1, 8, 9, 11, 3, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D52}, 6, 14, 0, 1, {1, 8, 9, 11, 3, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D67, 0x7D90, 0x7D98, 0x7E01}, 0, 0, 0, 1, {1, 8, 9}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D69}, 9, 2, 4, 1, {1, 8, 9, 10, 3, 4, 13}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D70}, 0, 6, 0, 1, {1, 8, 9, 11, 3}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D73}, 1, 0, 0, 0, {8}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D74, 0x7D89}, 0, 6, 0, 1, {1, 8, 9, 10, 3}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D75, 0x7D76, 0x7D77, 0x7D78, 0x7D96, 0x7E12, 0x0076, 0x7E16, 0x7E24, 0x7E26, 0x7E27, 0x7E30}, 0, 0, 0, 2, {1, 2, 8, 9}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D86}, 0, 18, 4, 1, {1, 8, 9, 10, 3, 4}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7D88}, 0, 0, 0, 1, {1}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7E07}, 0, 0, 0, 2, {1, 8, 9, 10}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7E09}, 0, 0, 0, 0, {8, 9, 10}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7E10}, 0, 6, 0, 2, {1, 2, 8, 9, 3}, MSI_PER_LED_REPORTS, 0x00},
    {{0x7E28}, 6, 0, 0, 2, {1, 2, 8, 9, 11, 3, 4, 13}, MSI_PER_LED_ZONE_REPORT, 0x00},
};

// Stands apart from BOARDS_185 and has no board ids, so FindMSI185Board() cannot return it; it is
// reached through DefaultMSI185Board(). Its zone list names every header of the 185-byte
// generation except code 10, JRAINBOW3, and it claims no per-LED support.
const MSI185Board DEFAULT_185 = {{}, 6, 1, 1, 2, {1, 2, 8, 9, 11, 3, 4, 13}, MSI_PER_LED_NONE, 0x00};

// The codes of JAF and JARGB 1 to 3. It must stay above BOARDS_761: objects in one source file are
// initialised in order of definition, and the rows below copy this vector while they are being
// built. Moved beneath them, it would be read before it exists.
const std::vector<int> ARGB_ZONES = {24, 25, 26, 27};

// Keyed by "MSI " and the mainboard name exactly as the firmware gives it.
const std::vector<MSI761Board> BOARDS_761 = {
    {"MSI MAG X870 TOMAHAWK WIFI (MS-7E51)", 0, ARGB_ZONES},
    {"MSI MAG B850M MORTAR WIFI (MS-7E61)", 0, ARGB_ZONES},
    {"MSI X870 GAMING PLUS WIFI (MS-7E47)", 0, ARGB_ZONES},
    {"MSI B850 GAMING PLUS WIFI6E (MS-7E80)", 0, ARGB_ZONES},
    {"MSI B850M GAMING PLUS WIFI6E (MS-7E81)", 0, ARGB_ZONES},
    {"MSI MPG X870E CARBON WIFI (MS-7E49)", 0, ARGB_ZONES},
    {"MSI Z890 GAMING PLUS WIFI (MS-7E34)", 0, ARGB_ZONES},
    {"MSI Z890 GAMING PLUS WIFI6E (MS-7E34)", 0, ARGB_ZONES},
    {"MSI X870E GAMING PLUS WIFI (MS-7E70)", 0, ARGB_ZONES},
    {"MSI MAG X870E TOMAHAWK WIFI (MS-7E59)", 0, ARGB_ZONES},
    {"MSI PRO B850-P WIFI (MS-7E56)", 0, ARGB_ZONES},
    {"MSI B850M GAMING PLUS WIFI (MS-7E66)", 0, ARGB_ZONES},
    {"MSI PRO X870E-P WIFI (MS-7E70)", 0, ARGB_ZONES},
    {"MSI MPG X870I EDGE TI EVO WIFI (MS-7E50)", 0, ARGB_ZONES},
    {"MSI B850 GAMING PLUS WIFI (MS-7E56)", 0, ARGB_ZONES},
    {"MSI PRO X870-P WIFI (MS-7E47)", 0, ARGB_ZONES},
    {"MSI MPG X870E EDGE TI WIFI (MS-7E59)", 10, {24, 25, 26, 27, 3}},
    {"MSI MAG B850 TOMAHAWK MAX WIFI (MS-7E62)", 0, ARGB_ZONES},
    {"MSI PRO B850M-P WIFI (MS-7E71)", 0, ARGB_ZONES},
    {"MSI MAG Z890 TOMAHAWK WIFI (MS-7E32)", 0, ARGB_ZONES},
    {"MSI MPG B850 EDGE TI WIFI (MS-7E62)", 0, ARGB_ZONES},
    {"MSI PRO B850M-VC WIFI6E (MS-7E71)", 0, ARGB_ZONES},
    {"MSI MAG B850 TOMAHAWK WIFI (MS-7E53)", 0, ARGB_ZONES},
    {"MSI MEG Z890 UNIFY-X (MS-7E20)", 0, ARGB_ZONES},
    {"MSI PRO X870E-S EVO WIFI (MS-7E86)", 0, ARGB_ZONES},
    {"MSI MAG X870E GAMING MAX WIFI (MS-7E86)", 0, ARGB_ZONES},
    {"MSI PRO Z890-P WIFI (MS-7E34)", 0, ARGB_ZONES},
    {"MSI B850 GAMING PLUS WIFI PZ (MS-7E75)", 0, ARGB_ZONES},
    {"MSI MAG X870E TOMAHAWK MAX WIFI PZ (MS-7E84)", 0, ARGB_ZONES},
    {"MSI PRO B850M-A WIFI PZ (MS-7E78)", 0, ARGB_ZONES},
    {"MSI B850MPOWER (MS-7E83)", 0, ARGB_ZONES},
    {"MSI B840M GAMING WIFI6E (MS-7E76)", 0, ARGB_ZONES},
    {"MSI PRO B850M-A WIFI (MS-7E66)", 0, ARGB_ZONES},
    {"MSI PRO B850-S WIFI6E (MS-7E80)", 0, ARGB_ZONES},
    {"MSI B850M GAMING WIFI (MS-7E82)", 0, ARGB_ZONES},
    {"MSI PRO B850-S EVO WIFI (MS-7E97)", 0, ARGB_ZONES},
    {"MSI B850M GAMING WIFI6E (MS-7E87)", 0, ARGB_ZONES},
};
}

// Always gives a row, so the caller needs no null check. Product id 0x7B18 finds its own row with
// zones 1, 2, 8 and 13, while an unlisted id such as 0x7D25 runs through the loop and gets the
// last row, with zones 1, 2, 8, 11 and 13.
const MSI162Board& FindMSI162Board(uint16_t product_id)
{
    for(const MSI162Board& row : BOARDS_162)
    {
        if(row.product_id == product_id)
        {
            return row;
        }
    }
    // Relies on the default being the final entry: new boards go above it, since a row added after
    // it would become the default for all unlisted ids. The table must not be empty either.
    return BOARDS_162.back();
}

// Boards with the same layout share a row, so each row's id list is searched too: 0x7C84 is the
// second id of its row and gets the same zones as 0x7C37. The id 0x0076, under which the detector
// registers the common entries, has a place in the table as well.
const MSI185Board* FindMSI185Board(uint16_t board_id)
{
    for(const MSI185Board& row : BOARDS_185)
    {
        for(uint16_t id : row.board_ids)
        {
            if(id == board_id)
            {
                return &row;
            }
        }
    }
    // Null tells the caller that the id is unknown; DefaultMSI185Board() offers a general layout
    // for that case.
    return nullptr;
}

const MSI185Board& DefaultMSI185Board()
{
    return DEFAULT_185;
}

// Compares the whole name, including case, spaces and the MS number in brackets. That number is
// not enough as a key: two boards carry MS-7E59, but the EDGE TI row adds zone 3 to the four ARGB
// zones and the TOMAHAWK row does not. A name that differs by one character is not found.
const MSI761Board* FindMSI761Board(const std::string& device_name)
{
    for(const MSI761Board& row : BOARDS_761)
    {
        if(device_name == row.name)
        {
            return &row;
        }
    }
    // There is no default row for this generation, so the caller has to handle null.
    return nullptr;
}
