#pragma once

// The first-generation ROG mice (Spatha, Strix Evolve): 9-byte feature
// reports with report id 0x0C that write the lighting settings one byte at
// a time, live or into a stored profile.

#include "Controllers/Common/HidReportDevice.h"
#include "RGBControllerTypes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class AsusAuraMouseGen1Controller : public HidFamilyController
{
public:
    static constexpr int WRITE_PAUSE_MS = 15;
    // Profile requests tried before a save gives up.
    static constexpr int PROFILE_TRIES  = 5;

    AsusAuraMouseGen1Controller(hid_device* handle, const char* path, uint16_t product_id, std::string name);
    virtual ~AsusAuraMouseGen1Controller() = default;

    // "1." and the version number; 1.0 when the mouse does not answer.
    std::string GetVersion();
    // The active stored profile counted from 1; 0 (and a Warning) when no
    // answer in range came within PROFILE_TRIES requests.
    int         GetActiveProfile();
    void        SendSyncCommand();
    // The first three colours in one report.
    void        SendDirect(std::vector<rgb_color> colors);
    void        WriteSetting(uint8_t address, uint8_t value);
    void        WriteProfileSetting(uint8_t address, uint8_t profile, uint8_t value);
    // Red, green and blue at address, address + 1 and address + 2.
    void        WriteColor(uint8_t address, rgb_color color);
    void        WriteProfileColor(uint8_t address, uint8_t profile, rgb_color color);

private:
    using Report = std::array<uint8_t, 9>;
    // Sends the request and reads the answer into a zeroed buffer.
    Report Exchange(const Report& request);

    uint16_t product_id;
};
