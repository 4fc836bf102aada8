/*
 * Drives a Keychron QMK or ZMK keyboard through raw HID requests, reading a reply after each
 * successful write. The constructor reads the identity strings and runs Identify, which collects
 * versions, features, LED positions and keycodes that the getters later serve. Mode changes,
 * colour writes and saving use the same handle, which this class owns and closes. Replies carry no
 * request number, so each must be read before the next request is sent.
 */
#include "QMKKeychronController.h"

#include "HsvColor.h"
#include "hid/HidDevice.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint8_t CMD_KEYCHRON      = 0xA8;
constexpr uint8_t SUB_RGB_VERSION   = 0x01;
constexpr uint8_t SUB_SAVE          = 0x02;
constexpr uint8_t SUB_LED_COUNT     = 0x05;
constexpr uint8_t SUB_MATRIX_ROW    = 0x06;
constexpr uint8_t SUB_DIRECT        = 0x08;
constexpr uint8_t SUB_COLORS        = 0x0A;
constexpr uint8_t CHANNEL_RGB       = 0x03;
constexpr uint8_t VALUE_BRIGHTNESS  = 0x01;
constexpr uint8_t VALUE_EFFECT      = 0x02;
constexpr uint8_t VALUE_SPEED       = 0x03;
constexpr uint8_t VALUE_COLOR       = 0x04;
constexpr uint8_t DIRECT_EFFECT     = 23;
constexpr uint8_t NO_LED            = 0xFF;
constexpr int     LEDS_PER_WRITE    = 9;
constexpr int     FIRMWARE_TEXT_END = 30;

uint16_t BE16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

// Replies mix byte orders: receiver ids and feature flags are little-endian, while versions, LED
// count and keycodes are big-endian. Bytes 01 02 give 513 here and 258 in BE16.
uint16_t LE16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

std::string FirmwareText(const uint8_t* reply)
{
    std::string out;
    // Byte 0 is the command echo, so text starts at byte 1 and ends at a zero or after byte 29,
    // whichever comes first.
    for(int i = 1; i < FIRMWARE_TEXT_END && reply[i] != 0; i++)
    {
        out.push_back(static_cast<char>(reply[i]));
    }
    return out;
}
}

QMKKeychronController::QMKKeychronController(hid_device* dev_handle, const std::string& path, uint16_t product_id)
    : dev(dev_handle), location(path)
{
    product_name = HidReadString(dev, hid_get_product_string, 256);
    manufacturer = HidReadString(dev, hid_get_manufacturer_string, 256);
    serial       = HidReadString(dev, hid_get_serial_number_string, 256);
    Identify(product_id);
}

QMKKeychronController::~QMKKeychronController()
{
    if(dev)
    {
        hid_close(dev);
    }
}

int QMKKeychronController::Transfer(std::initializer_list<uint8_t> request, uint8_t* reply)
{
    uint8_t report[REQUEST_SIZE] = {};
    // Byte 0 stays zero as the HID report number, so the request starts at byte 1 and at most 32
    // bytes of it are sent.
    std::copy_n(request.begin(), std::min<size_t>(request.size(), REQUEST_SIZE - 1), report + 1);
    // Clearing the buffer means that bytes beyond a short reply read as zero rather than as
    // leftovers from an earlier exchange.
    std::memset(reply, 0, REPLY_SIZE);
    if(!dev || hid_write(dev, report, REQUEST_SIZE) < 0)
    {
        return -1;
    }
    return hid_read_timeout(dev, reply, REPLY_SIZE, TIMEOUT_MS);
}

int QMKKeychronController::ViaExchange(std::initializer_list<uint8_t> request, uint8_t* reply)
{
    uint8_t got[REPLY_SIZE];
    int     n = Transfer(request, got);
    // An empty read, an error or another command's echo all fail here, before the caller's buffer
    // is touched.
    if(n < 1 || got[0] != *request.begin())
    {
        return -1;
    }
    std::memcpy(reply, got, REPLY_SIZE);
    // Counts the bytes after the echo. A bare echo gives 0, which callers testing for more than 0
    // treat as no data.
    return n - 1;
}

