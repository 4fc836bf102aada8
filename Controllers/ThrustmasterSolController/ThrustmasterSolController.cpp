#include "ThrustmasterSolController.h"

#include "Clock.h"

#include <libusb.h>

#include <algorithm>
#include <array>

namespace
{
constexpr int          SOL_INTERFACE      = 1;
constexpr unsigned int TRANSFER_TIMEOUT_MS = 1000;
constexpr uint8_t      ENDPOINT_OUT       = 0x02;
constexpr uint8_t      ENDPOINT_IN        = 0x82;
constexpr std::size_t  REPORT_SIZE        = 64;
constexpr long long    REPORT_PAUSE_MS    = 2;
constexpr std::size_t  SERIAL_BUFFER_SIZE = 256;

constexpr uint8_t      REPORT_COLORS      = 0x01;
constexpr uint8_t      REPORT_READ        = 0x02;
constexpr uint8_t      BANK_FIRST         = 0x08;
constexpr uint8_t      BANK_SECOND        = 0x88;
constexpr uint8_t      READ_SECOND_BANK   = 0x80;
constexpr uint8_t      SAVE_FLAG          = 0x80;    // in the entry-count byte
constexpr std::size_t  ENTRY_SIZE         = 4;       // id, red, green, blue
constexpr std::size_t  ENTRIES_OFFSET     = 4;
constexpr std::size_t  ENTRIES_A_REPORT   = 15;

// The first bank is read in up to four answers of at most 15 entries; an
// answer of fewer than 14 is the last.
constexpr int          FIRST_BANK_READS   = 4;
constexpr uint8_t      FULL_ANSWER        = 14;
constexpr uint8_t      LAST_START_ID      = 0x20;
constexpr int          MIN_FIRST_ANSWER   = 4;
constexpr int          MIN_SECOND_ANSWER  = 8;

using Report = std::array<uint8_t, REPORT_SIZE>;

void PutEntry(uint8_t* at, uint16_t id, rgb_color color)
{
    at[0] = static_cast<uint8_t>(id & 0xFF);
    at[1] = static_cast<uint8_t>(RGBGetRValue(color));
    at[2] = static_cast<uint8_t>(RGBGetGValue(color));
    at[3] = static_cast<uint8_t>(RGBGetBValue(color));
}

std::string ReadSerial(libusb_device_handle* handle)
{
    libusb_device*           device     = libusb_get_device(handle);
    libusb_device_descriptor descriptor = {};
    if(!device || libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS || descriptor.iSerialNumber == 0)
    {
        return "";
    }
    unsigned char text[SERIAL_BUFFER_SIZE] = {};
    int           n = libusb_get_string_descriptor_ascii(handle, descriptor.iSerialNumber, text, sizeof(text));
    if(n <= 0)
    {
        return "";
    }
    return std::string(reinterpret_cast<const char*>(text), std::min<std::size_t>(n, sizeof(text)));
}
}

ThrustmasterSolController::ThrustmasterSolController(libusb_device_handle* handle, const char* bus_and_address,
                                                     std::string name)
    : handle(handle), location(std::string("USB: ") + (bus_and_address ? bus_and_address : "")),
      name(std::move(name)), serial(ReadSerial(handle))
{
}

ThrustmasterSolController::~ThrustmasterSolController()
{
    libusb_release_interface(handle, SOL_INTERFACE);
    libusb_close(handle);
}

void ThrustmasterSolController::Write(const uint8_t* report)
{
    // libusb takes a mutable buffer even for OUT transfers.
    Report buffer;
    std::copy_n(report, REPORT_SIZE, buffer.begin());
    int sent = 0;
    libusb_interrupt_transfer(handle, ENDPOINT_OUT, buffer.data(), static_cast<int>(REPORT_SIZE), &sent,
                              TRANSFER_TIMEOUT_MS);
}

int ThrustmasterSolController::Read(uint8_t* report)
{
    int received = 0;
    if(libusb_interrupt_transfer(handle, ENDPOINT_IN, report, static_cast<int>(REPORT_SIZE), &received,
                                 TRANSFER_TIMEOUT_MS)
       != LIBUSB_SUCCESS)
    {
        return -1;
    }
    return std::clamp(received, 0, static_cast<int>(REPORT_SIZE));
}

