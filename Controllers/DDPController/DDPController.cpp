#include "DDPController.h"

#include "Controllers/Common/BigEndian.h"
#include "Controllers/Common/ColorBytes.h"
#include "net_port.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace
{
constexpr uint8_t DDP_FLAGS_VERSION_1_PUSH = 0x41;
constexpr uint8_t DDP_DATA_TYPE_RGB        = 0x01;
constexpr uint8_t DDP_DESTINATION_DEFAULT  = 0x01;
constexpr uint8_t DDP_SEQUENCE_MASK        = 0x0F;

// A resend is due once a whole period has passed: more than a nanosecond short of it.
constexpr Clock::duration KEEPALIVE_STALE_AFTER =
    std::chrono::milliseconds(DDPController::KEEPALIVE_PERIOD_MS) - std::chrono::nanoseconds(1);

std::unique_ptr<net_port> OpenEndpoint(const DDPEndpoint& endpoint)
{
    auto port = std::make_unique<net_port>();
    if(!port->udp_client(endpoint.address.c_str(), std::to_string(endpoint.port).c_str()))
    {
        return nullptr;
    }
    return port;
}
}

DDPController::DDPController(const std::vector<DDPDevice>& devices_in)
    : devices(devices_in),
      keepalive(send_lock, std::chrono::milliseconds(KEEPALIVE_CHECK_MS), KEEPALIVE_STALE_AFTER,
                [this] { ResendLocked(); })
{
    for(const DDPDevice& device : devices)
    {
        buffers.emplace_back(static_cast<std::size_t>(device.num_leds) * 3);
    }
    InitializeSockets();
    if(!devices.empty())
    {
        keepalive.Start();
    }
}

DDPController::~DDPController()
{
    keepalive.Stop();
}

void DDPController::InitializeSockets()
{
    for(const DDPDevice& device : devices)
    {
        bool known = std::any_of(endpoints.begin(), endpoints.end(), [&](const DDPEndpoint& e) {
            return e.address == device.ip && e.port == device.port;
        });
        if(known)
        {
            continue;
        }
        endpoints.push_back({device.ip, device.port});
        sockets.push_back(OpenEndpoint(endpoints.back()));
    }
}

bool DDPController::SendPacket(const DDPDevice& device, const uint8_t* data, uint16_t length, uint32_t offset)
{
    std::size_t slot = 0;
    while(slot < endpoints.size() && !(endpoints[slot].address == device.ip && endpoints[slot].port == device.port))
    {
        slot++;
    }
    if(slot == endpoints.size() || length > MAX_DATA_BYTES)
    {
        return false;
    }
    if(!sockets[slot])
    {
        // A receiver that was not there before is tried again at every datagram.
        sockets[slot] = OpenEndpoint(endpoints[slot]);
        if(!sockets[slot])
        {
            return false;
        }
    }

    datagram[0] = DDP_FLAGS_VERSION_1_PUSH;
    datagram[1] = sequence & DDP_SEQUENCE_MASK;
    datagram[2] = DDP_DATA_TYPE_RGB;
    datagram[3] = DDP_DESTINATION_DEFAULT;
    PutBigEndian32(&datagram[4], offset);
    PutBigEndian16(&datagram[8], length);
    std::memcpy(&datagram[HEADER_BYTES], data, length);

    int size = static_cast<int>(HEADER_BYTES + length);
    return sockets[slot]->udp_write(reinterpret_cast<const char*>(datagram.data()), size) == size;
}

void DDPController::SendFrameLocked(const std::vector<rgb_color>& colors)
{
    std::size_t b = 0;
    for(std::size_t device_idx = 0; device_idx < devices.size() && b < colors.size(); device_idx++)
    {
        const DDPDevice&      device = devices[device_idx];
        std::vector<uint8_t>& buffer = buffers[device_idx];
        std::fill(buffer.begin(), buffer.end(), 0);
        for(std::size_t i = 0; i < device.num_leds && b + i < colors.size(); i++)
        {
            PutRGB(&buffer[3 * i], colors[b + i]);
        }
        // A failed datagram drops the rest of this device's buffer for this frame.
        for(std::size_t offset = 0; offset < buffer.size();)
        {
            uint16_t length = static_cast<uint16_t>(std::min<std::size_t>(MAX_DATA_BYTES, buffer.size() - offset));
            if(!SendPacket(device, &buffer[offset], length, static_cast<uint32_t>(offset)))
            {
                break;
            }
            offset += length;
        }
        b += device.num_leds;
    }
}

void DDPController::UpdateLEDs(const std::vector<rgb_color>& colors)
{
    if(sockets.empty())
    {
        return;
    }
    std::lock_guard<std::mutex> lock(send_lock);
    last_frame.assign(colors.begin(), colors.end());
    keepalive.NoteWrite();
    SendFrameLocked(last_frame);
    sequence++;
}

void DDPController::ResendLocked()
{
    if(last_frame.empty())
    {
        return;
    }
    keepalive.NoteWrite();
    // The sequence stays: the next frame carries the same number.
    SendFrameLocked(last_frame);
}
