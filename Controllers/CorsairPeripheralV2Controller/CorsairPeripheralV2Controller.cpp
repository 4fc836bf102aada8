/*
 * Drives a device with fixed-length HID reports, reading an answer to most of them unless replies
 * are off. Construction settles the state that shapes later traffic: the command byte, the table
 * entry with its report length, and the colour resource. A subclass then takes software control,
 * and its SetLEDs turns colours into one buffer that goes through WriteColours to WriteLighting,
 * where it is cut into reports between opening and closing a handle. Destruction returns the
 * device to its own lighting.
 */
#include "CorsairPeripheralV2Controller.h"

#include "Clock.h"
#include "LittleEndian.h"
#include "LogManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Goes in byte 2 of a request, the byte that holds the status in a reply.
enum corsair_v2_operation : uint8_t
{
    OP_WRITE_ADDRESS = 0x01,
    OP_READ_ADDRESS  = 0x02,
    OP_CLOSE_HANDLE  = 0x05,
    OP_WRITE_FIRST   = 0x06,
    OP_WRITE_MORE    = 0x07,
    OP_OPEN_HANDLE   = 0x0D,
};

constexpr uint8_t ADDRESS_CONTROL_MODE = 0x03;
constexpr uint8_t ADDRESS_PAIRED_PID   = 0x12;    // product id of the device behind a receiver
constexpr uint8_t ADDRESS_KEY_LAYOUT   = 0x41;

constexpr uint8_t WRITE_CMD_WIRED    = 0x08;
constexpr uint8_t WRITE_CMD_WIRELESS = 0x09;
constexpr uint8_t WRITE_CMD_K57      = 0x80;

constexpr int REPLY_TIMEOUT_MS       = 50;
constexpr int WRITE_REPLY_TIMEOUT_MS = 3;
// Gives the device time to take a report that went without an answer.
constexpr int WRITE_PAUSE_MS         = 2;
// A receiver that has just come up may not know its paired device yet.
constexpr int RECEIVER_PROBES        = 8;
constexpr int RECEIVER_PROBE_PAUSE_MS = 120;

// Byte offsets: the request header, a reply's status and value, the data of
// the first and the following reports of a lighting write.
constexpr std::size_t REPLY_STATUS       = 2;
constexpr std::size_t REPLY_VALUE        = 3;
constexpr std::size_t FIRST_DATA_OFFSET  = 8;
constexpr std::size_t MORE_DATA_OFFSET   = 4;

constexpr uint8_t LIGHTING_HANDLE      = 0x01;
constexpr uint8_t PROBE_HANDLE         = 0x00;

// None of these ids has a table entry of its own: the constructor asks the receiver for the paired
// device's id and looks that up instead.
constexpr uint16_t RECEIVER_PIDS[] = {0x1B65, 0x1B66, 0x1BA6, 0x1BDC, 0x2B00};
constexpr uint16_t K57_WIRED_PID   = 0x1B6E;
// These take colours on the interleaved resource whatever a probe would say.
constexpr uint16_t PINNED_ENDPOINT_PIDS[] = {0x1B7C, 0x1B7D, 0x1BAF, 0x1BC5};

// The interleaved buffer's header: the Direct mode's value, then 0.
constexpr uint8_t INTERLEAVED_HEADER[] = {0x12, 0x00};

template <std::size_t N>
bool Contains(const uint16_t (&list)[N], uint32_t pid)
{
    return std::find(std::begin(list), std::end(list), pid) != std::end(list);
}

const char* StatusText(uint8_t status)
{
    switch(status)
    {
        case 0:  return "Success";
        case 1:  return "Invalid Value";
        case 3:  return "Failed";
        case 5:  return "Unsupported";
        default: return "Protocol Error (Unknown)";
    }
}

// One colour byte: red at shift 0, green at 8, blue at 16. A null pointer gives 0 rather than
// being skipped, so the LEDs after it keep their places.
uint8_t Channel(const rgb_color* color, int shift)
{
    return color ? static_cast<uint8_t>((*color >> shift) & 0xFF) : 0;
}
}

