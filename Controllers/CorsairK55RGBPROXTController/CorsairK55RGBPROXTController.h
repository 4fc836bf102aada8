#pragma once

// The Corsair K55 RGB PRO XT: 65-byte output reports with command byte 0x08.
// Colours go as one 411-byte frame (three planes) in seven reports; a stored
// effect goes as a record with a 16-bit effect id and the key id list.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

class CorsairK55RGBPROXTController : public HidFamilyController
{
public:
    // Puts the keyboard in software mode.
    CorsairK55RGBPROXTController(hid_device* dev_handle, const char* path, const std::string& dev_name);

    static constexpr std::size_t REPORT_SIZE       = 65;
    static constexpr std::size_t FRAME_SIZE        = 411;
    // The record's first key ids must fit its first report.
    static constexpr std::size_t MAX_EFFECT_COLORS = 12;

    std::string GetName() const { return name; }

    void EnterSoftwareMode();
    // true: software mode; false: the stored effect runs.
    void SwitchMode(bool software);
    // Stores one effect: colours in list order (none with random colours).
    void SetHardwareMode(int effect_id, unsigned int color_mode, const std::vector<rgb_color>& colors,
                         unsigned int speed, unsigned int direction);
    // One frame: one colour per LED, in the adapter's LED order.
    void SetLEDs(const std::vector<rgb_color>& colors);

private:
    using Report = std::array<uint8_t, REPORT_SIZE>;

    // One output report: report id 0, `bytes` from byte 1, zeros after.
    void Send(std::initializer_list<uint8_t> bytes);
    // A write of `data` to `resource`: the first report has the length and
    // the data from `first_offset`, continuation reports the rest.
    void WriteChunked(uint8_t resource, std::span<const uint8_t> data, std::size_t first_offset);
};

// The record's direction byte for an effect and the mode's direction.
uint8_t K55ProXTDirectionCode(int effect_id, unsigned int direction);
