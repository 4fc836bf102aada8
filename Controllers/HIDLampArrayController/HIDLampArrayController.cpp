#include "HIDLampArrayController.h"

#include "LittleEndian.h"
#include "LogManager.h"
#include "hid/hidapi_hotplug.h"

#include <algorithm>
#include <map>

namespace
{
constexpr uint16_t    LAMPARRAY_USAGE_PAGE     = 0x59;

enum LampArrayUsage : uint16_t
{
    USAGE_ATTRIBUTES_REPORT          = 0x02,
    USAGE_ATTRIBUTES_REQUEST_REPORT  = 0x20,
    USAGE_ATTRIBUTES_RESPONSE_REPORT = 0x22,
    USAGE_MULTI_UPDATE_REPORT        = 0x50,
    USAGE_RANGE_UPDATE_REPORT        = 0x60,
    USAGE_CONTROL_REPORT             = 0x70,
};

// Short item prefixes (tag and type, with the size bits where they are fixed).
constexpr uint8_t     ITEM_COLLECTION          = 0xA1;    // one data byte
constexpr uint8_t     ITEM_END_COLLECTION      = 0xC0;
constexpr uint8_t     ITEM_USAGE_PAGE          = 0x04;
constexpr uint8_t     ITEM_USAGE               = 0x08;
constexpr uint8_t     ITEM_REPORT_ID           = 0x84;
constexpr uint8_t     ITEM_TAG_MASK            = 0xFC;
constexpr uint8_t     LONG_ITEM_MASK           = 0xF0;
constexpr std::size_t LONG_ITEM_HEADER         = 3;

// Total report sizes, report id included.
constexpr std::size_t ATTRIBUTES_REPORT_SIZE   = 23;
constexpr std::size_t ATTRIBUTES_SIZE          = 22;
constexpr std::size_t REQUEST_REPORT_SIZE      = 3;
constexpr std::size_t RESPONSE_REPORT_SIZE     = 29;
constexpr std::size_t LAMP_ATTRIBUTES_SIZE     = 28;
constexpr std::size_t MULTI_UPDATE_REPORT_SIZE = 51;
constexpr std::size_t CONTROL_REPORT_SIZE      = 2;
constexpr std::size_t MULTI_UPDATE_IDS_OFFSET  = 3;
constexpr std::size_t MULTI_UPDATE_COLORS      = 19;

constexpr std::size_t STRING_MAX_CHARS         = 128;

// A feature report read into a buffer holding its id and zeros; a failed
// read leaves only zeros behind the id.
void GetFeature(hid_device* dev, uint8_t* report, std::size_t size)
{
    if(hid_get_feature_report(dev, report, size) < 0)
    {
        std::fill(report + 1, report + size, 0);
    }
}
}

bool HIDLampArrayReportIds::AllFound() const
{
    return attributes && attributes_request && attributes_response && multi_update && range_update && control;
}

