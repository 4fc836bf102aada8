#include "GigabyteSuperIORGBController.h"

#include "Controllers/Common/SuperIoChip.h"
#include "super_io.h"

#include <vector>

namespace
{
// Read after superio_enter's 0x87 0x87: the register numbers complete the key.
constexpr int ENTRY_KEY_TAIL[] = {0x87, 0x01, 0x55, 0x55};

constexpr int LOGICAL_DEVICE_LIGHTING = 0x00;

// Written after every colour and mode write; its exact meaning is not known.
constexpr int REG_COMMIT   = 0x02;
constexpr int COMMIT_VALUE = 0x01;

// Red, green, blue of each channel.
constexpr int COLOR_REGISTERS[] = {0xB3, 0xC3};

struct RegisterWrite
{
    uint8_t reg;
    uint8_t value;
};

// The register sets of modes 0 to 3, in the order they are written; what
// each mode byte means is not known beyond the effect it gives.
const std::vector<RegisterWrite> MODE_WRITES[GigabyteSuperIORGBController::MODE_COUNT] = {
    {{0xB0, 0x0F}, {0xB1, 0x00}, {0xB2, 0x20}, {0xC0, 0x0F}, {0xC1, 0x00}, {0xC2, 0x10}},
    {{0xB0, 0x00}, {0xB1, 0x00}, {0xB2, 0xA0}, {0xB0, 0x7F}, {0xC0, 0x00}, {0xC1, 0x00}, {0xC2, 0x90}, {0xC0, 0x7F}},
    {{0xB0, 0x8F}, {0xB1, 0x00}, {0xB2, 0x20}, {0xC0, 0x8F}, {0xC1, 0x00}, {0xC2, 0x10}},
    {{0xB0, 0x0F}, {0xB1, 0x08}, {0xB2, 0x20}, {0xC0, 0x0F}, {0xC1, 0x08}, {0xC2, 0x10}},
};
}

GigabyteSuperIORGBController::GigabyteSuperIORGBController(int port, std::string name)
    : port(port), name(std::move(name))
{
}

std::string GigabyteSuperIORGBController::GetDeviceName() const
{
    return name;
}

std::string GigabyteSuperIORGBController::GetDeviceLocation() const
{
    return SuperIoLocation(port);
}

void GigabyteSuperIORGBController::Enter(int port)
{
    superio_enter(port);
    for(int reg : ENTRY_KEY_TAIL)
    {
        superio_inb(port, reg);
    }
}

void GigabyteSuperIORGBController::Unlock()
{
    Enter(port);
    superio_outb(port, SUPERIO_REG_LOGICAL_DEVICE, LOGICAL_DEVICE_LIGHTING);
}

void GigabyteSuperIORGBController::Commit()
{
    superio_outb(port, REG_COMMIT, COMMIT_VALUE);
}

void GigabyteSuperIORGBController::SetColor(uint8_t red, uint8_t green, uint8_t blue)
{
    Unlock();
    for(int first : COLOR_REGISTERS)
    {
        superio_outb(port, first, red);
        superio_outb(port, first + 1, green);
        superio_outb(port, first + 2, blue);
    }
    Commit();
}

void GigabyteSuperIORGBController::SetMode(uint32_t mode)
{
    if(mode >= MODE_COUNT)
    {
        return;
    }
    Unlock();
    for(const RegisterWrite& w : MODE_WRITES[mode])
    {
        superio_outb(port, w.reg, w.value);
    }
    Commit();
}
