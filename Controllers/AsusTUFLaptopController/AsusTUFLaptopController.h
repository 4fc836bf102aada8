#pragma once

#include "AsusTUFKernelBacklight.h"
#include "platform/AtkAcpi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// The keyboard backlight of ASUS TUF Gaming laptops, reached through the ATK
// firmware: "DEVS" sets a device state, "DSTS" reads one. One colour for the
// whole keyboard, a few built-in effects, three speeds, four brightness levels.
// Where the firmware cannot be called, the kernel's asus-wmi LED device carries
// the same colour, effect and brightness calls.
class AsusTUFLaptopController
{
public:
    // Firmware device ids.
    static constexpr uint32_t DEVICE_KEYBOARD_COLOR = 0x00100056;
    static constexpr uint32_t DEVICE_BACKLIGHT      = 0x00050021;

    // Finds and opens the firmware device, else the kernel's LED device; null
    // when there is neither.
    static std::unique_ptr<AsusTUFLaptopController> Create();
    ~AsusTUFLaptopController();

    AsusTUFLaptopController(const AsusTUFLaptopController&)            = delete;
    AsusTUFLaptopController& operator=(const AsusTUFLaptopController&) = delete;

    // One method call ("DEVS" or "DSTS"). On success copies at most
    // *reply_length reply bytes into `reply` and sets *reply_length to how
    // many it copied.
    bool    CallMethod(const char method[4], const uint8_t* arguments, uint32_t argument_length, uint8_t* reply,
                       std::size_t* reply_length);
    // True when the call succeeds and the firmware answers 1.
    bool    SetDeviceState(uint32_t device_id, uint32_t value);
    // The backlight level (low 7 bits of the status), 0 when it cannot be read.
    uint8_t GetBrightness();
    void    SetBrightness(uint8_t level);
    void    SetMode(uint8_t red, uint8_t green, uint8_t blue, uint8_t mode, uint8_t speed, bool save);
    // The firmware's device file, or the kernel LED device's directory.
    std::string Location() const;

private:
    AsusTUFLaptopController(std::shared_ptr<AtkAcpi> firmware, int handle);
    explicit AsusTUFLaptopController(AsusTUFKernelBacklight kernel);

    std::shared_ptr<AtkAcpi>              firmware;
    int                                   handle = -1;
    std::optional<AsusTUFKernelBacklight> kernel;
};
