#pragma once

#include "Controllers/RoccatController/RoccatHid.h"

// Kone Pro Air: 16-byte output reports with the effect and both colours;
// a stored effect first asks the mouse for a 42-byte state block.
class RoccatKoneProAirController : public RoccatHidController
{
public:
    static constexpr int ANSWER_TIMEOUT_MS = 250;
    // Input reports read while waiting for the state block.
    static constexpr int MAX_ANSWER_READS = 32;

    RoccatKoneProAirController(hid_device* handle, const char* path, std::string name);
    void SendColors(bool direct, const std::vector<rgb_color>& colors, uint32_t mode, uint32_t speed,
                    uint32_t brightness);
    void SendDirect(const std::vector<rgb_color>& colors);
    // Stops after the state request when no answer comes in time.
    void SetMode(const std::vector<rgb_color>& colors, uint32_t mode, uint32_t speed, uint32_t brightness,
                 uint32_t flags);
};
