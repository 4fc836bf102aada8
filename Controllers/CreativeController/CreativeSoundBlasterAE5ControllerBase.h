#pragma once

#include <cstdint>
#include <string>

// A PCI sound card with five LEDs and a strip connector, lit through its
// audio driver's I/O control.
class CreativeSoundBlasterAE5ControllerBase
{
public:
    virtual ~CreativeSoundBlasterAE5ControllerBase() = default;

    virtual bool        Initialize()                        = 0;
    virtual std::string GetDeviceLocation()                 = 0;
    virtual std::string GetDeviceName()                     = 0;
    virtual uint32_t    GetLEDCount()                       = 0;
    virtual uint32_t    GetExternalLEDCount()               = 0;
    virtual void        SetExternalLEDCount(uint32_t count) = 0;
    // count is 0 or at least 5: the first five entries are the card's own LEDs.
    virtual void        SetLEDColors(uint8_t count, const uint8_t* red, const uint8_t* green, const uint8_t* blue) = 0;
};
