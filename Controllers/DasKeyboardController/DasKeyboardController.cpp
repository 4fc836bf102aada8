#include "DasKeyboardController.h"

#include "Clock.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <vector>

namespace
{
constexpr uint8_t     REPORT_ID      = 0x01;
constexpr std::size_t CHUNK_REPORT   = 8;
constexpr std::size_t CHUNK_DATA     = CHUNK_REPORT - 1;
constexpr std::size_t MAX_MESSAGE    = 62;
constexpr int         SEND_RETRIES   = 3;
constexpr auto        REPORT_PAUSE   = std::chrono::microseconds(300);
constexpr std::size_t FIRMWARE_REPLY = 65;
// The firmware text follows two reply bytes of unknown meaning.
constexpr std::size_t FIRMWARE_AT    = 2;
constexpr std::size_t APPLY_REPLY    = 9;
// Texts this long or shorter carry no layout or version.
constexpr std::size_t MIN_FIRMWARE   = 16;
// Key indices from here on take the short message without index and mode.
constexpr uint8_t     SHORT_KEYS_FROM = 0x82;

constexpr uint8_t FIRMWARE_REQUEST[] = {0xEA, 0x02, 0xB0};
constexpr uint8_t APPLY[]            = {0xEA, 0x03, 0x78, 0x0A};

uint8_t Xor(std::span<const uint8_t> bytes)
{
    uint8_t sum = 0;
    for(uint8_t b : bytes)
    {
        sum ^= b;
    }
    return sum;
}
}

DasKeyboardController::DasKeyboardController(hid_device* handle, const char* path, std::string name)
    : HidFamilyController(handle, path, std::move(name), "DasKeyboard")
{
    std::array<uint8_t, FIRMWARE_REPLY> reply{};
    SendMessage(FIRMWARE_REQUEST);
    int result = ReadReply(reply.data(), reply.size());
    while(result == 0 && !use_chunks)
    {
        use_chunks = true;
        SendMessage(FIRMWARE_REQUEST);
        result = ReadReply(reply.data(), reply.size());
    }
    const char* text = reinterpret_cast<const char*>(reply.data() + FIRMWARE_AT);
    firmware.assign(text, strnlen(text, reply.size() - FIRMWARE_AT));
}

std::string DasKeyboardController::GetLayoutString() const
{
    if(firmware.size() <= MIN_FIRMWARE)
    {
        return "NONE";
    }
    const std::string code = firmware.substr(3, 2);
    return (code == "16" || code == "63") ? "US" : "EU";
}

std::string DasKeyboardController::GetVersionString() const
{
    if(firmware.size() <= MIN_FIRMWARE)
    {
        return firmware;
    }
    return "V" + firmware.substr(6, 2) + "." + firmware.substr(15, 2) + ".0";
}

void DasKeyboardController::SendMessage(std::span<const uint8_t> message)
{
    if(message.size() > MAX_MESSAGE)
    {
        return;
    }
    if(use_chunks)
    {
        SendChunked(message);
    }
    else
    {
        SendSingle(message);
    }
}

void DasKeyboardController::SendSingle(std::span<const uint8_t> message)
{
    std::vector<uint8_t> report(message.size() + 2);
    for(int retries = SEND_RETRIES;;)
    {
        report[0] = REPORT_ID;
        std::copy(message.begin(), message.end(), report.begin() + 1);
        report.back() = Xor(message);
        const bool sent = dev.Send(HidReportKind::Feature, report, report.size());
        if(!sent && retries == 0)
        {
            return;
        }
        if(!sent)
        {
            retries--;
        }
        Clock::SleepFor(REPORT_PAUSE);
        if(sent)
        {
            return;
        }
    }
}

void DasKeyboardController::SendChunked(std::span<const uint8_t> message)
{
    const std::size_t length   = message.size();
    int               restarts = SEND_RETRIES;
    std::size_t       pos      = 0;
    uint8_t           sum      = 0;
    while(pos < length + 1)
    {
        std::array<uint8_t, CHUNK_REPORT> report = {REPORT_ID};
        for(std::size_t j = 0; j < CHUNK_DATA; j++)
        {
            const std::size_t p = pos + j;
            if(p < length)
            {
                report[1 + j] = message[p];
                sum ^= message[p];
            }
            else if(p == length)
            {
                report[1 + j] = sum;
            }
        }
        const bool sent = dev.Send(HidReportKind::Feature, report, CHUNK_REPORT);
        if(!sent && restarts == 0)
        {
            return;
        }
        Clock::SleepFor(REPORT_PAUSE);
        if(!sent)
        {
            restarts--;
            pos = 0;
            sum = 0;
            continue;
        }
        pos += CHUNK_DATA;
    }
}

int DasKeyboardController::ReadReply(uint8_t* buffer, std::size_t capacity)
{
    std::vector<uint8_t> stream;
    uint8_t              sum     = 0;
    bool                 endless = true;
    for(int reads = 0; reads < MAX_REPLY_READS; reads++)
    {
        std::array<uint8_t, CHUNK_REPORT> chunk = {REPORT_ID};
        if(dev.GetFeature(chunk.data(), chunk.size()) < 0 || chunk[0] == 0)
        {
            endless = false;
            break;
        }
        stream.insert(stream.end(), chunk.begin(), chunk.end());
        sum ^= Xor(chunk);
    }
    std::fill_n(buffer, capacity, 0);
    if(endless || sum != 0)
    {
        return -1;
    }
    if(stream.size() < 2)
    {
        return 0;
    }
    const std::size_t length = stream[1];
    if(stream.size() < length + 2)
    {
        return -1;
    }
    const std::size_t n = std::min(length, capacity);
    // A length byte of 0 carries no data.
    if(n > 1)
    {
        std::copy_n(stream.begin() + 2, n - 1, buffer);
    }
    return static_cast<int>(n);
}

void DasKeyboardController::SendLED(uint8_t key, uint8_t mode, uint8_t r, uint8_t g, uint8_t b)
{
    if(key < SHORT_KEYS_FROM)
    {
        const uint8_t message[] = {0xEA, 0x08, 0x78, 0x08, key, mode, r, g, b};
        SendMessage(message);
    }
    else
    {
        const uint8_t message[] = {0xEA, 0x06, 0x78, 0x06, r, g, b};
        SendMessage(message);
    }
}

void DasKeyboardController::SendApply()
{
    SendMessage(APPLY);
    std::array<uint8_t, APPLY_REPLY> reply{};
    ReadReply(reply.data(), reply.size());
}
