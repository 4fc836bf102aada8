#include "MSIRGBControllerDetect.h"

#include "Controllers/Common/SuperIoChip.h"
#include "LogManager.h"
#include "MSIRGBController.h"
#include "RGBController_MSIRGB.h"
#include "dmiinfo.h"

#include <algorithm>
#include <iterator>

namespace
{
constexpr const char* MSI_MAKERS[] = {"Micro-Star International Co., Ltd.", "Micro-Star International Co., Ltd",
                                      "MSI"};

// Chip families with the lighting registers.
constexpr uint32_t CHIP_FAMILIES[] = {0xD350, 0xD450};

bool IsMSIBoard(const std::string& manufacturer)
{
    return std::find(std::begin(MSI_MAKERS), std::end(MSI_MAKERS), manufacturer) != std::end(MSI_MAKERS);
}
}

const MSIRGBBoard* FindMSIRGBBoard(const std::string& mainboard)
{
    const MSIRGBBoard* end = MSI_RGB_BOARDS + MSI_RGB_BOARD_COUNT;
    const MSIRGBBoard* row = std::find_if(MSI_RGB_BOARDS, end, [&](const MSIRGBBoard& b) {
        return mainboard.find(b.number) != std::string::npos;
    });
    return row == end ? nullptr : row;
}

DetectedControllers DetectMSIRGBControllers()
{
    DMIInfo dmi;
    // Other boards see no Super I/O access.
    if(!IsMSIBoard(dmi.GetManufacturer()))
    {
        return {};
    }
    const std::string mainboard = dmi.GetMainboard();
    LOG_TRACE("[MSIRGBController] MSI motherboard %s detected, attempting Super-IO detection", mainboard.c_str());

    DetectedControllers found;
    for(int port : SUPERIO_PORTS)
    {
        superio_enter(port);
        const uint32_t id = ReadSuperIoChipId(port);
        LOG_TRACE("[MSIRGBController] Super IO address 0x%02X probed value 0x%08X", static_cast<unsigned>(port), id);
        const MSIRGBBoard* board = IsSuperIoChipOf(id, CHIP_FAMILIES) ? FindMSIRGBBoard(mainboard) : nullptr;
        if(board == nullptr)
        {
            continue;
        }
        found.push_back(new RGBController_MSIRGB(new MSIRGBController(port, board->flag, "MSI " + mainboard)));
    }
    return found;
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar msi_rgb_registrar("MSI-RGB", DetectMSIRGBControllers, true);
}
