#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <array>
#include <cstdint>
#include <string>

// The XPG Summoner keyboard: a per-key image of 126 four-byte slots, sent in
// two 265-byte output reports.
class XPGSummonerController : public HidFamilyController
{
public:
    static constexpr std::size_t SLOT_COUNT = 126;
    static constexpr std::size_t SLOT_SIZE  = 4;
    using SlotImage                         = std::array<uint8_t, SLOT_COUNT * SLOT_SIZE>;

    // Sends the initialisation report.
    XPGSummonerController(hid_device* handle, const char* path, std::string name);

    std::string GetName() const { return name; }
    std::string GetLocation() const { return dev.Location(); }

    void SetLEDs(const SlotImage& image);
};
