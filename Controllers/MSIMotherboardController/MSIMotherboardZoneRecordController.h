#pragma once

#include "MSIHidLink.h"
#include "MSIZoneRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Where the zone records of one report generation lie.
struct MSIZoneRecordLayout
{
    std::size_t                               report_size;
    std::vector<MSIZoneRecord::RecordOffset> records;
};

// The older boards that keep their whole lighting state in one 0x52 feature
// report of zone records followed by a save flag: read once, changed in the
// copy, written back whole. The 112- and 162-byte generations derive from it.
class MSIMotherboardZoneRecordController
{
public:
    using Color     = MSIZoneRecord::Color;
    using ZoneState = MSIZoneRecord::ZoneState;

    virtual ~MSIMotherboardZoneRecordController() = default;

    MSIMotherboardZoneRecordController(const MSIMotherboardZoneRecordController&)            = delete;
    MSIMotherboardZoneRecordController& operator=(const MSIMotherboardZoneRecordController&) = delete;

    std::string             GetDeviceName() const { return device_name; }
    std::string             GetLocation() const { return "HID: " + device_path; }
    std::string             GetSerial() { return link.SerialString(); }
    std::string             GetFirmwareVersion() const;
    const std::vector<int>& GetZoneList() const { return zone_list; }
    unsigned                GetOnboardLedCount() const { return onboard_leds; }
    uint8_t                 GetOnboardModeCode() const;

    // Nothing for a code without a record.
    std::optional<ZoneState> GetZoneState(int code) const;
    void                     SetZoneMode(int code, uint8_t mode, uint8_t speed, uint8_t brightness, bool random);
    void                     SetZoneColors(int code, Color color1, Color color2);

    // Direct reports exist on the 112-byte generation only.
    virtual void             SetDirectMode(bool /*on*/) {}
    virtual bool             IsDirectMode() const { return false; }
    virtual void             SetDirectColor(int /*code*/, Color /*color*/) {}

    // True when the whole report was accepted.
    virtual bool             SendUpdate(bool save);

    const std::vector<uint8_t>& StateReport() const { return state; }

protected:
    MSIMotherboardZoneRecordController(HidDevice dev, std::string path, std::string name,
                                       const MSIZoneRecordLayout& layout, const char* component);

    // Byte 0 = report id, byte 0 of every record = 0x01, the rest 0.
    std::vector<uint8_t>       DefaultReport() const;
    uint8_t*                   Record(std::vector<uint8_t>& report, int code);
    std::size_t                SaveFlagOffset() const { return layout.report_size - 1; }

    const MSIZoneRecordLayout& layout;
    MSIHidLink                 link;
    std::string                device_name;
    std::string                device_path;
    MSIZoneRecord::FirmwareVersions versions;
    std::vector<uint8_t>       state;
    std::vector<int>           zone_list;
    unsigned                   onboard_leds = 0;
};
