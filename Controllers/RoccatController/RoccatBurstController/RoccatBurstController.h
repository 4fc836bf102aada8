#pragma once

#include "Controllers/RoccatController/RoccatHid.h"

#include <string>
#include <vector>

// Burst Core, Burst Pro and Kone Pro: direct switch 0x0E, direct colours
// 0x0D and the stored effect in report 6.
class RoccatBurstFamilyController : public RoccatHidController
{
public:
    void SetupDirectMode();
    void SendDirect(const std::vector<rgb_color>& colors);

protected:
    RoccatBurstFamilyController(hid_device* handle, const char* path, std::string name, std::string log_name);
    // Reads report 6 whole; false (logged once until a read works again)
    // when it fails or is short, so that no empty buffer goes back over the
    // mouse's stored settings.
    bool ReadStoredEffect(std::vector<uint8_t>& report, std::size_t size);
    // Sends the effect report, waits 10 ms, switches to the stored effect.
    void SendEffect(const std::vector<uint8_t>& report);

private:
    std::string log_tag;
    bool        read_failure_logged = false;
};

class RoccatBurstController : public RoccatBurstFamilyController
{
public:
    RoccatBurstController(hid_device* handle, const char* path, std::string name);
    void SetMode(const std::vector<rgb_color>& mode_colors, uint32_t value, uint32_t speed, uint32_t brightness,
                 uint32_t color_mode, uint32_t flags);
};

class RoccatKoneProController : public RoccatBurstFamilyController
{
public:
    RoccatKoneProController(hid_device* handle, const char* path, std::string name);
    void SetMode(const std::vector<rgb_color>& mode_colors, uint32_t value, uint32_t speed, uint32_t brightness,
                 uint32_t color_mode, uint32_t flags);
};