void ThrustmasterSolController::SendColors(std::span<const uint16_t> ids, std::span<const rgb_color> colors, bool save)
{
    const std::size_t count = std::min({ids.size(), colors.size(), MAX_PAIRS});
    const uint8_t     s     = save ? SAVE_FLAG : 0x00;

    // The thumbstick's bank first, one report for each of its pairs.
    for(std::size_t i = 0; i < count; i++)
    {
        if(ids[i] & THRUSTMASTER_SOL_SECOND_BANK)
        {
            Report r{REPORT_COLORS, BANK_SECOND, static_cast<uint8_t>(0x01 | s), 0xFF};
            PutEntry(&r[ENTRIES_OFFSET], ids[i], colors[i]);
            Write(r.data());
            Clock::SleepMs(REPORT_PAUSE_MS);
        }
    }

    Report      r{};
    std::size_t entries = 0;
    auto        flush   = [&] {
        r[0] = REPORT_COLORS;
        r[1] = BANK_FIRST;
        r[2] = static_cast<uint8_t>(entries | s);
        r[3] = 0xFF;
        Write(r.data());
        Clock::SleepMs(REPORT_PAUSE_MS);
        r       = {};
        entries = 0;
    };
    for(std::size_t i = 0; i < count; i++)
    {
        if(ids[i] & THRUSTMASTER_SOL_SECOND_BANK)
        {
            continue;
        }
        PutEntry(&r[ENTRIES_OFFSET + ENTRY_SIZE * entries], ids[i], colors[i]);
        if(++entries == ENTRIES_A_REPORT)
        {
            flush();
        }
    }
    if(entries > 0)
    {
        flush();
    }
}

void ThrustmasterSolController::SetLEDColors(std::span<const uint16_t> ids, std::span<const rgb_color> colors)
{
    SendColors(ids, colors, false);
}

void ThrustmasterSolController::SaveLEDColors(std::span<const uint16_t> ids, std::span<const rgb_color> colors)
{
    SendColors(ids, colors, true);
}

void ThrustmasterSolController::SetLEDColor(uint16_t id, rgb_color color)
{
    SendColors(std::span<const uint16_t>(&id, 1), std::span<const rgb_color>(&color, 1), false);
}

std::size_t ThrustmasterSolController::ParseColors(const uint8_t* report, int received, uint16_t bank,
                                                   std::vector<uint16_t>& ids, std::vector<rgb_color>& colors)
{
    const std::size_t count = report[2] & 0x0F;
    std::size_t       k     = 0;
    for(; k < count && ENTRIES_OFFSET + ENTRY_SIZE * k + 3 < static_cast<std::size_t>(received); k++)
    {
        const uint8_t* e = &report[ENTRIES_OFFSET + ENTRY_SIZE * k];
        ids.push_back(static_cast<uint16_t>(bank | e[0]));
        colors.push_back(ToRGBColor(e[1], e[2], e[3]));
    }
    return k;
}

void ThrustmasterSolController::GetLEDColors(std::vector<uint16_t>& ids, std::vector<rgb_color>& colors)
{
    ids.clear();
    colors.clear();

    uint8_t start = 0;
    for(int request = 0; request < FIRST_BANK_READS; request++)
    {
        Report ask{REPORT_READ, 0x00, start};
        Write(ask.data());
        Report answer{};
        int    received = Read(answer.data());
        if(received < MIN_FIRST_ANSWER)
        {
            break;
        }
        const uint8_t count = answer[2] & 0x0F;
        if(count == 0 || ParseColors(answer.data(), received, 0, ids, colors) == 0 || count < FULL_ANSWER)
        {
            break;
        }
        start = static_cast<uint8_t>((ids.back() & 0xFF) + 1);
        if(start > LAST_START_ID)
        {
            break;
        }
    }

    Report ask{REPORT_READ, READ_SECOND_BANK};
    Write(ask.data());
    Report answer{};
    int    received = Read(answer.data());
    if(received >= MIN_SECOND_ANSWER)
    {
        ParseColors(answer.data(), received, THRUSTMASTER_SOL_SECOND_BANK, ids, colors);
    }
}
