/*
 * Registers the detectors of all three Thermaltake hub families, one entry per product id, and
 * defines the detector of the plain Riing. The Trio and Quad detectors in the table come from the
 * shared header and are defined beside their own controllers.
 */
#include "ThermaltakeRiingControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "RGBController_ThermaltakeRiing.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>

DetectedControllers DetectThermaltakeRiingControllers(hid_device_info* info, const std::string&)
{
    return DetectOpened(info, [info](hid_device* handle) -> RGBController* {
        return new RGBController_ThermaltakeRiing(new ThermaltakeRiingController(handle, info->path));
    });
}

namespace
{
constexpr int THERMALTAKE_VID = 0x264A;

struct ThermaltakeFamily
{
    const char*                    name;
    HIDDeviceDetectorFunction      detect;
    // Refers to a backing array that lives as long as the local table, so a copy of this struct
    // must not outlive it.
    std::initializer_list<uint16_t> pids;
};

// The three hub families, in registration order. 0x2140 is not a Riing Trio.
bool RegisterThermaltakeRiingDetectors()
{
    const ThermaltakeFamily families[] = {
        {"Thermaltake Riing", DetectThermaltakeRiingControllers,
         {0x1FA5, 0x1FA6, 0x1FA7, 0x1FA8, 0x1FA9, 0x1FAA, 0x1FAB, 0x1FAC, 0x1FAD, 0x1FAE, 0x1FAF, 0x1FB0, 0x1FB1,
          0x1FB2, 0x1FB3, 0x1FB4, 0x1FB5}},
        {"Thermaltake Riing Trio", DetectThermaltakeRiingTrioControllers,
         {0x2135, 0x2136, 0x2137, 0x2138, 0x2139, 0x213A, 0x213B, 0x213C, 0x213D, 0x213E, 0x213F, 0x2141, 0x2142,
          0x2143, 0x2144, 0x2145}},
        {"Thermaltake Riing Quad", DetectThermaltakeRiingQuadControllers,
         {0x2260, 0x2261, 0x2262, 0x2263, 0x2264, 0x2265, 0x2266, 0x2267, 0x2268, 0x2269, 0x226A, 0x226B, 0x226C,
          0x226D, 0x226E, 0x226F, 0x2270, 0x232B}},
    };
    for(const ThermaltakeFamily& family : families)
    {
        for(uint16_t pid : family.pids)
        {
            // The id keeps the names apart: 0x1FA5 gives "Thermaltake Riing (PID 0x1FA5)". The
            // longest name here fits the 64 bytes with room to spare.
            char name[64];
            std::snprintf(name, sizeof(name), "%s (PID 0x%04X)", family.name, pid);
            // The registrar is a temporary; its constructor does the work and the object is gone
            // at the end of the statement.
            HIDDeviceDetectorRegistrar(name, family.detect, THERMALTAKE_VID, pid, -1, -1, -1, true, -1);
        }
    }
    return true;
}

// Exists for its initializer, which runs the registration during static initialization.
[[maybe_unused]] const bool thermaltake_riing_registered = RegisterThermaltakeRiingDetectors();
}
