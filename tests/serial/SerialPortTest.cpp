/*
 * Runs serial_port against a pseudo-terminal, whose far end supplies replies and collects what was
 * written, and the USB lookup against a made-up sysfs tree. Port settings are read back through
 * the port's own descriptor, modem-line changes through the event recorder in the fixture, and
 * waits through either the steady clock or a fake one. Framing is the exception and is tested on a
 * bare termios record. In the port tests the ports are locals of the test body, so they are gone
 * before the fixture's pseudo-terminal and recorder are.
 */
#include "serial/serial_port.h"

#include "FakeClock.h"
#include "FakeSerialPort.h"
#include "FakeSysfs.h"
#include "serial/serial_baud.h"
#include "serial/serial_termios.h"
#include "serial/serial_termios2.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <iterator>
#include <thread>
#include <fstream>

#include <termios.h>
#include <unistd.h>

using Event = RecordingSerialLines::Event;
using Line  = RecordingSerialLines::Line;

namespace
{
// Uses the steady clock, so a change of the system time can't upset a limit. The cast drops
// fractions: 139.9 ms counts as 139 and fails a lower bound of 140.
long long MsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// A failed tcgetattr is recorded as a test failure and the zeroed record is returned. ASSERT can't
// be used here, since it returns without a value.
termios PortTermios(const serial_port& port)
{
    termios tio{};
    EXPECT_EQ(tcgetattr(port.get_descriptor(), &tio), 0);
    return tio;
}
}

class SerialPortTest : public ::testing::Test
{
protected:
    RecordingSerialLines lines;
    FakeSerialPty        pty;
};

struct FramingCase
{
    serial_port_parity    parity;
    serial_port_size      size;
    serial_port_stop_bits stop_bits;
    tcflag_t              before;      // framing bits the port had
    tcflag_t              expected;    // PARENB | PARODD | CSIZE | CSTOPB bits after
};

// A pseudo-terminal forces eight bits and no parity, so the framing is
// checked on the termios record itself.
TEST(SerialLineSettings, FramingBits)
{
    const tcflag_t    odd7   = PARENB | PARODD | CS7;
    // The rows start from bits that have to change. The first goes from odd parity, CS7 and two
    // stop bits to plain CS8, so leftovers of all three would show. The third keeps PARENB but
    // must lose PARODD, or even parity would stay odd.
    const FramingCase cases[] = {
        {SERIAL_PORT_PARITY_NONE, SERIAL_PORT_SIZE_8, SERIAL_PORT_STOP_BITS_1, odd7 | CSTOPB, CS8},
        {SERIAL_PORT_PARITY_ODD, SERIAL_PORT_SIZE_7, SERIAL_PORT_STOP_BITS_2, CS8, odd7 | CSTOPB},
        {SERIAL_PORT_PARITY_EVEN, SERIAL_PORT_SIZE_6, SERIAL_PORT_STOP_BITS_1, odd7, PARENB | CS6},
        {SERIAL_PORT_PARITY_NONE, SERIAL_PORT_SIZE_5, SERIAL_PORT_STOP_BITS_2, CS8, CS5 | CSTOPB},
        // Parity 3 and size 4 keep what the port had.
        {static_cast<serial_port_parity>(3), static_cast<serial_port_size>(4), SERIAL_PORT_STOP_BITS_1, odd7, odd7},
        {static_cast<serial_port_parity>(3), SERIAL_PORT_SIZE_8, SERIAL_PORT_STOP_BITS_1, PARENB | CS7, PARENB | CS8},
    };
    for(const FramingCase& c : cases)
    {
        termios tio{};
        // Starts with hardware flow control on and with CLOCAL and CREAD off, the reverse of the
        // result wanted, so one masked compare below proves both the clearing and the setting.
        tio.c_cflag = c.before | CRTSCTS;
        tio.c_iflag = IXON | IXOFF | ICRNL;
        tio.c_lflag = ICANON | ECHO | ISIG;
        tio.c_oflag = OPOST;
        serial_apply_line_settings(tio, c.parity, c.size, c.stop_bits);
        EXPECT_EQ(tio.c_cflag & (PARENB | PARODD | CSIZE | CSTOPB), c.expected) << "parity " << c.parity << " size " << c.size;
        EXPECT_EQ(tio.c_cflag & (CRTSCTS | CLOCAL | CREAD), tcflag_t(CLOCAL | CREAD));
        EXPECT_EQ(tio.c_iflag, 0u);
        EXPECT_EQ(tio.c_lflag, 0u);
        EXPECT_EQ(tio.c_oflag, 0u);
    }
}

