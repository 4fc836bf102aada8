/*
 * Keeps a copy of each report the board takes and sends the ones that fit the current mode.
 * Outside direct mode, SetZoneMode and SetZoneColors edit `state` and SendUpdate sends it. In
 * direct mode, SetLedColor fills either the per-LED reports or direct_zone_report, depending on
 * per_led_kind. SendPerLedEnable decides whether the JRAINBOW headers share the main report or get
 * their own, and AreaOf follows that choice, so colours written before a switch lie in the old
 * place and have to be set again.
 */
#include "MSIMotherboard185Controller.h"

#include "Clock.h"
#include "LogManager.h"

#include <algorithm>
#include <cctype>
#include <utility>

using namespace MSIZoneRecord;

namespace
{
constexpr const char* COMPONENT = "[MSIMotherboard185]";

constexpr std::size_t SAVE_FLAG_BYTE      = 184;
// Byte after the records of JRAINBOW1, JRAINBOW2 and JRAINBOW3/JCORSAIR: the
// LED count of that addressable header.
constexpr std::size_t JRAINBOW1_COUNT_BYTE = 41;
constexpr std::size_t JRAINBOW2_COUNT_BYTE = 52;
constexpr std::size_t JRAINBOW3_COUNT_BYTE = 63;
constexpr uint8_t     DEFAULT_JRAINBOW_LEDS = 100;
// A header record takes ten bytes and its LED count the next one: 31 + 10 = 41, so the following
// record starts at 42.
constexpr std::size_t JRAINBOW1_MODE_BYTE  = 31;
constexpr std::size_t JRAINBOW2_MODE_BYTE  = 42;
constexpr std::size_t JRAINBOW3_MODE_BYTE  = 53;
// Bytes of the onboard (code 13) record that also carry board-wide state.
constexpr std::size_t ONBOARD_MODE_BYTE    = 74;
// Offsets within the record that starts at 74: speed and brightness at 74 + 4, flags at 74 + 8,
// and the cleared byte at 74 + 9.
constexpr std::size_t ONBOARD_SB_BYTE      = 78;
constexpr std::size_t ONBOARD_FLAGS_BYTE   = 82;
constexpr std::size_t ONBOARD_CLEARED_BYTE = 83;
constexpr uint8_t     ONBOARD_START_FLAGS  = 0x81;
// Bits 4 and 5 of byte 82: set while an effect above mode 5 runs. Meaning otherwise unknown.
constexpr uint8_t     ONBOARD_EFFECT_BITS  = 0x30;
constexpr uint8_t     MODE_SIMPLE_MAX      = 5;
constexpr uint8_t     MODE_PER_LED         = 0x25;    // the board's own code for per-LED mode
constexpr int         DIRECT_MODE_CODE     = 100;
constexpr unsigned    LAST_RECORD_CODE     = 22;
constexpr uint8_t     JRAINBOW3_RECORD_BYTE9 = 4;     // the shared JRAINBOW3/JCORSAIR record wants 4 here

constexpr std::size_t PER_LED_HEADER_SIZE = 5;
// Slots for each header when all share the main report: 40 for JRAINBOW1, 40 for JRAINBOW2 and 120
// for JRAINBOW3, 200 in total.
constexpr unsigned    SINGLE_JRAINBOW12_SLOTS = 40;
constexpr unsigned    SINGLE_JRAINBOW3_SLOTS  = 120;
constexpr unsigned    OWN_JRAINBOW1_SLOTS     = 200;
constexpr unsigned    OWN_JRAINBOW_SLOTS      = 240;
constexpr uint8_t     MAX_COUNT_BYTE          = 0xFF;
// The board needs this gap after each separate JRAINBOW report.
constexpr long long   JRAINBOW_REPORT_GAP_MS  = 13;
// The first four characters of the common device's serial number hold the board id.
constexpr std::size_t SERIAL_BOARD_ID_CHARS   = 4;

// Rows are in the order of the PerLedReport values, because the constructor copies row r into
// per_led[r].
const uint8_t PER_LED_HEADERS[4][PER_LED_HEADER_SIZE] = {
    {0x53, 0x25, 0x06, 0x00, 0x00},    // main
    {0x53, 0x25, 0x04, 0x00, 0x00},    // JRAINBOW1
    {0x53, 0x25, 0x04, 0x01, 0x00},    // JRAINBOW2
    {0x53, 0x25, 0x05, 0x00, 0x00},    // JRAINBOW3
};

// The start of each record in the report, the same for both layouts; the layouts differ only in
// which code a record belongs to.
const std::size_t DEFAULT_RECORDS[] = {1, 11, 21, 31, 42, 53, 64, 74, 84, 94, 104, 114, 124, 134, 144, 154, 164, 174};
// The records at 53 and 64 keep the default in the direct zone report.
const std::size_t DIRECT_RECORDS[]  = {1, 11, 21, 31, 42, 74, 84, 94, 104, 114, 124, 134, 144, 154, 164, 174};

struct ByteValue
{
    std::size_t offset;
    uint8_t     value;
};

// Per-LED enable report over the defaults; the meaning of most bytes is unknown.
const ByteValue ENABLE_BYTES[] = {
    {5, 0x08},   {9, 0x80},   {15, 0x2A},  {19, 0x80},  {25, 0x2A},  {29, 0x80},  {35, 0x29},  {39, 0x80},
    {41, 0x28},  {46, 0x29},  {50, 0x80},  {52, 0x28},  {57, 0x29},  {61, 0x82},  {63, 0x78},  {68, 0x28},
    {72, 0x80},  {74, 0x25},  {78, 0xA9},  {82, 0xBF},  {88, 0x28},  {98, 0x28},  {108, 0x28}, {118, 0x28},
    {128, 0x28}, {138, 0x28}, {148, 0x28}, {158, 0x28}, {168, 0x28}, {92, 0x80},  {102, 0x80}, {112, 0x80},
    {122, 0x80}, {132, 0x80}, {142, 0x80}, {152, 0x80}, {162, 0x80}, {172, 0x80}, {178, 0x2A}, {182, 0x80},
};

// JRAINBOW3 and JCORSAIR share the record at 53, so setting one overwrites the other. In the new
// layout code 19 moves from 134 to 64, where ZONE_EXTRA also points, and JRGB2 takes over 134.
std::vector<RecordOffset> LayoutFor(bool new_layout)
{
    return {{ZONE_JRGB1, 1},       {ZONE_PIPE1, 11},      {ZONE_PIPE2, 21},        {ZONE_JRAINBOW1, 31},
            {ZONE_JRAINBOW2, 42},  {ZONE_JRAINBOW3, 53},  {ZONE_JCORSAIR, 53},     {ZONE_EXTRA, 64},
            {ZONE_ONBOARD, 74},    {14, 84},              {15, 94},                {16, 104},
            {17, 114},             {18, 124},             {19, new_layout ? 64u : 134u},
            {20, 144},             {21, 154},             {22, 164},               {ZONE_JRGB2, new_layout ? 134u : 174u}};
}

// Leading hexadecimal digits of the first characters of the serial number.
std::optional<uint16_t> ParseSerialBoardId(const std::string& serial)
{
    // "1A2B99" gives 0x1A2B, as only four characters are read, and "7G" gives 7, as reading stops
    // at the first character that is not a hexadecimal digit. Four digits at most always fit in 16
    // bits.
    unsigned value  = 0;
    std::size_t used = 0;
    for(; used < std::min(serial.size(), SERIAL_BOARD_ID_CHARS); used++)
    {
        unsigned char c = static_cast<unsigned char>(serial[used]);
        if(!std::isxdigit(c))
        {
            break;
        }
        value = value * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : std::toupper(c) - 'A' + 10);
    }
    if(used == 0)
    {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}
}

