#include "CorsairPeripheralController.h"

#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{
const char* const LOG_TAG = "Corsair peripheral";

// Device kinds the firmware reply names.
constexpr uint8_t KIND_KEYBOARD = 0xC0;
constexpr uint8_t KIND_MOUSE    = 0xC1;
constexpr uint8_t KIND_PAD      = 0xC2;    // mousemat or headset stand

// Offsets in the firmware reply; all but the product id move up by one when
// the reply came as a feature report (its report id comes first).
constexpr std::size_t REPLY_FIRMWARE_MINOR = 8;
constexpr std::size_t REPLY_FIRMWARE_MAJOR = 9;
constexpr std::size_t REPLY_PID_FIRST      = 14;
constexpr std::size_t REPLY_PID_SECOND     = 15;
constexpr std::size_t REPLY_KIND           = 20;
constexpr std::size_t REPLY_LAYOUT         = 23;

// A mousemat reply with this product id (read low byte first) is the stand.
constexpr uint16_t ST100_PID = 0x0A34;

// The lighting setup's last byte, by kind.
constexpr uint8_t SETUP_MOUSE    = 1;
constexpr uint8_t SETUP_MOUSEMAT = 4;
constexpr uint8_t SETUP_OTHER    = 3;

struct KeyboardModelRow
{
    uint16_t pid;
    int      model;
};

// Product ids (byte 14 high, byte 15 low) of the keyboards with their own
// layout; every other keyboard is model 0.
constexpr KeyboardModelRow KEYBOARD_MODELS[] = {
    {0x1B2D, CORSAIR_MODEL_K95_PLATINUM},
    {0x1B11, CORSAIR_MODEL_K95},
    {0x1B3D, CORSAIR_MODEL_K55},
    {0x1B38, CORSAIR_MODEL_K70_MK2},    // K70 RGB RAPIDFIRE
    {0x1B48, CORSAIR_MODEL_K70_MK2},    // Strafe MK.2
    {0x1B49, CORSAIR_MODEL_K70_MK2},
    {0x1B55, CORSAIR_MODEL_K70_MK2},    // Low Profile
    {0x1B6B, CORSAIR_MODEL_K70_MK2},    // SE
    {0x1B4F, CORSAIR_MODEL_K68},
    {0x1B33, CORSAIR_MODEL_K70_LUX},
};

// Key-mode list: 120 key indices, 30 per report, each followed by this mode.
constexpr std::size_t KEY_MODE_REPORTS    = 4;
constexpr std::size_t KEY_MODE_PER_REPORT = 30;
constexpr uint8_t     KEY_MODE_SOFTWARE   = 0xC0;

// Indices left out of the key-mode list, by logical layout and model.
constexpr uint8_t SKIP_NOT_ANSI[] = {49, 63, 65, 66, 81, 83, 85, 111, 126, 127, 128, 129};
constexpr uint8_t SKIP_ANSI[]     = {63, 65, 66, 80, 83, 85, 111, 120, 126, 127, 128, 129};
constexpr uint8_t SKIP_ANSI_LUX[] = {63, 65, 66, 80, 83, 85, 111, 120, 121, 122, 123, 124, 125, 126, 127, 128, 129};
constexpr int     LAYOUT_ANSI     = 1;
constexpr int     LAYOUT_MAX      = 4;

// Frame reports: 60 plane bytes in each of the first two, L in the third.
constexpr std::size_t FRAME_CHUNK      = 60;
constexpr uint8_t     FRAME_TAIL_LONG  = 48;
constexpr uint8_t     FRAME_TAIL_SHORT = 24;
constexpr std::size_t DATA_OFFSET      = 5;    // first data byte of every report

constexpr std::size_t MOUSE_MAX_LEDS = (CorsairPeripheralController::REPORT_SIZE - DATA_OFFSET) / 4;
constexpr std::size_t PAD_MAX_LEDS   = (CorsairPeripheralController::REPORT_SIZE - DATA_OFFSET) / 3;
constexpr std::size_t K55_ZONES      = 3;

// The stand sends its nine colours in this wire order: colour i goes to
// slot STAND_SLOTS[i], so the logo (LED 8) travels fifth.
constexpr std::size_t STAND_SLOTS[] = {0, 1, 2, 3, 5, 6, 7, 8, 4};