TEST_F(SerialPortTest, OpenPutsThePortInRawMode)
{
    // Two stop bits are asked for so that CSTOPB in the record read back shows that the settings
    // reached the device. The last argument gives the RTS level set on opening.
    serial_port port(pty.Path().c_str(), 115200, SERIAL_PORT_PARITY_NONE, SERIAL_PORT_SIZE_8, SERIAL_PORT_STOP_BITS_2, false);
    ASSERT_GE(port.get_descriptor(), 0);
    termios tio = PortTermios(port);
    EXPECT_EQ(tio.c_cflag & (CSIZE | CSTOPB), tcflag_t(CS8 | CSTOPB));
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO | ISIG), 0u);
    EXPECT_EQ(tio.c_iflag & (IXON | IXOFF | ICRNL), 0u);
    EXPECT_EQ(tio.c_oflag & OPOST, 0u);
}

TEST_F(SerialPortTest, BaudRatesTakeTheRightPath)
{
    struct Case
    {
        int  baud;
        bool custom;
    };
    // The custom flag marks rates for which serial_standard_speed has no value. 9600 comes round
    // again at the end, so a standard rate is also set on a pseudo-terminal that last ran at a
    // custom one.
    const Case cases[] = {{9600, false}, {115200, false}, {921600, false},
                          {250000, true}, {256000, true}, {2000000, true}, {9600, false}};
    for(const Case& c : cases)
    {
        EXPECT_EQ(!serial_standard_speed(c.baud).has_value(), c.custom) << c.baud;
        serial_port port;
        ASSERT_TRUE(port.serial_open(pty.Path().c_str(), c.baud)) << c.baud;
        // The rate is read back from the descriptor, so a rate that was accepted but never applied
        // fails here.
        EXPECT_EQ(serial_get_baud(port.get_descriptor()), c.baud);
    }
}

TEST_F(SerialPortTest, OpenFailures)
{
    serial_port missing("/dev/lumivex-no-such-port", 9600);
    EXPECT_EQ(missing.get_descriptor(), -1);

    // A name too long to hold is refused, not cut down to the pty's own name.
    const std::string too_long =
        std::string(serial_port::PORT_NAME_SIZE - 1 - pty.Path().size(), '/') + pty.Path() + "-gone";
    // With a pty path of n characters, the name has PORT_NAME_SIZE - 1 - n slashes and then the
    // path, which makes PORT_NAME_SIZE - 1 characters before "-gone". Cut at that length it would
    // open the pty, because repeated leading slashes count as one.
    serial_port cut;
    EXPECT_FALSE(cut.serial_open(too_long.c_str()));
    EXPECT_EQ(cut.get_descriptor(), -1);

    // An ordinary file is never taken for a port.
    char path[] = "/tmp/lumivex-notatty-XXXXXX";
    // mkstemp writes the chosen name over the X's, so path has to be a writable array. Only the
    // name is needed afterwards, hence the close.
    int  fd     = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    serial_port file_port;
    EXPECT_FALSE(file_port.serial_open(path));
    unlink(path);

    char buffer[4];
    // On a port that never opened, these calls return 0 and touch no modem line. The empty event
    // list also covers the three failed opens above.
    EXPECT_EQ(file_port.serial_read(buffer, 4), 0);
    EXPECT_EQ(file_port.serial_write("abcd", 4), 0);
    EXPECT_EQ(file_port.serial_flush_rx(), 0);
    EXPECT_EQ(file_port.serial_drain_tx(), 0);
    EXPECT_EQ(file_port.serial_set_dtr(true), 0);
    EXPECT_TRUE(lines.Events().empty());
}

TEST_F(SerialPortTest, WriteReachesTheLineAndRepliesAreRead)
{
    serial_port port(pty.Path().c_str(), 115200);
    // The length is given because the reply holds a NUL; without it the string would end after
    // "PONG" and the last two bytes would go untested.
    pty.ScriptReply("PING", std::string("PONG\x00\xff", 6));
    EXPECT_EQ(port.serial_write("PING", 4), 4);
    // A drain sends what is queued; it discards nothing.
    EXPECT_EQ(port.serial_drain_tx(), 1);
    ASSERT_TRUE(pty.WaitForWritten(4));
    EXPECT_EQ(pty.Written(), "PING");

    char buffer[6] = {};
    EXPECT_EQ(port.serial_read(buffer, 6), 6);
    EXPECT_EQ(std::string(buffer, 6), std::string("PONG\x00\xff", 6));

    // Line endings pass untouched both ways.
    pty.ClearWritten();
    // With output processing on, the line feed could become CR LF and four bytes would arrive in
    // place of three. 0x03 is Ctrl-C, an ordinary data byte here.
    EXPECT_EQ(port.serial_write("\r\n\x03", 3), 3);
    ASSERT_TRUE(pty.WaitForWritten(3));
    EXPECT_EQ(pty.Written(), "\r\n\x03");
}

