/*
 * Walks the SCSI enumeration, keeps the FireCuda drives and wraps each one that opens in a
 * protocol object and an RGB controller. The static registrar at the end hands the function to the
 * detection manager during start-up, so nothing here calls it directly. Matching drives that fail
 * to open are only counted, and the count is logged just when no drive was found at all.
 */
#include "SeagateControllerDetect.h"

#include "LogManager.h"
#include "RGBController_Seagate.h"
#include "SeagateController.h"
#include "platform/scsiapi.h"

#include <cstring>
#include <memory>

namespace
{
constexpr const char* SEAGATE_VENDOR  = "Seagate";
constexpr const char* FIRECUDA_PRODUCT = "FireCuda HDD";

// Case-sensitive: the enumeration already turned underscores into blanks.
bool BeginsWith(const char* text, const char* prefix)
{
    // Only the start has to match, so "FireCuda HDD" followed by a model number still passes.
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}
}

DetectedControllers DetectSeagateControllers()
{
    DetectedControllers found;
    int                 unopened = 0;
    scsi_device_info*   head     = scsi_enumerate(nullptr, nullptr);
    for(scsi_device_info* info = head; info != nullptr; info = info->next)
    {
        if(info->path == nullptr || !BeginsWith(info->vendor, SEAGATE_VENDOR)
           || !BeginsWith(info->product, FIRECUDA_PRODUCT))
        {
            continue;
        }
        scsi_device* device = scsi_open_path(info->path);
        if(device == nullptr)
        {
            unopened++;
            continue;
        }
        // The open device now belongs to the controller, which closes it. The path goes in as a
        // std::string copy, so it outlives the enumeration list freed below.
        auto controller = std::make_unique<SeagateController>(device, info->path);
        found.push_back(new RGBController_Seagate(controller.release()));
    }
    scsi_free_enumeration(head);

    if(found.empty())
    {
        // Opening /dev/sg* needs access rights most users lack; say so once a pass.
        if(unopened > 0)
        {
            LOG_INFO("[Seagate] No FireCuda HDD drive found: %d could not be opened", unopened);
        }
        else
        {
            LOG_INFO("[Seagate] No FireCuda HDD drive found");
        }
    }
    return found;
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar seagate_registrar("Seagate Firecuda HDD", DetectSeagateControllers, true);
}