// The order matters: the board id chooses the layout and the table row, the row gives the LED
// counts, and the slot offsets and absent flags are derived from those.
MSIMotherboard185Controller::MSIMotherboard185Controller(HidDevice dev, std::string path, uint16_t product_id,
                                                         std::string name)
    : link(std::move(dev), COMPONENT), device_name(std::move(name)), device_path(std::move(path))
{
    state              = DefaultReport();
    direct_zone_report = DefaultReport();
    enable_report      = DefaultReport();
    for(std::size_t r = 0; r < PER_LED_COUNT; r++)
    {
        per_led[r].assign(PER_LED_REPORT_SIZE, 0);
        std::copy(PER_LED_HEADERS[r], PER_LED_HEADERS[r] + PER_LED_HEADER_SIZE, per_led[r].begin());
    }

    // Read before the table lookup, since the row's minimum version is compared with it.
    versions = ReadFirmwareVersions(link);

    board_id = product_id;
    // Boards with the common product id cannot be told apart by USB id, so the serial number
    // decides; without a usable one the product id stays.
    if(product_id == COMMON_PRODUCT_ID)
    {
        std::string             serial = link.SerialString();
        std::optional<uint16_t> parsed = ParseSerialBoardId(serial);
        if(parsed)
        {
            board_id = *parsed;
        }
        else
        {
            LOG_WARNING("%s Serial number \"%s\" holds no board id, using the product id", COMPONENT, serial.c_str());
        }
    }
    new_layout = board_id >= NEW_LAYOUT_BOARD_ID;
    layout     = LayoutFor(new_layout);

    const MSI185Board* row = FindMSI185Board(board_id);
    // With firmware older than the row asks for, construction stops before zones, slots or the
    // board's state are set. A caller has to check firmware_too_old before using the object.
    if(row && row->min_aprom > versions.aprom_raw)
    {
        firmware_too_old = true;
        return;
    }
    TakeBoardRow(row ? *row : DefaultMSI185Board());

    // These two bytes matter only when the board gives no full state, as a valid reply replaces
    // the whole report.
    state[SAVE_FLAG_BYTE]     = 0;
    state[ONBOARD_FLAGS_BYTE] = ONBOARD_START_FLAGS;
    std::optional<std::vector<uint8_t>> board = ParseStateReply(link.GetFeature(STATE_REPORT_ID, REPORT_SIZE),
                                                                REPORT_SIZE);
    if(board)
    {
        state    = std::move(*board);
        state[0] = STATE_REPORT_ID;
    }
    else
    {
        LOG_WARNING("%s %s: no full %zu-byte state report, starting from defaults", COMPONENT, device_name.c_str(),
                    REPORT_SIZE);
    }

    // The main per-LED report holds onboard, pipe 1, pipe 2, JRGB and JRAINBOW slots in that
    // order. With 8, 2, 0 and 2 slots for the first four, the offsets are 8, 10, 10 and 12.
    slot_pipe1    = c1;
    slot_pipe2    = c1 + c2;
    slot_jrgb     = c1 + c2 + c3;
    slot_jrainbow = c1 + c2 + c3 + c4;

    // Each flag can only be cleared here, by a listed zone that matches it. JCORSAIR counts as
    // JRAINBOW3 because they share a record.
    for(int code : zone_list)
    {
        jrainbow1_absent &= code != ZONE_JRAINBOW1;
        jrainbow2_absent &= code != ZONE_JRAINBOW2;
        jrainbow3_absent &= code != ZONE_JRAINBOW3 && code != ZONE_JCORSAIR;
        onboard_absent   &= code != ZONE_ONBOARD;
    }
    FillEnableReport();
    FillDirectZoneReport();
}

