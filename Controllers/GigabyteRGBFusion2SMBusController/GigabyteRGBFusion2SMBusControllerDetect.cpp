#include "GigabyteRGBFusion2SMBusControllerDetect.h"

#include "Controllers/Common/MotherboardSMBusScan.h"
#include "LogManager.h"
#include "RGBController_RGBFusion2SMBus.h"
#include "RGBFusion2SMBusController.h"
#include "SettingsManager.h"
#include "dmiinfo.h"
#include "i2c_smbus.h"
#include "i2c_smbus_filters.h"

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
constexpr const char* LOG_NAME = "Gigabyte RGB Fusion 2 SMBus";
constexpr const char* GIGABYTE = "Gigabyte Technology Co., Ltd.";

// A bus whose name holds this mark is never probed, whatever its ids.
constexpr const char* SKIPPED_BUS_MARK = "dmdc";

bool IsSkippedBus(const i2c_smbus_interface* bus)
{
    return BusName(bus).find(SKIPPED_BUS_MARK) != std::string::npos;
}

// Boards known to carry the chip; the user may edit the list in the settings.
const json& DefaultBoards()
{
    static const json boards = json::array({
        "B450 AORUS ELITE",
        "B450 AORUS ELITE V2",
        "B450 AORUS M",
        "B450 AORUS PRO WIFI-CF",
        "B450 AORUS PRO-CF",
        "B450 AORUS PRO-CF4",
        "B450 I AORUS PRO WIFI-CF",
        "B450M DS3H-CF",
        "X299 DESIGNARE EX-CF",
        "X399 AORUS XTREME-CF",
        "X399 DESIGNARE EX-CF",
        "X470 AORUS GAMING 5 WIFI",
        "X470 AORUS GAMING 5 WIFI-CF",
        "X470 AORUS GAMING 7 WIFI-CF",
        "X470 AORUS GAMING 7 WIFI-50-CF",
        "X470 AORUS ULTRA GAMING",
        "X470 AORUS ULTRA GAMING-CF",
        "B360M AORUS Gaming 3-CF",
        "B360 AORUS GAMING 3 WIFI-CF",
        "Z370 AORUS Gaming 5-CF",
        "Z370 AORUS Ultra Gaming-CF",
    });
    return boards;
}

// The section with its board list; the defaults are stored and saved when
// the key is missing. Without a settings store the defaults are used.
json SupportedBoards()
{
    SettingsManagerInterface* settings = DetectionManager::Get()->GetSettingsManager();
    json section = settings ? settings->GetSettings(RGB_FUSION_2_SMBUS_SECTION) : json();
    if(section.is_object() && section.contains(RGB_FUSION_2_SMBUS_BOARDS))
    {
        return section[RGB_FUSION_2_SMBUS_BOARDS];
    }
    if(!section.is_object())
    {
        section = json::object();
    }
    section[RGB_FUSION_2_SMBUS_BOARDS] = DefaultBoards();
    if(settings)
    {
        settings->SetSettings(RGB_FUSION_2_SMBUS_SECTION, section, false);
        settings->SaveSettings();
    }
    return section[RGB_FUSION_2_SMBUS_BOARDS];
}

// A list that is not an array names no board.
bool Listed(const json& boards, const std::string& board)
{
    if(!boards.is_array())
    {
        return false;
    }
    for(const json& entry : boards)
    {
        if(entry == board)
        {
            return true;
        }
    }
    return false;
}
}

DetectedControllers DetectGigabyteRGBFusion2SMBusControllers(std::vector<i2c_smbus_interface*>& buses)
{
    DMIInfo           dmi;
    const json        boards    = SupportedBoards();
    const std::string mainboard = dmi.GetMainboard();
    if(dmi.GetManufacturer() != GIGABYTE || !Listed(boards, mainboard))
    {
        LOG_DEBUG("[%s] FAILED  - '%s' was not found in the JSON list. Do NOT enable if this is a USB based board.",
                  LOG_NAME, mainboard.c_str());
        return {};
    }
    LOG_DEBUG("[%s] Success - Found '%s' in the JSON list", LOG_NAME, mainboard.c_str());

    const MotherboardSMBusScan scan = {LOG_NAME, GIGABYTE, PCI_SUBSYSTEM_VENDOR_GIGABYTE,
                                       RGBFusion2SMBusController::ADDRESS, IsSkippedBus};
    return ScanMotherboardSMBuses(buses, scan, [&mainboard](i2c_smbus_interface* bus, int) -> RGBController* {
        if(bus->write_quick(RGBFusion2SMBusController::ADDRESS, 0) < 0)
        {
            return nullptr;
        }
        return new RGBController_RGBFusion2SMBus(
            new RGBFusion2SMBusController(bus, RGBFusion2SMBusController::ADDRESS, mainboard));
    });
}

namespace
{
[[maybe_unused]] const I2CDeviceDetectorRegistrar fusion2_smbus_registrar(LOG_NAME,
                                                                          DetectGigabyteRGBFusion2SMBusControllers,
                                                                          true);
}
