#include "CorsairICueLinkController.h"

#include "Controllers/Common/ColorBytes.h"
#include "Controllers/CorsairDeviceGuard/CorsairDeviceGuard.h"
#include "Controllers/CorsairDeviceGuard/CorsairGuardedExchange.h"
#include "LogManager.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{
constexpr const char* COMPONENT        = "CorsairICueLinkController";
constexpr int         READ_TIMEOUT_MS  = 1000;
// A read whose reply does not yet carry the data type asked for is read again this often.
constexpr int         MAX_REREADS      = 5;
constexpr std::size_t PREFIX_SIZE      = 3;    // report id, 0x00, 0x01

constexpr uint8_t CMD_FIRMWARE[]       = {0x02, 0x13};
constexpr uint8_t CMD_HOST_CONTROL[]   = {0x01, 0x03, 0x00, 0x02};
constexpr uint8_t CMD_HUB_CONTROL[]    = {0x01, 0x03, 0x00, 0x01};
constexpr uint8_t CMD_CLOSE_ENDPOINT[] = {0x05, 0x01, 0x01};
constexpr uint8_t CMD_OPEN_READ[]      = {0x0D, 0x01};
constexpr uint8_t CMD_OPEN_WRITE[]     = {0x0D, 0x00};
constexpr uint8_t CMD_READ[]           = {0x08, 0x01};
constexpr uint8_t CMD_WRITE[]          = {0x06, 0x00};
constexpr uint8_t CMD_WRITE_MORE[]     = {0x07, 0x00};

constexpr uint8_t ENDPOINT_DEVICES     = 0x36;
constexpr uint8_t ENDPOINT_COLORS      = 0x22;
constexpr uint8_t TYPE_DEVICES[]       = {0x21, 0x00};
constexpr uint8_t TYPE_COLORS[]        = {0x12, 0x00};

// Reply layout: the data type read starts at byte 4.
constexpr std::size_t REPLY_TYPE_AT    = 4;
constexpr std::size_t LIST_COUNT_AT    = 6;
constexpr std::size_t LIST_FIRST_AT    = 7;
constexpr std::size_t ENTRY_HEADER     = 8;
constexpr std::size_t ENTRY_TYPE_AT    = 2;
constexpr std::size_t ENTRY_MODEL_AT   = 3;
constexpr std::size_t ENTRY_ID_SIZE_AT = 7;

constexpr std::size_t PAYLOAD_HEADER   = 6;    // length (u16), 2 zero bytes, data type
// The payload's length field is 16 bits wide and counts the data and 2 more.
constexpr std::size_t MAX_COLOR_BYTES  = 0xFFFF - 2;
}

CorsairICueLinkController::CorsairICueLinkController(hid_device* dev_handle, const char* path, std::string name)
    : dev(dev_handle, path ? path : "", COMPONENT), name(std::move(name)),
      guard_manager(std::make_unique<CorsairDeviceGuard>())
{
    Reply firmware = SendCommand(CMD_FIRMWARE, {});
    version_major  = firmware[4];
    version_minor  = firmware[5];
    version_patch  = static_cast<uint16_t>(firmware[6] | (firmware[7] << 8));

    SendCommand(CMD_HOST_CONTROL, {});
    ReadDevices();
}

CorsairICueLinkController::~CorsairICueLinkController()
{
    SendCommand(CMD_HUB_CONTROL, {});
}

std::string CorsairICueLinkController::GetName() const
{
    return name;
}

std::string CorsairICueLinkController::GetDeviceLocation() const
{
    return dev.Location();
}

std::string CorsairICueLinkController::GetSerialString() const
{
    return serial;
}

std::string CorsairICueLinkController::GetFirmwareString() const
{
    char text[20];
    std::snprintf(text, sizeof(text), "v%d.%d.%d", version_major, version_minor, version_patch);
    return text;
}

std::vector<const CorsairICueLinkDevice*> CorsairICueLinkController::GetDevices() const
{
    return devices;
}

int CorsairICueLinkController::ReadReply(Reply& reply)
{
    reply.fill(0);
    return dev.Read(reply.data(), reply.size(), READ_TIMEOUT_MS);
}

CorsairICueLinkController::Reply CorsairICueLinkController::SendCommand(std::span<const uint8_t> command,
                                                                        std::span<const uint8_t> data,
                                                                        std::span<const uint8_t> awaited_type)
{
    Reply           reply{};
    DeviceGuardLock lock = guard_manager.AwaitExclusiveAccess();
    if(!CorsairExchangeMayProceed(lock, COMPONENT, dev.Location()))
    {
        return reply;
    }

    std::array<uint8_t, REPORT_SIZE> report{};
    report[2]          = 0x01;
    std::size_t at     = PREFIX_SIZE;
    std::size_t n      = std::min(command.size(), REPORT_SIZE - at);
    std::copy_n(command.begin(), n, report.begin() + at);
    at                += n;
    n                  = std::min(data.size(), REPORT_SIZE - at);
    std::copy_n(data.begin(), n, report.begin() + at);
    dev.Send(HidReportKind::Output, report, REPORT_SIZE);

    ReadReply(reply);
    if(awaited_type.size() == 2)
    {
        for(int i = 0; i < MAX_REREADS && reply[REPLY_TYPE_AT] != awaited_type[0]; i++)
        {
            ReadReply(reply);
        }
    }
    return reply;
}

