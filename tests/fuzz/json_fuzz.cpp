// Reads arbitrary text as a device JSON form.
#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "JsonText.h"
#include "RGBController.h"
#include "RGBControllerJSON.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    nlohmann::json value = ParseJsonText(std::string_view(reinterpret_cast<const char*>(data), size));
    if(value.is_discarded())
    {
        return 0;
    }

    RGBController_Dummy device;
    try
    {
        DeviceFromJson(value, &device);
        DeviceToJson(&device);
    }
    catch(const nlohmann::json::exception&)
    {
        // Rejected input: the callers discard the device.
    }
    return 0;
}
