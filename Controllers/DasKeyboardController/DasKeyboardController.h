#pragma once

#include "Controllers/Common/HidReportDevice.h"

#include <cstdint>
#include <span>
#include <string>

// Das Keyboard 4Q, 5Q and 5QS: framed XOR-checked messages in feature
// reports, one report per message or 7-byte pieces, whichever answers the
// firmware request at start.
class DasKeyboardController : public HidFamilyController
{
public:
    // Reads of a reply before it is given up: the longest reply a length byte
    // can announce (257 bytes) takes 33 reads, and one more read ends it. A
    // keyboard that keeps answering would otherwise grow the reply without end.
    static constexpr int MAX_REPLY_READS = (0xFF + 2 + 7) / 8 + 1;

    // Asks for the firmware text, first in single reports, then in pieces.
    DasKeyboardController(hid_device* handle, const char* path, std::string name);

    // "NONE" (no usable firmware text), "US" or "EU".
    std::string GetLayoutString() const;
    std::string GetVersionString() const;
    bool        UsesChunks() const { return use_chunks; }

    // The transport appends the checksum.
    void SendMessage(std::span<const uint8_t> message);
    // The reply's data bytes into `buffer` (zero-filled first): their count
    // plus one, 0 for no reply, -1 for a bad checksum, a short reply or one
    // that never ends.
    int  ReadReply(uint8_t* buffer, std::size_t capacity);

    void SendLED(uint8_t key, uint8_t mode, uint8_t r, uint8_t g, uint8_t b);
    void SendApply();

private:
    void SendSingle(std::span<const uint8_t> message);
    void SendChunked(std::span<const uint8_t> message);

    std::string firmware;
    bool        use_chunks = false;
};
