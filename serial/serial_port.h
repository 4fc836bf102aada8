#pragma once

#include "SharedDescriptor.h"

#include <cstdint>
#include <string>
#include <vector>

enum serial_port_parity : int32_t
{
    SERIAL_PORT_PARITY_NONE = 0,
    SERIAL_PORT_PARITY_ODD  = 1,
    SERIAL_PORT_PARITY_EVEN = 2,
};

enum serial_port_size : int32_t
{
    SERIAL_PORT_SIZE_8 = 0,
    SERIAL_PORT_SIZE_7 = 1,
    SERIAL_PORT_SIZE_6 = 2,
    SERIAL_PORT_SIZE_5 = 3,
};

enum serial_port_stop_bits : int32_t
{
    SERIAL_PORT_STOP_BITS_1 = 0,
    SERIAL_PORT_STOP_BITS_2 = 1,
};

// A present USB device that has a serial port, with its USB ids.
struct SerialDeviceInfo
{
    uint16_t    vid = 0;
    uint16_t    pid = 0;
    std::string port_name;      // device path, for example /dev/ttyUSB0
    std::string hardware_id;    // USB\VID_1234&PID_ABCD&REV_0100
};

// Thin wrapper around a serial port with fixed time-outs: a read of n bytes
// returns once n bytes have arrived, 50 ms pass between two bytes, or after
// 10 x n + 50 ms in all; a write gives up after 10 x n + 50 ms. Failures are
// reported through the results only. A close from another thread does not
// wait: a transfer under way ends within its time-out on the descriptor it
// began with, and the port is closed as it returns.
class serial_port
{
public:
    serial_port();
    serial_port(const char* name, int baud);
    serial_port(const char* name, int baud, serial_port_parity parity, serial_port_size size,
                serial_port_stop_bits stop_bits, bool flow_control);
    ~serial_port();

    serial_port(const serial_port&)            = delete;
    serial_port& operator=(const serial_port&) = delete;

    // A name without a slash is looked up in /dev (ttyUSB0 -> /dev/ttyUSB0);
    // one of PORT_NAME_SIZE characters or more is refused.
    bool serial_open(const char* name);
    bool serial_open(const char* name, int baud);
    void serial_close();

    int  serial_read(char* buffer, int length);
    int  serial_write(const char* buffer, int length);

    int  serial_flush_rx();
    // Discards what the driver has not sent yet.
    int  serial_flush_tx();
    // Waits until what was written has left the port, at most 10 ms per
    // pending byte + 50 ms; 1 once it has, 0 on time-out or failure.
    int  serial_drain_tx();
    void serial_break();
    int  serial_set_dtr(bool on);
    int  serial_set_rts(bool on);

    // Device paths of the serial ports that exist, sorted byte-wise.
    static std::vector<std::string> get_serial_ports();

    // The open descriptor (-1 when closed), for inspection.
    int get_descriptor() const;

    static constexpr int PORT_NAME_SIZE = 1024;

    char                  port_name[PORT_NAME_SIZE] = {};
    int                   baud_rate                 = 9600;
    serial_port_parity    parity                    = SERIAL_PORT_PARITY_NONE;
    serial_port_size      size                      = SERIAL_PORT_SIZE_8;
    serial_port_stop_bits stop_bits                 = SERIAL_PORT_STOP_BITS_1;
    bool                  flow_control              = false;

private:
    bool configure(int fd);

    SharedDescriptor descriptor;
};

// Device paths of the present USB devices with that vendor and product id.
std::vector<std::string>      find_usb_serial_port(uint16_t vid, uint16_t pid);
// Every present USB device that has a serial port.
std::vector<SerialDeviceInfo> list_usb_serial_devices();
