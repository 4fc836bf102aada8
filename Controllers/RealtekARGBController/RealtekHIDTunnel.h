#pragma once

#include "hid/HidDevice.h"

#include <hidapi/hidapi.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Realtek storage bridges take storage-style command blocks tunnelled through
// HID feature reports: a 31-byte command report ("VSBC"), a data report whose
// size follows from the data length, and a 13-byte status report ("XSBS").
// The RTL9209 and the RTL92xx storage bridges share this exchange.

enum RealtekOpcode : uint8_t
{
    REALTEK_OPCODE_READ  = 0xE2,
    REALTEK_OPCODE_WRITE = 0xE3,
};

// Function codes of the chip, one exchange each.
enum RealtekFunction : uint16_t
{
    REALTEK_FN_SECTOR_ERASE    = 0x0010,    // before a settings sector write; exact meaning unknown
    REALTEK_FN_SECTOR_WRITE    = 0x0011,
    REALTEK_FN_MEMORY_READ     = 0x0092,
    REALTEK_FN_FIRMWARE        = 0x00A5,
    REALTEK_FN_NAME_VALUE      = 0x00C3,
    REALTEK_FN_APPLY_CONFIG    = 0x0130,
    REALTEK_FN_DIRECT_CONTROL  = 0x014C,
    REALTEK_FN_LED_CONFIG_WRITE = 0x024C,
    REALTEK_FN_LED_CONFIG_READ = 0x02CC,
    REALTEK_FN_DIRECT_COLORS   = 0x034C,
    REALTEK_FN_PROBE           = 0x04CC,
};

struct RealtekCommand
{
    uint16_t function = 0;
    uint8_t  opcode   = REALTEK_OPCODE_READ;
    uint8_t  param1   = 0;
    uint8_t  param2   = 0;
    uint32_t param3   = 0;
};

// One open handle and the exchange over it. No lock: each controller holds
// its own around every operation, so one operation's exchanges stay together.
class RealtekHIDTunnel
{
public:
    static constexpr size_t   COMMAND_REPORT_SIZE = 31;
    static constexpr size_t   STATUS_REPORT_SIZE  = 13;
    // The largest data report; longer data does not exist on these chips.
    static constexpr size_t   MAX_DATA_LENGTH     = 4096;
    static constexpr uint32_t NO_DEVICE           = static_cast<uint32_t>(-1);

    explicit RealtekHIDTunnel(const char* log_tag, hid_device* dev = nullptr);

    bool        IsOpen() const { return static_cast<bool>(dev); }
    hid_device* Handle() const { return dev.Get(); }
    void        Attach(hid_device* handle) { dev.Reset(handle); }
    void        Close() { dev.Reset(); }

    // A read of `length` data bytes: on success (0) `report` holds the whole
    // returned data report (report id at byte 0 included). A failed phase or
    // status read gives a negative outcome and leaves `report` empty.
    int Read(const RealtekCommand& command, uint32_t length, std::vector<uint8_t>& report);
    // A write of `length` data bytes; the first also travels in the command report.
    int Write(const RealtekCommand& command, const uint8_t* data, uint32_t length);

    // The probe byte (function 0x04CC), 0 when the chip does not answer.
    uint8_t     Probe();
    // d0.d1.d2.d4 of the five version numbers (function 0x00A5), "" on failure.
    std::string FirmwareVersion();

    // Data report size and id for a data length.
    static size_t  DataReportSize(uint32_t length);
    static uint8_t DataReportId(uint32_t length);

    // The command report as it goes out.
    static std::vector<uint8_t> BuildCommand(const RealtekCommand& command, uint32_t length, bool read,
                                             uint8_t first_data_byte);

private:
    int  Status();
    int  Fail(const char* phase);
    void Succeed() { failure_logged = false; }

    const char* log_tag;
    HidDevice   dev;
    // A device that stops answering would fill the log once per frame.
    bool        failure_logged = false;
};

// Linear interpolation with halves rounded away from zero (speed to period).
int32_t RealtekLinearInterpolate(int32_t a, int32_t b, int32_t start, int32_t end, int32_t position);

// The low byte of each UTF-16 unit, up to the first unit whose low byte is 0.
std::string RealtekNarrow(const wchar_t* text);

uint16_t RealtekGet16(const uint8_t* p);
uint32_t RealtekGet32(const uint8_t* p);
void     RealtekPut16(uint8_t* p, uint16_t v);
void     RealtekPut32(uint8_t* p, uint32_t v);
