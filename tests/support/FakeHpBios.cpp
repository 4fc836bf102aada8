/*
 * Answers BIOS commands from a map of scripted replies and logs them, so code that talks to the
 * BIOS can be tested without one. The colour table has no storage of its own: it is the map entry
 * for the table read.
 */
#include "FakeHpBios.h"

#include "HexBytes.h"

#include <cstdio>

bool FakeHpBios::Execute(uint32_t command, uint32_t command_type, std::span<const uint8_t> input,
                         std::vector<uint8_t>* reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    char head[32];
    std::snprintf(head, sizeof(head), "%x/%x", command, command_type);
    std::string line = head;
    if(!input.empty())
    {
        line += " " + Hex(input.data(), input.size());
    }
    // Logged before the outcome is decided, so a call scripted to fail shows up too.
    calls.push_back(line);

    auto scripted = replies.find({command, command_type});
    if(scripted != replies.end() && !scripted->second)
    {
        // Leaves before the table write below, so a failed write keeps the old table and reply
        // stays untouched.
        return false;
    }
    if(command == LIGHTING && command_type == WRITE_TABLE)
    {
        // Inserting into a std::map keeps the iterator scripted valid for the use below.
        replies[{LIGHTING, READ_TABLE}] = std::vector<uint8_t>(input.begin(), input.end());
    }
    if(reply)
    {
        *reply = scripted != replies.end() ? *scripted->second : std::vector<uint8_t>{};
    }
    return true;
}

void FakeHpBios::SetReply(uint32_t command, uint32_t command_type, std::optional<std::vector<uint8_t>> reply)
{
    std::lock_guard<std::mutex> lock(mutex);
    replies[{command, command_type}] = std::move(reply);
}

void FakeHpBios::SetColorTable(std::vector<uint8_t> table)
{
    // Takes no lock here: SetReply locks the same non-recursive mutex.
    SetReply(LIGHTING, READ_TABLE, std::move(table));
}

std::vector<uint8_t> FakeHpBios::ColorTable()
{
    std::lock_guard<std::mutex> lock(mutex);
    auto table = replies.find({LIGHTING, READ_TABLE});
    return table != replies.end() && table->second ? *table->second : std::vector<uint8_t>{};
}

std::vector<std::string> FakeHpBios::Calls()
{
    std::lock_guard<std::mutex> lock(mutex);
    return calls;
}

void FakeHpBios::ClearCalls()
{
    std::lock_guard<std::mutex> lock(mutex);
    calls.clear();
}
