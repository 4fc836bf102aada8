/*
 * Builds the keyboard's feature reports and writes them through the HID device wrapper. Each
 * command passes through Send, which puts the report id in front of six bytes and a zero behind
 * them. For key colours the caller keeps the order: SetMode, SetKeyColor for each key, then
 * CommitKeyColors.
 */
#include "SinowealthKeyboard90Controller.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 8;
constexpr uint8_t     REPORT_ID   = 0x0A;

enum Command : uint8_t
{
    MODE_START = 0x03,
    MODE       = 0x0A,
    KEY_COLOR  = 0x0C,
};

// A key-colour report for this code, all colour bytes 0, ends a colour upload.
constexpr uint8_t END_OF_KEY_COLORS = 0x89;
}

SinowealthKeyboard90Controller::SinowealthKeyboard90Controller(hid_device* handle, const std::string& path,
                                                               std::string name)
    : dev(handle, path, "SinowealthKeyboard90"), name(std::move(name))
{
    // A failed write is dropped without a log line.
    dev.SetFailureLogger([](std::span<const uint8_t>) {});
}

// Drops the product id and delegates, so both constructors set the device up alike.
SinowealthKeyboard90Controller::SinowealthKeyboard90Controller(hid_device* handle, const std::string& path,
                                                               uint16_t, std::string name)
    : SinowealthKeyboard90Controller(handle, path, std::move(name))
{
}

SinowealthKeyboard90Controller::~SinowealthKeyboard90Controller() = default;

std::string SinowealthKeyboard90Controller::GetName() const
{
    return name;
}

std::string SinowealthKeyboard90Controller::GetLocation() const
{
    return dev.Location();
}

std::string SinowealthKeyboard90Controller::GetSerialString()
{
    return dev.SerialString();
}

void SinowealthKeyboard90Controller::SetMode(uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t color_code)
{
    Send(MODE_START, 0x01, 0x00, 0x00, 0x00, 0x00);
    // Mode 16 at brightness 4, speed 2 and colour code 7 goes out as 0A 0A 10 04 02 07 00 00.
    Send(MODE, mode, brightness, speed, color_code, 0x00);
}

void SinowealthKeyboard90Controller::SetKeyColor(uint8_t key_code, uint8_t red, uint8_t green, uint8_t blue)
{
    // Key code 1 in pure red goes out as 0A 0C 01 01 FF 00 00 00.
    Send(KEY_COLOR, 0x01, key_code, red, green, blue);
}

void SinowealthKeyboard90Controller::CommitKeyColors()
{
    // The end code is 137, one above 136, the highest code in the key table, so it cannot be taken
    // for a key.
    Send(KEY_COLOR, 0x01, END_OF_KEY_COLORS, 0x00, 0x00, 0x00);
}

void SinowealthKeyboard90Controller::Send(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6)
{
    const std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, b1, b2, b3, b4, b5, b6, 0x00};
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