HIDLampArrayReportIds FindLampArrayReportIds(const uint8_t* descriptor, std::size_t length)
{
    uint16_t                    usage_page       = 0;
    uint8_t                     report_id        = 0;
    uint16_t                    last_usage       = 0;
    uint16_t                    collection_usage = 0;
    std::map<uint16_t, uint8_t> report_of_usage;    // a later entry replaces an earlier one

    std::size_t offset = 0;
    while(descriptor && offset < length)
    {
        uint8_t     prefix = descriptor[offset];
        bool        is_long = (prefix & LONG_ITEM_MASK) == LONG_ITEM_MASK && offset + 1 < length;
        std::size_t size    = is_long ? descriptor[offset + 1] : ((prefix & 3) == 3 ? 4 : (prefix & 3));
        std::size_t header  = is_long ? LONG_ITEM_HEADER : 1;

        std::size_t next    = offset + header + size;
        if(is_long)
        {
            offset = next;    // carries nothing the walk uses
            continue;
        }

        // An item cut off by the end of the descriptor reads as 0.
        uint32_t data = 0;
        if(offset + size < length)
        {
            for(std::size_t i = 0; i < size; i++)
            {
                data |= uint32_t(descriptor[offset + 1 + i]) << (8 * i);
            }
        }

        if(prefix == ITEM_COLLECTION)
        {
            collection_usage = last_usage;
            if(usage_page == LAMPARRAY_USAGE_PAGE && report_id != 0)
            {
                report_of_usage[collection_usage] = report_id;
            }
        }
        else if(prefix == ITEM_END_COLLECTION)
        {
            collection_usage = 0;
            report_id        = 0;
        }
        else if((prefix & ITEM_TAG_MASK) == ITEM_USAGE_PAGE)
        {
            usage_page = static_cast<uint16_t>(data & 0xFFFF);
        }
        else if((prefix & ITEM_TAG_MASK) == ITEM_USAGE)
        {
            last_usage = static_cast<uint16_t>(data & 0xFFFF);
            // An extended usage names its page in the high half.
            if(size == 4 && (data >> 16) == LAMPARRAY_USAGE_PAGE && report_id != 0)
            {
                report_of_usage[last_usage] = report_id;
            }
        }
        else if((prefix & ITEM_TAG_MASK) == ITEM_REPORT_ID)
        {
            report_id = static_cast<uint8_t>(data & 0xFF);
            if(usage_page == LAMPARRAY_USAGE_PAGE && collection_usage != 0)
            {
                report_of_usage[collection_usage] = report_id;
            }
        }
        offset = next;
    }

    auto id = [&](uint16_t usage) {
        auto it = report_of_usage.find(usage);
        return it == report_of_usage.end() ? uint8_t(0) : it->second;
    };
    HIDLampArrayReportIds ids;
    ids.attributes          = id(USAGE_ATTRIBUTES_REPORT);
    ids.attributes_request  = id(USAGE_ATTRIBUTES_REQUEST_REPORT);
    ids.attributes_response = id(USAGE_ATTRIBUTES_RESPONSE_REPORT);
    ids.multi_update        = id(USAGE_MULTI_UPDATE_REPORT);
    ids.range_update        = id(USAGE_RANGE_UPDATE_REPORT);
    ids.control             = id(USAGE_CONTROL_REPORT);
    return ids;
}

std::optional<LampArrayAttributes> ParseLampArrayAttributes(const uint8_t* data, std::size_t size)
{
    if(!data || size < ATTRIBUTES_SIZE)
    {
        return std::nullopt;
    }
    LampArrayAttributes a;
    a.LampCount                       = ReadLE16(data);
    a.BoundingBoxWidthInMicrometers   = ReadLE32(data + 2);
    a.BoundingBoxHeightInMicrometers  = ReadLE32(data + 6);
    a.BoundingBoxDepthInMicrometers   = ReadLE32(data + 10);
    a.LampArrayKind                   = ReadLE32(data + 14);
    a.MinUpdateIntervalInMicroseconds = ReadLE32(data + 18);
    return a;
}

std::optional<LampAttributes> ParseLampAttributes(const uint8_t* data, std::size_t size)
{
    if(!data || size < LAMP_ATTRIBUTES_SIZE)
    {
        return std::nullopt;
    }
    LampAttributes l;
    l.LampId                      = ReadLE16(data);
    l.PositionXInMicrometers      = ReadLE32(data + 2);
    l.PositionYInMicrometers      = ReadLE32(data + 6);
    l.PositionZInMicrometers      = ReadLE32(data + 10);
    l.UpdateLatencyInMicroseconds = ReadLE32(data + 14);
    l.LampPurposes                = ReadLE32(data + 18);
    l.RedLevelCount               = data[22];
    l.GreenLevelCount             = data[23];
    l.BlueLevelCount              = data[24];
    l.IntensityLevelCount         = data[25];
    l.IsProgrammable              = data[26];
    l.InputBinding                = data[27];
    return l;
}

