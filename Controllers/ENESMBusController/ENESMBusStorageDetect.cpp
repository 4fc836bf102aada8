#include "ENESMBusStorageDetect.h"

#include "ENESMBusController.h"
#include "ENESMBusInterface_ROGArion.h"
#include "ENESMBusInterface_XPGS40G.h"
#include "LogManager.h"
#include "RGBController_ENESMBus.h"
#include "RGBControllerTypes.h"
#include "platform/nvmeapi.h"
#include "platform/scsiapi.h"

#include <cstring>

namespace
{
// The chip sits at this address behind both bridges.
constexpr unsigned char STORAGE_CHIP_ADDRESS = 0x67;

constexpr const char* ARION_VENDOR_PREFIX  = "ROG";
constexpr const char* ARION_PRODUCT_PREFIX = "ESD-S1C";
constexpr const char* ARION_NAME           = "Asus ROG Strix Arion";

constexpr const char* S40G_MODEL_PREFIX = "XPG SPECTRIX S40";
constexpr const char* S40G_NAME         = "XPG Spectrix S40G";

bool BeginsWith(const char* text, const char* prefix)
{
    return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

RGBController* BuildDevice(ENESMBusInterface* transport, const char* name)
{
    auto* controller = new ENESMBusController(transport, STORAGE_CHIP_ADDRESS, name, DEVICE_TYPE_STORAGE);
    return new RGBController_ENESMBus(controller);
}
}

DetectedControllers DetectROGArionControllers()
{
    DetectedControllers found;
    scsi_device_info*   head = scsi_enumerate(ARION_VENDOR_PREFIX, ARION_PRODUCT_PREFIX);
    for(scsi_device_info* info = head; info != nullptr; info = info->next)
    {
        if(info->path == nullptr)
        {
            continue;
        }
        scsi_device* device = scsi_open_path(info->path);
        if(device == nullptr)
        {
            continue;
        }
        found.push_back(BuildDevice(new ENESMBusInterface_ROGArion(device, info->path), ARION_NAME));
    }
    scsi_free_enumeration(head);
    return found;
}

DetectedControllers DetectSpectrixS40GControllers()
{
    DetectedControllers found;
    nvme_device_info*   head  = nvme_enumerate();
    nvme_device_info*   drive = head;
    while(drive != nullptr && !BeginsWith(drive->model, S40G_MODEL_PREFIX))
    {
        drive = drive->next;
    }
    // Only the first such drive is driven.
    if(drive != nullptr && drive->path != nullptr)
    {
        LOG_DEBUG("[ENE SMBus] Found %s at %s", S40G_NAME, drive->path);
        nvme_device* device = nvme_open_path(drive->path);
        if(device != nullptr)
        {
            found.push_back(BuildDevice(new ENESMBusInterface_SpectrixS40G(device, drive->path), S40G_NAME));
        }
    }
    nvme_free_enumeration(head);
    return found;
}

namespace
{
[[maybe_unused]] const DeviceDetectorRegistrar arion_registrar("ASUS ROG Arion", DetectROGArionControllers, true);
[[maybe_unused]] const DeviceDetectorRegistrar s40g_registrar("XPG Spectrix S40G", DetectSpectrixS40GControllers, true);
}