int QMKKeychronController::KeychronExchange(uint8_t sub, std::initializer_list<uint8_t> params, uint8_t* reply)
{
    uint8_t request[REQUEST_SIZE - 1] = {CMD_KEYCHRON, sub};
    std::copy_n(params.begin(), std::min<size_t>(params.size(), sizeof(request) - 2), request + 2);
    uint8_t report[REQUEST_SIZE] = {};
    std::memcpy(report + 1, request, sizeof(request));
    uint8_t got[REPLY_SIZE]      = {};
    if(!dev || hid_write(dev, report, REQUEST_SIZE) < 0)
    {
        return -1;
    }
    int n = hid_read_timeout(dev, got, REPLY_SIZE, TIMEOUT_MS);
    // The sub-command is compared too, because every Keychron request shares the same first byte.
    if(n < 2 || got[0] != CMD_KEYCHRON || got[1] != sub)
    {
        return -1;
    }
    std::memcpy(reply, got, REPLY_SIZE);
    return n - 2;
}

void QMKKeychronController::Identify(uint16_t product_id)
{
    uint8_t r[REPLY_SIZE];

    int n = Transfer({0xB2}, r);
    // The two ids are taken just when byte 1 is 1; otherwise both stay 0 and the device is treated
    // as a directly connected keyboard.
    if(n >= 2 && r[0] == 0xB2 && r[1] == 1)
    {
        receiver_id         = LE16(r + 2);
        keyboard_product_id = LE16(r + 4);
    }
    bool     receiver  = receiver_id != 0 && keyboard_product_id != 0;
    // Behind a receiver, the corrections must be looked up by the keyboard's own id, not by the id
    // of the USB device that was opened.
    uint16_t model_pid = receiver ? keyboard_product_id : product_id;

    if(ViaExchange({0x01}, r) > 0)
    {
        via_protocol_version = BE16(r + 1);
    }
    if(ViaExchange({0xA0}, r) > 0)
    {
        keychron_protocol_version = r[1];
    }
    n                    = Transfer({0xA1}, r);
    std::string firmware = (n >= 2 && r[0] == 0xA1) ? FirmwareText(r) : std::string();
    // With a receiver present, the 0xA1 text is the receiver's firmware and the keyboard's is
    // fetched separately with 0xB3.
    if(receiver)
    {
        receiver_firmware = firmware;
        keyboard_firmware = ViaExchange({0xB3}, r) > 0 ? FirmwareText(r) : std::string();
    }
    else
    {
        keyboard_firmware = firmware;
    }
    n = Transfer({0xA2}, r);
    if(n >= 2 && r[0] == 0xA2)
    {
        // The flags start at byte 1, or at byte 2 when byte 1 is zero: A2 00 80 00 gives 0x0080,
        // the bit HasRGB tests.
        feature_flags = r[1] != 0 ? LE16(r + 1) : LE16(r + 2);
    }
    if(KeychronExchange(SUB_RGB_VERSION, {}, r) > 0)
    {
        rgb_protocol_version = BE16(r + 2);
    }
    // HasRGB needs both the flags and the RGB version, so this check follows those reads. On
    // return the LED count stays 0 and the lists stay empty.
    if(!HasRGB())
    {
        return;
    }
    if(KeychronExchange(SUB_LED_COUNT, {}, r) > 0)
    {
        led_count = BE16(r + 2);
    }
    positions.assign(led_count, QMKLEDRecord{});
    keycodes.assign(led_count, 0);

    for(int row = 0; row < MATRIX_ROWS; row++)
    {
        int data = KeychronExchange(SUB_MATRIX_ROW, {uint8_t(row), 0xFF, 0xFF, 0xFF}, r);
        // Column indices run from reply byte 3 to the last byte read.
        int last = std::min(data + 2, REPLY_SIZE);
        for(int at = 3; at < last; at++)
        {
            uint8_t led = r[at];
            // Element 5 marks an LED as located. The first matrix cell that names an LED wins, and
            // later duplicates are ignored.
            if(led != NO_LED && led < led_count && positions[led][5] == 0)
            {
                positions[led][3] = static_cast<uint8_t>(row);
                positions[led][4] = static_cast<uint8_t>(at - 3);
                positions[led][5] = 1;
            }
        }
    }
    for(size_t i = 0; i < positions.size(); i++)
    {
        // Asks for the keycode on layer 0 at the LED's matrix position. The reply repeats layer,
        // row and column in bytes 1 to 3, so the keycode starts at byte 4.
        if(positions[i][5] && ViaExchange({0x04, 0x00, positions[i][3], positions[i][4]}, r) >= 0)
        {
            keycodes[i] = BE16(r + 4);
        }
    }
    // Must come last: the keycode requests above need the matrix positions the firmware itself
    // reports, not the corrected ones.
    CorrectPositions(model_pid);
}

