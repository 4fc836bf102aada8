/*
 * Builds the keyboard's feature reports and sends them without reading an answer. Command reports
 * go through SendCommand, which sets the command byte and the checksum; SendColors and
 * ReleaseDirect share a larger per-key report and differ in byte 3. SetMode runs a fixed sequence:
 * release, select the effect, then send its parameters in a layout that depends on the effect
 * value. That value also indexes the direction table and, for effects 1 to 5, yields the command
 * number, so the numbering ties these places together.
 */
#include "EVGAKeyboardController.h"

#include <algorithm>
#include <array>

namespace
{
constexpr std::size_t COMMAND_REPORT_SIZE = 136;
constexpr std::size_t PER_KEY_REPORT_SIZE = 792;
constexpr std::size_t SAVE_REPORT_SIZE    = 17;
constexpr std::size_t DATA_OFFSET         = 8;    // checksummed data runs from here to the end
constexpr std::size_t CHECKSUM_OFFSET     = 7;
constexpr std::size_t SERIAL_MAX_CHARS    = 255;
// The slots fill the per-key report exactly: 8 + 4 * 196 = 792 bytes, so slot 195 ends on the last
// byte.
constexpr std::size_t SLOT_COUNT          = 196;

enum : uint8_t
{
    REPORT_COMMAND = 0x07,
    REPORT_PER_KEY = 0x06,
    REPORT_SAVE    = 0x04,
    CMD_STARTUP    = 0x1B,
    CMD_APPLY      = 0x03,
    CMD_SELECT     = 0x0C,
    CMD_SAVE       = 0x12,
};

enum : uint8_t
{
    VALUE_STATIC    = 1,
    VALUE_BREATHING = 2,
    VALUE_FLASHING  = 3,
    VALUE_SPIRAL    = 4,
    VALUE_WAVE      = 5,
    VALUE_STARS     = 6,
    VALUE_TYPING    = 7,
};

// Direction code by effect value (rows) and direction Left, Right, Up, Down.
constexpr uint8_t DIRECTION_CODES[8][4] = {
    {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {1, 0, 0, 0}, {3, 2, 0, 1}, {0, 0, 0, 0}, {0, 1, 2, 0},
};

std::vector<uint8_t> Header(uint8_t report_id, uint8_t third, std::size_t size)
{
    std::vector<uint8_t> r(size, 0x00);
    r[0] = report_id;
    r[1] = 0xEA;
    r[2] = 0x02;
    r[3] = third;
    return r;
}

// 0 minus the sum of the data bytes.
void FillChecksum(std::vector<uint8_t>& report)
{
    // The byte-wide sum wraps, and data plus checksum come to 0 modulo 256. The start-up command
    // has 0x02 as its single non-zero data byte, so its checksum is 0xFE.
    uint8_t sum = 0;
    for(std::size_t i = DATA_OFFSET; i < report.size(); i++)
    {
        sum = static_cast<uint8_t>(sum + report[i]);
    }
    report[CHECKSUM_OFFSET] = static_cast<uint8_t>(0 - sum);
}

// Writes `width` bytes per colour from `at`, as far as the report reaches.
void PutEntries(std::vector<uint8_t>& r, std::size_t at, const std::vector<rgb_color>& colors, bool lead_0a,
                uint8_t brightness)
{
    const std::size_t width = lead_0a ? 5 : 4;
    for(rgb_color c : colors)
    {
        if(at + width > r.size())
        {
            return;
        }
        if(lead_0a)
        {
            r[at++] = 0x0A;
        }
        r[at++] = brightness;
        r[at++] = static_cast<uint8_t>(RGBGetRValue(c));
        r[at++] = static_cast<uint8_t>(RGBGetGValue(c));
        r[at++] = static_cast<uint8_t>(RGBGetBValue(c));
    }
}
}

// The order must match the LED list of RGBController_EVGAKeyboard: 0 to 107 are the keys, 108 to
// 116 the right side, 117 to 125 the left side, 126 to 131 the feature and macro keys. Reordering
// one without the other lights the wrong LED.
const uint8_t EVGA_KEYBOARD_SLOTS[132] = {
    1,   2,   3,   4,   5,   6,   7,   8,   9,   10,  11,  12,  13,  14,  15,  16,  22,  23,  24,  25,
    26,  27,  28,  29,  30,  31,  32,  33,  34,  35,  36,  37,  38,  44,  45,  46,  47,  48,  49,  50,
    51,  52,  53,  54,  55,  56,  57,  58,  59,  60,  66,  67,  68,  69,  70,  71,  72,  73,  74,  75,
    76,  77,  78,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  96,  103, 104, 105, 106,
    107, 108, 109, 110, 111, 112, 113, 39,  40,  41,  42,  64,  101, 98,  99,  100, 79,  80,  81,  61,
    62,  63,  114, 115, 18,  19,  20,  118, 176, 177, 178, 179, 180, 181, 182, 183, 184, 160, 161, 162,
    163, 164, 165, 166, 167, 168, 0,   21,  43,  65,  82,  102,
};

uint8_t EVGAKeyboardDirectionCode(uint32_t value, uint32_t direction)
{
    if(value >= std::size(DIRECTION_CODES) || direction >= std::size(DIRECTION_CODES[0]))
    {
        return 0;
    }
    return DIRECTION_CODES[value][direction];
}

EVGAKeyboardController::EVGAKeyboardController(hid_device* handle, const char* path, uint16_t product_id,
                                               std::string name)
    : HidFamilyController(handle, path, std::move(name), "EVGAKeyboardController"), product_id(product_id)
{
    // Send results are not examined, and a failure is not logged.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});

    std::vector<uint8_t> startup = Header(REPORT_COMMAND, CMD_STARTUP, COMMAND_REPORT_SIZE);
    startup[DATA_OFFSET]         = 0x02;
    SendCommand(CMD_STARTUP, startup);
    SendCommand(CMD_APPLY, Header(REPORT_COMMAND, CMD_APPLY, COMMAND_REPORT_SIZE));
}

std::string EVGAKeyboardController::GetSerial()
{
    return dev.ReadString(hid_get_serial_number_string, SERIAL_MAX_CHARS);
}

void EVGAKeyboardController::SendCommand(uint8_t command, std::vector<uint8_t> report)
{
    // Byte 3 is set here whatever Header put there, which lets SetMode build its report before the
    // command is known. The report is a copy, so the caller's stays without a checksum.
    report[3] = command;
    FillChecksum(report);
    dev.Send(HidReportKind::Feature, report, COMMAND_REPORT_SIZE);
}

void EVGAKeyboardController::SendColors(const std::vector<rgb_color>& colors)
{
    std::vector<uint8_t> r = Header(REPORT_PER_KEY, 0x01, PER_KEY_REPORT_SIZE);
    const std::size_t    n = std::min(colors.size(), std::size(EVGA_KEYBOARD_SLOTS));
    for(std::size_t i = 0; i < n; i++)
    {
        const std::size_t slot = EVGA_KEYBOARD_SLOTS[i];
        if(slot < SLOT_COUNT)
        {
            // LED 16 has slot 22, so its brightness, red, green and blue go to bytes 96 to 99 (8 +
            // 4 * 22 = 96).
            PutEntries(r, DATA_OFFSET + 4 * slot, {colors[i]}, false, 0xFF);
        }
    }
    FillChecksum(r);
    dev.Send(HidReportKind::Feature, r, PER_KEY_REPORT_SIZE);
}

void EVGAKeyboardController::ReleaseDirect()
{
    // The data bytes are all zero, so the zero in the checksum byte is already right.
    std::vector<uint8_t> r = Header(REPORT_PER_KEY, 0x00, PER_KEY_REPORT_SIZE);
    dev.Send(HidReportKind::Feature, r, PER_KEY_REPORT_SIZE);
}

void EVGAKeyboardController::SetMode(uint8_t value, uint16_t speed, uint8_t brightness, uint8_t direction,
                                     const std::vector<rgb_color>& colors)
{
    ReleaseDirect();

    std::vector<uint8_t> select = Header(REPORT_COMMAND, CMD_SELECT, COMMAND_REPORT_SIZE);
    select[8]                   = value;
    select[9]                   = direction;
    SendCommand(CMD_SELECT, select);

    std::vector<uint8_t> r = Header(REPORT_COMMAND, 0, COMMAND_REPORT_SIZE);
    // Effects 1 to 5 use 0x0C plus their value, so Static sends 0x0D and Rainbow Wave 0x11.
    // Effects 6 and 7 replace this below, with 0x13 and 0x12.
    uint8_t command        = static_cast<uint8_t>(CMD_SELECT + value);
    r[8]                   = 0x80;
    // The typing effects count their speed in tens, the others in hundreds.
    const uint16_t wire_speed = static_cast<uint16_t>(speed * (value == VALUE_TYPING ? 10 : 100));
    // Low byte first: speed 50 becomes 5000 (0x1388) and goes out as 0x88, 0x13, or for typing 500
    // (0x01F4) as 0xF4, 0x01. Speeds above 655 would not fit in 16 bits once multiplied by 100.
    r[24]                     = static_cast<uint8_t>(wire_speed & 0xFF);
    r[25]                     = static_cast<uint8_t>(wire_speed >> 8);
    r[26]                     = static_cast<uint8_t>(std::min<std::size_t>(colors.size(), 0xFF));
    // The layouts overlap the fields above: Static's colours start at byte 24, over speed and
    // count, and Breathing's at byte 26, over the count alone.
    switch(value)
    {
    case VALUE_STATIC:
        PutEntries(r, 24, colors, false, brightness);
        break;
    case VALUE_BREATHING:
        PutEntries(r, 26, colors, true, brightness);
        break;
    case VALUE_FLASHING:
        r[27] = 0x0A;
        r[28] = 0x0A;
        r[29] = 0xFF;
        PutEntries(r, 33, colors, false, brightness);
        break;
    case VALUE_SPIRAL:
        r[11] = direction;
        PutEntries(r, 27, colors, false, brightness);
        break;
    case VALUE_WAVE:
        r[12] = direction;
        PutEntries(r, 27, colors, false, brightness);
        break;
    case VALUE_STARS:
        command = 0x13;
        r[26]   = brightness;
        break;
    case VALUE_TYPING:
        command = 0x12;
        r[12]   = direction;
        PutEntries(r, 27, colors, false, brightness);
        break;
    default:
        break;
    }
    SendCommand(command, r);
}

void EVGAKeyboardController::SaveMode()
{
    // This 0x12 goes out under report id 0x04, while the typing command of the same number uses
    // 0x07. The data is zero, and so is its checksum.
    dev.Send(HidReportKind::Feature, Header(REPORT_SAVE, CMD_SAVE, SAVE_REPORT_SIZE), SAVE_REPORT_SIZE);
}
