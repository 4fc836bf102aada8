/*
 * Picks the RGB controller class for an opened monitor by looking up the id the monitor reports. A
 * row in the table selects the 24-LED class, set up with that row's LED count, direction and
 * mirroring; no row selects the 9-LED class. The registrar at the end ties this function to its
 * USB ids.
 */
#include "MSIMonitorControllerDetect.h"

#include "Controllers/Common/HidDetect.h"
#include "MSIMonitorController.h"
#include "RGBController_MSIMonitor.h"

#include <memory>

namespace
{
// A monitor on the 24-LED protocol.
struct msi_monitor_info
{
    uint8_t  id;
    uint32_t led_count;
    uint32_t orientation;    // 0: colours go out last LED first
    uint8_t  mirror;         // colours also go to the first colour area
};

// Ids are unique, so the order of rows does not matter to the first-match scan in FindMonitor.
const msi_monitor_info msi_monitor_info_list[] = {
    {0x22, 9, 1, 0},  {0x05, 12, 0, 0}, {0x08, 24, 3, 0}, {0x0A, 9, 1, 0},  {0x0C, 9, 1, 0},  {0x0E, 14, 1, 0},
    {0x11, 8, 0, 0},  {0x14, 12, 1, 0}, {0x15, 18, 1, 0}, {0x16, 24, 1, 0}, {0x18, 12, 1, 0}, {0x19, 24, 1, 0},
    {0x1C, 9, 1, 0},  {0x1D, 24, 0, 0}, {0x1E, 21, 0, 0}, {0x20, 7, 1, 0},  {0x21, 7, 1, 0},  {0x24, 9, 1, 0},
    {0x25, 22, 1, 0}, {0x26, 20, 1, 0}, {0x27, 8, 0, 0},  {0x28, 12, 1, 0}, {0x29, 14, 0, 0}, {0x2A, 22, 4, 0},
    {0x2B, 21, 1, 0}, {0x2C, 9, 1, 0},  {0x2E, 9, 1, 0},
};

const msi_monitor_info* FindMonitor(uint8_t id)
{
    for(const msi_monitor_info& row : msi_monitor_info_list)
    {
        if(row.id == id)
        {
            return &row;
        }
    }
    return nullptr;
}
}

// Monitors the table lacks, and those that give no valid id, speak the
// 9-LED protocol.
DetectedControllers DetectMSIMonitorControllers(hid_device_info* info, const std::string& name)
{
    return DetectOpened(info, [&](hid_device* handle) -> RGBController* {
        auto                    controller = std::make_unique<MSIMonitorController>(handle, info->path, name);
        // A failed id request gives 0, which no row uses, so it ends in the same branch as an
        // unknown monitor.
        const msi_monitor_info* row        = FindMonitor(controller->ReadMonitorId());
        if(!row)
        {
            return new RGBController_MSIMonitor(controller.release());
        }
        // Orientation is only compared with 0, so 1, 3 and 4 all mean first LED first.
        return new RGBController_MSIMonitor72(controller.release(), row->led_count, row->orientation == 0,
                                              row->mirror != 0);
    });
}

namespace
{
const HIDDeviceDetectorRegistrar msi_monitor("MSI Monitor (Gaming Controller)", DetectMSIMonitorControllers, 0x1462,
                                             0x3FA4, 0, 0x0001, 0x0000, true, -1);
}
