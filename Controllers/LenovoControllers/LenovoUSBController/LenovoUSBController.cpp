#include "LenovoUSBController.h"

#include "Controllers/Common/ColorBytes.h"
#include "LogManager.h"

#include <algorithm>

LenovoUSBController::LenovoUSBController(hid_device* handle, const char* path, uint16_t pid, std::string name)
    : name(std::move(name)), dev(handle, path ? path : "", "Lenovo Controller"), product_id(pid)
{
    // The laptop answers nothing; a failed send is only worth a debug line.
    dev.SetFailureLogger([](std::span<const uint8_t> data) {
        LOG_DEBUG("[Lenovo Controller] Failure to send report %02x", data.size() > 1 ? data[1] : 0);
    });
    SendCommand(COMMAND_OPEN);
}

std::string LenovoUSBController::GetName() const
{
    return name;
}

uint16_t LenovoUSBController::GetProductId() const
{
    return product_id;
}

const std::string& LenovoUSBController::GetLocation() const
{
    return dev.Path();
}

std::vector<uint8_t> LenovoUSBController::ReadInformation(uint8_t index)
{
    SendCommand(index);

    std::vector<uint8_t> reply(REPORT_SIZE, 0);
    reply[0]    = REPORT_ID;
    const int n = dev.GetFeature(reply.data(), reply.size());
    if(n <= 0)
    {
        return {};
    }
    reply.resize(std::min(static_cast<std::size_t>(n), REPORT_SIZE));
    return reply;
}

void LenovoUSBController::SendCloseCommand()
{
    SendCommand(COMMAND_CLOSE);
}

void LenovoUSBController::SetSingleLed(uint8_t group, uint8_t led_id, rgb_color color)
{
    SetGroupLeds(group, {LenovoLedColor{led_id, color}});
}

void LenovoUSBController::SetGroupLeds(uint8_t group, const std::vector<LenovoLedColor>& leds)
{
    for(std::size_t first = 0; first < leds.size(); first += MAX_LEDS_PER_REPORT)
    {
        const std::size_t    count = std::min(MAX_LEDS_PER_REPORT, leds.size() - first);
        std::vector<uint8_t> report(REPORT_SIZE, 0);
        report[0] = REPORT_ID;
        report[1] = static_cast<uint8_t>(COMMAND_LED_COLORS + group);
        report[2] = static_cast<uint8_t>(count);
        for(std::size_t k = 0; k < count; k++)
        {
            uint8_t* entry = &report[4 + 4 * k];
            entry[0]       = leds[first + k].led_id;
            PutRGB(entry + 1, leds[first + k].color);
        }
        SendReport(report);
    }
}

void LenovoUSBController::SendCommand(uint8_t command)
{
    std::vector<uint8_t> report(REPORT_SIZE, 0);
    report[0] = REPORT_ID;
    report[1] = command;
    SendReport(report);
}

void LenovoUSBController::SendReport(const std::vector<uint8_t>& report)
{
    dev.Send(HidReportKind::Feature, report, REPORT_SIZE);
}
