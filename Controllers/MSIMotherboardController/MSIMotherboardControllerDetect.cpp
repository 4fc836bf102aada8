/*
 * Finds which protocol a board speaks and builds the matching adapter. Static registrars tie the
 * USB ids to one detect function, which opens the device, requests the zone-state report and
 * chooses by the length of the answer. The open handle then moves into the protocol object, and
 * that object into the adapter, so each has a single owner. A board that is turned down comes back
 * as an empty list.
 */
#include "MSIMotherboardControllerDetect.h"

#include "LogManager.h"
#include "MSIMotherboardTables.h"
#include "MSIMotherboard112Controller/RGBController_MSIMotherboard112.h"
#include "MSIMotherboard162Controller/RGBController_MSIMotherboard162.h"
#include "MSIMotherboard185Controller/RGBController_MSIMotherboard185.h"
#include "MSIMotherboard761Controller/RGBController_MSIMotherboard761.h"
#include "dmiinfo/dmiinfo.h"
#include "hid/HidDevice.h"

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
constexpr uint16_t    MSI_VID                = 0x1462;
constexpr uint16_t    MSI_COMMON_VID         = 0x0DB0;
constexpr uint16_t    MSI_COMMON_PID         = 0x0076;
constexpr int         USAGE_PAGE_GENERIC     = 0x0001;
constexpr int         USAGE_PAGE_VENDOR      = 0xFF00;

constexpr uint8_t     STATE_REPORT_ID        = 0x52;
// Larger than 186, the longest reply that GenerationForLength() recognises, so the lengths can be
// told apart.
constexpr std::size_t PROBE_BUFFER_SIZE      = 200;
constexpr uint8_t     CONFIG_REPORT_ID       = 0x50;
constexpr uint8_t     CHANNEL_REPORT_ID      = 0x51;
constexpr std::size_t PROBE_761_BUFFER_SIZE  = 761;
constexpr std::size_t PROBE_761_CONFIG_READ  = 290;
const char* const     NO_CONFIG_ERROR        = "No Config Found For Board";

// The zone-state report length a generation answers with; boards give one byte more at times.
enum class Generation
{
    Zone112,
    Zone162,
    Zone185,
    PerLed761,
};

// Each size is accepted with or without one extra byte, so 162 and 163 both mean Zone162. A failed
// read returns -1 from hidapi, which the cast turns into a large number, so it lands in the
// default branch with other unknown lengths.
Generation GenerationForLength(int length)
{
    switch(static_cast<uint32_t>(length))
    {
    case 185:
    case 186: return Generation::Zone185;
    case 162:
    case 163: return Generation::Zone162;
    case 112:
    case 113: return Generation::Zone112;
    default:  return Generation::PerLed761;
    }
}

RGBController* Detect185(HidDevice dev, const std::string& path, uint16_t pid, const std::string& name)
{
    auto controller = std::make_unique<MSIMotherboard185Controller>(std::move(dev), path, pid, name);
    // Returning here destroys the controller, and with it the device handle that was moved into
    // it.
    if(controller->IsFirmwareTooOld())
    {
        LOG_WARNING("[MSIMotherboard185] Controller firmware below minimum supported version, skipping");
        return nullptr;
    }
    return new RGBController_MSIMotherboard185(std::move(controller));
}

// Takes the boards whose first reply had no known length; first_length is used only in the log
// line.
RGBController* Detect761(HidDevice dev, const std::string& path, const std::string& name, int first_length)
{
    std::vector<uint8_t> probe(PROBE_761_BUFFER_SIZE, 0);
    probe[0]  = CONFIG_REPORT_ID;
    int count = hid_get_feature_report(dev.Get(), probe.data(), PROBE_761_CONFIG_READ);
    LOG_INFO("Read %i bytes from read enable packet, subsequent get reports should work", count);

    // The buffer is reused, so the bytes of the config reply are cleared before it is sent out as
    // another report.
    std::fill(probe.begin(), probe.end(), 0);
    probe[0] = CHANNEL_REPORT_ID;
    if(hid_send_feature_report(dev.Get(), probe.data(), probe.size()) == 0)
    {
        LOG_INFO("No matching driver found for %s, packet length = %d", name.c_str(), first_length);
        return nullptr;
    }
    try
    {
        return new RGBController_MSIMotherboard761(std::make_unique<MSIMotherboard761Controller>(std::move(dev), path, name));
    }
    catch(const std::runtime_error& e)
    {
        // The exception is recognised by its exact text: only this message means "no device", and
        // other runtime errors go on to the caller. Changing the wording on one side alone would
        // break the match.
        if(std::string(e.what()) != NO_CONFIG_ERROR)
        {
            throw e;
        }
        LOG_INFO("Found Board %s but does not have valid config", name.c_str());
        return nullptr;
    }
}
}

