/*
 * Carries commands to the chip as an exchange of three HID feature reports: a command naming the
 * function and length, the data in either direction, then a status. Read and Write keep this order
 * and fetch the status even when the data step fails. Success is 0 and errors are negative. The
 * free functions at the end convert little-endian numbers and text, and interpolate values.
 */
#include "RealtekHIDTunnel.h"

#include "LogManager.h"
#include "StringUtils.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
constexpr uint8_t COMMAND_SIGNATURE[4] = {'V', 'S', 'B', 'C'};    // byte 0 doubles as report id 0x56
constexpr uint8_t STATUS_SIGNATURE[4]  = {'X', 'S', 'B', 'S'};    // byte 0 doubles as report id 0x58
constexpr uint8_t READ_TAG[4]          = {0x78, 0x56, 0x34, 0x12};
constexpr uint8_t DIRECTION_READ       = 0x80;
constexpr uint8_t COMMAND_BLOCK_LENGTH = 0x10;
constexpr uint8_t PROBE_PARAM          = 6;
constexpr uint32_t FIRMWARE_LENGTH     = 20;    // five 32-bit numbers

struct DataReport
{
    uint32_t max_length;
    size_t   size;
    uint8_t  id;
};

// Smallest report that holds the data.
constexpr DataReport DATA_REPORTS[] = {
    {64, 64, 0x59},
    {512, 512, 0x5A},
    {1200, 1200, 0x5B},
    {2048, 2048, 0x5C},
    {4096, 4096, 0x57},
};

// Takes the first entry that fits, so the table must stay sorted by length. An 80-byte header is
// too long for 64 and goes out in the 512-byte report, id 0x5A.
const DataReport& DataReportFor(uint32_t length)
{
    for(const DataReport& r : DATA_REPORTS)
    {
        if(length <= r.max_length)
        {
            return r;
        }
    }
    return DATA_REPORTS[std::size(DATA_REPORTS) - 1];
}
}

RealtekHIDTunnel::RealtekHIDTunnel(const char* tag, hid_device* handle) : log_tag(tag), dev(handle)
{
}

size_t RealtekHIDTunnel::DataReportSize(uint32_t length)
{
    return DataReportFor(length).size;
}

uint8_t RealtekHIDTunnel::DataReportId(uint32_t length)
{
    return DataReportFor(length).id;
}

std::vector<uint8_t> RealtekHIDTunnel::BuildCommand(const RealtekCommand& command, uint32_t length, bool read,
                                                    uint8_t first_data_byte)
{
    std::vector<uint8_t> report(COMMAND_REPORT_SIZE, 0);
    memcpy(&report[0], COMMAND_SIGNATURE, sizeof(COMMAND_SIGNATURE));
    if(read)
    {
        memcpy(&report[4], READ_TAG, sizeof(READ_TAG));
    }
    else
    {
        // The report id takes up byte 0 of the data report, so the first data byte travels here.
        // For the data 01 00 00 00 the 01 goes here and the data report starts with 0x59.
        report[4] = first_data_byte;
    }
    RealtekPut32(&report[8], length);
    report[12] = read ? DIRECTION_READ : 0x00;
    // Counts bytes 15 to 30, from the opcode to the end of the second copy of the length.
    report[14] = COMMAND_BLOCK_LENGTH;
    report[15] = command.opcode;
    RealtekPut16(&report[19], command.function);
    report[21] = command.param1;
    report[22] = command.param2;
    RealtekPut32(&report[23], command.param3);
    RealtekPut32(&report[27], length);
    return report;
}

// Returns -1 in each case but logs only while failure_logged is false, so a chip that stays away
// does not fill the log with every frame.
int RealtekHIDTunnel::Fail(const char* phase)
{
    if(!failure_logged)
    {
        LOG_WARNING("[%s] HID exchange failed at the %s report", log_tag, phase);
        failure_logged = true;
    }
    return -1;
}

int RealtekHIDTunnel::Status()
{
    uint8_t status[STATUS_REPORT_SIZE] = {};
    // hidapi picks the report to fetch by the id in byte 0, which the signature supplies.
    memcpy(status, STATUS_SIGNATURE, sizeof(STATUS_SIGNATURE));
    int result = hid_get_feature_report(dev.Get(), status, sizeof(status));
    if(result < 0)
    {
        Fail("status");
        return result;
    }
    return 0;
}

