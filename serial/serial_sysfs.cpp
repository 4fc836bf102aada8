// Serial ports and the USB devices behind them, from /sys/class/tty.
#include "serial/serial_port.h"

#include "platform/Sysfs.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace
{
// A tty's device sits at most a few levels below its USB device
// (usb-serial: port -> interface -> device; ACM: interface -> device).
constexpr int MAX_USB_PARENT_LEVELS = 6;
// serial_core reports type 0 (PORT_UNKNOWN) for a ttyS name with no UART behind it.
constexpr const char* UART_TYPE_UNKNOWN = "0";

std::string TtyClassDir()
{
    return Sysfs::Path("class/tty");
}

std::optional<std::string> RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    if(realpath(path.c_str(), resolved) == nullptr)
    {
        return std::nullopt;
    }
    return std::string(resolved);
}

std::string Parent(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string("/") : path.substr(0, slash);
}

bool IsPresentPort(const std::string& tty)
{
    std::string dir = TtyClassDir() + "/" + tty;
    if(!Sysfs::Exists(dir + "/device"))
    {
        return false;    // virtual consoles and pseudo-terminals have no device
    }
    std::optional<std::string> type = Sysfs::ReadAttribute(dir + "/type");
    return !(type && *type == UART_TYPE_UNKNOWN);
}

struct UsbIdentity
{
    uint16_t                    vid;
    uint16_t                    pid;
    std::optional<unsigned int> revision;
};

// Walks up from the tty's device to the USB device that carries idVendor and
// idProduct, staying inside the sysfs tree (`root`, resolved).
std::optional<UsbIdentity> FindUsbParent(const std::string& root, const std::string& tty)
{
    const std::string device = TtyClassDir() + "/" + tty + "/device";
    // Virtual consoles and pseudo-terminals (most ttys) have no device to
    // resolve: a stat spares resolving each component of their paths.
    if(!Sysfs::Exists(device))
    {
        return std::nullopt;
    }
    std::optional<std::string> dir = RealPath(device);
    if(!dir)
    {
        return std::nullopt;
    }
    for(int level = 0; level <= MAX_USB_PARENT_LEVELS; level++)
    {
        if(dir->size() <= root.size() || dir->compare(0, root.size(), root) != 0)
        {
            return std::nullopt;
        }
        std::optional<unsigned int> vid = Sysfs::ReadHexAttribute(*dir + "/idVendor", 4);
        std::optional<unsigned int> pid = Sysfs::ReadHexAttribute(*dir + "/idProduct", 4);
        if(vid && pid)
        {
            return UsbIdentity{static_cast<uint16_t>(*vid), static_cast<uint16_t>(*pid),
                               Sysfs::ReadHexAttribute(*dir + "/bcdDevice", 4)};
        }
        *dir = Parent(*dir);
    }
    return std::nullopt;
}

std::string HardwareId(const UsbIdentity& id)
{
    char text[48];
    if(id.revision)
    {
        std::snprintf(text, sizeof(text), "USB\\VID_%04X&PID_%04X&REV_%04X", id.vid, id.pid, *id.revision);
    }
    else
    {
        std::snprintf(text, sizeof(text), "USB\\VID_%04X&PID_%04X", id.vid, id.pid);
    }
    return text;
}
}

std::vector<std::string> serial_port::get_serial_ports()
{
    std::vector<std::string> ports;
    for(const std::string& tty : Sysfs::ListDirectory(TtyClassDir()))
    {
        if(IsPresentPort(tty))
        {
            ports.push_back("/dev/" + tty);
        }
    }
    return ports;
}

std::vector<SerialDeviceInfo> list_usb_serial_devices()
{
    std::vector<SerialDeviceInfo> devices;
    std::optional<std::string>    root = RealPath(Sysfs::Root());
    if(!root)
    {
        return devices;
    }
    for(const std::string& tty : Sysfs::ListDirectory(TtyClassDir()))
    {
        // A tty that cannot be resolved is skipped; the scan goes on.
        std::optional<UsbIdentity> id = FindUsbParent(*root, tty);
        if(id)
        {
            devices.push_back(SerialDeviceInfo{id->vid, id->pid, "/dev/" + tty, HardwareId(*id)});
        }
    }
    return devices;
}

std::vector<std::string> find_usb_serial_port(uint16_t vid, uint16_t pid)
{
    std::vector<std::string> ports;
    for(const SerialDeviceInfo& device : list_usb_serial_devices())
    {
        if(device.vid == vid && device.pid == pid)
        {
            ports.push_back(device.port_name);
        }
    }
    return ports;
}