HIDLampArrayController::HIDLampArrayController(hid_device* dev_handle, const char* path)
    : dev(dev_handle, path ? path : "", "HIDLampArrayController")
{
    dev.SetFailureLogger([this](std::span<const uint8_t> report) {
        LOG_ERROR("[HIDLampArrayController] Feature report %u to %s failed", report.empty() ? 0u : report[0],
                  dev.Path().c_str());
    });
    std::vector<uint8_t> descriptor(DESCRIPTOR_SIZE, 0);
    int                  length = hid_get_report_descriptor(dev.Handle(), descriptor.data(), descriptor.size());
    if(length < 0)
    {
        return;
    }
    ids = FindLampArrayReportIds(descriptor.data(), std::min<std::size_t>(length, descriptor.size()));
    if(ids.AllFound())
    {
        ReadAttributes();
    }
}

HIDLampArrayController::~HIDLampArrayController() = default;

void HIDLampArrayController::ReadAttributes()
{
    uint8_t report[ATTRIBUTES_REPORT_SIZE] = {ids.attributes};
    GetFeature(dev.Handle(), report, sizeof(report));
    attributes = ParseLampArrayAttributes(report + 1, sizeof(report) - 1).value_or(LampArrayAttributes{});

    // Asks for LampId 0; the device moves on by one after each response, so
    // the responses' own LampId is not compared.
    uint8_t request[REQUEST_REPORT_SIZE] = {ids.attributes_request, 0x00, 0x00};
    SendFeature(request);

    // LampCount is a u16, so at most 65535 reads.
    lamps.reserve(attributes.LampCount);
    for(uint32_t i = 0; i < attributes.LampCount; i++)
    {
        uint8_t response[RESPONSE_REPORT_SIZE] = {ids.attributes_response};
        GetFeature(dev.Handle(), response, sizeof(response));
        lamps.push_back(ParseLampAttributes(response + 1, sizeof(response) - 1).value_or(LampAttributes{}));
    }
}

bool HIDLampArrayController::SendFeature(std::span<const uint8_t> report)
{
    return dev.Send(HidReportKind::Feature, report, report.size());
}

std::string HIDLampArrayController::GetDeviceName()
{
    return dev.ReadString(hid_get_product_string, STRING_MAX_CHARS);
}

std::string HIDLampArrayController::GetManufacturerString()
{
    return dev.ReadString(hid_get_manufacturer_string, STRING_MAX_CHARS);
}

std::string HIDLampArrayController::GetSerialString()
{
    return dev.SerialString();
}

std::string HIDLampArrayController::GetDeviceLocation() const
{
    return dev.Location();
}

uint16_t HIDLampArrayController::GetLampCount()
{
    return attributes.LampCount;
}

uint32_t HIDLampArrayController::GetLampArrayKind()
{
    return attributes.LampArrayKind;
}

const std::vector<LampAttributes>& HIDLampArrayController::GetLamps() const
{
    return lamps;
}

void HIDLampArrayController::SetAutonomousMode(uint8_t mode)
{
    uint8_t report[CONTROL_REPORT_SIZE] = {ids.control, mode};
    SendFeature(report);
}

void HIDLampArrayController::UpdateMultipleLamps(uint8_t count, uint8_t flags, const uint16_t* lamp_ids,
                                                 const LampColor* colors)
{
    count = static_cast<uint8_t>(std::min<std::size_t>(count, MAX_LAMPS_PER_UPDATE));
    if(count == 0 || !lamp_ids || !colors)
    {
        return;
    }
    uint8_t report[MULTI_UPDATE_REPORT_SIZE] = {ids.multi_update, count, flags};
    for(std::size_t i = 0; i < count; i++)
    {
        report[MULTI_UPDATE_IDS_OFFSET + 2 * i]     = static_cast<uint8_t>(lamp_ids[i] & 0xFF);
        report[MULTI_UPDATE_IDS_OFFSET + 2 * i + 1] = static_cast<uint8_t>(lamp_ids[i] >> 8);
        uint8_t* c                                  = report + MULTI_UPDATE_COLORS + 4 * i;
        c[0]                                        = colors[i].red;
        c[1]                                        = colors[i].green;
        c[2]                                        = colors[i].blue;
        c[3]                                        = colors[i].intensity;
    }
    SendFeature(report);
}