// On success `report` has the size of the whole HID report, not of the request: asking for 96
// bytes gives 512, and only the first 96 count. On failure it is left empty.
int RealtekHIDTunnel::Read(const RealtekCommand& command, uint32_t length, std::vector<uint8_t>& report)
{
    report.clear();
    if(!dev)
    {
        return -1;
    }
    if(length == 0 || length > MAX_DATA_LENGTH)
    {
        return Fail("data length");
    }
    std::vector<uint8_t> cmd = BuildCommand(command, length, true, 0);
    if(!HidSendReport(dev.Get(), HidReportKind::Feature, cmd.data(), cmd.size(), cmd.size()))
    {
        return Fail("command");
    }

    std::vector<uint8_t> data(DataReportSize(length), 0);
    data[0]    = DataReportId(length);
    int result = hid_get_feature_report(dev.Get(), data.data(), data.size());
    // A short answer counts as a failure, so callers may use `length` bytes without checking
    // again.
    if(result < 0 || static_cast<uint64_t>(result) < length)
    {
        // Take the status report anyway, so the chip ends the exchange.
        Status();
        return Fail("data");
    }
    int outcome = Status();
    if(outcome == 0)
    {
        report = std::move(data);
        Succeed();
    }
    return outcome;
}

int RealtekHIDTunnel::Write(const RealtekCommand& command, const uint8_t* data, uint32_t length)
{
    if(!dev)
    {
        return -1;
    }
    if(length > MAX_DATA_LENGTH || (length > 0 && !data))
    {
        return Fail("data length");
    }
    std::vector<uint8_t> cmd = BuildCommand(command, length, false, length > 0 ? data[0] : 0);
    if(!HidSendReport(dev.Get(), HidReportKind::Feature, cmd.data(), cmd.size(), cmd.size()))
    {
        return Fail("command");
    }

    std::vector<uint8_t> report(DataReportSize(length), 0);
    if(length > 0)
    {
        memcpy(report.data(), data, length);
    }
    // Set after the copy, which would otherwise put the first data byte over the id.
    report[0] = DataReportId(length);
    if(!HidSendReport(dev.Get(), HidReportKind::Feature, report.data(), report.size(), report.size()))
    {
        Status();
        return Fail("data");
    }
    int outcome = Status();
    if(outcome == 0)
    {
        Succeed();
    }
    return outcome;
}

// Returns 0 both for a failed read and for a chip that answers 0, so callers treat the two alike.
uint8_t RealtekHIDTunnel::Probe()
{
    std::vector<uint8_t> report;
    if(Read({REALTEK_FN_PROBE, REALTEK_OPCODE_READ, PROBE_PARAM, 0, 0}, 1, report) != 0)
    {
        return 0;
    }
    return report[0];
}

std::string RealtekHIDTunnel::FirmwareVersion()
{
    std::vector<uint8_t> report;
    if(Read({REALTEK_FN_FIRMWARE, REALTEK_OPCODE_READ, 0, 0, 0}, FIRMWARE_LENGTH, report) != 0)
    {
        return "";
    }
    // The fourth number is not part of the version the vendor shows.
    return std::to_string(RealtekGet32(&report[0])) + "." + std::to_string(RealtekGet32(&report[4])) + "."
         + std::to_string(RealtekGet32(&report[8])) + "." + std::to_string(RealtekGet32(&report[16]));
}

// Maps `position` within start..end onto a..b and rounds to the nearest integer. From 10000 to 200
// over 0-100, position 25 gives 7550. Positions outside the range extrapolate, so callers clamp
// first.
int32_t RealtekLinearInterpolate(int32_t a, int32_t b, int32_t start, int32_t end, int32_t position)
{
    // An empty range would divide by zero below.
    if(start == end || a == b)
    {
        return a;
    }
    double x = static_cast<double>(position - start) / static_cast<double>(end - start);
    return static_cast<int32_t>(std::round((1.0 - x) * a + x * b));
}

std::string RealtekNarrow(const wchar_t* text)
{
    if(!text)
    {
        return "";
    }
    char* narrow = NarrowUTF16LowBytes(text);
    if(!narrow)
    {
        return "";
    }
    // Copied first, because the buffer has to be released with free.
    std::string out(narrow);
    free(narrow);
    return out;
}

// Low byte first, whatever the host's byte order: 0x90 0x01 reads as 400.
uint16_t RealtekGet16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t RealtekGet32(const uint8_t* p)
{
    // Each byte is widened to unsigned before shifting, as a top byte of 0x80 or more would not
    // fit a signed int.
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16)
         | (static_cast<uint32_t>(p[3]) << 24);
}

void RealtekPut16(uint8_t* p, uint16_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void RealtekPut32(uint8_t* p, uint32_t v)
{
    for(int i = 0; i < 4; i++)
    {
        p[i] = static_cast<uint8_t>(v >> (8 * i));
    }
}