DetectedControllers DetectMSIMotherboardControllers(hid_device_info* info, const std::string& /*name*/)
{
    if(!info || !info->path)
    {
        return {};
    }
    HidDevice dev = HidDevice::OpenPath(info->path);
    if(!dev)
    {
        return {};
    }

    std::vector<uint8_t> first(PROBE_BUFFER_SIZE, 0);
    first[0]   = STATE_REPORT_ID;
    int length = hid_get_feature_report(dev.Get(), first.data(), first.size());

    // The 761-byte board table is keyed by this same form, "MSI " plus the mainboard name, so a
    // change to the prefix would stop its rows from matching.
    std::string device_name = "MSI " + DMIInfo().GetMainboard();
    std::string path        = info->path;

    RGBController* adapter = nullptr;
    // Each branch moves dev away, so it must not be used after the switch.
    switch(GenerationForLength(length))
    {
    case Generation::Zone185:
        adapter = Detect185(std::move(dev), path, info->product_id, device_name);
        break;
    case Generation::Zone162:
        adapter = new RGBController_MSIMotherboard162(
            std::make_unique<MSIMotherboard162Controller>(std::move(dev), path, info->product_id, device_name));
        break;
    case Generation::Zone112:
        adapter = new RGBController_MSIMotherboard112(
            std::make_unique<MSIMotherboard112Controller>(std::move(dev), path, device_name));
        break;
    case Generation::PerLed761:
        adapter = Detect761(std::move(dev), path, device_name, length);
        break;
    }
    if(!adapter)
    {
        return {};
    }
    return {adapter};
}

namespace
{
std::vector<HIDDeviceDetectorRegistrar> RegisterAll()
{
    std::vector<HIDDeviceDetectorRegistrar> registrars;
    // Room for one registrar per listed product id plus the two common entries below.
    registrars.reserve(MSI_MYSTIC_LIGHT_PRODUCT_ID_COUNT + 2);
    for(std::size_t i = 0; i < MSI_MYSTIC_LIGHT_PRODUCT_ID_COUNT; i++)
    {
        uint16_t pid = MSI_MYSTIC_LIGHT_PRODUCT_IDS[i];
        char     label[32];
        // Product id 0x7B12 gives "MSI Mystic Light MS_7B12", 24 characters, which fits the
        // 32-byte buffer with its terminator.
        std::snprintf(label, sizeof(label), "MSI Mystic Light MS_%04X", pid);
        registrars.emplace_back(label, DetectMSIMotherboardControllers, MSI_VID, pid, -1, USAGE_PAGE_GENERIC, 0x00,
                                true, -1);
    }
    registrars.emplace_back("MSI Mystic Light Common", DetectMSIMotherboardControllers, MSI_COMMON_VID,
                            MSI_COMMON_PID, -1, USAGE_PAGE_GENERIC, 0x00, true, -1);
    // Same vendor and product id as the entry above; only usage page and usage tell the two apart.
    registrars.emplace_back("MSI Mystic Light X870", DetectMSIMotherboardControllers, MSI_COMMON_VID,
                            MSI_COMMON_PID, -1, USAGE_PAGE_VENDOR, 0x01, true, -1);
    return registrars;
}

// Defining this object runs RegisterAll() during static initialisation, without an explicit call.
const std::vector<HIDDeviceDetectorRegistrar> msi_motherboard_registrars = RegisterAll();
}
