#pragma once

// Scripts a Realtek chip behind the HID command tunnel on the fake hidapi and
// reads its traffic back as one line per exchange.

#include "FakeHidapi.h"
#include "HexBytes.h"

#include "Controllers/RealtekARGBController/RealtekHIDTunnel.h"

#include <cstdio>
#include <string>
#include <vector>

class RealtekTestChip
{
public:
    explicit RealtekTestChip(std::string node) : path(std::move(node)) {}

    // Status replies go first in the queue, so that no data reply is ever
    // taken by a status read.
    void StatusOk(int count = 400)
    {
        for(int i = 0; i < count; i++)
        {
            FakeHid::QueueReplyForId(path, FakeHid::Report::GetFeature, 0x58, Bytes("58 53 42 53 00 00 00 00 00 00 00 00 00"));
        }
    }

    // The data report the chip returns for one read command.
    void Data(const RealtekCommand& cmd, uint32_t length, std::vector<uint8_t> bytes)
    {
        bytes.resize(RealtekHIDTunnel::DataReportSize(length), 0);
        FakeHid::QueueReplyAfter(path, FakeHid::Report::GetFeature, RealtekHIDTunnel::BuildCommand(cmd, length, true, 0),
                                 std::move(bytes));
    }

    static RealtekCommand Read(uint16_t fn, uint8_t p1 = 0, uint8_t p2 = 0, uint32_t p3 = 0)
    {
        return {fn, REALTEK_OPCODE_READ, p1, p2, p3};
    }

    void Probe(uint8_t status) { Data(Read(REALTEK_FN_PROBE, 6), 1, {status}); }

    // "R 02cc 0 0 50 96" for a read; "W 034c 6 0 2 6 : 59 22 33 44 55 66 /64" for a
    // write, with its data report as hex without trailing zeros.
    std::vector<std::string> Exchanges() const
    {
        std::vector<std::string> out;
        std::vector<FakeHid::Report> reports = FakeHid::Reports(path);
        for(size_t i = 0; i < reports.size(); i++)
        {
            const std::vector<uint8_t>& b = reports[i].bytes;
            if(reports[i].kind != FakeHid::Report::Feature || b.size() != 31 || b[0] != 'V')
            {
                continue;
            }
            bool     read = b[12] == 0x80;
            unsigned fn   = b[19] | (b[20] << 8);
            unsigned p3   = b[23] | (b[24] << 8) | (b[25] << 16) | (unsigned(b[26]) << 24);
            unsigned len  = b[8] | (b[9] << 8) | (b[10] << 16) | (unsigned(b[11]) << 24);
            char     line[96];
            snprintf(line, sizeof(line), "%s %04x %u %u %x %u", read ? "R" : "W", fn, b[21], b[22], p3, len);
            std::string text = line;
            if(!read && i + 1 < reports.size() && reports[i + 1].kind == FakeHid::Report::Feature)
            {
                std::vector<uint8_t> data = reports[i + 1].bytes;
                size_t               size = data.size();
                while(!data.empty() && data.back() == 0)
                {
                    data.pop_back();
                }
                text += " : " + Hex(data) + " /" + std::to_string(size);
            }
            out.push_back(text);
        }
        return out;
    }

    std::string path;
};

inline hid_device_info RealtekInfo(const char* path, uint16_t pid, const wchar_t* product = L"USB Bridge",
                                   const wchar_t* manufacturer = L"Realtek", const wchar_t* serial = L"0123")
{
    hid_device_info info{};
    info.path                = const_cast<char*>(path);
    info.vendor_id           = 0x0BDA;
    info.product_id          = pid;
    info.usage_page          = 0xFF00;
    info.usage               = 1;
    info.product_string      = const_cast<wchar_t*>(product);
    info.manufacturer_string = const_cast<wchar_t*>(manufacturer);
    info.serial_number       = const_cast<wchar_t*>(serial);
    return info;
}
