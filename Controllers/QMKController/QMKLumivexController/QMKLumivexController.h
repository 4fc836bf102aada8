#pragma once

// The keyboard LED protocol of QMK firmware with this system's lighting
// feature: 65-byte raw HID reports on usage page 0xFF60, usage 0x61. The base
// holds the commands every protocol revision shares; the revision classes add
// the LED-information query and the two colour writes.

#include "HsvColor.h"
#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

constexpr uint8_t QMK_LUMIVEX_SUCCESS = 0x32;
constexpr uint8_t QMK_LUMIVEX_FAILURE = 0x19;
constexpr uint32_t QMK_LUMIVEX_FLAG_UNDERGLOW = 0x02;
constexpr uint32_t QMK_LUMIVEX_FLAG_INDICATOR = 0x08;
// A retried exchange gives up after this many writes of 50 ms each.
constexpr int QMK_LUMIVEX_MAX_ATTEMPTS = 10;

struct QMKLumivexPoint
{
    uint8_t x = 0;
    uint8_t y = 0;
    bool operator==(const QMKLumivexPoint&) const = default;
};

class QMKLumivexBaseController
{
public:
    static constexpr int REPORT_SIZE = 65;
    static constexpr int TIMEOUT_MS  = 50;

    QMKLumivexBaseController(hid_device* dev, const std::string& path, uint8_t max_leds_per_update);
    virtual ~QMKLumivexBaseController();
    QMKLumivexBaseController(const QMKLumivexBaseController&)            = delete;
    QMKLumivexBaseController& operator=(const QMKLumivexBaseController&) = delete;

    virtual void ReadLEDInfo(unsigned int led_or_count)                                   = 0;
    virtual int  WriteSingleLED(unsigned int led, uint8_t red, uint8_t green, uint8_t blue) = 0;
    virtual void WriteLEDs(std::vector<rgb_color> colors, unsigned int leds_count)         = 0;

    // 0 when the keyboard does not answer.
    uint8_t               ReadProtocolVersion();
    std::string           ReadQMKVersion();
    bool                  ReadDeviceInfo();
    bool                  ReadModeInfo();
    bool                  IsModeEnabled(uint8_t mode);
    std::vector<uint32_t> ReadEnabledModes();
    int                   SetMode(hsv_color hsv, uint8_t mode, uint8_t speed);
    int                   SetMode(hsv_color hsv, uint8_t mode, uint8_t speed, bool save);

    std::string GetLocation() const { return "HID: " + location; }
    std::string GetDeviceName() const { return device_name; }
    std::string GetDeviceVendor() const { return device_vendor; }
    uint32_t    GetTotalLEDCount() const { return total_leds; }
    uint32_t    GetSecondaryLEDCount() const { return secondary_leds; }
    uint32_t    GetMode() const { return mode; }
    rgb_color   GetModeColor() const { return mode_color; }
    int         GetLEDsPerUpdate() const { return leds_per_update; }
    unsigned    GetDelay() const { return delay_ms; }
    // False when a reply at construction never came.
    bool        Answered() const { return answered; }

    std::vector<QMKLumivexPoint> GetLEDPoints() const { return led_points; }
    std::vector<uint32_t>        GetLEDFlags() const { return led_flags; }
    std::vector<std::string>     GetLEDNames() const { return led_names; }
    std::vector<rgb_color>       GetLEDColors() const { return led_colors; }

    // Byte conversions of the hue between the keyboard (0-255) and degrees.
    static int32_t HueFromByte(uint8_t byte) { return byte * 359 / 255; }
    static uint8_t HueToByte(int32_t degrees) { return static_cast<uint8_t>((degrees * 255 / 359) & 0xFF); }

protected:
    // A report: id 0, the command, then `params`, zeros after.
    bool Write(uint8_t command, std::initializer_list<uint8_t> params);
    bool WriteReport(const uint8_t* report);
    // Writes the request until a reply comes (bounded); false when none came.
    bool Exchange(uint8_t command, std::initializer_list<uint8_t> params, uint8_t* reply);
    int  ReadReply(uint8_t* reply);
    // The name rules shared by the revisions: a key code gives the map's
    // name (logged and empty when unknown), the indicator flag "Indicator LED".
    // False when the LED gets no name.
    bool NameOf(uint8_t keycode, uint32_t flags, unsigned int offset, std::string& out) const;
    void PaceAfterPacket() const;
    void WriteColorPackets(const std::vector<rgb_color>& colors, unsigned int leds_count, bool with_values,
                           const std::vector<uint32_t>* values);

    hid_device*  dev;
    int          leds_per_update;
    std::string  location;
    std::string  device_name;
    std::string  device_vendor;
    unsigned int delay_ms       = 0;
    uint32_t     total_leds     = 0;
    uint32_t     secondary_leds = 0;
    uint32_t     mode           = 0;
    rgb_color    mode_color     = 0;
    bool         answered       = true;

    std::vector<QMKLumivexPoint> led_points;
    std::vector<uint32_t>        led_flags;
    std::vector<std::string>     led_names;
    std::vector<rgb_color>       led_colors;

private:
    void ApplySettings(uint8_t max_leds_per_update);
};

// The protocol version a keyboard answers to command 0x01, -1 when it does not answer.
int QMKLumivexProbeVersion(hid_device* dev, const std::string& path);

class QMKLumivexRev9Controller : public QMKLumivexBaseController
{
public:
    QMKLumivexRev9Controller(hid_device* dev, const std::string& path);
    void ReadLEDInfo(unsigned int led) override;
    int  WriteSingleLED(unsigned int led, uint8_t red, uint8_t green, uint8_t blue) override;
    void WriteLEDs(std::vector<rgb_color> colors, unsigned int leds_count) override;
};

// Revision B keeps the single-LED write and colour packets of revision 9.
class QMKLumivexRevBController : public QMKLumivexRev9Controller
{
public:
    QMKLumivexRevBController(hid_device* dev, const std::string& path);
    void ReadLEDInfo(unsigned int leds_count) override;
};

class QMKLumivexRevDController : public QMKLumivexBaseController
{
public:
    QMKLumivexRevDController(hid_device* dev, const std::string& path);
    void ReadLEDInfo(unsigned int leds_count) override;
    int  WriteSingleLED(unsigned int led, uint8_t red, uint8_t green, uint8_t blue) override;
    void WriteLEDs(std::vector<rgb_color> colors, unsigned int leds_count) override;

    std::vector<uint32_t> GetLEDValues() const { return led_values; }

private:
    std::vector<uint32_t> led_values;
};
