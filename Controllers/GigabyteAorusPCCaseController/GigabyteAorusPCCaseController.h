#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

// What one update hands the case: the effect's colour, speed and brightness.
struct GigabyteAorusPCCaseParams
{
    rgb_color color      = 0;
    uint8_t   speed      = 0;
    uint8_t   brightness = 0;
};

// The built-in lighting of a glass-panel case. Every change is a colour, an
// effect and a closing report, each a 9-byte feature report; nothing is read.
class GigabyteAorusPCCaseController : public HidFamilyController
{
public:
    static constexpr std::size_t REPORT_SIZE = 9;

    GigabyteAorusPCCaseController(hid_device* handle, const char* path, std::string name);

    void SendColor(uint8_t red, uint8_t green, uint8_t blue);
    void SendEffect(uint8_t effect, uint8_t a, uint8_t b);
    // Effects 0-5; any other sends the closing report only.
    void SetMode(uint8_t effect, const GigabyteAorusPCCaseParams& params);

private:
    void Send(std::initializer_list<uint8_t> bytes);
};
