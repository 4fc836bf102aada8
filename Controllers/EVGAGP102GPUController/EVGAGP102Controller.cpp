#include "EVGAGP102Controller.h"

#include "Controllers/Common/I2CHelpers.h"
#include "LogManager.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{
// Every line of these controllers carries this tag, not the card's name.
const char* const GP102_TAG = "EVGA GP102 Nvidia GPU";
}

const std::array<EVGAGP102ZoneInfo, 3> EVGAGP102ZoneTable = {{
    {"Nameplate", 0x4A, 0x09, 0x0A, 0x0B, 0x03, 0x00},
    {"Backplate", 0x2A, 0x30, 0x31, 0x32, 0xE9, 0xE0},
    {"Backplate", 0x4F, 0x30, 0x31, 0x32, 0x03, 0x00},
}};

EVGAGP102Controller::EVGAGP102Controller(i2c_smbus_interface* bus, const EVGAGP102ZoneInfo& zone,
                                         std::string device_name)
    : I2CCardChip(bus, static_cast<uint8_t>(zone.address), std::move(device_name)), zone(zone)
{
}

std::string EVGAGP102Controller::GetZoneName() const
{
    return zone.name;
}

bool EVGAGP102Controller::ProbeZone()
{
    for(int attempt = 1; attempt <= PROBE_ATTEMPTS; attempt++)
    {
        const uint8_t id = ReadRegisterByte(REG_ID);
        if(std::find(std::begin(ID_ANSWERS), std::end(ID_ANSWERS), id) != std::end(ID_ANSWERS))
        {
            LOG_TRACE("[%s] Zone discovery successful on address: 0x%02X.", GP102_TAG, address);
            return true;
        }
        LOG_DEBUG("[%s] Zone discovery failed on address: 0x%02X expected: 0x1F received: 0x%02X.", GP102_TAG,
                  address, id);
    }
    return false;
}

std::array<uint8_t, 3> EVGAGP102Controller::GetColor() const
{
    const rgb_color color = ReadColor(static_cast<uint8_t>(zone.red_reg), static_cast<uint8_t>(zone.green_reg),
                                      static_cast<uint8_t>(zone.blue_reg));
    return {RedByte(color), GreenByte(color), BlueByte(color)};
}

uint8_t EVGAGP102Controller::GetMode() const
{
    return ReadRegisterByte(REG_MODE);
}

void EVGAGP102Controller::SetMode(uint8_t mode)
{
    WriteRegister(REG_MODE, mode);
}

void EVGAGP102Controller::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    WriteRegister(REG_CONTROL, CONTROL_UNLOCK_FIRST);
    WriteRegister(REG_CONTROL, CONTROL_UNLOCK_SECOND);
    if(ReadRegister(REG_CONTROL) != zone.ready_answer)
    {
        return;
    }
    WriteRegister(static_cast<uint8_t>(zone.red_reg), red);
    WriteRegister(static_cast<uint8_t>(zone.green_reg), green);
    WriteRegister(static_cast<uint8_t>(zone.blue_reg), blue);
    WriteRegister(REG_CONTROL, CONTROL_LOCK);
    if(ReadRegister(REG_CONTROL) != zone.clear_answer)
    {
        LOG_WARNING("[%s] Non-clear status report from hardware.", GP102_TAG);
    }
}
