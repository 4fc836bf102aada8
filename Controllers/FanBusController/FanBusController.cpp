#include "FanBusController.h"

#include "Controllers/Common/ColorBytes.h"

#include <mutex>

FanBusController::FanBusController(std::shared_ptr<FanBusInterface> bus_in, uint8_t address_in)
    : bus(std::move(bus_in)), address(address_in)
{
}

std::string FanBusController::GetLocation() const
{
    return "FanBus: " + bus->GetPortName() + ":" + std::to_string(address);
}

void FanBusController::SetLEDs(const std::vector<rgb_color>& colors)
{
    std::lock_guard<std::mutex> guard(bus->TransmitLock());
    for(uint32_t n = 0; n < LED_COUNT; n++)
    {
        const rgb_color color = n < colors.size() ? colors[n] : 0;
        const uint8_t   reg   = static_cast<uint8_t>(COLOR_REGISTER + 3 * n);
        bus->QueueWrite(address, reg, RedByte(color));
        bus->QueueWrite(address, reg + 1, GreenByte(color));
        bus->QueueWrite(address, reg + 2, BlueByte(color));
    }
    bus->QueueWrite(address, APPLY_REGISTER, 1);
    bus->Flush();
}
