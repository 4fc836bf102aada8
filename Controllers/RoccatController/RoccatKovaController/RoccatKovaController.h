#pragma once

#include "Controllers/RoccatController/RoccatHid.h"

// Kova: the whole lighting state in one 28-byte feature report 6, read,
// changed and written back.
class RoccatKovaController : public RoccatHidController
{
public:
    RoccatKovaController(hid_device* handle, const char* path, std::string name);
    std::string GetFirmwareVersion() const { return firmware_version; }
    // A failed or short read writes nothing: the stored report is never
    // replaced by a zeroed one.
    void SetModeAndColors(rgb_color color0, rgb_color color1, uint8_t effect, uint8_t speed, uint8_t random);

private:
    std::string firmware_version;
    bool        read_failure_logged = false;
};
