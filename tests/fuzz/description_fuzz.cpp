// Reads arbitrary bytes as a device description of every protocol version,
// and as the single records the network server reads from requests.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "RGBController.h"
#include "RGBControllerDescription.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One device for every run: a read either replaces its fields or leaves
    // them as they were.
    static RGBController_Dummy device;

    const uint32_t length = static_cast<uint32_t>(size);
    for(uint32_t version = 0; version <= DESCRIPTION_PROTOCOL_VERSION; version++)
    {
        if(ReadDeviceDescription(data, length, &device, version) != nullptr)
        {
            // What was accepted must write back without trouble.
            std::vector<unsigned char> out(GetDeviceDescriptionSize(&device, version));
            WriteDeviceDescription(out.data(), &device, version);
        }

        mode m;
        ReadModeDescription(data, length, m, version);
        zone z;
        ReadZoneDescription(data, length, z, version);
        segment s;
        ReadSegmentDescription(data, length, s, version);
    }

    ReadColorsDescription(data, length, &device, false);
    ReadColorsDescription(data, length, &device, true);
    return 0;
}
