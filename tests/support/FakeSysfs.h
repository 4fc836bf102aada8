#pragma once

#include <cstdint>
#include <optional>
#include <string>

// A sysfs tree in a temporary directory. While the object lives, Sysfs::Root()
// points at it; the tree is removed when the object goes.
class FakeSysfs
{
public:
    struct PciIds
    {
        uint16_t vendor;
        uint16_t device;
        uint16_t subsystem_vendor;
        uint16_t subsystem_device;
        uint32_t pci_class = 0x0c0500;   // SMBus controller; 0x03xxxx is a graphics card
    };

    FakeSysfs();
    ~FakeSysfs();

    FakeSysfs(const FakeSysfs&)            = delete;
    FakeSysfs& operator=(const FakeSysfs&) = delete;

    const std::string& Root() const { return root; }

    // Writes a file (parents created), relative to the root.
    void WriteFile(const std::string& relative, const std::string& content);
    // Creates a directory (parents created), relative to the root.
    void MakeDir(const std::string& relative);
    // Symbolic link at `relative` pointing to `target` (as given, may be relative).
    void Symlink(const std::string& relative, const std::string& target);
    void Remove(const std::string& relative);

    // A USB serial port: /sys/class/tty/<tty> whose device leads to a USB
    // device with idVendor, idProduct and bcdDevice. Names starting "ttyACM"
    // link to the interface as the ACM driver does; others to a port below it.
    void AddUsbTty(const std::string& tty, uint16_t vid, uint16_t pid, uint16_t revision = 0x0100);
    // A tty with a non-USB device (platform UART); `uart_type` fills the
    // serial core's "type" attribute when given.
    void AddPlatformTty(const std::string& tty, std::optional<int> uart_type = std::nullopt);
    // A tty with no device at all (virtual console).
    void AddVirtualTty(const std::string& tty);

    // /sys/class/dmi/id/<field>; the text is written with a trailing newline.
    void SetDmi(const std::string& field, const std::string& value);

    // /sys/bus/i2c/devices/i2c-<n> with its "name"; with PCI ids the adapter
    // sits below a PCI device holding vendor, device, subsystem_vendor and
    // subsystem_device and class, and its "device" link points there.
    void AddI2cAdapter(int n, const std::string& name, std::optional<PciIds> pci = std::nullopt);

    // /sys/class/scsi_generic/sg<n> whose device holds type, vendor and model
    // (written padded with blanks, as the kernel does).
    void AddScsiGeneric(int n, int type, const std::string& vendor, const std::string& model);
    // /sys/class/nvme/nvme<n> with its model.
    void AddNvme(int n, const std::string& model);

private:
    std::string root;
    int         next_usb_port = 1;
    int         next_pci_slot = 1;
};
