#pragma once

#include "Backstop.h"
#include <hidapi/hidapi.h>

#include "Clock.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// In-memory stand-in for hidapi (and the hot-plug calls of hid/hidapi_hotplug.h),
// linked into the tests in place of the real library: same C functions.
//
// A virtual device is one enumeration record (one HID collection). A device
// with several collections is several records; records with the same path
// are one node (as hidraw lists them), records with different paths are
// separate nodes. Traffic, scripted replies and faults belong to a path.
namespace FakeHid
{
struct VirtualDevice
{
    std::string          path;
    uint16_t             vendor_id  = 0;
    uint16_t             product_id = 0;
    std::wstring         serial_number;
    std::wstring         manufacturer_string;
    std::wstring         product_string;
    uint16_t             release_number   = 0;
    uint16_t             usage_page       = 0;
    uint16_t             usage            = 0;
    int                  interface_number = -1;
    hid_bus_type         bus_type         = HID_API_BUS_USB;
    // Given by hid_get_report_descriptor; when empty, a canned descriptor with
    // this record's usage page and usage and 64-byte input and output reports.
    std::vector<uint8_t> report_descriptor;
};

// One call on an open device, recorded as it was made.
struct Report
{
    enum Kind { Write, Feature, GetFeature, GetInput, Read } kind;
    // Write/Feature: the bytes passed. GetFeature/GetInput: the report id asked
    // for (the caller's first byte). Read: empty.
    std::vector<uint8_t> bytes;
    size_t               length     = 0;  // the length argument
    int                  timeout_ms = -1; // Read: the time-out (-1 blocking)
    int                  result     = 0;  // what the call returned
    Clock::time_point    at{};            // the program clock when the call was made
};

// The enumeration record of `dev`, its strings pointing into `dev` (null where
// empty) and next null: valid while `dev` lives unchanged.
hid_device_info     InfoOf(const VirtualDevice& dev);
// The info points into the device: a temporary would leave it dangling.
hid_device_info     InfoOf(VirtualDevice&&) = delete;

// Devices present from the start (no hot-plug event).
void                AddDevice(const VirtualDevice& dev);
// Forgets every device, recording, script and fault, deregisters every
// hot-plug callback and stops the fake library thread.
void                Reset();

std::vector<Report> Reports(const std::string& path);
void                ClearReports();
// The last Write or Feature report sent to the node.
std::vector<uint8_t> LastWritten(const std::string& path);

// Scripted replies for Read, GetFeature and GetInput, queued per node and used
// once each. A call takes the first queued reply of its kind whose condition
// holds. The reply's bytes land at the start of the caller's buffer, cut to
// the length asked, and the call returns their count. With no reply: Read
// returns 0 (a time-out, at once, whatever the time-out, unless timed reads
// are on), GetFeature and GetInput return -1.
void QueueReply(const std::string& path, Report::Kind op, std::vector<uint8_t> reply);
// Only while the last report written to the node starts with written_prefix.
void QueueReplyAfter(const std::string& path, Report::Kind op, std::vector<uint8_t> written_prefix,
                     std::vector<uint8_t> reply);
// Only for a GetFeature/GetInput call asking for this report id.
void QueueReplyForId(const std::string& path, Report::Kind op, uint8_t report_id, std::vector<uint8_t> reply);
size_t PendingReplies(const std::string& path);
// A responder for the node, called (outside the library lock) with each report
// written successfully; every report it returns is queued as a Read reply.
// Replaces an earlier one; an empty function removes it.
using Responder = std::function<std::vector<std::vector<uint8_t>>(const std::vector<uint8_t>& written)>;
void SetResponder(const std::string& path, Responder responder);

// Input reports, as hidraw delivers them: each open handle of the node gets its
// own copy of the report (handles opened later get none). A read on a handle
// takes its oldest copy that is due (no due time: at once; else once the clock
// helper reaches it) before any queued reply; timed reads wait for the due time.
void QueueInput(const std::string& path, std::vector<uint8_t> report,
                std::optional<Clock::time_point> due = std::nullopt);
// Copies not yet read by the handle.
size_t PendingInput(hid_device* handle);

// Timed reads (off by default, and after Reset): a hid_read_timeout with a
// positive time-out and no reply queued waits on the clock helper until a
// Read reply is queued for the node (it then takes it), the node goes, or the
// time-out passes (it returns 0). Under a FakeClock a wait with nothing queued
// takes a short real slice, then the clock jumps by the time-out. A blocking
// read (-1) and a zero time-out still return at once.
void SetTimedReads(bool on = true);

// hid_get_indexed_string of the node answers `text` for `index` (cut to the
// buffer, terminated, result 0); an index with no text gives -1.
void SetIndexedString(const std::string& path, int index, std::wstring text);

// The next `count` calls of `op` on the node return `result` (-1, or a short
// count for a write) and do nothing else; they are still recorded. The first
// `skip` calls pass as usual.
void FailNext(const std::string& path, Report::Kind op, int result = -1, int count = 1, int skip = 0);
// Every accepted write or feature report to the node takes `duration` on the
// clock helper (a sleep after it is recorded).
void SetSendDuration(const std::string& path, Clock::duration duration);
// hid_open_path (and hid_open) of the node return null while set.
void FailOpen(const std::string& path, bool fail = true);
// hid_get_report_descriptor of the node returns -1 while set.
void FailReportDescriptor(const std::string& path, bool fail = true);
// hid_init returns this (0 by default).
void SetInitResult(int result);

int  OpenHandles(const std::string& path);
int  InitCalls();
int  ExitCalls();

// Hot-plug. PlugIn takes every record of a node at once (an arrival of a
// path that is already listed is not reported); it lists the records at once and delivers their arrival on the
// fake library thread; Unplug removes every record of the path at once (open
// handles then fail with -1) and delivers the removal there. Devices present
// at registration are reported by hid_hotplug_register_callback on the
// calling thread (HID_API_HOTPLUG_ENUMERATE).
void            PlugIn(const std::vector<VirtualDevice>& records);
void            PlugIn(const VirtualDevice& record);
void            Unplug(const std::string& path);
// Waits (real time, at most timeout_ms) until every arrival and removal made
// so far has been delivered. False on time-out.
bool            WaitForHotplug(int timeout_ms = BACKSTOP_MS);
std::thread::id HotplugThreadId();
size_t          HotplugCallbackCount();
}
