#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One entry of the system device class the ATK firmware device belongs to.
struct AtkSystemDevice
{
    std::string enumerator;     // e.g. "ACPI"
    std::string instance_id;    // e.g. "ACPI\PNP0C14\ATK", as the system spells it
};

// The ASUS ATK ACPI firmware: a device file that takes one method call per
// control request (a "DEVS" or "DSTS" block) and answers with reply bytes.
// The calls go through Current(), so tests can put a recording double in
// place of the firmware. The Linux back end has none of it: every call
// reports "not available".
class AtkAcpi
{
public:
    // Control code of a method call: device type 0x22, function 0x903,
    // buffered, any access.
    static constexpr uint32_t CONTROL_CODE = 0x0022240C;

    virtual ~AtkAcpi() = default;

    // The present devices of the system device class, in system order; none
    // when the list cannot be had.
    virtual std::optional<std::vector<AtkSystemDevice>> ListSystemDevices() = 0;
    // Opens the firmware device file: a handle (>= 0), or a negative code.
    virtual int  Open() = 0;
    // One control request: the whole request block in, the reply written to
    // the start of `reply`. The reply's byte count (at most reply.size()), or
    // a negative code when the request failed.
    virtual int  Control(int handle, uint32_t code, std::span<const uint8_t> request, std::span<uint8_t> reply) = 0;
    virtual void Close(int handle) = 0;

    // The firmware in use: the system's unless a test installed another.
    static std::shared_ptr<AtkAcpi> Current();
    // nullptr restores the system's.
    static void SetCurrent(std::shared_ptr<AtkAcpi> firmware);
};