void MSIMotherboard185Controller::TakeBoardRow(const MSI185Board& row)
{
    // The numbering is one ahead of the pipes: c2 counts pipe 1 and c3 counts pipe 2.
    c1           = row.onboard_leds;
    c2           = row.pipe1_leds;
    c3           = row.pipe2_leds;
    c4           = row.jrgb_slots;
    zone_list    = row.zones;
    per_led_kind = row.per_led_kind;
}

// JRAINBOW3's count stays 0, while the other two start at 100. As 100 is over the limit of 40, a
// state made of these defaults leads SendPerLedEnable to separate header reports.
std::vector<uint8_t> MSIMotherboard185Controller::DefaultReport() const
{
    std::vector<uint8_t> report(REPORT_SIZE, 0);
    report[0] = STATE_REPORT_ID;
    for(std::size_t offset : DEFAULT_RECORDS)
    {
        report[offset + BYTE_MODE] = 0x01;
    }
    report[JRAINBOW1_COUNT_BYTE] = DEFAULT_JRAINBOW_LEDS;
    report[JRAINBOW2_COUNT_BYTE] = DEFAULT_JRAINBOW_LEDS;
    report[57]                   = DIRECT_SPEED_BRIGHTNESS;    // JRAINBOW3 record, byte 4
    return report;
}