// A frame far larger than the line's output buffer: the write waits for
// room as the other end reads, and the whole frame arrives in order.
TEST_F(SerialPortTest, AFrameLargerThanTheOutputBufferGoesOutWhole)
{
    serial_port port(pty.Path().c_str(), 115200);
    std::string frame(1 << 20, '\0');
    // Since 7 is odd, i * 7 alone repeats every 256 bytes; i / 251 breaks that. Byte 0 is 0, while
    // byte 256 is (1792 + 1) & 0xff = 1, so even a lost block of exactly 256 bytes is noticed.
    for(size_t i = 0; i < frame.size(); i++)
    {
        // No period of 256: a byte lost or repeated shifts everything after it.
        frame[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    }
    EXPECT_EQ(port.serial_write(frame.data(), static_cast<int>(frame.size())), static_cast<int>(frame.size()));
    ASSERT_TRUE(pty.WaitForWritten(frame.size())) << pty.Written().size() << " bytes arrived";
    const std::string written = pty.Written();
    EXPECT_EQ(written.size(), frame.size());
    // Compared inside EXPECT_TRUE so that a failure prints one offset and not two binary strings
    // of a megabyte.
    EXPECT_TRUE(written == frame) << "first difference at byte "
                                  << std::distance(frame.begin(), std::mismatch(frame.begin(), frame.end(), written.begin(),
                                                                                written.end()).first);
}

TEST_F(SerialPortTest, ReadTimeOuts)
{
    serial_port port(pty.Path().c_str(), 115200);
    char        buffer[100];

    // Nothing arrives: 10 ms per byte plus 50 ms in all.
    auto start = std::chrono::steady_clock::now();
    // Ten bytes give 10 * 10 + 50 = 150 ms. The lower limit allows 10 ms of slack, and the upper
    // one is wide for the sake of busy machines.
    EXPECT_EQ(port.serial_read(buffer, 10), 0);
    EXPECT_GE(MsSince(start), 140);
    EXPECT_LT(MsSince(start), 1000);

    // Fewer bytes than asked: returns after the 50 ms gap, not the 1050 ms total.
    pty.Send("abc");
    start = std::chrono::steady_clock::now();
    EXPECT_EQ(port.serial_read(buffer, 100), 3);
    EXPECT_LT(MsSince(start), 700);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

// The read goes on to its own time-out on the descriptor it began with; the
// close does not wait for it and leaves nothing to read.
TEST_F(SerialPortTest, CloseFromAnotherThreadDuringARead)
{
    serial_port      port(pty.Path().c_str(), 115200);
    char             buffer[100];
    std::atomic<int> got{-1};
    // The thread uses locals of this test by reference, so it must be joined before they go. Until
    // then use EXPECT, not ASSERT: leaving the test with a joinable thread ends the whole program.
    std::thread      reader([&] { got = port.serial_read(buffer, sizeof(buffer)); });
    // Gives the reader time to enter its read. A request for 100 bytes waits up to 1050 ms, so it
    // is still waiting when the port is closed, and a close that waited for it would pass the 100
    // ms limit.
    usleep(100000);
    auto start = std::chrono::steady_clock::now();
    port.serial_close();
    EXPECT_LT(MsSince(start), 100);
    EXPECT_EQ(port.get_descriptor(), -1);
    reader.join();
    EXPECT_EQ(got, 0);
    pty.Send("late");
    EXPECT_EQ(port.serial_read(buffer, 4), 0);
}

TEST_F(SerialPortTest, FlushRxDiscardsPendingBytes)
{
    serial_port port(pty.Path().c_str(), 115200);
    pty.Send("stale");
    // Lets the bytes reach the port's input queue first. If they came after the flush, the read
    // below would return them.
    usleep(50000);
    EXPECT_EQ(port.serial_flush_rx(), 1);
    EXPECT_EQ(port.serial_flush_tx(), 1);
    char buffer[8];
    EXPECT_EQ(port.serial_read(buffer, 5), 0);
}

TEST_F(SerialPortTest, ModemLinesAndBreak)
{
    {
        serial_port port(pty.Path().c_str(), 9600);
        EXPECT_EQ(lines.Events(), (std::vector<Event>{{Line::DTR, false}, {Line::RTS, false}}));
    }
    // The first port went out of scope above, so anything recorded while it closed is dropped here
    // and can't mix with the events of the second.
    lines.Clear();
    serial_port port(pty.Path().c_str(), 9600, SERIAL_PORT_PARITY_NONE, SERIAL_PORT_SIZE_8, SERIAL_PORT_STOP_BITS_1, true);
    EXPECT_EQ(lines.Events(), (std::vector<Event>{{Line::DTR, false}, {Line::RTS, true}}));

    lines.Clear();
    // Made after the port is open, so its list holds the waits of the calls below: one of 1 ms,
    // from serial_break.
    FakeClock clock;
    EXPECT_EQ(port.serial_set_dtr(true), 1);
    EXPECT_EQ(port.serial_set_rts(false), 1);
    port.serial_break();
    EXPECT_EQ(lines.Events(), (std::vector<Event>{{Line::DTR, true}, {Line::RTS, false}, {Line::BREAK, true}, {Line::BREAK, false}}));
    EXPECT_EQ(clock.Sleeps(), (std::vector<Clock::duration>{std::chrono::milliseconds(1)}));

    lines.FailAll(true);
    EXPECT_EQ(port.serial_set_dtr(false), 0);
    EXPECT_EQ(port.serial_set_rts(true), 0);
}

class UsbSerialLookupTest : public ::testing::Test
{
protected:
    FakeSysfs sysfs;
};

TEST_F(UsbSerialLookupTest, ListsUsbPortsWithTheirIds)
{
    sysfs.AddUsbTty("ttyUSB0", 0x1234, 0xABCD);
    sysfs.AddUsbTty("ttyACM0", 0x0A12, 0x00F1, 0x0200);
    sysfs.AddPlatformTty("ttyS0", 4);
    sysfs.AddVirtualTty("tty1");

    std::vector<SerialDeviceInfo> devices = list_usb_serial_devices();
    // Four ttys were added, and the platform and virtual ones are left out. The result is in name
    // order, not the order of adding, and the ids in hardware_id are padded to four upper-case hex
    // digits.
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].port_name, "/dev/ttyACM0");
    EXPECT_EQ(devices[0].vid, 0x0A12);
    EXPECT_EQ(devices[0].pid, 0x00F1);
    EXPECT_EQ(devices[0].hardware_id, "USB\\VID_0A12&PID_00F1&REV_0200");
    EXPECT_EQ(devices[1].port_name, "/dev/ttyUSB0");
    EXPECT_EQ(devices[1].hardware_id, "USB\\VID_1234&PID_ABCD&REV_0100");

    EXPECT_EQ(find_usb_serial_port(0x1234, 0xABCD), std::vector<std::string>{"/dev/ttyUSB0"});
    EXPECT_TRUE(find_usb_serial_port(0x1234, 0xABCE).empty());
}

