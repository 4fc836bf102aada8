/*
 * Turns HID device records of the Aura USB family into controllers paired with their adapters. A
 * table of registrars, built during static initialisation, ties product ids, and for some rows a
 * usage page and usage, to a detect function. Each detect function only chooses a controller type,
 * an adapter type, a source for the name and whether a failure is logged, then leaves the work to
 * DetectAura. A device that cannot be opened, or whose controller constructor throws a
 * std::exception, yields an empty list.
 */
#include "AsusAuraUSBControllerDetect.h"

#include "AsusAuraAddressableController.h"
#include "AsusAuraMainboardController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraRyuoAIOController/AsusAuraRyuoAIOController.h"
#include "Controllers/AsusAuraUSBController/AsusAuraRyuoAIOController/AsusAuraRyuoAIOControllerDetect.h"
#include "Controllers/AsusAuraUSBController/AsusAuraRyuoAIOController/RGBController_AsusAuraRyuoAIO.h"
#include "Controllers/AsusAuraUSBController/AsusAuraUSBAdapters/RGBController_AsusAuraUSB.h"
#include "Controllers/AsusAuraUSBController/AsusROGStrixLCController/AsusROGStrixLCControllerDetect.h"
#include "Controllers/AsusAuraUSBController/AsusROGStrixLCController/RGBController_AsusROGStrixLC.h"
#include "LogManager.h"
#include "dmiinfo/dmiinfo.h"

#include <exception>
#include <memory>

namespace
{
constexpr int ASUS_VID        = 0x0B05;
// Usage pages from 0xFF00 to 0xFFFF are vendor-defined in HID, so a row that asks for this one
// skips a device's standard collections.
constexpr int AURA_USAGE_PAGE = 0xFF72;
constexpr int AURA_USAGE      = 0x00A1;

// Whether DetectAura reports a constructor's exception; the result is an empty list either way.
enum class TableErrorLog
{
    Quiet,
    Logged,    // the mainboard detectors add an Error line of their own
};

// Opens the record's device and builds Controller and Adapter on it; nothing
// when it cannot be opened (silently) or the controller refuses it (its
// constructor has closed the handle). `name_of` gives the controller's name.
template <class Controller, class Adapter, class NameOf>
DetectedControllers DetectAura(hid_device_info* info, NameOf name_of, TableErrorLog errors)
{
    if(!info || !info->path)
    {
        return {};
    }
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    try
    {
        // name_of runs only now, after the open, so the board name is not looked up for a device
        // that cannot be opened.
        auto controller = std::make_unique<Controller>(dev, info->path, name_of());
        // release() passes ownership to the adapter; the adapter itself goes to the caller as a
        // raw pointer.
        return {new Adapter(controller.release())};
    }
    catch(const std::exception& e)
    {
        if(errors == TableErrorLog::Logged)
        {
            LOG_ERROR("[AsusAuraUSB] An error occured while reading the config table: %s", e.what());
        }
        return {};
    }
}

// Reads the DMI data anew on each call. A board named X gives "ASUS X", which the addressable
// detector extends to "ASUS X Addressable".
std::string BoardName()
{
    DMIInfo dmi;
    return "ASUS " + dmi.GetMainboard();
}
}

DetectedControllers DetectAsusAuraRyuoAIOControllers(hid_device_info* info, const std::string& name)
{
    return DetectAura<AsusAuraRyuoAIOController, RGBController_AsusAuraRyuoAIO>(
        info, [&] { return name; }, TableErrorLog::Quiet);
}

DetectedControllers DetectAsusROGStrixLCControllers(hid_device_info* info, const std::string& name)
{
    return DetectAura<AsusROGStrixLCController, RGBController_AsusROGStrixLC>(
        info, [&] { return name; }, TableErrorLog::Quiet);
}

DetectedControllers DetectAsusAuraUSBAddressableControllers(hid_device_info* info, const std::string& /*name*/)
{
    return DetectAura<AuraAddressableController, RGBController_AuraUSB>(
        info, [] { return BoardName() + " Addressable"; }, TableErrorLog::Quiet);
}