// The device file the effect record is written to.
constexpr char        EFFECT_FILE[]         = "lght_00.d";
constexpr std::size_t EFFECT_RECORD_SIZE    = 13;
constexpr int         EFFECT_TYPEKEY        = 8;    // takes its speed in record byte 4
constexpr uint8_t     EFFECT_COLOR_NONE     = 0;
constexpr uint8_t     EFFECT_COLOR_RANDOM   = 1;
constexpr uint8_t     EFFECT_COLOR_SPECIFIC = 3;

bool IsValidKind(uint8_t kind)
{
    return kind == KIND_KEYBOARD || kind == KIND_MOUSE || kind == KIND_PAD;
}

int KeyboardModelOf(uint16_t pid)
{
    for(const KeyboardModelRow& row : KEYBOARD_MODELS)
    {
        if(row.pid == pid)
        {
            return row.model;
        }
    }
    return CORSAIR_MODEL_OTHER;
}

rgb_color ColorOrBlack(const std::vector<rgb_color>& colors, std::size_t i)
{
    return i < colors.size() ? colors[i] : 0;
}

void PutEffectColor(uint8_t* at, rgb_color color)
{
    PutRGB(at, color);
    at[3] = 0xFF;
}
}

CorsairPeripheralController::CorsairPeripheralController(hid_device* dev_handle, const char* path,
                                                         const std::string& dev_name)
    : HidFamilyController(dev_handle, path, dev_name, dev_name)
{
    ReadFirmwareInfo();
    SendStartup();
}

void CorsairPeripheralController::Send(std::initializer_list<uint8_t> bytes)
{
    dev.SendCommand(bytes, REPORT_SIZE);
}

void CorsairPeripheralController::ReadFirmwareInfo()
{
    const Report request = {0x00, 0x0E, 0x01};
    Report       reply{};
    std::size_t  shift    = 0;
    int          attempts = 0;
    do
    {
        dev.Send(HidReportKind::Output, request, REPORT_SIZE);
        attempts++;

        reply.fill(0);
        shift   = 0;
        int got = dev.Read(reply.data(), REPORT_SIZE, FIRMWARE_TIMEOUT_MS);
        if(got == 0)
        {
            // No input report: some firmware answers only as a feature report.
            reply.fill(0);
            dev.Send(HidReportKind::Feature, request, REPORT_SIZE);
            shift = 1;
            got   = dev.GetFeature(reply.data(), REPORT_SIZE);
        }
        if(got < 0)
        {
            reply.fill(0);
        }
        LOG_DEBUG("[%s] Firmware info attempt %d/%d: device type %02X", LOG_TAG, attempts, FIRMWARE_ATTEMPTS,
                  reply[REPLY_KIND + shift]);
    } while(!IsValidKind(reply[REPLY_KIND + shift]) && attempts < FIRMWARE_ATTEMPTS);

    LOG_DEBUG("[%s] Device type %02X after %d attempt(s)", LOG_TAG, reply[REPLY_KIND + shift], attempts);
    TakeFirmwareReply(reply, shift);
}

void CorsairPeripheralController::TakeFirmwareReply(const Report& reply, std::size_t shift)
{
    const uint16_t pid_high_first = static_cast<uint16_t>(reply[REPLY_PID_FIRST] << 8 | reply[REPLY_PID_SECOND]);
    const uint16_t pid_low_first  = static_cast<uint16_t>(reply[REPLY_PID_SECOND] << 8 | reply[REPLY_PID_FIRST]);

    switch(reply[REPLY_KIND + shift])
    {
        case KIND_KEYBOARD:
        {
            type           = DEVICE_TYPE_KEYBOARD;
            keyboard_model = KeyboardModelOf(pid_high_first);
            const int layout = reply[REPLY_LAYOUT + shift];
            logical_layout   = layout >= LAYOUT_ANSI && layout <= LAYOUT_MAX ? layout : 0;
            break;
        }
        case KIND_MOUSE:
            type = DEVICE_TYPE_MOUSE;
            SendSoftwareControl();
            break;
        case KIND_PAD:
            type = pid_low_first == ST100_PID ? DEVICE_TYPE_HEADSET_STAND : DEVICE_TYPE_MOUSEMAT;
            SendSoftwareControl();
            break;
        default:
            type = DEVICE_TYPE_UNKNOWN;
            return;
    }
    firmware_version = std::to_string(reply[REPLY_FIRMWARE_MAJOR + shift]) + "."
                     + std::to_string(reply[REPLY_FIRMWARE_MINOR + shift]);
}

