#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The keyboard backlight as the kernel's asus-wmi driver offers it (Linux 6.1
// on): the LED class device "asus::kbd_backlight" with "brightness" and
// "max_brightness", and the write-only "kbd_rgb_mode", which takes six decimal
// values: cmd (0 apply, 1 apply and save), mode, red, green, blue (0-255) and
// speed (0 slow, 1 middle, 2 fast).
class AsusTUFKernelBacklight
{
public:
    static constexpr const char* DEVICE     = "asus::kbd_backlight";
    // The attributes written; the udev rule opens exactly these to the user.
    static constexpr const char* BRIGHTNESS = "brightness";
    static constexpr const char* RGB_MODE   = "kbd_rgb_mode";
    // A larger max_brightness is not believed (the driver reports 3).
    static constexpr unsigned int MAX_LEVEL = 255;

    // The device under Sysfs::Root()/class/leds, when every attribute is in
    // place and the two above can be written; none otherwise.
    static std::optional<AsusTUFKernelBacklight> Find();

    // The LED class device's directory.
    const std::string& Path() const { return directory; }
    // The current level, held to max_brightness; 0 when it cannot be read.
    uint8_t GetBrightness() const;
    // The level, held to max_brightness.
    bool    SetBrightness(uint8_t level) const;
    // `speed` as the firmware call takes it: 1 slow, 3 fast, anything else the
    // middle speed.
    bool    SetMode(uint8_t red, uint8_t green, uint8_t blue, uint8_t mode, uint8_t speed, bool save) const;

private:
    AsusTUFKernelBacklight(std::string directory, unsigned int max_brightness);

    std::string  Attribute(const char* name) const;

    std::string  directory;
    unsigned int max_brightness;
};
