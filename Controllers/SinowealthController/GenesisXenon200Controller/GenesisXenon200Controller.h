#pragma once

#include "RGBControllerTypes.h"

#include <hidapi/hidapi.h>

#include <cstdint>
#include <string>

// The mouse keeps its lighting in feature report 4 on one collection; after
// each change report 8, on a collection of its own, is read and written back.
class GenesisXenon200Controller
{
public:
    // Owns both handles; they may be the same handle.
    GenesisXenon200Controller(hid_device* report4_handle, hid_device* report8_handle, std::string path,
                              std::string name);
    ~GenesisXenon200Controller();

    GenesisXenon200Controller(const GenesisXenon200Controller&)            = delete;
    GenesisXenon200Controller& operator=(const GenesisXenon200Controller&) = delete;

    std::string GetName() const;
    std::string GetLocation() const;

    // Read-modify-write of report 4, then report 8 read and written back.
    void SetMode(uint8_t mode, uint8_t value, rgb_color color);

private:
    hid_device* report4_handle;
    hid_device* report8_handle;
    std::string location;
    std::string name;
};
