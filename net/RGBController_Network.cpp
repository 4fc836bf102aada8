#include "RGBController_Network.h"

#include "JsonText.h"

#include <mutex>
#include <shared_mutex>

#include <nlohmann/json.hpp>

#include "NetworkClient.h"
#include "NetworkProtocol.h"
#include "RGBControllerDescription.h"

namespace
{
// The proxy whose update request holds its data lock on this thread.
thread_local RGBController_Network* lock_held_by = nullptr;

// Takes the shared data lock unless this thread holds it already.
class HookLock
{
public:
    HookLock(std::shared_mutex& mutex, bool held)
    {
        if(!held)
        {
            lock = std::shared_lock<std::shared_mutex>(mutex);
        }
    }
    void Release()
    {
        if(lock.owns_lock())
        {
            lock.unlock();
        }
    }

private:
    std::shared_lock<std::shared_mutex> lock;
};
}

RGBController_Network::RGBController_Network(NetworkClient* client, uint32_t id) : client(client), controller_id(id)
{
}

RGBController_Network::~RGBController_Network()
{
    Shutdown();
}

bool RGBController_Network::LockHeldHere()
{
    return lock_held_by == this || OnUpdateThread();
}

void RGBController_Network::ReRead()
{
    client->SendRequest_ControllerData(controller_id);
    client->WaitForControllerData();
}

template <class Hook>
void RGBController_Network::RunUpdate(Hook&& hook, uint32_t reason)
{
    // Off the list: its id may already name another device of the server.
    if(IsRetired())
    {
        return;
    }
    {
        std::shared_lock<std::shared_mutex> lock(access_mutex);
        RGBController_Network*              previous = lock_held_by;
        lock_held_by                                 = this;
        hook();
        lock_held_by = previous;
    }
    if(client->GetProtocolVersion() < 6)
    {
        SignalUpdate(reason);
    }
}

// ---- Update requests

void RGBController_Network::UpdateLEDs()
{
    RunUpdate([this] { DeviceUpdateLEDs(); }, RGBCONTROLLER_UPDATE_REASON_UPDATELEDS);
}

void RGBController_Network::UpdateZoneLEDs(uint32_t zone_idx)
{
    RunUpdate([&] { DeviceUpdateZoneLEDs(zone_idx); }, RGBCONTROLLER_UPDATE_REASON_UPDATELEDS);
}

void RGBController_Network::UpdateSingleLED(uint32_t led_idx)
{
    RunUpdate([&] { DeviceUpdateSingleLED(led_idx); }, RGBCONTROLLER_UPDATE_REASON_UPDATELEDS);
}

void RGBController_Network::UpdateMode()
{
    RunUpdate([this] { DeviceUpdateMode(); }, RGBCONTROLLER_UPDATE_REASON_UPDATEMODE);
}

void RGBController_Network::UpdateZoneMode(uint32_t zone_idx)
{
    RunUpdate([&] { DeviceUpdateZoneMode(zone_idx); }, RGBCONTROLLER_UPDATE_REASON_UPDATEMODE);
}

void RGBController_Network::SaveMode()
{
    RunUpdate([this] { DeviceSaveMode(); }, RGBCONTROLLER_UPDATE_REASON_SAVEMODE);
}

// ---- Hooks: build under the shared lock, send after releasing it when we took it