DetectedControllers DetectAsusROGStrixLCIIIControllers(hid_device_info* info, const std::string& name)
{
    // This cooler runs on the mainboard classes but keeps its registered name, since the board's
    // name would not describe it.
    return DetectAura<AuraMainboardController, RGBController_AuraMainboard>(
        info, [&] { return name; }, TableErrorLog::Logged);
}

DetectedControllers DetectAsusAuraUSBMotherboardControllers(hid_device_info* info, const std::string& /*name*/)
{
    return DetectAura<AuraMainboardController, RGBController_AuraMainboard>(info, BoardName, TableErrorLog::Logged);
}

DetectedControllers DetectAsusAuraTerminalControllers(hid_device_info* info, const std::string& name)
{
    // The same classes as the addressable headers, but named after the product instead of the
    // board.
    return DetectAura<AuraAddressableController, RGBController_AuraUSB>(
        info, [&] { return name; }, TableErrorLog::Quiet);
}

namespace
{
// Every row takes any interface and bus and is on by default; only a few
// match on the vendor-defined lighting collection.
struct AuraRegistration
{
    const char*               name;
    int                       pid;
    int                       usage_page;
    int                       usage;
    HIDDeviceDetectorFunction detect;
};

HIDDeviceDetectorRegistrar Register(const AuraRegistration& r)
{
    return HIDDeviceDetectorRegistrar(r.name, r.detect, ASUS_VID, r.pid, -1, r.usage_page, r.usage, true, -1);
}

// Neither of these two rows is registered as it is; WithPid fills in the product id.
const AuraRegistration ADDRESSABLE = {"ASUS Aura Addressable", 0, -1, -1, DetectAsusAuraUSBAddressableControllers};
const AuraRegistration MOTHERBOARD = {"ASUS Aura Motherboard", 0, -1, -1, DetectAsusAuraUSBMotherboardControllers};

// Changes its own by-value copy, so the shared row stays as it was. With MOTHERBOARD and 0x19AF
// the name and detect function are kept, and the usage fields become -1 unless they are passed.
AuraRegistration WithPid(AuraRegistration r, int pid, int usage_page = -1, int usage = -1)
{
    r.pid        = pid;
    r.usage_page = usage_page;
    r.usage      = usage;
    return r;
}

// Constructing the elements is what registers the detectors. Another product id of a known kind
// needs just one more row.
const HIDDeviceDetectorRegistrar aura_usb_registrars[] = {
    Register({"ASUS ROG Ryujin AIO", 0x18AE, AURA_USAGE_PAGE, AURA_USAGE, DetectAsusAuraRyuoAIOControllers}),
    Register({"ASUS ROG Ryuo AIO", 0x1887, AURA_USAGE_PAGE, AURA_USAGE, DetectAsusAuraRyuoAIOControllers}),
    Register(WithPid(ADDRESSABLE, 0x1867)),
    Register(WithPid(ADDRESSABLE, 0x1872)),
    Register(WithPid(ADDRESSABLE, 0x18A3)),
    Register(WithPid(ADDRESSABLE, 0x18A5)),
    Register({"ASUS ROG Strix LC III", 0x1B29, -1, -1, DetectAsusROGStrixLCIIIControllers}),
    Register(WithPid(MOTHERBOARD, 0x18F3)),
    Register(WithPid(MOTHERBOARD, 0x1939)),
    Register(WithPid(MOTHERBOARD, 0x19AF, AURA_USAGE_PAGE, AURA_USAGE)),
    Register(WithPid(MOTHERBOARD, 0x1AA6)),
    Register(WithPid(MOTHERBOARD, 0x1BED)),
    Register({"ASUS ROG AURA Terminal", 0x1889, -1, -1, DetectAsusAuraTerminalControllers}),
    Register({"ASUS ROG Strix LC", 0x879E, 0x00FF, 0x0001, DetectAsusROGStrixLCControllers}),
};
}
