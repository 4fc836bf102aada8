#include "FanBusControllerDetect.h"

#include "Controllers/Common/ListedDevices.h"
#include "FanBusController.h"
#include "FanBusInterface.h"
#include "JsonText.h"
#include "RGBController_FanBus.h"

#include <memory>

#include <nlohmann/json.hpp>

using nlohmann::json;

DetectedControllers DetectFanBusControllers()
{
    DetectedControllers found;
    for(const json& entry : ListedDevices("FanBusDevices"))
    {
        if(!entry.is_object() || !JsonMember(entry, "port"))
        {
            continue;
        }
        // The bus lives as long as its last controller; one where nobody answered closes here.
        auto bus = std::make_shared<FanBusInterface>(ListedText(entry, "port", ""));
        for(uint8_t address : bus->DetectControllers())
        {
            found.push_back(new RGBController_FanBus(new FanBusController(bus, address)));
        }
    }
    return found;
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar fanbus_registrar("FanBus", DetectFanBusControllers, true);
}