CorsairPeripheralV2Controller::CorsairPeripheralV2Controller(hid_device* dev_handle, const char* path,
                                                             const std::string& dev_name, uint16_t /*vid*/,
                                                             uint16_t pid)
    : HidFamilyController(dev_handle, path, dev_name, dev_name)
{
    uint32_t device_pid = pid;
    if(Contains(RECEIVER_PIDS, pid))
    {
        // The command byte has to be in place first, since ProbeReceiver already sends requests
        // with it. Those go out at the default 1025 bytes, as FindDevice has not yet set
        // packet_length.
        write_cmd  = WRITE_CMD_WIRELESS;
        device_pid = ProbeReceiver();
    }
    else if(pid == K57_WIRED_PID)
    {
        write_cmd         = WRITE_CMD_K57;
        no_reply          = true;
        // Set here because a probe needs replies: without them OpenHandle would return its own
        // 0x0D each time. Being planar already also keeps the constructor from calling
        // ChooseLightingEndpoint.
        lighting_endpoint = CORSAIR_V2_ENDPOINT_PLANAR;
    }

    LOG_DEBUG("[%s] Setting write CMD to %02X for %s mode for PID %04X", name.c_str(), write_cmd,
              write_cmd == WRITE_CMD_WIRELESS ? "wireless" : "wired", device_pid);

    FindDevice(device_pid);
    if(IsKnownDevice() && lighting_endpoint == CORSAIR_V2_ENDPOINT_INTERLEAVED)
    {
        ChooseLightingEndpoint(device_pid);
    }
}

CorsairPeripheralV2Controller::~CorsairPeripheralV2Controller()
{
    // Subclasses take software control even when no table entry was found, so a controller that
    // detection drops also has to hand the device back here.
    SetControlMode(CORSAIR_V2_MODE_HARDWARE);
}

// Asks for the paired id until it is neither 0, as after a missing reply, nor the failure value.
// Eight attempts have seven pauses between them, so a silent receiver costs up to 7 * 120 + 8 * 50
// = 1240 ms. The last result is returned even then, and FindDevice matches neither value.
uint32_t CorsairPeripheralV2Controller::ProbeReceiver()
{
    uint32_t paired = 0;
    for(int attempt = 0; attempt < RECEIVER_PROBES; attempt++)
    {
        paired = GetAddress(ADDRESS_PAIRED_PID);
        if(paired != 0 && paired != CORSAIR_V2_ADDRESS_FAILED)
        {
            break;
        }
        if(attempt + 1 < RECEIVER_PROBES)
        {
            Clock::SleepMs(RECEIVER_PROBE_PAUSE_MS);
        }
    }
    return paired;
}

// Takes the first match. With none, device_index keeps 0xFFFF, which is what IsKnownDevice tests,
// and the report length and read address keep their defaults.
void CorsairPeripheralV2Controller::FindDevice(uint32_t pid)
{
    const auto& table = CorsairV2DeviceTable();
    for(uint16_t index = 0; index < CORSAIR_V2_DEVICE_COUNT; index++)
    {
        const CorsairV2DeviceTableEntry& entry = table[index];
        bool                             match = entry.pid == pid;
        LOG_DEBUG("[%s] Checking PID %04X against index %d with %04X - %smatch", name.c_str(), pid, index,
                  entry.pid, match ? "" : "no ");
        if(match)
        {
            device_index    = index;
            read_address_id = entry.read_address_id;
            // Reports live in arrays of MAX_REPORT_SIZE bytes, and Send and Read pass
            // packet_length as the length to use, so it must not exceed that.
            packet_length   = std::min<uint16_t>(entry.packet_length, MAX_REPORT_SIZE);
            return;
        }
    }
    LOG_ERROR("[%s] device capabilities not found. Please creata a new device request.", name.c_str());
}

