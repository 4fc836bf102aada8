#include "MSIMotherboardZoneRecordController.h"

#include "LogManager.h"

#include <utility>

using namespace MSIZoneRecord;

namespace
{
constexpr uint8_t DEFAULT_MODE        = 0x01;
// Own colours shown, "effect mode" flag set: what the board expects in the
// onboard record after start-up.
constexpr uint8_t ONBOARD_START_FLAGS = 0x81;
constexpr uint8_t MODE_SIMPLE_MAX     = 4;    // modes up to this code apply to single onboard LEDs
}

MSIMotherboardZoneRecordController::MSIMotherboardZoneRecordController(HidDevice dev, std::string path,
                                                                       std::string name,
                                                                       const MSIZoneRecordLayout& layout,
                                                                       const char* component)
    : layout(layout), link(std::move(dev), component), device_name(std::move(name)), device_path(std::move(path))
{
    state    = DefaultReport();
    versions = ReadFirmwareVersions(link);

    std::optional<std::vector<uint8_t>> board = ParseStateReply(link.GetFeature(STATE_REPORT_ID, layout.report_size),
                                                                layout.report_size);
    if(board)
    {
        state = std::move(*board);
    }
    else
    {
        LOG_WARNING("%s %s: no full %zu-byte state report, starting from defaults", component, device_name.c_str(),
                    layout.report_size);
    }
    state[0]                = STATE_REPORT_ID;
    state[SaveFlagOffset()] = 0;
    if(uint8_t* onboard = Record(state, ZONE_ONBOARD))
    {
        onboard[BYTE_FLAGS] = ONBOARD_START_FLAGS;
    }
}

std::string MSIMotherboardZoneRecordController::GetFirmwareVersion() const
{
    return "APROM: " + versions.aprom + ", LDROM: " + versions.ldrom;
}

uint8_t MSIMotherboardZoneRecordController::GetOnboardModeCode() const
{
    std::optional<ZoneState> onboard = GetZoneState(ZONE_ONBOARD);
    return onboard ? onboard->mode : 0;
}

std::vector<uint8_t> MSIMotherboardZoneRecordController::DefaultReport() const
{
    std::vector<uint8_t> report(layout.report_size, 0);
    report[0] = STATE_REPORT_ID;
    for(const RecordOffset& r : layout.records)
    {
        if(r.offset + RECORD_SIZE <= report.size())
        {
            report[r.offset + BYTE_MODE] = DEFAULT_MODE;
        }
    }
    return report;
}

uint8_t* MSIMotherboardZoneRecordController::Record(std::vector<uint8_t>& report, int code)
{
    std::optional<std::size_t> offset = FindRecord(layout.records, code, report.size());
    return offset ? &report[*offset] : nullptr;
}

std::optional<MSIZoneRecord::ZoneState> MSIMotherboardZoneRecordController::GetZoneState(int code) const
{
    std::optional<std::size_t> offset = FindRecord(layout.records, code, state.size());
    if(!offset)
    {
        return std::nullopt;
    }
    return ReadState(&state[*offset]);
}

void MSIMotherboardZoneRecordController::SetZoneMode(int code, uint8_t mode, uint8_t speed, uint8_t brightness,
                                                     bool random)
{
    uint8_t* record = Record(state, code);
    if(!record)
    {
        return;
    }
    uint8_t sb = SpeedBrightness(speed, brightness);
    if(code <= ZONE_ONBOARD)
    {
        bool effect = mode > MODE_SIMPLE_MAX;
        WriteMode(record, mode, effect ? static_cast<uint8_t>(sb | EFFECT_BIT) : sb, random);
        if(effect)
        {
            record[BYTE_FLAGS] |= EFFECT_FLAG_BIT;
        }
        else
        {
            record[BYTE_FLAGS] &= static_cast<uint8_t>(~EFFECT_FLAG_BIT);
        }
        if(code < ZONE_ONBOARD)
        {
            return;
        }
    }
    // An onboard code also drives the record of the next code, for simple modes only.
    uint8_t* next = Record(state, code + 1);
    if(mode <= MODE_SIMPLE_MAX && next)
    {
        WriteMode(next, mode, sb, random);
    }
}

void MSIMotherboardZoneRecordController::SetZoneColors(int code, Color color1, Color color2)
{
    uint8_t* record = Record(state, code);
    if(!record)
    {
        return;
    }
    if(code <= ZONE_ONBOARD)
    {
        WriteColors(record, color1, color2);
        if(code < ZONE_ONBOARD)
        {
            return;
        }
    }
    if(uint8_t* next = Record(state, code + 1))
    {
        WriteColors(next, color1, color2);
    }
}

bool MSIMotherboardZoneRecordController::SendUpdate(bool save)
{
    state[SaveFlagOffset()] = save ? 1 : 0;
    return link.SendFeature(state);
}