TEST_F(UsbSerialLookupTest, BadEntriesAreSkippedAndTheScanGoesOn)
{
    sysfs.Symlink("class/tty/ttyUSB0", "../../devices/gone");           // dangling
    sysfs.AddUsbTty("ttyUSB1", 0x1234, 0xABCD);
    sysfs.AddUsbTty("ttyUSB2", 0x1234, 0xABCD);
    // The path counts on ttyUSB2 being device 1-2 and ttyUSB3 device 1-3, so adding a device
    // before them would spoil the wrong entry. The value begins with the wanted 1234, so reading
    // just four digits would wrongly match.
    sysfs.WriteFile("devices/pci0000:00/0000:00:14.0/usb1/1-2/idVendor", "123456\n");   // too long
    sysfs.AddUsbTty("ttyUSB3", 0x1234, 0xABCD);
    sysfs.WriteFile("devices/pci0000:00/0000:00:14.0/usb1/1-3/idProduct", "zz\n");

    EXPECT_EQ(find_usb_serial_port(0x1234, 0xABCD), std::vector<std::string>{"/dev/ttyUSB1"});
}

TEST_F(UsbSerialLookupTest, SerialPortsAreSortedAndUnbackedNamesLeftOut)
{
    sysfs.AddUsbTty("ttyUSB2", 1, 1);
    sysfs.AddUsbTty("ttyUSB10", 1, 2);
    sysfs.AddPlatformTty("ttyS0", 4);
    sysfs.AddPlatformTty("ttyS1", 0);    // no UART behind it
    sysfs.AddVirtualTty("tty0");

    // Names sort as text: "ttyUSB10" comes before "ttyUSB2" because '1' is less than '2'. Unlike
    // the USB list, this one includes platform ports.
    EXPECT_EQ(serial_port::get_serial_ports(),
              (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB10", "/dev/ttyUSB2"}));
}
