/*
 * Shows a group of E1.31 entries as one device and streams its colours over UDP. The constructor
 * builds the zones, then the packets, then starts the keep-alive. packets, addresses and universes
 * run in parallel, one index per universe, and PacketOf finds that index. Each update writes the
 * colours into the stored packets and sends them all, so sequence numbers carry on from one update
 * to the next.
 */
#include "RGBController_E131.h"

#include "RGBControllerHelpers.h"

#include <algorithm>

namespace
{
constexpr int COMPONENTS_PER_LED = 3;

// Component 0 is the lowest byte, the red; green and blue follow.
uint8_t Component(rgb_color color, int component)
{
    return static_cast<uint8_t>(color >> (8 * component));
}
}

uint64_t E131UniverseCount(const E131Device& device)
{
    if(device.universe_size == 0)
    {
        return 0;
    }
    // channels is one past the last channel used, so the count is channels - 1 divided by the
    // size, rounded up. Start 1 with 171 LEDs at size 512: 1 + 513 = 514, and (513 + 511) / 512 =
    // 2. The casts keep large settings from wrapping in 32 bits.
    uint64_t channels = uint64_t(device.start_channel) + COMPONENTS_PER_LED * uint64_t(device.num_leds);
    return channels == 0 ? 0 : (channels - 1 + device.universe_size - 1) / device.universe_size;
}

RGBController_E131::RGBController_E131(const std::vector<E131Device>& devices_in) : devices(devices_in)
{
    name        = "E1.31 Device Group";
    type        = DEVICE_TYPE_LEDSTRIP;
    description = "E1.31 Streaming ACN Device";
    location    = "E1.31: ";
    const std::string host = devices.empty() ? std::string() : devices[0].ip;
    if(devices.size() == 1)
    {
        name = devices[0].name;
    }
    else if(!host.empty())
    {
        name += " (" + host + ")";
    }
    location += host.empty() ? "Multicast, " : "Unicast " + host + ", ";

    modes.push_back(MakeDirectMode(0));

    e131_open_socket(socket);
    SetupZones();
    SetupPackets();

    keepalive_time = SmallestKeepAliveTime(devices);
    // Comes last, once zones and packets are in place for the updates it brings about.
    if(ready)
    {
        keepalive = LEDUpdateKeepAlive::Create(*this, keepalive_time);
    }
    if(keepalive)
    {
        keepalive->Start();
    }
}

RGBController_E131::~RGBController_E131()
{
    Shutdown();
    if(keepalive)
    {
        keepalive->Stop();
    }
}

void RGBController_E131::SetupPackets()
{
    // Every universe once, in order of first appearance; a shared one takes
    // the slot count of the entry that came first.
    std::vector<uint32_t> spanned;
    std::vector<uint32_t> slots;
    for(const E131Device& device : devices)
    {
        for(uint64_t i = 0; i < E131UniverseCount(device); i++)
        {
            uint64_t u = device.start_universe + i;
            if(std::find(spanned.begin(), spanned.end(), u) == spanned.end())
            {
                spanned.push_back(static_cast<uint32_t>(u));
                slots.push_back(device.universe_size);
            }
        }
    }
    location += spanned.size() < 2 ? "Universe " : "Universes ";
    for(std::size_t i = 0; i < spanned.size(); i++)
    {
        location += (i ? ", " : "") + std::to_string(spanned[i]);
    }

    sockaddr_in unicast{};
    if(!devices.empty() && !devices[0].ip.empty())
    {
        // Resolved once, here: an address that does not resolve lights nothing.
        std::optional<sockaddr_in> resolved = e131_make_unicast_address(devices[0].ip.c_str(), E131_PORT);
        if(!resolved)
        {
            // The packet lists stay empty, and the constructor makes no keep-alive.
            ready = false;
            return;
        }
        unicast = *resolved;
    }
    const bool multicast = devices.empty() || devices[0].ip.empty();
    for(std::size_t i = 0; i < spanned.size(); i++)
    {
        E131Packet  packet;
        sockaddr_in address = unicast;
        if(e131_init_data_packet(packet, spanned[i], slots[i]) != 0
           || (multicast && e131_make_multicast_address(address, spanned[i], E131_PORT) != 0))
        {
            // Skipping before the three pushes keeps the lists in step; PacketOf then finds no
            // packet for this universe.
            continue;
        }
        packets.push_back(packet);
        addresses.push_back(address);
        universes.push_back(spanned[i]);
    }
}

void RGBController_E131::SetupZones()
{
    SetupListedZones(*this, ListedZonesOf(devices), 0);
}

std::size_t RGBController_E131::PacketOf(uint32_t universe) const
{
    // A universe without a packet gives universes.size(), equal to packets.size(), which the
    // caller tests for.
    return static_cast<std::size_t>(std::find(universes.begin(), universes.end(), universe) - universes.begin());
}

void RGBController_E131::DeviceUpdateLEDs()
{
    if(keepalive)
    {
        keepalive->NoteUpdate();
    }

    // Channels run on across universe borders: an LED may have its red and
    // green in one universe and its blue in the next.
    std::size_t c = 0;
    for(const E131Device& device : devices)
    {
        uint32_t j         = device.start_channel;
        int      component = 0;
        uint32_t written   = 0;
        // A packet holds 512 slots, whatever an entry claims.
        const uint32_t last_slot = std::min(device.universe_size, E131_SLOTS_MAX);
        const uint64_t count     = E131UniverseCount(device);
        // Later universes start at channel 1, while component carries over. From channel 1 at size
        // 512, 170 LEDs fill 510 channels; LED 171 has red at 511, green at 512 and blue at
        // channel 1 of the next universe.
        for(uint64_t i = 0; i < count && written < device.num_leds; i++, j = 1)
        {
            std::size_t p = PacketOf(static_cast<uint32_t>(device.start_universe + i));
            if(p == packets.size())
            {
                continue;
            }
            for(; written < device.num_leds && j <= last_slot; j++)
            {
                // A missing colour is sent as black instead of reading past the vector.
                rgb_color color = c < colors.size() ? colors[c] : 0;
                packets[p].bytes[E131_CHANNEL_BASE + j] = Component(color, component);
                if(++component == COMPONENTS_PER_LED)
                {
                    component = 0;
                    c++;
                    written++;
                }
            }
        }
        // What an entry did not reach still belongs to it.
        c += device.num_leds - written;
    }

    for(std::size_t p = 0; p < packets.size(); p++)
    {
        e131_send_packet(socket, packets[p], addresses[p]);
        // Counted per universe, whether or not the send succeeded; the byte wraps from 255 to 0.
        packets[p].bytes[E131_SEQUENCE_OFFSET]++;
    }
}
