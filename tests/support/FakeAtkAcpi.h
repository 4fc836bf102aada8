#pragma once

#include "platform/AtkAcpi.h"
#include "ScopedBackend.h"

#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// ATK firmware in memory: a scripted system device list and replies, and
// every control request recorded byte for byte as "<code> <hex>", e.g.
// "0022240c 44 45 56 53 08 00 00 00 21 00 05 00 82 00 00 00".
class FakeAtkAcpi : public AtkAcpi
{
public:
    std::optional<std::vector<AtkSystemDevice>> ListSystemDevices() override;
    int  Open() override;
    int  Control(int handle, uint32_t code, std::span<const uint8_t> request, std::span<uint8_t> reply) override;
    void Close(int handle) override;

    // The next request's answer; std::nullopt makes it fail. With nothing
    // queued a request succeeds with no reply bytes.
    void QueueReply(std::optional<std::vector<uint8_t>> reply);
    std::vector<std::string> Requests();
    void                     ClearRequests();
    int                      OpenHandles();

    // The list the firmware search walks; std::nullopt makes the listing fail.
    std::optional<std::vector<AtkSystemDevice>> devices =
        std::vector<AtkSystemDevice>{{"ACPI", "ACPI\\PNP0C14\\ATK"}};
    bool open_fails = false;

private:
    std::mutex                                      mutex;
    std::deque<std::optional<std::vector<uint8_t>>> replies;
    std::vector<std::string>                        requests;
    int                                             open_handles = 0;
};

// Puts a FakeAtkAcpi in place for the life of the object.
using InstalledAtkAcpi = ScopedBackend<AtkAcpi, FakeAtkAcpi>;