void RGBController_Network::DeviceUpdateLEDs()
{
    HookLock         lock(access_mutex, LockHeldHere());
    NetPayloadWriter w;
    w.U32(0);
    std::size_t start = w.bytes.size();
    w.bytes.resize(start + GetColorsDescriptionSize(this));
    WriteColorsDescription(w.bytes.data() + start, this);
    w.PatchLeadingSize();
    lock.Release();
    client->SendRequest_RGBController_UpdateLEDs(controller_id, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
}

void RGBController_Network::DeviceUpdateZoneLEDs(uint32_t zone_idx)
{
    HookLock lock(access_mutex, LockHeldHere());
    if(zone_idx >= zones.size())
    {
        return;
    }
    const zone& z     = zones[zone_idx];
    uint32_t    count = GetLEDsInZoneUnlocked(zone_idx);
    count             = count > 0xFFFF ? 0xFFFF : count;
    if(z.colors == nullptr)
    {
        count = 0;
    }
    NetPayloadWriter w;
    w.U32(0).U32(zone_idx).U16(static_cast<uint16_t>(count));
    for(uint32_t i = 0; i < count; i++)
    {
        w.U32(z.colors[i]);
    }
    w.PatchLeadingSize();
    lock.Release();
    client->SendRequest_RGBController_UpdateZoneLEDs(controller_id, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
}

void RGBController_Network::DeviceUpdateSingleLED(uint32_t led_idx)
{
    HookLock lock(access_mutex, LockHeldHere());
    if(led_idx >= colors.size())
    {
        return;
    }
    NetPayloadWriter w;
    w.U32(led_idx).U32(colors[led_idx]);
    lock.Release();
    client->SendRequest_RGBController_UpdateSingleLED(controller_id, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
}

namespace
{
// size, mode index, the mode's record.
std::vector<unsigned char> ModePayload(const RGBController& c, uint32_t version)
{
    int index = c.active_mode;
    if(index < 0 || static_cast<std::size_t>(index) >= c.modes.size())
    {
        return {};
    }
    NetPayloadWriter w;
    w.U32(0).U32(static_cast<uint32_t>(index));
    std::size_t start = w.bytes.size();
    w.bytes.resize(start + GetModeDescriptionSize(c.modes[index], version));
    WriteModeDescription(w.bytes.data() + start, c.modes[index], version);
    return w.PatchLeadingSize().bytes;
}
}

void RGBController_Network::DeviceUpdateMode()
{
    HookLock                   lock(access_mutex, LockHeldHere());
    std::vector<unsigned char> payload = ModePayload(*this, client->GetProtocolVersion());
    lock.Release();
    if(!payload.empty())
    {
        client->SendRequest_RGBController_UpdateMode(controller_id, payload.data(), static_cast<uint32_t>(payload.size()));
    }
}

void RGBController_Network::DeviceSaveMode()
{
    HookLock                   lock(access_mutex, LockHeldHere());
    std::vector<unsigned char> payload = ModePayload(*this, client->GetProtocolVersion());
    lock.Release();
    if(!payload.empty())
    {
        client->SendRequest_RGBController_SaveMode(controller_id, payload.data(), static_cast<uint32_t>(payload.size()));
    }
}

void RGBController_Network::DeviceUpdateZoneMode(uint32_t zone_idx)
{
    HookLock lock(access_mutex, LockHeldHere());
    if(zone_idx >= zones.size())
    {
        return;
    }
    const zone& z      = zones[zone_idx];
    int32_t     mode_i = z.active_mode;
    if(mode_i >= 0 && static_cast<std::size_t>(mode_i) >= z.modes.size())
    {
        mode_i = -1;
    }
    uint32_t         version = client->GetProtocolVersion();
    NetPayloadWriter w;
    w.U32(0).U32(zone_idx).U32(static_cast<uint32_t>(mode_i));
    if(mode_i >= 0)
    {
        std::size_t start = w.bytes.size();
        w.bytes.resize(start + GetModeDescriptionSize(z.modes[mode_i], version));
        WriteModeDescription(w.bytes.data() + start, z.modes[mode_i], version);
    }
    w.PatchLeadingSize();
    lock.Release();
    client->SendRequest_RGBController_UpdateZoneMode(controller_id, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
}

// ---- Configuration

void RGBController_Network::ResizeZone(int zone_idx, int new_size)
{
    if(IsRetired())
    {
        return;
    }
    client->SendRequest_RGBController_ResizeZone(controller_id, static_cast<uint32_t>(zone_idx), static_cast<uint32_t>(new_size));
    ReRead();
}

void RGBController_Network::ClearSegments(int zone_idx)
{
    if(IsRetired())
    {
        return;
    }
    client->SendRequest_RGBController_ClearSegments(controller_id, static_cast<uint32_t>(zone_idx));
    ReRead();
}

void RGBController_Network::AddSegment(int zone_idx, segment new_segment)
{
    if(IsRetired())
    {
        return;
    }
    uint32_t         version = client->GetProtocolVersion();
    NetPayloadWriter w;
    w.U32(0).U32(static_cast<uint32_t>(zone_idx));
    std::size_t start = w.bytes.size();
    w.bytes.resize(start + GetSegmentDescriptionSize(new_segment, version));
    WriteSegmentDescription(w.bytes.data() + start, new_segment, version);
    w.PatchLeadingSize();
    client->SendRequest_RGBController_AddSegment(controller_id, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
    ReRead();
}

// Room the server's zone reader may grow into; sent as zeros.
static constexpr uint32_t CONFIGURE_ZONE_PADDING = 196;

void RGBController_Network::ConfigureZone(int zone_idx, zone new_zone)
{
    if(IsRetired())
    {
        return;
    }
    uint32_t version = client->GetProtocolVersion();
    if(version >= 6)
    {
        NetPayloadWriter w;
        w.U32(0).U32(static_cast<uint32_t>(zone_idx));
        std::size_t start = w.bytes.size();
        w.bytes.resize(start + GetZoneDescriptionSize(new_zone, version));
        WriteZoneDescription(w.bytes.data() + start, new_zone, version);
        w.bytes.resize(w.bytes.size() + CONFIGURE_ZONE_PADDING, 0);
        w.PatchLeadingSize();
        client->SendRequest_RGBController_ConfigureZone(controller_id, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
        ReRead();
        return;
    }
    // Older servers learn the change through the commands they know.
    if(new_zone.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SIZE)
    {
        ResizeZone(zone_idx, static_cast<int>(new_zone.leds_count));
    }
    if(new_zone.flags & ZONE_FLAG_MANUALLY_CONFIGURED_SEGMENTS)
    {
        ClearSegments(zone_idx);
        for(const segment& s : new_zone.segments)
        {
            AddSegment(zone_idx, s);
        }
    }
}

void RGBController_Network::ConfigureDevice(uint32_t new_flags, std::string new_display_name)
{
    if(IsRetired())
    {
        return;
    }
    if(client->GetProtocolVersion() < 6)
    {
        return;
    }
    NetPayloadWriter w;
    w.U32(0).U32(new_flags).CountedText(new_display_name).PatchLeadingSize();
    client->SendRequest_RGBController_ConfigureDevice(controller_id, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
    ReRead();
}

void RGBController_Network::SetCustomMode()
{
    if(IsRetired())
    {
        return;
    }
    client->SendRequest_RGBController_SetCustomMode(controller_id);
    ReRead();
}

void RGBController_Network::SetConfiguration(const nlohmann::json& values)
{
    if(IsRetired())
    {
        return;
    }
    std::vector<unsigned char> payload = NetTextPayload(JsonCompactText(values));
    client->SendRequest_RGBController_SetConfiguration(controller_id, payload.data(), static_cast<uint32_t>(payload.size()));
    ReRead();
}

void RGBController_Network::SetZoneConfiguration(int zone_idx, const nlohmann::json& values)
{
    if(IsRetired())
    {
        return;
    }
    std::string      text = JsonCompactText(values);
    NetPayloadWriter w;
    w.U32(static_cast<uint32_t>(zone_idx)).U32(static_cast<uint32_t>(text.size() + 1)).Raw(text.data(), text.size()).U8(0);
    client->SendRequest_RGBController_SetZoneConfiguration(controller_id, w.bytes.data(), static_cast<uint32_t>(w.bytes.size()));
    ReRead();
}

void RGBController_Network::SetHidden(bool hidden)
{
    if(IsRetired())
    {
        return;
    }
    if(client->GetProtocolVersion() >= 6)
    {
        client->SendRequest_RGBController_SetHidden(controller_id, hidden);
        return;
    }
    RGBController::SetHidden(hidden);
}