bool CorsairPeripheralController::IsKeyModeModel() const
{
    return type == DEVICE_TYPE_KEYBOARD
        && (keyboard_model == CORSAIR_MODEL_K95_PLATINUM || keyboard_model == CORSAIR_MODEL_K55
            || keyboard_model == CORSAIR_MODEL_K70_MK2 || keyboard_model == CORSAIR_MODEL_K68);
}

void CorsairPeripheralController::SendStartup()
{
    const bool key_mode = IsKeyModeModel();
    if(key_mode)
    {
        SendSoftwareControl();
    }
    const uint8_t setup = type == DEVICE_TYPE_MOUSE ? SETUP_MOUSE
                        : type == DEVICE_TYPE_MOUSEMAT ? SETUP_MOUSEMAT
                                                        : SETUP_OTHER;
    Send({0x07, 0x05, 0x02, 0x00, setup});
    if(key_mode)
    {
        SendKeyModeTable();
    }
}

void CorsairPeripheralController::SendSoftwareControl()
{
    Send({0x07, 0x04, 0x02});
}

void CorsairPeripheralController::SendKeyModeTable()
{
    std::span<const uint8_t> skip = SKIP_NOT_ANSI;
    if(logical_layout == LAYOUT_ANSI)
    {
        const bool lux = keyboard_model == CORSAIR_MODEL_K70_MK2 || keyboard_model == CORSAIR_MODEL_K70_LUX;
        skip           = lux ? std::span<const uint8_t>(SKIP_ANSI_LUX) : std::span<const uint8_t>(SKIP_ANSI);
    }

    Send({0x07, 0x05, 0x08, 0x00, 0x01});
    uint8_t key = 0;
    for(std::size_t r = 0; r < KEY_MODE_REPORTS; r++)
    {
        Report list{0x00, 0x07, 0x40, static_cast<uint8_t>(KEY_MODE_PER_REPORT), 0x00};
        for(std::size_t i = 0; i < KEY_MODE_PER_REPORT; i++, key++)
        {
            while(std::find(skip.begin(), skip.end(), key) != skip.end())
            {
                key++;
            }
            list[DATA_OFFSET + 2 * i]     = key;
            list[DATA_OFFSET + 2 * i + 1] = KEY_MODE_SOFTWARE;
        }
        dev.Send(HidReportKind::Output, list, REPORT_SIZE);
    }
}

void CorsairPeripheralController::SwitchMode(bool software)
{
    if(software)
    {
        SendStartup();
    }
    else
    {
        Send({0x07, 0x04, 0x01});
    }
}

void CorsairPeripheralController::SetLEDs(const std::vector<rgb_color>& colors)
{
    switch(type)
    {
        case DEVICE_TYPE_KEYBOARD:
            if(keyboard_model == CORSAIR_MODEL_K55)
            {
                SendZoneColors(colors);
            }
            else
            {
                SendKeyboardFrame(colors);
            }
            break;
        case DEVICE_TYPE_MOUSE:
            SendMouseColors(colors);
            break;
        case DEVICE_TYPE_MOUSEMAT:
            SendPadColors(colors);
            break;
        case DEVICE_TYPE_HEADSET_STAND:
        {
            std::vector<rgb_color> wire(std::size(STAND_SLOTS), 0);
            for(std::size_t i = 0; i < std::size(STAND_SLOTS); i++)
            {
                wire[STAND_SLOTS[i]] = ColorOrBlack(colors, i);
            }
            SendPadColors(wire);
            break;
        }
        default:
            break;
    }
}