void MSIMotherboard185Controller::FillEnableReport()
{
    for(const ByteValue& b : ENABLE_BYTES)
    {
        enable_report[b.offset] = b.value;
    }
}

void MSIMotherboard185Controller::FillDirectZoneReport()
{
    for(std::size_t offset : DIRECT_RECORDS)
    {
        // The speed and brightness byte is replaced, but the flag is added with OR so that other
        // bits of that byte survive.
        direct_zone_report[offset + BYTE_SPEED_BRIGHTNESS] = DIRECT_SPEED_BRIGHTNESS;
        direct_zone_report[offset + BYTE_FLAGS] |= OWN_COLORS_BIT;
    }
    direct_zone_report[SAVE_FLAG_BYTE] = 0;
}

std::string MSIMotherboard185Controller::GetFirmwareVersion() const
{
    return "AP/LD " + versions.aprom + " / " + versions.ldrom;
}

// The pointer leads into the vector passed in and is valid only until that vector is replaced or
// resized. Null means the code has no usable record.
uint8_t* MSIMotherboard185Controller::Record(std::vector<uint8_t>& report, int code)
{
    std::optional<std::size_t> offset = FindRecord(layout, code, report.size());
    return offset ? &report[*offset] : nullptr;
}

// With per-LED reports a JRAINBOW header gives the most LEDs its own report can address, not the
// number connected. On other boards the whole header counts as one LED.
unsigned MSIMotherboard185Controller::GetZoneLedCount(int code) const
{
    bool per_led = per_led_kind == MSI_PER_LED_REPORTS;
    switch(code)
    {
    case ZONE_PIPE1:     return c2;
    case ZONE_PIPE2:     return c3;
    case ZONE_JRAINBOW1: return per_led ? OWN_JRAINBOW1_SLOTS : 1;
    case ZONE_JRAINBOW2:
    case ZONE_JRAINBOW3:
    case ZONE_JCORSAIR:  return per_led ? OWN_JRAINBOW_SLOTS : 1;
    case ZONE_ONBOARD:   return c1;
    default:             return 1;
    }
}

// Also switches this object to direct mode when the stored state says the board is in per-LED
// mode. Otherwise JRAINBOW1's mode stands for the whole board.
int MSIMotherboard185Controller::GetActiveModeCode()
{
    if(state[ONBOARD_MODE_BYTE] == MODE_PER_LED)
    {
        direct = true;
        return DIRECT_MODE_CODE;
    }
    return state[JRAINBOW1_MODE_BYTE];
}

std::optional<MSIZoneRecord::ZoneState> MSIMotherboard185Controller::GetZoneState(int code) const
{
    std::optional<std::size_t> offset = FindRecord(layout, code, state.size());
    if(!offset)
    {
        return std::nullopt;
    }
    return ReadState(&state[*offset]);
}

