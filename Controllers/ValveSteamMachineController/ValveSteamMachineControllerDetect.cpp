#include "ValveSteamMachineControllerDetect.h"

#include "RGBController_ValveSteamMachine.h"
#include "ValveSteamMachineController.h"
#include "dmiinfo.h"

#include <memory>
#include <string>

namespace
{
const char* const MODULE_FILE = "LedsValve.bin";
const char* const DEVICE_NAME = "Valve Steam Machine";

// Board manufacturer and computer model of the machines that carry the bar.
struct MachineIdentity
{
    const char* board_vendor;
    const char* model;
};

const MachineIdentity MACHINES[] = {
    {"OEM", "F7F"},
    {"Valve", "Fremont"},
};

// Firmware strings come padded with blanks and the kernel adds a newline.
std::string TrimRight(std::string text)
{
    const std::string::size_type end = text.find_last_not_of(" \t\r\n\f\v");
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

bool IsSteamMachine()
{
    DMIInfo           dmi;
    const std::string vendor = TrimRight(dmi.GetManufacturer());
    const std::string model  = TrimRight(dmi.GetProductName());
    for(const MachineIdentity& m : MACHINES)
    {
        if(vendor == m.board_vendor && model == m.model)
        {
            return true;
        }
    }
    return false;
}
}

DetectedControllers DetectValveSteamMachineControllers()
{
    if(!IsSteamMachine())
    {
        return {};
    }
    PawnIOHandle handle = nullptr;
    if(i2c_smbus_pawnio::start_pawnio(MODULE_FILE, &handle) != PAWNIO_OK)
    {
        return {};
    }
    auto controller = std::make_unique<ValveSteamMachineController>(handle, DEVICE_NAME);
    return {new RGBController_ValveSteamMachine(controller.release())};
}

namespace
{
const DeviceDetectorRegistrar valve_steam_machine(DEVICE_NAME, DetectValveSteamMachineControllers, true);
}
