#pragma once

#include "Controllers/MSIMotherboardController/MSIHidLink.h"
#include "Controllers/MSIMotherboardController/MSIZoneRecord.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// How a 185-byte board takes colours set by the program.
enum MSIPerLedKind : uint8_t
{
    MSI_PER_LED_NONE        = 0,
    MSI_PER_LED_REPORTS     = 1,    // 725-byte per-LED reports
    MSI_PER_LED_ZONE_REPORT = 2,    // a second 185-byte report, one colour per zone
};

// One row of the 185-byte board table.
struct MSI185Board
{
    std::vector<uint16_t> board_ids;
    uint8_t               onboard_leds;    // c1
    uint8_t               pipe1_leds;      // c2
    uint8_t               pipe2_leds;      // c3
    uint8_t               jrgb_slots;      // c4: slots from JRGB to JRAINBOW1 in the main per-LED report
    std::vector<int>      zones;
    MSIPerLedKind         per_led_kind;
    uint8_t               min_aprom;
};

// The first row naming the board id, or nothing.
const MSI185Board* FindMSI185Board(uint16_t board_id);
// Used for board ids without a row.
const MSI185Board& DefaultMSI185Board();

class MSIMotherboard185Controller
{
public:
    using Color     = MSIZoneRecord::Color;
    using ZoneState = MSIZoneRecord::ZoneState;

    static constexpr std::size_t REPORT_SIZE         = 185;
    static constexpr std::size_t PER_LED_REPORT_SIZE = 725;
    static constexpr std::size_t PER_LED_SLOTS       = 240;
    static constexpr uint16_t    COMMON_PRODUCT_ID   = 0x0076;
    // Boards from this id on use the new record layout.
    static constexpr uint16_t    NEW_LAYOUT_BOARD_ID = 0x7D03;

    MSIMotherboard185Controller(HidDevice dev, std::string path, uint16_t product_id, std::string name);

    MSIMotherboard185Controller(const MSIMotherboard185Controller&)            = delete;
    MSIMotherboard185Controller& operator=(const MSIMotherboard185Controller&) = delete;

    bool                    IsFirmwareTooOld() const { return firmware_too_old; }
    std::string             GetDeviceName() const { return device_name; }
    std::string             GetLocation() const { return "HID: " + device_path; }
    std::string             GetSerial() { return link.SerialString(); }
    std::string             GetFirmwareVersion() const;
    const std::vector<int>& GetZoneList() const { return zone_list; }
    MSIPerLedKind           GetPerLedKind() const { return per_led_kind; }
    uint16_t                GetBoardId() const { return board_id; }
    unsigned                GetZoneLedCount(int code) const;
    int                     GetActiveModeCode();
    bool                    IsDirectMode() const { return direct; }

    std::optional<ZoneState> GetZoneState(int code) const;
    void                     SetZoneMode(int code, uint8_t mode, uint8_t speed, uint8_t brightness, bool random);
    void                     SetZoneColors(int code, Color color1, Color color2);
    void                     SetLedColor(int code, unsigned index, Color color);
    void                     SetZoneLedCount(int code, unsigned count);
    void                     SetDirectMode(bool on);
    bool                     SendPerLedEnable();
    bool                     SendUpdate(bool save);

    const std::vector<uint8_t>& StateReport() const { return state; }
    const std::vector<uint8_t>& DirectZoneReport() const { return direct_zone_report; }
    const std::vector<uint8_t>& EnableReport() const { return enable_report; }
    const std::vector<uint8_t>& MainPerLedReport() const { return per_led[PER_LED_MAIN]; }
    bool                        IsSingleReportLayout() const { return single_report; }

private:
    enum PerLedReport : std::size_t
    {
        PER_LED_MAIN      = 0,
        PER_LED_JRAINBOW1 = 1,
        PER_LED_JRAINBOW2 = 2,
        PER_LED_JRAINBOW3 = 3,
        PER_LED_COUNT     = 4,
    };

    // A run of slots in one per-LED report.
    struct SlotArea
    {
        PerLedReport report;
        unsigned     first;
        unsigned     limit;
    };

    std::vector<uint8_t>    DefaultReport() const;
    uint8_t*                Record(std::vector<uint8_t>& report, int code);
    std::optional<SlotArea> AreaOf(int code) const;
    void                    WriteSlot(PerLedReport report, unsigned slot, Color color);
    void                    TakeBoardRow(const MSI185Board& row);
    void                    FillEnableReport();
    void                    FillDirectZoneReport();
    bool                    SendPerLedUpdate();
    bool                    SendStateUpdate(bool save);

    MSIHidLink                         link;
    std::string                        device_name;
    std::string                        device_path;
    MSIZoneRecord::FirmwareVersions    versions;
    bool                               firmware_too_old = false;
    uint16_t                           board_id         = 0;
    bool                               new_layout       = false;
    std::vector<MSIZoneRecord::RecordOffset> layout;
    unsigned                           c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    std::vector<int>                   zone_list;
    MSIPerLedKind                      per_led_kind = MSI_PER_LED_NONE;
    std::vector<uint8_t>               state;
    std::vector<uint8_t>               per_led[PER_LED_COUNT];
    std::vector<uint8_t>               direct_zone_report;
    std::vector<uint8_t>               enable_report;
    unsigned                           slot_pipe1 = 0, slot_pipe2 = 0, slot_jrgb = 0, slot_jrainbow = 0;
    bool                               direct        = false;
    bool                               enable_sent   = false;
    bool                               single_report = true;
    bool                               onboard_absent   = true;
    bool                               jrainbow1_absent = true;
    bool                               jrainbow2_absent = true;
    bool                               jrainbow3_absent = true;
};
