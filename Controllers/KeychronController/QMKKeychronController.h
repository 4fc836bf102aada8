#pragma once

// Keychron keyboards with QMK or ZMK firmware, cabled or behind a Keychron
// receiver: VIA commands and Keychron's own set over 33-byte raw HID
// requests and 32-byte replies.

#include "Controllers/QMKController/QMKVialRGBController/QMKVialRGBController.h"
#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

struct KeychronCorrection
{
    int32_t from_row;
    int32_t from_column;
    int32_t to_row;
    int32_t to_column;
};

struct KeychronCorrectionEntry
{
    uint16_t                            product_id;
    uint32_t                            count;
    std::span<const KeychronCorrection> corrections;
};

// Sorted by product id.
extern const std::span<const KeychronCorrectionEntry> KeychronPositionCorrections;
// The entry of a product id, null when the table has none.
const KeychronCorrectionEntry* FindKeychronCorrections(uint16_t product_id);

struct KeychronModeRow
{
    const char* name;
    uint16_t    value;
    uint32_t    flags;
};
extern const KeychronModeRow QMKKeychronModes[23];

constexpr uint16_t KEYCHRON_DIRECT_MODE = 0xFFFF;

class QMKKeychronController
{
public:
    static constexpr int REQUEST_SIZE = 33;
    static constexpr int REPLY_SIZE   = 32;
    static constexpr int TIMEOUT_MS   = 1000;
    static constexpr int MATRIX_ROWS  = 32;

    QMKKeychronController(hid_device* dev, const std::string& path, uint16_t product_id);
    ~QMKKeychronController();
    QMKKeychronController(const QMKKeychronController&)            = delete;
    QMKKeychronController& operator=(const QMKKeychronController&) = delete;

    bool        HasRGB() const { return (feature_flags & 0x80) != 0 || rgb_protocol_version != 0; }
    std::string GetLocation() const { return "HID: " + location; }
    std::string GetNameString() const { return product_name; }
    std::string GetVendorString() const { return manufacturer; }
    std::string GetSerialString() const { return serial; }
    std::string GetVersionString() const;
    uint16_t    GetFeatureFlags() const { return feature_flags; }

    uint16_t     GetLEDCount() const { return led_count; }
    QMKLEDRecord GetLEDPosition(size_t i) const { return i < positions.size() ? positions[i] : QMKLEDRecord{}; }
    uint16_t     GetKeycode(size_t i) const { return i < keycodes.size() ? keycodes[i] : 0; }

    void SetEffect(uint8_t effect);
    void SetMode(uint16_t mode_value, uint8_t speed, uint8_t hue, uint8_t saturation, uint8_t value);
    void SetLEDs(uint16_t count, const rgb_color* colors);
    int  SaveMode();

private:
    // Writes the request and reads one reply; the byte count (0 on time-out, -1 on error).
    int  Transfer(std::initializer_list<uint8_t> request, uint8_t* reply);
    // VIA form: reply byte 0 echoes the command; data from byte 1.
    int  ViaExchange(std::initializer_list<uint8_t> request, uint8_t* reply);
    // Keychron form (0xA8, sub-command): both echoed; data from byte 2.
    int  KeychronExchange(uint8_t sub, std::initializer_list<uint8_t> params, uint8_t* reply);
    void Identify(uint16_t product_id);
    void CorrectPositions(uint16_t product_id);

    hid_device*               dev;
    std::string               receiver_firmware;
    std::string               keyboard_firmware;
    uint8_t                   keychron_protocol_version = 0;
    uint16_t                  rgb_protocol_version      = 0;
    std::vector<uint16_t>     keycodes;
    std::vector<QMKLEDRecord> positions;
    std::string               location;
    std::string               product_name;
    uint16_t                  led_count = 0;
    std::string               serial;
    uint16_t                  feature_flags = 0;
    std::string               manufacturer;
    uint16_t                  via_protocol_version = 0;
    uint16_t                  keyboard_product_id  = 0;
    uint16_t                  receiver_id          = 0;
};
