#include "GigabyteSuperIORGBControllerDetect.h"

#include "Controllers/Common/SuperIoChip.h"
#include "GigabyteSuperIORGBController.h"
#include "RGBController_GigabyteSuperIORGB.h"
#include "dmiinfo.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr const char* GIGABYTE_DMI = "Gigabyte Technology Co., Ltd.";

// Chip families with the lighting registers.
constexpr uint32_t CHIP_FAMILIES[] = {0x8620, 0x8688};

// Board names (parts of the DMI name) whose lighting is wired to the chip.
constexpr const char* BOARDS[] = {"X570 UD", "Z390 DESIGNARE-CF"};

bool KnownBoard(const std::string& mainboard)
{
    return std::any_of(std::begin(BOARDS), std::end(BOARDS),
                       [&](const char* board) { return mainboard.find(board) != std::string::npos; });
}
}

DetectedControllers DetectGigabyteSuperIORGBControllers()
{
    DMIInfo dmi;
    // Other boards see no Super I/O access.
    if(dmi.GetManufacturer() != GIGABYTE_DMI)
    {
        return {};
    }
    const std::string   mainboard = dmi.GetMainboard();
    DetectedControllers found;
    for(int port : SUPERIO_PORTS)
    {
        GigabyteSuperIORGBController::Enter(port);
        if(!IsSuperIoChipOf(ReadSuperIoChipId(port), CHIP_FAMILIES) || !KnownBoard(mainboard))
        {
            continue;
        }
        found.push_back(
            new RGBController_GigabyteSuperIORGB(new GigabyteSuperIORGBController(port, "Gigabyte " + mainboard)));
    }
    return found;
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar gigabyte_superio_registrar("Gigabyte RGB",
                                                                          DetectGigabyteSuperIORGBControllers, true);
}