// Changes only the stored state; SendUpdate has to follow before the board shows it. A code
// without a record changes nothing.
void MSIMotherboard185Controller::SetZoneMode(int code, uint8_t mode, uint8_t speed, uint8_t brightness, bool random)
{
    // Boards driven by the direct zone report take no mode for codes above the onboard zone; those
    // records are filled through ZONE_ONBOARD below.
    if(per_led_kind == MSI_PER_LED_ZONE_REPORT && code > ZONE_ONBOARD)
    {
        return;
    }
    uint8_t* record = Record(state, code);
    if(!record)
    {
        return;
    }
    uint8_t sb = SpeedBrightness(speed, brightness);
    WriteMode(record, mode, sb, random);
    record[BYTE_CLEARED] = code == ZONE_JRAINBOW3 ? JRAINBOW3_RECORD_BYTE9 : 0;

    // Without onboard LEDs the onboard record still carries the board's mode.
    if(onboard_absent && code >= ZONE_JRGB1 && code <= ZONE_PIPE2)
    {
        state[ONBOARD_MODE_BYTE] = mode;
        state[ONBOARD_FLAGS_BYTE] |= EFFECT_FLAG_BIT;
        state[ONBOARD_CLEARED_BYTE] = 0;
    }

    // The onboard record carries these bits for the whole board, so the last zone set decides
    // them. Flags of 0x81 become 0xB1 for mode 6 and return to 0x81 for mode 5. This comes after
    // WriteMode, which writes the same record when the code is ZONE_ONBOARD.
    bool effect = mode > MODE_SIMPLE_MAX;
    state[ONBOARD_SB_BYTE] = effect ? (state[ONBOARD_SB_BYTE] | EFFECT_BIT)
                                    : (state[ONBOARD_SB_BYTE] & static_cast<uint8_t>(~EFFECT_BIT));
    state[ONBOARD_FLAGS_BYTE] = effect ? (state[ONBOARD_FLAGS_BYTE] | ONBOARD_EFFECT_BITS)
                                       : (state[ONBOARD_FLAGS_BYTE] & static_cast<uint8_t>(~ONBOARD_EFFECT_BITS));

    // Simple modes are copied to each single onboard LED's record. For effects those records keep
    // their earlier mode.
    if(code == ZONE_ONBOARD && !effect)
    {
        for(unsigned i = 0; i < c1; i++)
        {
            if(uint8_t* single = Record(state, ZONE_ONBOARD_SINGLE + static_cast<int>(i)))
            {
                WriteMode(single, mode, sb, random);
            }
        }
    }
}

// Follows the same rules as SetZoneMode for ignored codes and for boards without onboard LEDs, but
// copies onboard colours to the single records whatever the mode is.
void MSIMotherboard185Controller::SetZoneColors(int code, Color color1, Color color2)
{
    if(per_led_kind == MSI_PER_LED_ZONE_REPORT && code > ZONE_ONBOARD)
    {
        return;
    }
    uint8_t* record = Record(state, code);
    if(!record)
    {
        return;
    }
    WriteColors(record, color1, color2);
    if(onboard_absent && code >= ZONE_JRGB1 && code <= ZONE_PIPE2)
    {
        if(uint8_t* onboard = Record(state, ZONE_ONBOARD))
        {
            WriteColors(onboard, color1, color2);
        }
    }
    if(code == ZONE_ONBOARD)
    {
        for(unsigned i = 0; i < c1; i++)
        {
            if(uint8_t* single = Record(state, ZONE_ONBOARD_SINGLE + static_cast<int>(i)))
            {
                WriteColors(single, color1, color2);
            }
        }
    }
}

// Tells which per-LED report holds a zone, its first slot and how many slots it may use. If
// slot_jrainbow is 12 and the main report is shared, JRAINBOW1 starts at 12, JRAINBOW2 at 52 and
// JRAINBOW3 at 92, ending at slot 211.
std::optional<MSIMotherboard185Controller::SlotArea> MSIMotherboard185Controller::AreaOf(int code) const
{
    switch(code)
    {
    case ZONE_JRGB1:     return SlotArea{PER_LED_MAIN, slot_jrgb, 1};
    case ZONE_JRGB2:     return SlotArea{PER_LED_MAIN, slot_jrgb + 1, 1};
    case ZONE_PIPE1:     return SlotArea{PER_LED_MAIN, slot_pipe1, c2};
    case ZONE_PIPE2:     return SlotArea{PER_LED_MAIN, slot_pipe2, c3};
    case ZONE_ONBOARD:   return SlotArea{PER_LED_MAIN, 0, c1};
    case ZONE_JRAINBOW1:
        return single_report ? SlotArea{PER_LED_MAIN, slot_jrainbow, SINGLE_JRAINBOW12_SLOTS}
                             : SlotArea{PER_LED_JRAINBOW1, 0, OWN_JRAINBOW1_SLOTS};
    case ZONE_JRAINBOW2:
        return single_report ? SlotArea{PER_LED_MAIN, slot_jrainbow + SINGLE_JRAINBOW12_SLOTS, SINGLE_JRAINBOW12_SLOTS}
                             : SlotArea{PER_LED_JRAINBOW2, 0, OWN_JRAINBOW_SLOTS};
    case ZONE_JRAINBOW3:
    case ZONE_JCORSAIR:
        return single_report
                   ? SlotArea{PER_LED_MAIN, slot_jrainbow + 2 * SINGLE_JRAINBOW12_SLOTS, SINGLE_JRAINBOW3_SLOTS}
                   : SlotArea{PER_LED_JRAINBOW3, 0, OWN_JRAINBOW_SLOTS};
    default: return std::nullopt;
    }
}

