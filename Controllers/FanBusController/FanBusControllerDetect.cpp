#include "FanBusControllerDetect.h"

#include "Controllers/Common/ListedDevices.h"
#include "Controllers/Common/SettingsEntry.h"
#include "FanBusController.h"
#include "FanBusInterface.h"
#include "RGBController_FanBus.h"

#include <memory>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace
{
constexpr const char* SECTION = "FanBusDevices";
}

DetectedControllers DetectFanBusControllers()
{
    DetectedControllers found;
    const json          entries = ListedDevices("FanBus", SECTION);
    for(std::size_t position = 0; position < entries.size(); position++)
    {
        SettingsEntry     entry("FanBus", SettingsEntry::Place(SECTION, position), entries[position]);
        const std::string port = entry.Text("port", "", WrongType::SkipEntry);
        if(!entry.Has("port") || entry.Skipped())
        {
            continue;
        }
        // The bus lives as long as its last controller; one where nobody answered closes here.
        auto bus = std::make_shared<FanBusInterface>(port);
        for(uint8_t address : bus->DetectControllers())
        {
            found.push_back(new RGBController_FanBus(new FanBusController(bus, address)));
        }
    }
    return found;
}

namespace
{
[[maybe_unused]] const ListedDetectorRegistrar fanbus_registrar("FanBus", SECTION, DetectFanBusControllers);
}
