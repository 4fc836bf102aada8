#include "AsusAuraMonitorController.h"

#include <array>

namespace
{
constexpr std::size_t REPORT_SIZE = 8;
constexpr uint8_t     REPORT_ID   = 0x03;
// Bytes 1-3 of every register write; their meaning is unknown.
constexpr uint8_t     WRITE_HEAD[] = {0x02, 0xA1, 0x80};

constexpr uint8_t     APPLY_REGISTER = 0xA0;
constexpr uint8_t     APPLY_VALUE    = 0x01;
constexpr uint8_t     CLEAR_REGISTERS[] = {0x20, 0x30};

// Where LED 0's red register sits; each LED takes red, blue, green in turn.
struct MonitorModel
{
    uint16_t pid;
    uint8_t  color_base;
    bool     clears_before_update;
};

constexpr uint8_t      DEFAULT_COLOR_BASE = 0x10;
constexpr MonitorModel MODELS[]           = {
    {0x1919, 0x00, false},    // ROG Strix XG279Q
    {0x19B9, 0x10, true},     // ROG PG32UQ
    {0x1968, 0x10, true},     // ROG Strix XG32VC
};

const MonitorModel* FindModel(uint16_t pid)
{
    for(const MonitorModel& m : MODELS)
    {
        if(m.pid == pid)
        {
            return &m;
        }
    }
    return nullptr;
}
}

AuraMonitorController::AuraMonitorController(hid_device* handle, const char* path, uint16_t product_id, std::string name)
    : HidFamilyController(handle, path, std::move(name), "AuraMonitor"), product_id(product_id)
{
}

void AuraMonitorController::WriteRegister(uint8_t reg, uint8_t value)
{
    const std::array<uint8_t, REPORT_SIZE> report = {REPORT_ID, WRITE_HEAD[0], WRITE_HEAD[1], WRITE_HEAD[2], reg, value};
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}

void AuraMonitorController::SendLEDColor(uint8_t led, uint8_t red, uint8_t green, uint8_t blue)
{
    if(led >= LED_COUNT)
    {
        return;
    }
    const MonitorModel* model = FindModel(product_id);
    const uint8_t       reg   = static_cast<uint8_t>((model ? model->color_base : DEFAULT_COLOR_BASE) + 3 * led);
    WriteRegister(reg, red);
    WriteRegister(static_cast<uint8_t>(reg + 1), blue);
    WriteRegister(static_cast<uint8_t>(reg + 2), green);
}

void AuraMonitorController::ClearModelRegisters()
{
    const MonitorModel* model = FindModel(product_id);
    if(!model || !model->clears_before_update)
    {
        return;
    }
    for(uint8_t reg : CLEAR_REGISTERS)
    {
        WriteRegister(reg, 0x00);
    }
}

void AuraMonitorController::ApplyChanges()
{
    WriteRegister(APPLY_REGISTER, APPLY_VALUE);
}