void MSIMotherboard185Controller::WriteSlot(PerLedReport report, unsigned slot, Color color)
{
    if(slot >= PER_LED_SLOTS)
    {
        return;
    }
    // Three bytes for each slot follow the header, so slot 10 starts at 5 + 30 = 35. The check
    // above keeps the write inside the report.
    std::size_t at       = PER_LED_HEADER_SIZE + 3 * static_cast<std::size_t>(slot);
    per_led[report][at]     = color.red;
    per_led[report][at + 1] = color.green;
    per_led[report][at + 2] = color.blue;
}

void MSIMotherboard185Controller::SetLedColor(int code, unsigned index, Color color)
{
    if(per_led_kind == MSI_PER_LED_REPORTS)
    {
        std::optional<SlotArea> area = AreaOf(code);
        // An index past the zone's limit would land in the slots of the next zone.
        if(area && index < area->limit)
        {
            WriteSlot(area->report, area->first + index, color);
        }
        return;
    }
    // In the zone report each of these zones has one record, so only the first LED's colour is
    // used; later ones would overwrite it.
    bool single_only = code == ZONE_PIPE1 || code == ZONE_PIPE2 || code == ZONE_JRAINBOW1 || code == ZONE_JRAINBOW2;
    if(single_only && index != 0)
    {
        return;
    }
    // Past the last onboard record there is nothing to address.
    if(code >= ZONE_ONBOARD && index > LAST_RECORD_CODE)
    {
        return;
    }
    // Onboard LEDs have their own records after the combined one: index 0 gives 13 + 1 + 0 = 14,
    // and index 8 gives 22, the last one.
    int target = code < ZONE_ONBOARD ? code : code + 1 + static_cast<int>(index);
    if(uint8_t* record = Record(direct_zone_report, target))
    {
        WriteColors(record, color, color);
    }
}

void MSIMotherboard185Controller::SetZoneLedCount(int code, unsigned count)
{
    std::size_t byte;
    switch(code)
    {
    case ZONE_JRAINBOW1: byte = JRAINBOW1_COUNT_BYTE; break;
    case ZONE_JRAINBOW2: byte = JRAINBOW2_COUNT_BYTE; break;
    case ZONE_JRAINBOW3: byte = JRAINBOW3_COUNT_BYTE; break;
    default:             return;
    }
    // The count is held in one byte, so 300 is stored as 255.
    state[byte] = static_cast<uint8_t>(std::min<unsigned>(count, MAX_COUNT_BYTE));
    // A new count can move the headers between shared and separate reports, so the choice is made
    // again at once, even outside direct mode.
    SendPerLedEnable();
}

void MSIMotherboard185Controller::SetDirectMode(bool on)
{
    direct      = on;
    // Forces the enable report out again. If that send fails the flag stays false, and the next
    // per-LED update repeats it.
    enable_sent = false;
    SendPerLedEnable();
}

