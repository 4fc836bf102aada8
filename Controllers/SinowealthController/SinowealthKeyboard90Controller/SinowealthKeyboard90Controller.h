#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <string>

// The 0x0090 keyboards take 8-byte feature reports and answer nothing.
class SinowealthKeyboard90Controller
{
public:
    SinowealthKeyboard90Controller(hid_device* handle, const std::string& path, std::string name);
    // The detection also hands in the product id; every keyboard of this id speaks the same reports.
    SinowealthKeyboard90Controller(hid_device* handle, const std::string& path, uint16_t pid, std::string name);
    ~SinowealthKeyboard90Controller();

    SinowealthKeyboard90Controller(const SinowealthKeyboard90Controller&)            = delete;
    SinowealthKeyboard90Controller& operator=(const SinowealthKeyboard90Controller&) = delete;

    std::string GetName() const;
    std::string GetLocation() const;
    std::string GetSerialString();

    // The mode-start report, then the mode report.
    void SetMode(uint8_t mode, uint8_t brightness, uint8_t speed, uint8_t color_code);
    void SetKeyColor(uint8_t key_code, uint8_t red, uint8_t green, uint8_t blue);
    void CommitKeyColors();

private:
    void Send(uint8_t b1, uint8_t b2, uint8_t b3, uint8_t b4, uint8_t b5, uint8_t b6);

    HidReportDevice dev;
    std::string     name;
};
