/*
 * Answers reports written to one fake node as a wireless receiver would, and passes those meant
 * for a paired slot to the simulated device attached there. The constructor hooks the node's
 * responder; Respond then splits written reports by their index byte, and RegisterAnswer plays the
 * register side from the slot table and the flags. Replies are queued as input reports, so the
 * responder itself returns nothing. One mutex guards the slots, flags and traffic, and is released
 * before a report is queued.
 */
#include "HidppReceiver.h"

#include "FakeHidapi.h"
#include "HexBytes.h"

namespace HidppSim
{
namespace
{
constexpr uint8_t SHORT_ID       = 0x10;
constexpr uint8_t LONG_ID        = 0x11;
constexpr uint8_t RECEIVER_INDEX = 0xFF;
constexpr uint8_t SET_REGISTER   = 0x80;
constexpr uint8_t GET_REGISTER   = 0x81;
constexpr uint8_t GET_LONG       = 0x83;
constexpr uint8_t ERROR_SUB_ID   = 0x8F;
constexpr uint8_t PAIRING_INFO   = 0xB5;
constexpr uint8_t SERIAL_PAGE    = 0x2F;
constexpr uint8_t NAME_PAGE      = 0x3F;
}

Receiver::Receiver(std::string path_in) : path(std::move(path_in))
{
    // The callback holds a bare this, so the destructor has to put an empty responder in its place
    // before the slots go away.
    FakeHid::SetResponder(path, [this](const std::vector<uint8_t>& written) {
        Respond(written);
        return std::vector<std::vector<uint8_t>>();
    });
}

Receiver::~Receiver()
{
    FakeHid::SetResponder(path, FakeHid::Responder());
}

void Receiver::Pair(uint8_t slot, uint16_t pid, std::array<uint8_t, 4> serial, const std::string& name)
{
    std::lock_guard<std::mutex> lock(mtx);
    Slot&                       s = slots[slot];
    s.pid                         = pid;
    s.serial                      = serial;
    // The length is kept apart from the bytes, so SetNamePage can make the two disagree.
    s.name_length                 = static_cast<uint8_t>(name.size());
    s.name_bytes.assign(name.begin(), name.end());
}

void Receiver::SetNamePage(uint8_t slot, uint8_t length, std::vector<uint8_t> bytes)
{
    std::lock_guard<std::mutex> lock(mtx);
    slots[slot].name_length = length;
    slots[slot].name_bytes  = std::move(bytes);
}

Device& Receiver::Attach(uint8_t slot)
{
    std::lock_guard<std::mutex> lock(mtx);
    Slot&                       s = slots[slot];
    // Built without a node of its own, the device leaves the receiver's responder in place. A
    // second Attach for the slot destroys the earlier device, and references to it dangle.
    s.device                      = std::make_unique<Device>(path, slot, false);
    s.on                          = true;
    return *s.device;
}

void Receiver::SwitchOff(uint8_t slot)
{
    std::lock_guard<std::mutex> lock(mtx);
    // The slot stays in the table, so it is still counted as paired and a reconnect reports it
    // with 0x40.
    slots[slot].on = false;
}

void Receiver::SwitchOn(uint8_t slot)
{
    std::lock_guard<std::mutex> lock(mtx);
    slots[slot].on = true;
}

void Receiver::Announce(uint8_t slot, bool link)
{
    uint16_t pid = 0;
    {
        std::lock_guard<std::mutex> lock(mtx);
        auto                        it = slots.find(slot);
        pid                            = it == slots.end() ? 0 : it->second.pid;
    }
    // The product id goes low byte first: 0xC339 is sent as 39 C3. A slot that is not in the table
    // is announced with id 0.
    Deliver({SHORT_ID, slot, 0x41, 0x04, static_cast<uint8_t>(link ? 0x00 : 0x40), static_cast<uint8_t>(pid & 0xFF),
             static_cast<uint8_t>(pid >> 8)});
}

void Receiver::AnnounceGone(uint8_t slot)
{
    Deliver({SHORT_ID, slot, 0x40, 0x02, 0x00, 0x00, 0x00});
}

std::vector<std::string> Receiver::RegisterTraffic()
{
    std::lock_guard<std::mutex> lock(mtx);
    return traffic;
}

bool Receiver::NotificationsEnabled()
{
    std::lock_guard<std::mutex> lock(mtx);
    return (flags & 0x01) != 0;
}

void Receiver::Deliver(std::vector<uint8_t> report)
{
    FakeHid::QueueInput(path, std::move(report));
}

// Runs with the mutex held and reads up to w[6], so the caller must have checked for at least 7
// bytes.
std::vector<std::vector<uint8_t>> Receiver::RegisterAnswer(const std::vector<uint8_t>& w)
{
    const uint8_t sub = w[2];
    const uint8_t reg = w[3];
    // Logged before an answer is chosen, so requests that end in an error reply are in the traffic
    // too.
    traffic.push_back(Hex(std::vector<uint8_t>(w.begin() + 2, w.begin() + 7)));
    std::vector<std::vector<uint8_t>> out;
    if(sub == GET_REGISTER && reg == 0x00)
    {
        out.push_back({SHORT_ID, RECEIVER_INDEX, sub, reg, 0x00, flags, 0x00});
    }
    else if(sub == SET_REGISTER && reg == 0x00)
    {
        // The flags are the middle one of three parameter bytes: "80 00 00 01 00" stores 0x01, and
        // a read returns it in the same position.
        flags = w[5];
        out.push_back({SHORT_ID, RECEIVER_INDEX, sub, reg, 0x00, 0x00, 0x00});
    }
    else if(sub == GET_REGISTER && reg == 0x02)
    {
        out.push_back({SHORT_ID, RECEIVER_INDEX, sub, reg, 0x00, static_cast<uint8_t>(slots.size()), 0x00});
    }
    else if(sub == SET_REGISTER && reg == 0x02 && w[4] == 0x02)
    {
        // The fake reconnect: the receiver announces every paired device.
        out.push_back({SHORT_ID, RECEIVER_INDEX, sub, reg, 0x00, 0x00, 0x00});
        for(const auto& [slot, s] : slots)
        {
            out.push_back({SHORT_ID, slot, 0x41, 0x04, static_cast<uint8_t>(s.on ? 0x00 : 0x40),
                           static_cast<uint8_t>(s.pid & 0xFF), static_cast<uint8_t>(s.pid >> 8)});
        }
    }
    else if(sub == GET_LONG && reg == PAIRING_INFO && w[4] > NAME_PAGE && slots.count(w[4] - NAME_PAGE))
    {
        // Slot 2 has name page 0x41. Names are tested before serials because such a selector is
        // above 0x2F as well, and would otherwise be taken for the serial page of slot 18.
        const Slot&          s = slots[static_cast<uint8_t>(w[4] - NAME_PAGE)];
        std::vector<uint8_t> r = {LONG_ID, RECEIVER_INDEX, sub, reg, w[4], s.name_length};
        r.insert(r.end(), s.name_bytes.begin(), s.name_bytes.end());
        // Six header bytes leave room for 14 name bytes. A longer name is cut here, while the
        // length byte still gives its full size.
        r.resize(20, 0);
        out.push_back(r);
    }
    else if(sub == GET_LONG && reg == PAIRING_INFO && w[4] > SERIAL_PAGE && slots.count(w[4] - SERIAL_PAGE))
    {
        const Slot&          s = slots[static_cast<uint8_t>(w[4] - SERIAL_PAGE)];
        std::vector<uint8_t> r = {LONG_ID, RECEIVER_INDEX, sub, reg, w[4], s.serial[0], s.serial[1], s.serial[2],
                                  s.serial[3]};
        r.resize(20, 0);
        out.push_back(r);
    }
    else
    {
        out.push_back({SHORT_ID, RECEIVER_INDEX, ERROR_SUB_ID, sub, reg, 0x02, 0x00});
    }
    return out;
}

void Receiver::Respond(const std::vector<uint8_t>& w)
{
    std::vector<std::vector<uint8_t>> out;
    {
        std::lock_guard<std::mutex> lock(mtx);
        if(w.size() >= 7 && w[0] == SHORT_ID && w[1] == RECEIVER_INDEX)
        {
            out = RegisterAnswer(w);
        }
        else if(w.size() >= 4 && w[1] != RECEIVER_INDEX)
        {
            auto it = slots.find(w[1]);
            if(it != slots.end() && it->second.device && it->second.on)
            {
                // The device locks its own mutex inside this one, so the order is receiver first,
                // then device.
                out = it->second.device->Respond(w);
            }
        }
    }
    for(std::vector<uint8_t>& r : out)
    {
        Deliver(std::move(r));
    }
}

// Queues the event on the node directly, with no Receiver or Device involved, so the caller must
// pass the same framing the simulated device was given.
void BridgeConnectionStateChanged(const std::string& path, uint8_t report_id, bool addressed, uint8_t address,
                                  uint8_t bridge_index, uint8_t count)
{
    std::vector<uint8_t> r = {report_id};
    if(addressed)
    {
        r.push_back(address);
    }
    r.insert(r.end(), {0x04, 0x00, bridge_index, 0x00, 0x00, count});
    r.resize(64, 0);
    FakeHid::QueueInput(path, std::move(r));
}
}
