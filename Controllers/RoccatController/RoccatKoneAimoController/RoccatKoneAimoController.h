#pragma once

#include "Controllers/RoccatController/RoccatHid.h"

#include <array>

// Kone Aimo: eleven 4-byte colour slots in one 46-byte feature report 0x0D,
// kept here and resent whole.
class RoccatKoneAimoController : public RoccatHidController
{
public:
    static constexpr uint32_t SLOTS = 11;

    RoccatKoneAimoController(hid_device* handle, const char* path, std::string name);
    // Slots past the last are left alone.
    void SetChannelColors(uint32_t first_slot, const rgb_color* colors, uint32_t count);
    void SendUpdate();

private:
    std::array<uint8_t, 46> report{};
};
