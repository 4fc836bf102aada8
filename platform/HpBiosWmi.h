#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// The HP BIOS command interface (class "hpqBIntM", method "hpqBIOSInt128" in
// "ROOT\WMI"): one command block (signature "SECU", command, command type,
// input bytes) in, a block of data bytes out. Calls go through Current(), so
// tests can put a scripted BIOS in place of the firmware. The Linux back end
// has none of it: every call fails.
class HpBiosWmi
{
public:
    // The most data bytes one call may return; the caller refuses a longer reply.
    static constexpr std::size_t MAX_REPLY_BYTES = 4096;

    virtual ~HpBiosWmi() = default;

    // One BIOS call. True when the call went through; then, when `reply` is
    // given, it holds the data bytes the BIOS returned, as many as it sent.
    virtual bool Execute(uint32_t command, uint32_t command_type, std::span<const uint8_t> input,
                         std::vector<uint8_t>* reply) = 0;

    // The interface in use: the system's unless a test installed another.
    static std::shared_ptr<HpBiosWmi> Current();
    // nullptr restores the system's.
    static void SetCurrent(std::shared_ptr<HpBiosWmi> bios);
};
