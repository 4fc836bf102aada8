#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The standard LampArray interface: HID usage page 0x59 (Lighting and
// Illumination), top-level usage 0x01. Every report is a feature report whose
// id the device's report descriptor gives.

// Ids of the six LampArray reports; 0 where the descriptor declares none.
struct HIDLampArrayReportIds
{
    uint8_t attributes          = 0;    // LampArrayAttributesReport, usage 0x02
    uint8_t attributes_request  = 0;    // LampAttributesRequestReport, 0x20
    uint8_t attributes_response = 0;    // LampAttributesResponseReport, 0x22
    uint8_t multi_update        = 0;    // LampMultiUpdateReport, 0x50
    uint8_t range_update        = 0;    // LampRangeUpdateReport, 0x60 (never sent)
    uint8_t control             = 0;    // LampArrayControlReport, 0x70

    bool AllFound() const;
};

// Walks `length` bytes of a report descriptor, which may hold every top-level
// collection of the node; only items under usage page 0x59 count.
HIDLampArrayReportIds FindLampArrayReportIds(const uint8_t* descriptor, std::size_t length);

// The 22 bytes after the report id of the LampArrayAttributesReport.
struct LampArrayAttributes
{
    uint16_t LampCount                       = 0;
    uint32_t BoundingBoxWidthInMicrometers   = 0;
    uint32_t BoundingBoxHeightInMicrometers  = 0;
    uint32_t BoundingBoxDepthInMicrometers   = 0;
    uint32_t LampArrayKind                   = 0;
    uint32_t MinUpdateIntervalInMicroseconds = 0;
};

// The 28 bytes after the report id of the LampAttributesResponseReport.
struct LampAttributes
{
    uint16_t LampId                      = 0;
    uint32_t PositionXInMicrometers      = 0;
    uint32_t PositionYInMicrometers      = 0;
    uint32_t PositionZInMicrometers      = 0;
    uint32_t UpdateLatencyInMicroseconds = 0;
    uint32_t LampPurposes                = 0;
    uint8_t  RedLevelCount               = 0;
    uint8_t  GreenLevelCount             = 0;
    uint8_t  BlueLevelCount              = 0;
    uint8_t  IntensityLevelCount         = 0;
    uint8_t  IsProgrammable              = 0;
    uint8_t  InputBinding                = 0;    // keyboard usage (page 0x07) of the key it lights; 0 = none
};

// Little-endian, packed; nullopt when fewer bytes than the record are given.
std::optional<LampArrayAttributes> ParseLampArrayAttributes(const uint8_t* data, std::size_t size);
std::optional<LampAttributes>      ParseLampAttributes(const uint8_t* data, std::size_t size);

// One lamp's colour in a LampMultiUpdateReport.
struct LampColor
{
    uint8_t red       = 0;
    uint8_t green     = 0;
    uint8_t blue      = 0;
    uint8_t intensity = 0;
};

// Any device with the LampArray interface. All discovery happens in the
// constructor: report ids from the descriptor, then the array's and every
// lamp's attributes. No lock of its own: only its adapter uses it, under the
// device mutex.
class HIDLampArrayController
{
public:
    static constexpr std::size_t MAX_LAMPS_PER_UPDATE = 8;
    // hidraw hands out at most this much of a report descriptor.
    static constexpr std::size_t DESCRIPTOR_SIZE      = 4096;

    HIDLampArrayController(hid_device* dev_handle, const char* path);
    ~HIDLampArrayController();

    HIDLampArrayController(const HIDLampArrayController&)            = delete;
    HIDLampArrayController& operator=(const HIDLampArrayController&) = delete;

    std::string GetDeviceName();
    std::string GetManufacturerString();
    std::string GetSerialString();
    std::string GetDeviceLocation() const;

    uint16_t                    GetLampCount();
    uint32_t                    GetLampArrayKind();
    const std::vector<LampAttributes>& GetLamps() const;
    const HIDLampArrayReportIds& GetReportIds() const { return ids; }

    // 0 hands the lamps to the host, 1 lets the device run its own lighting.
    void SetAutonomousMode(uint8_t mode);
    // One LampMultiUpdateReport of `count` (1 to 8) lamps; flags bit 0 is
    // LampUpdateComplete.
    void UpdateMultipleLamps(uint8_t count, uint8_t flags, const uint16_t* lamp_ids, const LampColor* colors);

private:
    void ReadAttributes();
    bool SendFeature(std::span<const uint8_t> report);

    HidReportDevice             dev;
    HIDLampArrayReportIds       ids;
    LampArrayAttributes         attributes;
    std::vector<LampAttributes> lamps;
};
