/*
 * Drives the keyboard backlight through the kernel's LED attributes in sysfs. Find checks that the
 * attributes are present and writable and learns the maximum level; the other methods then read or
 * write one attribute per call and keep no copy of the device's state.
 */
#include "AsusTUFKernelBacklight.h"

#include "LogManager.h"
#include "platform/Sysfs.h"

#include <algorithm>
#include <utility>

#include <unistd.h>

namespace
{
constexpr unsigned int KERNEL_SPEED_SLOW = 0;
constexpr unsigned int KERNEL_SPEED_MID  = 1;
constexpr unsigned int KERNEL_SPEED_FAST = 2;

// Shifts the firmware's speeds 1 to 3 down to the kernel's 0 to 2; a value outside that range,
// such as 235, becomes the middle speed.
unsigned int KernelSpeed(uint8_t speed)
{
    switch(speed)
    {
    case 1:
        return KERNEL_SPEED_SLOW;
    case 3:
        return KERNEL_SPEED_FAST;
    default:
        return KERNEL_SPEED_MID;
    }
}

bool Writable(const std::string& path)
{
    return access(path.c_str(), W_OK) == 0;
}
}

AsusTUFKernelBacklight::AsusTUFKernelBacklight(std::string directory, unsigned int max_brightness)
    : directory(std::move(directory)), max_brightness(max_brightness)
{
}

std::string AsusTUFKernelBacklight::Attribute(const char* name) const
{
    return directory + "/" + name;
}

std::optional<AsusTUFKernelBacklight> AsusTUFKernelBacklight::Find()
{
    // Starts with a maximum of 0 just so that Attribute can build paths; the real maximum is
    // stored once the checks have passed.
    AsusTUFKernelBacklight device(Sysfs::Path(std::string("class/leds/") + DEVICE), 0);
    std::optional<unsigned int> max = Sysfs::ReadDecimalAttribute(device.Attribute("max_brightness"), MAX_LEVEL);
    // A maximum of 0 would leave no level to set, so such a device is turned down.
    if(!max || *max == 0 || !Sysfs::ReadDecimalAttribute(device.Attribute(BRIGHTNESS), MAX_LEVEL) ||
       !Sysfs::Exists(device.Attribute(RGB_MODE)))
    {
        return std::nullopt;
    }
    if(!Writable(device.Attribute(BRIGHTNESS)) || !Writable(device.Attribute(RGB_MODE)))
    {
        LOG_INFO("[ASUS TUF Laptop] %s cannot be written (is the udev rule 60-lumivex.rules installed?)",
                 device.directory.c_str());
        return std::nullopt;
    }
    device.max_brightness = *max;
    return device;
}

uint8_t AsusTUFKernelBacklight::GetBrightness() const
{
    std::optional<unsigned int> level = Sysfs::ReadDecimalAttribute(Attribute(BRIGHTNESS), MAX_LEVEL);
    // Find admits no maximum above 255, so the clamped level fits the cast.
    return static_cast<uint8_t>(level ? std::min(*level, max_brightness) : 0);
}

bool AsusTUFKernelBacklight::SetBrightness(uint8_t level) const
{
    return Sysfs::WriteAttribute(Attribute(BRIGHTNESS), std::to_string(std::min<unsigned int>(level, max_brightness)));
}

bool AsusTUFKernelBacklight::SetMode(uint8_t red, uint8_t green, uint8_t blue, uint8_t mode, uint8_t speed,
                                     bool save) const
{
    // The order is fixed by the kernel attribute. Applying mode 1 in pure red at speed 3 without
    // saving writes "0 1 255 0 0 2".
    std::string text = std::to_string(save ? 1 : 0) + " " + std::to_string(mode) + " " + std::to_string(red) + " " +
                       std::to_string(green) + " " + std::to_string(blue) + " " + std::to_string(KernelSpeed(speed));
    return Sysfs::WriteAttribute(Attribute(RGB_MODE), text);
}
