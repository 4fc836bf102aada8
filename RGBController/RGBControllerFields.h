#pragma once

#include <string>
#include <vector>

#include "RGBController.h"

// The data a description or JSON form carries for a whole device. Readers
// fill a copy and store it only once the whole input was read and checked,
// so bad input leaves the device as it was.
struct RGBControllerFields
{
    uint32_t                 type = 0;
    std::string              name, vendor, description, version, serial, location;
    int32_t                  active_mode = 0;
    std::vector<mode>        modes;
    std::vector<zone>        zones;
    std::vector<led>         leds;
    std::vector<rgb_color>   colors;
    std::vector<std::string> led_display_names;
    uint32_t                 flags = 0;
    std::string              display_name;
    std::string              configuration;

    static RGBControllerFields From(const RGBController& c)
    {
        return RGBControllerFields{c.type, c.name, c.vendor, c.description, c.version, c.serial, c.location,
                                   c.active_mode, c.modes, c.zones, c.leds, c.colors, c.led_display_names,
                                   c.flags, c.display_name, c.configuration};
    }

    // True when the type and identity strings equal the device's. The identity
    // is fixed once a device is published, so this reads it without the lock.
    bool SameIdentityAs(const RGBController& c) const
    {
        return type == c.type && name == c.name && vendor == c.vendor && description == c.description
            && version == c.version && serial == c.serial && location == c.location;
    }

    // Moves the fields into the device and lays its colours out over the
    // zones. The caller holds access_mutex exclusively.
    void StoreInto(RGBController& c)
    {
        c.type        = type;
        c.name        = std::move(name);
        c.vendor      = std::move(vendor);
        c.description = std::move(description);
        c.version     = std::move(version);
        c.serial      = std::move(serial);
        c.location    = std::move(location);
        StoreStateInto(c);
    }

    // The same for a published device: all but the type and identity
    // strings, which other threads read without the lock and so are never
    // replaced in place.
    void StoreStateInto(RGBController& c)
    {
        c.active_mode       = active_mode;
        c.modes             = std::move(modes);
        c.zones             = std::move(zones);
        c.leds              = std::move(leds);
        c.colors            = std::move(colors);
        c.led_display_names = std::move(led_display_names);
        c.flags             = flags;
        c.display_name      = std::move(display_name);
        c.configuration     = std::move(configuration);
        c.SetupColors();
    }
};
