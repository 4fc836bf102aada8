#pragma once

// The open HID handle of a simple device family: one send path, the serial
// string and the location. Every call goes through a hidapi_wrapper, so
// wrapped families share it.

#include "DetectionManager.h"
#include "hid/HidDevice.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <mutex>
#include <span>
#include <string>

class HidReportDevice
{
public:
    // Takes ownership of the handle (which may be null: every call then fails
    // quietly). Failures are logged as "[log_name] ...".
    HidReportDevice(hid_device* handle, std::string path, std::string log_name,
                    const hidapi_wrapper& wrapper = default_hidapi_wrapper);
    ~HidReportDevice();

    HidReportDevice(const HidReportDevice&)            = delete;
    HidReportDevice& operator=(const HidReportDevice&) = delete;

    // One report of report_size bytes: `data` at its start, zeros after, sent
    // under the lock. False unless the whole report went out (data longer than
    // the report sends nothing). A failure is logged once until a report goes
    // out again.
    bool Send(HidReportKind kind, std::span<const uint8_t> data, std::size_t report_size);
    // An output report of report_size bytes: report id 0, then `command`,
    // then zeros; sent as Send does.
    bool SendCommand(std::initializer_list<uint8_t> command, std::size_t report_size);

    // One input report of at most `size` bytes into `data`, read under the
    // lock and waiting at most `timeout_ms` (through the linked library: the
    // wrapper has no read). The byte count, 0 on time-out, -1 on failure or
    // with no handle.
    int Read(uint8_t* data, std::size_t size, int timeout_ms);
    // Throws away the input reports already waiting, at most `max_reports` of
    // `report_size` bytes, so a device that never stops talking cannot hold us.
    void Drain(std::size_t report_size, int max_reports);
    // One feature report of at most `size` bytes into `data` (its report id
    // first, as the caller put it there), read under the lock through the
    // wrapper. The byte count, -1 on failure or with no handle.
    int GetFeature(uint8_t* data, std::size_t size);

    // Logs a failed send in place of the default message.
    using FailureLogger = std::function<void(std::span<const uint8_t> data)>;
    void SetFailureLogger(FailureLogger logger);

    // The USB serial number as UTF-8, empty when it cannot be read.
    std::string SerialString();
    // One of the device's strings (HidReadString) read under the lock.
    std::string ReadString(HidStringGetter getter, std::size_t max_chars);
    // "HID: " followed by the path.
    std::string Location() const;
    const std::string& Path() const;
    hid_device*        Handle() const;

private:
    std::mutex     mutex;
    hidapi_wrapper wrapper;
    hid_device*    handle;
    std::string    path;
    std::string    log_name;
    bool           failure_logged = false;
    FailureLogger  failure_logger;
};

// What most small HID protocol classes share: the send path, the registered
// name, the location and the serial string.
class HidFamilyController
{
public:
    // Adapters may own a protocol object through a family's shared base.
    virtual ~HidFamilyController() = default;

    std::string GetDeviceName() const { return name; }
    std::string GetDeviceLocation() const { return dev.Location(); }
    std::string GetSerialString() { return dev.SerialString(); }

protected:
    HidFamilyController(hid_device* handle, const char* path, std::string name, std::string log_name,
                        const hidapi_wrapper& wrapper = default_hidapi_wrapper)
        : dev(handle, path ? path : "", std::move(log_name), wrapper), name(std::move(name))
    {
    }

    HidReportDevice dev;
    std::string     name;
};