CorsairICueLinkController::Reply CorsairICueLinkController::Read(uint8_t endpoint, std::span<const uint8_t> data_type)
{
    // One hold for the whole sequence; the commands inside take the guard again.
    DeviceGuardLock lock = guard_manager.AwaitExclusiveAccess();
    if(!CorsairExchangeMayProceed(lock, COMPONENT, dev.Location()))
    {
        return Reply{};
    }
    const uint8_t ep[] = {endpoint};
    SendCommand(CMD_CLOSE_ENDPOINT, ep);
    SendCommand(CMD_OPEN_READ, ep);
    Reply reply = SendCommand(CMD_READ, {}, data_type);
    SendCommand(CMD_CLOSE_ENDPOINT, ep);
    return reply;
}

void CorsairICueLinkController::Write(uint8_t endpoint, std::span<const uint8_t> data_type,
                                      std::span<const uint8_t> data)
{
    std::size_t          size = std::min(data.size(), MAX_COLOR_BYTES);
    std::vector<uint8_t> payload(PAYLOAD_HEADER, 0);
    payload[0] = static_cast<uint8_t>((size + 2) & 0xFF);
    payload[1] = static_cast<uint8_t>((size + 2) >> 8);
    std::copy_n(data_type.begin(), std::min<std::size_t>(data_type.size(), 2), payload.begin() + 4);
    payload.insert(payload.end(), data.begin(), data.begin() + static_cast<std::ptrdiff_t>(size));

    DeviceGuardLock lock = guard_manager.AwaitExclusiveAccess();
    if(!CorsairExchangeMayProceed(lock, COMPONENT, dev.Location()))
    {
        return;
    }
    const uint8_t ep[] = {endpoint};
    SendCommand(CMD_CLOSE_ENDPOINT, ep);
    SendCommand(CMD_OPEN_WRITE, ep);
    std::vector<std::vector<uint8_t>> chunks = SplitIntoChunks(payload, CHUNK_SIZE);
    for(std::size_t i = 0; i < chunks.size(); i++)
    {
        SendCommand(i == 0 ? std::span<const uint8_t>(CMD_WRITE) : std::span<const uint8_t>(CMD_WRITE_MORE), chunks[i]);
    }
    SendCommand(CMD_CLOSE_ENDPOINT, ep);
}

void CorsairICueLinkController::ReadDevices()
{
    CorsairICueLinkDeviceList list = ParseCorsairICueLinkDeviceList(Read(ENDPOINT_DEVICES, TYPE_DEVICES));
    devices                        = std::move(list.devices);
    serial                         = std::move(list.serial);
}

void CorsairICueLinkController::UpdateLights(const rgb_color* colors, std::size_t count)
{
    count = colors ? std::min(count, MAX_COLOR_BYTES / 3) : 0;
    std::vector<uint8_t> data(3 * count);
    for(std::size_t i = 0; i < count; i++)
    {
        PutRGB(&data[3 * i], colors[i]);
    }
    Write(ENDPOINT_COLORS, TYPE_COLORS, data);
}

std::vector<std::vector<uint8_t>> CorsairICueLinkController::SplitIntoChunks(std::span<const uint8_t> buffer,
                                                                              std::size_t size)
{
    std::vector<std::vector<uint8_t>> chunks;
    for(std::size_t at = 0; size > 0 && at < buffer.size(); at += size)
    {
        std::size_t n = std::min(size, buffer.size() - at);
        chunks.emplace_back(buffer.begin() + static_cast<std::ptrdiff_t>(at),
                            buffer.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    return chunks;
}

const CorsairICueLinkDevice* FindCorsairICueLinkDevice(uint8_t type, uint8_t model)
{
    for(std::size_t i = 0; i < CORSAIR_ICUE_LINK_KNOWN_DEVICE_COUNT; i++)
    {
        const CorsairICueLinkDevice& row = corsair_icue_link_known_devices[i];
        if(row.type == type && row.model == model)
        {
            return &row;
        }
    }
    return nullptr;
}

CorsairICueLinkDeviceList ParseCorsairICueLinkDeviceList(const CorsairICueLinkController::Reply& reply)
{
    CorsairICueLinkDeviceList list;
    // A read that never got its answer is no list.
    if(reply[REPLY_TYPE_AT] != TYPE_DEVICES[0])
    {
        LOG_WARNING("[%s] The hub sent no device list (reply type 0x%02x)", COMPONENT, reply[REPLY_TYPE_AT]);
        return list;
    }
    const std::size_t entries = reply[LIST_COUNT_AT];
    std::size_t       at      = LIST_FIRST_AT;
    for(std::size_t i = 0; i < entries; i++)
    {
        if(at + ENTRY_HEADER > reply.size() || at + ENTRY_HEADER + reply[at + ENTRY_ID_SIZE_AT] > reply.size())
        {
            LOG_WARNING("[%s] Device list entry %zu of %zu runs past the %zu-byte reply; it and the rest are left out",
                        COMPONENT, i + 1, entries, reply.size());
            break;
        }
        const uint8_t     type    = reply[at + ENTRY_TYPE_AT];
        const uint8_t     model   = reply[at + ENTRY_MODEL_AT];
        const std::size_t id_size = reply[at + ENTRY_ID_SIZE_AT];
        const std::size_t id_at   = at + ENTRY_HEADER;
        at                        = id_at + id_size;
        if(id_size == 0)
        {
            continue;    // an empty slot
        }
        const CorsairICueLinkDevice* row = FindCorsairICueLinkDevice(type, model);
        if(!row)
        {
            LOG_WARNING("[%s] Unknown device type: 0x%02x, model: 0x%02x", COMPONENT, type, model);
            continue;
        }
        if(row->skip)
        {
            continue;
        }
        if(row->led_channels == 0)
        {
            LOG_WARNING("[%s] Device type %s has 0 LEDs, please open issue", COMPONENT, row->name);
            continue;
        }
        list.serial += "\r\n";
        list.serial.append(reinterpret_cast<const char*>(reply.data() + id_at), id_size);
        list.devices.push_back(row);
    }
    return list;
}