// Updates single_report and the enable report on each call, but sends only in direct mode on a
// board with per-LED reports. The result is false outside direct mode, and true without a send
// where no enable report is needed.
bool MSIMotherboard185Controller::SendPerLedEnable()
{
    unsigned j1 = state[JRAINBOW1_COUNT_BYTE];
    unsigned j2 = state[JRAINBOW2_COUNT_BYTE];
    unsigned j3 = state[JRAINBOW3_COUNT_BYTE];
    // Counts of 40, 40 and 120 still share the main report; 41 on JRAINBOW1 alone moves all three
    // headers to their own reports.
    if(j1 <= SINGLE_JRAINBOW12_SLOTS && j2 <= SINGLE_JRAINBOW12_SLOTS && j3 <= SINGLE_JRAINBOW3_SLOTS)
    {
        single_report                       = true;
        enable_report[JRAINBOW1_MODE_BYTE]  = 0x01;
        enable_report[JRAINBOW1_COUNT_BYTE] = SINGLE_JRAINBOW12_SLOTS;
        enable_report[JRAINBOW2_MODE_BYTE]  = 0x01;
        enable_report[JRAINBOW2_COUNT_BYTE] = SINGLE_JRAINBOW12_SLOTS;
        enable_report[JRAINBOW3_MODE_BYTE]  = 0x01;
        enable_report[JRAINBOW3_COUNT_BYTE] = SINGLE_JRAINBOW3_SLOTS;
        enable_report[ONBOARD_FLAGS_BYTE]   = 0xBF;
    }
    else
    {
        single_report = false;
        // Absent headers are not switched to per-LED mode; their bytes stay as they were.
        if(!jrainbow1_absent)
        {
            enable_report[JRAINBOW1_MODE_BYTE]  = MODE_PER_LED;
            enable_report[JRAINBOW1_COUNT_BYTE] = OWN_JRAINBOW1_SLOTS;
        }
        if(!jrainbow2_absent)
        {
            enable_report[JRAINBOW2_MODE_BYTE]  = MODE_PER_LED;
            enable_report[JRAINBOW2_COUNT_BYTE] = OWN_JRAINBOW_SLOTS;
        }
        if(!jrainbow3_absent)
        {
            enable_report[JRAINBOW3_MODE_BYTE]  = MODE_PER_LED;
            enable_report[JRAINBOW3_COUNT_BYTE] = OWN_JRAINBOW_SLOTS;
        }
        enable_report[ONBOARD_FLAGS_BYTE] = 0xB1;
    }
    if(!direct)
    {
        return false;
    }
    if(per_led_kind != MSI_PER_LED_REPORTS)
    {
        return true;
    }
    enable_sent = link.SendFeature(enable_report);
    return enable_sent;
}

bool MSIMotherboard185Controller::SendPerLedUpdate()
{
    // With no onboard LEDs and no JRAINBOW header on the board, no per-LED update is sent.
    if(onboard_absent && jrainbow1_absent && jrainbow2_absent && jrainbow3_absent)
    {
        return false;
    }
    // The board has to be in per-LED mode before colours arrive, so no colours go out if enabling
    // fails.
    if(!enable_sent && !SendPerLedEnable())
    {
        return false;
    }
    if(!single_report)
    {
        const std::pair<bool, PerLedReport> headers[] = {{jrainbow1_absent, PER_LED_JRAINBOW1},
                                                         {jrainbow2_absent, PER_LED_JRAINBOW2},
                                                         {jrainbow3_absent, PER_LED_JRAINBOW3}};
        for(const auto& [absent, report] : headers)
        {
            if(absent)
            {
                continue;
            }
            link.SendFeature(per_led[report]);
            Clock::SleepMs(JRAINBOW_REPORT_GAP_MS);
        }
    }
    // The main report goes last, and its result is the one returned.
    return link.SendFeature(per_led[PER_LED_MAIN]);
}

bool MSIMotherboard185Controller::SendStateUpdate(bool save)
{
    // The board wants to see its own state once before it takes a new one.
    std::optional<std::vector<uint8_t>> board = ParseStateReply(link.GetFeature(STATE_REPORT_ID, REPORT_SIZE),
                                                                REPORT_SIZE);
    if(board)
    {
        (*board)[0]              = STATE_REPORT_ID;
        (*board)[SAVE_FLAG_BYTE] = save ? 1 : 0;
        // The board's own state is sent back with the new save flag ahead of the changed state.
        link.SendFeature(*board);
    }
    else
    {
        LOG_DEBUG("%s %s: state read before the update failed, sending the update alone", COMPONENT,
                  device_name.c_str());
    }
    // Written on each update, so that an earlier save does not carry over into the next one.
    state[SAVE_FLAG_BYTE] = save ? 1 : 0;
    return link.SendFeature(state);
}

// `save` counts only outside direct mode; neither direct path stores anything.
bool MSIMotherboard185Controller::SendUpdate(bool save)
{
    if(!direct)
    {
        return SendStateUpdate(save);
    }
    if(per_led_kind == MSI_PER_LED_REPORTS)
    {
        return SendPerLedUpdate();
    }
    return link.SendFeature(direct_zone_report);
}
