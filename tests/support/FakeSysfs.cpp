/*
 * Builds a small imitation of the Linux /sys tree in a fresh temporary directory and points Sysfs
 * at it. The Add methods lay out a device directory under devices/ and link to it from class/ or
 * bus/, so a reader reaches the attributes through links as on a real system. They rest on the
 * basic file, directory and link methods, which take paths relative to the root. Counters number
 * the USB ports and PCI slots from call to call.
 */
#include "FakeSysfs.h"

#include "platform/Sysfs.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace
{
// Pads to at least four lowercase hex digits: 0x46d becomes "046d".
std::string Hex4(unsigned int value)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%04x", value);
    return text;
}
}

FakeSysfs::FakeSysfs()
{
    std::string pattern = (fs::temp_directory_path() / "lumivex-sysfs-XXXXXX").string();
    // mkdtemp() replaces the X characters in the string's own buffer, so `pattern` holds the real
    // path afterwards.
    if(mkdtemp(pattern.data()) == nullptr)
    {
        throw std::runtime_error("FakeSysfs: mkdtemp failed");
    }
    root = pattern;
    Sysfs::SetRoot(root);
}

FakeSysfs::~FakeSysfs()
{
    Sysfs::SetRoot("");
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(root, ec);
}

void FakeSysfs::WriteFile(const std::string& relative, const std::string& content)
{
    fs::path path = fs::path(root) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

void FakeSysfs::MakeDir(const std::string& relative)
{
    fs::create_directories(fs::path(root) / relative);
}

void FakeSysfs::Symlink(const std::string& relative, const std::string& target)
{
    fs::path path = fs::path(root) / relative;
    fs::create_directories(path.parent_path());
    // The target is not checked for existence, and a relative one is resolved from the link's own
    // directory. If `relative` already exists, this throws.
    fs::create_symlink(target, path);
}

void FakeSysfs::Remove(const std::string& relative)
{
    fs::remove_all(fs::path(root) / relative);
}

void FakeSysfs::AddUsbTty(const std::string& tty, uint16_t vid, uint16_t pid, uint16_t revision)
{
    std::string usb       = "devices/pci0000:00/0000:00:14.0/usb1/1-" + std::to_string(next_usb_port++);
    std::string interface = usb + "/" + usb.substr(usb.rfind('/') + 1) + ":1.0";
    WriteFile(usb + "/idVendor", Hex4(vid) + "\n");
    WriteFile(usb + "/idProduct", Hex4(pid) + "\n");
    WriteFile(usb + "/bcdDevice", Hex4(revision) + "\n");
    bool        acm    = tty.rfind("ttyACM", 0) == 0;
    // On the first port, ttyACM0 gets .../1-1/1-1:1.0 as its device and ttyUSB0 gets
    // .../1-1/1-1:1.0/ttyUSB0, so the USB attributes lie one or two levels up.
    std::string device = acm ? interface : interface + "/" + tty;
    MakeDir(device + "/tty/" + tty);
    // Two levels up from class/tty is the root.
    Symlink("class/tty/" + tty, "../../" + device + "/tty/" + tty);
    Symlink(device + "/tty/" + tty + "/device", (fs::path(root) / device).string());
}

void FakeSysfs::AddPlatformTty(const std::string& tty, std::optional<int> uart_type)
{
    std::string device = "devices/platform/serial8250";
    std::string node   = device + "/tty/" + tty;
    MakeDir(node);
    // Without a type the attribute file is absent, which differs from a type of 0.
    if(uart_type)
    {
        WriteFile(node + "/type", std::to_string(*uart_type) + "\n");
    }
    Symlink("class/tty/" + tty, "../../" + node);
    Symlink(node + "/device", (fs::path(root) / device).string());
}

void FakeSysfs::AddVirtualTty(const std::string& tty)
{
    std::string node = "devices/virtual/tty/" + tty;
    MakeDir(node);
    Symlink("class/tty/" + tty, "../../" + node);
}

void FakeSysfs::SetDmi(const std::string& field, const std::string& value)
{
    WriteFile("class/dmi/id/" + field, value + "\n");
}

void FakeSysfs::AddI2cAdapter(int n, const std::string& name, std::optional<PciIds> pci)
{
    std::string adapter = "i2c-" + std::to_string(n);
    std::string parent  = "devices/platform/i2c-host";
    if(pci)
    {
        char slot[32];
        // A PCI device number has five bits, hence the mask; the first adapter with PCI ids gets
        // 0000:00:01.0.
        std::snprintf(slot, sizeof(slot), "0000:00:%02x.0", next_pci_slot++ & 0x1F);
        parent = std::string("devices/pci0000:00/") + slot;
        WriteFile(parent + "/vendor", "0x" + Hex4(pci->vendor) + "\n");
        WriteFile(parent + "/device", "0x" + Hex4(pci->device) + "\n");
        WriteFile(parent + "/subsystem_vendor", "0x" + Hex4(pci->subsystem_vendor) + "\n");
        WriteFile(parent + "/subsystem_device", "0x" + Hex4(pci->subsystem_device) + "\n");
        char pci_class[16];
        std::snprintf(pci_class, sizeof(pci_class), "0x%06x\n", pci->pci_class & 0xFFFFFF);
        WriteFile(parent + "/class", pci_class);
    }
    std::string node = parent + "/" + adapter;
    WriteFile(node + "/name", name + "\n");
    // Seen from the adapter directory, ".." is its parent: the PCI device or the platform host.
    Symlink(node + "/device", "..");
    Symlink("bus/i2c/devices/" + adapter, "../../../" + node);
}

void FakeSysfs::AddScsiGeneric(int n, int type, const std::string& vendor, const std::string& model)
{
    std::string name   = "sg" + std::to_string(n);
    std::string device = "devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:" + std::to_string(n);
    // The size test keeps the unsigned subtraction from wrapping. "ATA" gains five blanks; text
    // longer than the field stays whole.
    std::string padded_vendor = vendor + std::string(vendor.size() < 8 ? 8 - vendor.size() : 0, ' ');
    std::string padded_model  = model + std::string(model.size() < 16 ? 16 - model.size() : 0, ' ');
    WriteFile(device + "/type", std::to_string(type) + "\n");
    WriteFile(device + "/vendor", padded_vendor + "\n");
    WriteFile(device + "/model", padded_model + "\n");
    MakeDir(device + "/scsi_generic/" + name);
    // Two levels up from scsi_generic/sg<n> is the directory holding type, vendor and model.
    Symlink(device + "/scsi_generic/" + name + "/device", "../..");
    Symlink("class/scsi_generic/" + name, "../../" + device + "/scsi_generic/" + name);
}

void FakeSysfs::AddNvme(int n, const std::string& model)
{
    std::string name = "nvme" + std::to_string(n);
    // The last digit of `n` goes into the bus number: 2 gives 0000:32:00.0.
    std::string node = "devices/pci0000:00/0000:00:1d.0/0000:3" + std::to_string(n % 10) + ":00.0/nvme/" + name;
    WriteFile(node + "/model", model + "\n");
    Symlink("class/nvme/" + name, "../../" + node);
}