void CorsairPeripheralController::SendZoneColors(const std::vector<rgb_color>& colors)
{
    Report report{0x00, 0x07, 0x25};
    for(std::size_t zone = 0; zone < K55_ZONES; zone++)
    {
        PutRGB(&report[DATA_OFFSET + 3 * zone], ColorOrBlack(colors, zone));
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void CorsairPeripheralController::SendKeyboardFrame(const std::vector<rgb_color>& colors)
{
    Plane red{}, green{}, blue{};

    std::span<const CorsairPeripheralKey> keys = CorsairPeripheralKeyboardLEDs(keyboard_model);
    for(std::size_t i = 0; i < colors.size() && i < keys.size(); i++)
    {
        const uint8_t at = keys[i].position;
        if(at >= red.size())
        {
            continue;
        }
        red[at]          = RedByte(colors[i]);
        green[at]        = GreenByte(colors[i]);
        blue[at]         = BlueByte(colors[i]);
    }
    SendPlane(red, 1);
    SendPlane(green, 2);
    SendPlane(blue, 3);
}

void CorsairPeripheralController::SendPlane(const Plane& plane, uint8_t plane_id)
{
    const bool    k95  = keyboard_model == CORSAIR_MODEL_K95_PLATINUM || keyboard_model == CORSAIR_MODEL_K95;
    const uint8_t tail = k95 ? FRAME_TAIL_LONG : FRAME_TAIL_SHORT;
    const uint8_t lengths[] = {static_cast<uint8_t>(FRAME_CHUNK), static_cast<uint8_t>(FRAME_CHUNK), tail};
    std::size_t   from      = 0;
    for(uint8_t n = 1; n <= 3; n++)
    {
        const uint8_t length = lengths[n - 1];
        Report        report{0x00, 0x7F, n, length, 0x00};
        std::copy_n(plane.begin() + static_cast<long>(from), length, report.begin() + DATA_OFFSET);
        dev.Send(HidReportKind::Output, report, REPORT_SIZE);
        from += length;
    }
    Send({0x07, 0x28, plane_id, 0x03, static_cast<uint8_t>(plane_id == 3 ? 2 : 1)});
}

void CorsairPeripheralController::SendMouseColors(const std::vector<rgb_color>& colors)
{
    const std::size_t n = std::min(colors.size(), MOUSE_MAX_LEDS);
    Report            report{0x00, 0x07, 0x22, static_cast<uint8_t>(n), 0x00};
    for(std::size_t i = 0; i < n; i++)
    {
        report[DATA_OFFSET + 4 * i] = static_cast<uint8_t>(i);
        PutRGB(&report[DATA_OFFSET + 4 * i + 1], colors[i]);
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void CorsairPeripheralController::SendPadColors(const std::vector<rgb_color>& colors)
{
    const std::size_t n = std::min(colors.size(), PAD_MAX_LEDS);
    Report            report{0x00, 0x07, 0x22, static_cast<uint8_t>(n), 0x00};
    for(std::size_t i = 0; i < n; i++)
    {
        PutRGB(&report[DATA_OFFSET + 3 * i], colors[i]);
    }
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);
}

void CorsairPeripheralController::SetHardwareMode(int effect, unsigned int color_mode,
                                                  const std::vector<rgb_color>& colors, unsigned int speed,
                                                  unsigned int direction, uint8_t brightness)
{
    const uint8_t color_kind = color_mode == MODE_COLORS_RANDOM        ? EFFECT_COLOR_RANDOM
                             : color_mode == MODE_COLORS_MODE_SPECIFIC ? EFFECT_COLOR_SPECIFIC
                                                                       : EFFECT_COLOR_NONE;
    std::array<uint8_t, EFFECT_RECORD_SIZE> record{};
    record[0] = static_cast<uint8_t>(effect);
    record[1] = static_cast<uint8_t>(effect == EFFECT_TYPEKEY ? 0 : speed);
    record[2] = color_kind;
    record[3] = static_cast<uint8_t>(direction);
    record[4] = static_cast<uint8_t>(effect == EFFECT_TYPEKEY ? speed : 0);
    if(color_kind == EFFECT_COLOR_SPECIFIC)
    {
        PutEffectColor(&record[5], ColorOrBlack(colors, 0));
        PutEffectColor(&record[9], ColorOrBlack(colors, 1));
    }

    Send({0x07, 0x05, 0x02, 0x00, brightness});

    Report select{0x00, 0x07, 0x17, 0x05, 0x00};
    std::memcpy(&select[DATA_OFFSET], EFFECT_FILE, sizeof(EFFECT_FILE) - 1);
    dev.Send(HidReportKind::Output, select, REPORT_SIZE);

    Report write{0x00, 0x7F, 0x01, static_cast<uint8_t>(EFFECT_RECORD_SIZE), 0x00};
    std::copy(record.begin(), record.end(), write.begin() + DATA_OFFSET);
    dev.Send(HidReportKind::Output, write, REPORT_SIZE);

    Send({0x07, 0x17, 0x09});
    Send({0x07, 0x17, 0x08});
}