void CorsairPeripheralV2Controller::ChooseLightingEndpoint(uint32_t pid)
{
    if(Contains(PINNED_ENDPOINT_PIDS, pid))
    {
        LOG_DEBUG("[%s] Lighting Endpoint pinned to %02X for K100", name.c_str(), lighting_endpoint);
        return;
    }
    // A device without the interleaved resource refuses it, or does not answer.
    if(OpenHandle(PROBE_HANDLE) != 0)
    {
        // OpenHandle sends whatever lighting_endpoint holds, so the field has to change before the
        // second call for that call to open the planar resource.
        lighting_endpoint = CORSAIR_V2_ENDPOINT_PLANAR;
        OpenHandle(PROBE_HANDLE);
    }
    CloseHandle(PROBE_HANDLE);
    LOG_DEBUG("[%s] Lighting Endpoint set to %02X", name.c_str(), lighting_endpoint);
}

void CorsairPeripheralV2Controller::TakeSoftwareControl()
{
    SetControlMode(CORSAIR_V2_MODE_SOFTWARE);
    ReadAddress(read_address_id);
}

const CorsairV2DeviceTableEntry* CorsairPeripheralV2Controller::GetDeviceInfo() const
{
    return IsKnownDevice() ? &CorsairV2DeviceTable()[device_index] : nullptr;
}

bool CorsairPeripheralV2Controller::IsKnownDevice() const
{
    return device_index < CORSAIR_V2_DEVICE_COUNT;
}

CorsairPeripheralV2Controller::Report CorsairPeripheralV2Controller::NewRequest(uint8_t operation) const
{
    // Byte 0 is the report id and stays 0; bytes a caller does not set go out as zeros.
    Report report{};
    report[1] = write_cmd;
    report[2] = operation;
    return report;
}

void CorsairPeripheralV2Controller::Send(const Report& report)
{
    dev.Send(HidReportKind::Output, std::span<const uint8_t>(report.data(), packet_length), packet_length);
}

int CorsairPeripheralV2Controller::Read(Report& into, int timeout_ms)
{
    return dev.Read(into.data(), packet_length, timeout_ms);
}

void CorsairPeripheralV2Controller::Exchange(Report& report, int timeout_ms)
{
    Send(report);
    if(!no_reply)
    {
        Read(report, timeout_ms);
    }
}

// Uses its own reply buffer instead of Exchange, which would leave the request's operation byte
// where the status is read if nothing came back. The value is little-endian from byte 3: 7E 1B 00
// 00 reads as 0x1B7E.
uint32_t CorsairPeripheralV2Controller::GetAddress(uint8_t address)
{
    Report request = NewRequest(OP_READ_ADDRESS);
    request[3]     = address;
    Send(request);

    // Read whatever no_reply says; a missing reply leaves zeros: status 0, value 0.
    Report reply{};
    Read(reply, REPLY_TIMEOUT_MS);
    LOG_DEBUG("[%s] GetAddress %02X - %02X %02X - %02X %02X %02X %02X   %02X %02X %02X %02X", name.c_str(), address,
              reply[0], reply[1], reply[2], reply[3], reply[4], reply[5], reply[6], reply[7], reply[8], reply[9]);

    uint8_t status = reply[REPLY_STATUS];
    if(status != 0)
    {
        LOG_DEBUG("[%s] An error occurred! Get Address %02X failed - %d %s", name.c_str(), address, status,
                  StatusText(status));
        return CORSAIR_V2_ADDRESS_FAILED;
    }
    return ReadLE32(reply.data() + REPLY_VALUE);
}

uint32_t CorsairPeripheralV2Controller::GetPhysicalLayout()
{
    return GetAddress(ADDRESS_KEY_LAYOUT);
}

void CorsairPeripheralV2Controller::ReadAddress(uint8_t address)
{
    Report request = NewRequest(OP_READ_ADDRESS);
    request[3]     = address;
    Exchange(request, REPLY_TIMEOUT_MS);
}

// The value sits at byte 5 with byte 4 left 0: a wired device is put under software control by 00
// 08 01 03 00 02.
void CorsairPeripheralV2Controller::SetControlMode(uint8_t mode)
{
    Report request = NewRequest(OP_WRITE_ADDRESS);
    request[3]     = ADDRESS_CONTROL_MODE;
    request[5]     = mode;
    Exchange(request, REPLY_TIMEOUT_MS);
}

