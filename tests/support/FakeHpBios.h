#pragma once

#include "platform/HpBiosWmi.h"
#include "ScopedBackend.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// HP BIOS command interface in memory: replies scripted per command and type,
// a colour table that the table read returns and the table write replaces,
// and every call recorded as "<command>/<type> <input hex>", e.g.
// "20009/5 64 00 00 00".
class FakeHpBios : public HpBiosWmi
{
public:
    static constexpr uint32_t LIGHTING    = 0x20009;
    static constexpr uint32_t READ_TABLE  = 2;
    static constexpr uint32_t WRITE_TABLE = 3;

    bool Execute(uint32_t command, uint32_t command_type, std::span<const uint8_t> input,
                 std::vector<uint8_t>* reply) override;

    // The reply to a command and type; std::nullopt makes the call fail.
    // Unscripted calls succeed with no data.
    void SetReply(uint32_t command, uint32_t command_type, std::optional<std::vector<uint8_t>> reply);
    // The colour table (read by type 2, replaced by type 3 of the lighting command).
    void                     SetColorTable(std::vector<uint8_t> table);
    std::vector<uint8_t>     ColorTable();
    std::vector<std::string> Calls();
    void                     ClearCalls();

private:
    std::mutex                                                                   mutex;
    std::map<std::pair<uint32_t, uint32_t>, std::optional<std::vector<uint8_t>>> replies;
    std::vector<std::string>                                                     calls;
};

// Puts a FakeHpBios in place for the life of the object.
using InstalledHpBios = ScopedBackend<HpBiosWmi, FakeHpBios>;