void QMKKeychronController::CorrectPositions(uint16_t product_id)
{
    const KeychronCorrectionEntry* entry = FindKeychronCorrections(product_id);
    if(!entry)
    {
        return;
    }
    // Matched against the reported positions, so a chain moves each LED once.
    const std::vector<QMKLEDRecord> reported = positions;
    for(const KeychronCorrection& c : entry->corrections.first(std::min<size_t>(entry->count, entry->corrections.size())))
    {
        for(size_t i = 0; i < reported.size(); i++)
        {
            if(reported[i][5] && reported[i][3] == c.from_row && reported[i][4] == c.from_column)
            {
                positions[i][3] = static_cast<uint8_t>(c.to_row);
                positions[i][4] = static_cast<uint8_t>(c.to_column);
                // One correction moves at most one LED, the first with that reported position.
                break;
            }
        }
    }
}

std::string QMKKeychronController::GetVersionString() const
{
    std::string out = "VIA: " + std::to_string(via_protocol_version) + "\r\n" + "Keychron: "
                    + std::to_string(keychron_protocol_version) + "\r\n" + "Keychron RGB: "
                    + std::to_string(rgb_protocol_version) + "\r\n";
    if(!receiver_firmware.empty())
    {
        return out + "Dongle FW: " + receiver_firmware + "\r\n" + "Keyboard FW: " + keyboard_firmware;
    }
    return out + "Keychron FW: " + keyboard_firmware;
}

void QMKKeychronController::SetEffect(uint8_t effect)
{
    uint8_t r[REPLY_SIZE];
    Transfer({0x07, CHANNEL_RGB, VALUE_EFFECT, effect}, r);
}

void QMKKeychronController::SetMode(uint16_t mode_value, uint8_t speed, uint8_t hue, uint8_t saturation,
                                    uint8_t value)
{
    uint8_t r[REPLY_SIZE];
    if(mode_value == KEYCHRON_DIRECT_MODE)
    {
        // Direct takes two steps, the effect number and then Keychron's own direct request; hue,
        // saturation, brightness and speed are not sent.
        SetEffect(DIRECT_EFFECT);
        Transfer({CMD_KEYCHRON, SUB_DIRECT, 0x00}, r);
        return;
    }
    SetEffect(static_cast<uint8_t>(mode_value & 0xFF));
    Transfer({0x07, CHANNEL_RGB, VALUE_COLOR, hue, saturation}, r);
    Transfer({0x07, CHANNEL_RGB, VALUE_BRIGHTNESS, value}, r);
    Transfer({0x07, CHANNEL_RGB, VALUE_SPEED, speed}, r);
}

void QMKKeychronController::SetLEDs(uint16_t count, const rgb_color* colors)
{
    if(!colors || !dev)
    {
        return;
    }
    // The 32-bit counter cannot wrap near the top of the 16-bit count. A count of 20 gives batches
    // of 9, 9 and 2.
    for(uint32_t first = 0; first < count; first += LEDS_PER_WRITE)
    {
        uint32_t n                    = std::min<uint32_t>(LEDS_PER_WRITE, count - first);
        uint8_t  report[REQUEST_SIZE] = {};
        report[1]                     = CMD_KEYCHRON;
        report[2]                     = SUB_COLORS;
        report[3]                     = static_cast<uint8_t>(first & 0xFF);
        report[4]                     = static_cast<uint8_t>(n);
        for(uint32_t i = 0; i < n; i++)
        {
            hsv_color hsv         = rgb_to_hsv(colors[first + i]);
            // Colours start at byte 5, three bytes per LED, so the ninth ends at byte 31 of the
            // 33-byte report; a tenth would overrun it.
            report[5 + 3 * i]     = QMKHueByte(hsv.hue);
            report[5 + 3 * i + 1] = hsv.saturation;
            report[5 + 3 * i + 2] = hsv.value;
        }
        if(hid_write(dev, report, REQUEST_SIZE) < 0)
        {
            return;
        }
        uint8_t reply[REPLY_SIZE];
        // The content is ignored, but reading it keeps this reply from being taken as the answer
        // to a later request.
        hid_read_timeout(dev, reply, REPLY_SIZE, TIMEOUT_MS);
    }
}

int QMKKeychronController::SaveMode()
{
    uint8_t r[REPLY_SIZE];
    // Returns the number of data bytes in the reply, possibly 0, or -1 when the exchange fails.
    return KeychronExchange(SUB_SAVE, {}, r);
}