uint8_t CorsairPeripheralV2Controller::OpenHandle(uint8_t handle)
{
    Report request = NewRequest(OP_OPEN_HANDLE);
    request[3]     = handle;
    request[4]     = lighting_endpoint;
    Exchange(request, REPLY_TIMEOUT_MS);
    return request[REPLY_STATUS];
}

void CorsairPeripheralV2Controller::CloseHandle(uint8_t handle)
{
    Report request = NewRequest(OP_CLOSE_HANDLE);
    request[3]     = 0x01;
    request[4]     = handle;
    Exchange(request, REPLY_TIMEOUT_MS);
}

// With 65-byte reports the first carries 57 data bytes and the following ones up to 61, so 300
// bytes take five reports: 57 + 3 * 61 + 60. The total length travels only in the first. An empty
// buffer still sends that first report.
void CorsairPeripheralV2Controller::WriteLighting(const uint8_t* data, uint16_t length)
{
    OpenHandle(LIGHTING_HANDLE);

    Report      first = NewRequest(OP_WRITE_FIRST);
    std::size_t sent  = std::min<std::size_t>(length, packet_length - FIRST_DATA_OFFSET);
    first[3]          = 0x01;
    WriteLE16(first.data() + 4, length);
    std::memcpy(first.data() + FIRST_DATA_OFFSET, data, sent);
    Send(first);
    if(!no_reply)
    {
        Report reply{};
        // A reply that arrives in time ends the wait; the fixed pause stands in only when none
        // does.
        if(Read(reply, WRITE_REPLY_TIMEOUT_MS) <= 0)
        {
            Clock::SleepMs(WRITE_PAUSE_MS);
        }
    }

    while(sent < length)
    {
        Report      more  = NewRequest(OP_WRITE_MORE);
        std::size_t chunk = std::min<std::size_t>(length - sent, packet_length - MORE_DATA_OFFSET);
        more[3]           = 0x01;
        std::memcpy(more.data() + MORE_DATA_OFFSET, data + sent, chunk);
        Send(more);
        Clock::SleepMs(WRITE_PAUSE_MS);
        sent += chunk;
    }

    CloseHandle(PROBE_HANDLE);
}

void CorsairPeripheralV2Controller::WriteColours(const std::vector<uint8_t>& buffer)
{
    // The write carries its length in 16 bits.
    if(buffer.size() > UINT16_MAX)
    {
        LOG_ERROR("[%s] Colour buffer of %zu bytes is too long to send", name.c_str(), buffer.size());
        return;
    }
    // The check above keeps this cast from cutting the size; for a planar buffer the limit is
    // 21845 LEDs.
    WriteLighting(buffer.data(), static_cast<uint16_t>(buffer.size()));
}

// Colours 0x00332211 and 0x00665544 give 11 44 22 55 33 66: n bytes for each channel, with an
// LED's three bytes n apart.
std::vector<uint8_t> CorsairV2PlanarBuffer(const std::vector<rgb_color*>& colors)
{
    const std::size_t    n = colors.size();
    std::vector<uint8_t> buffer(3 * n);
    for(std::size_t i = 0; i < n; i++)
    {
        buffer[i]         = Channel(colors[i], 0);
        buffer[n + i]     = Channel(colors[i], 8);
        buffer[2 * n + i] = Channel(colors[i], 16);
    }
    return buffer;
}

// Colours 0x00332211 and 0x00665544 give 12 00 11 22 33 44 55 66 here.
std::vector<uint8_t> CorsairV2InterleavedBuffer(const std::vector<rgb_color*>& colors)
{
    std::vector<uint8_t> buffer(std::begin(INTERLEAVED_HEADER), std::end(INTERLEAVED_HEADER));
    buffer.reserve(buffer.size() + 3 * colors.size());
    for(const rgb_color* color : colors)
    {
        buffer.push_back(Channel(color, 0));
        buffer.push_back(Channel(color, 8));
        buffer.push_back(Channel(color, 16));
    }
    return buffer;
}
