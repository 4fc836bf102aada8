#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstdint>
#include <string>
#include <vector>

// LightSalt's keyboard and keypad: one USB identity and one protocol of
// 33-byte output reports. The device names itself in a reply at detection.
class LightSaltController
{
public:
    enum Kind : int
    {
        KIND_KEYBOARD = 0,
        KIND_KEYPAD   = 1,
        KIND_UNKNOWN  = 2,
    };

    static constexpr std::size_t REPORT_SIZE = 33;
    static constexpr std::size_t REPLY_SIZE  = 32;

    // Asks the device who it is, when its strings name the maker.
    LightSaltController(hid_device* handle, const hid_device_info& info);

    int         GetKind() const;
    std::string GetInfoString() const;
    std::string GetVersionString() const;
    std::string GetLocation() const;
    std::string GetSerialString();

    void SetEffect(int value, uint32_t direction, uint32_t speed);
    void SetBrightness(uint32_t brightness);
    void SetFilterColor(rgb_color color);
    // L layers of P packets of N colours, layer by layer from the array's start.
    void SendColorData(const std::vector<rgb_color>& colors, int layer_count, int packets_per_layer,
                       int colors_per_packet);
    void ApplyLayers(int count);
    void SaveLayers(int count);

private:
    void QueryIdentity();
    bool Exchange(std::initializer_list<uint8_t> request, uint8_t* reply);
    void SendLayers(uint8_t command, int count);

    HidReportDevice dev;
    std::string     manufacturer;
    std::string     product;
    std::string     info_string;
    std::string     device_id;
    std::string     version_string;
    int             kind = KIND_UNKNOWN;
};

// The text at `offset` of a reply of `size` bytes, up to its zero byte or the
// reply's end; empty when the offset lies past the end.
std::string LightSaltReplyText(const uint8_t* reply, std::size_t size, std::size_t offset);
