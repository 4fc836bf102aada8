#pragma once

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Keyrox TKL keyboards: 520-byte payloads behind report id 0 in one feature
// report, each followed by a 10 ms pause. Nothing is read back.
class RedSquareKeyroxController : public HidFamilyController
{
public:
    static constexpr std::size_t PAYLOAD_SIZE = 520;
    // Per-key colours go to slots 0-127 of the payload's colour area.
    static constexpr uint32_t    MAX_SLOT     = 127;
    // The mode whose colours are sent key by key.
    static constexpr int32_t     CUSTOM_MODE_VALUE = 12;

    RedSquareKeyroxController(hid_device* handle, const char* path, std::string name);

    // The serial number string, each wide character cut to its low byte.
    std::string GetSerialString();

    // Entry i is the payload slot of LED i.
    void SetLEDIndexMap(std::vector<uint32_t> table);

    void SelectMode(std::vector<mode> modes, int index);
    // Nothing for the custom mode, which has no parameters.
    void SetModeParameters(std::vector<mode> modes, int index);
    // Only in the custom mode: LEDs without a slot, or with one past the
    // colour area, are left out.
    void SetLEDColors(std::vector<mode> modes, int index, std::vector<rgb_color> colors);

private:
    using Payload = std::vector<uint8_t>;

    void SendPayload(const Payload& payload);

    std::vector<uint32_t> slots;
};
