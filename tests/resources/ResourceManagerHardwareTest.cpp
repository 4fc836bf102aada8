/*
 * Checks the five hardware lists of the resource manager (HID, I2C, USB, serial ports and USB
 * serial devices) against fakes for hidapi, libusb and sysfs and against simulated buses. A test
 * fills the fakes, creates a manager through Make and compares the returned entries with what it
 * put in. The first tests run without a local server and look at how entries are converted,
 * ordered and kept when something fails. The last one adds a fake network client and checks
 * whether the lists come from this machine, from the server or from neither. The fakes hold
 * process-wide state, so the fixture resets them before and after each test.
 */
#include "ResourceManager.h"
#include "hid/UsbContext.h"

#include "DetectionManager.h"
#include "FakeHidapi.h"
#include "FakeLibusb.h"
#include "FakeNetworkClient.h"
#include "FakeSysfs.h"
#include "SimulatedSMBus.h"
#include "TempConfigDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <libusb.h>
#include <unistd.h>

namespace
{
// Builds a bus that the caller passes on to RegisterI2CBus. Names that do not fit are cut to leave
// the last byte of the buffer alone; the PCI subsystem and port fields keep their defaults.
SimulatedSMBus* MakeBus(const std::string& name, int vendor, int device, int bus_id)
{
    SimulatedSMBus* bus = new SimulatedSMBus();
    std::strncpy(bus->device_name, name.c_str(), sizeof(bus->device_name) - 1);
    bus->pci_vendor = vendor;
    bus->pci_device = device;
    bus->bus_id     = bus_id;
    return bus;
}

// Reduces the entries to their names, so a whole list, including its order, can be compared in one
// expectation.
std::vector<std::string> BusNames(const std::vector<I2CBusEntry>& list)
{
    std::vector<std::string> names;
    for(const I2CBusEntry& e : list)
    {
        names.emplace_back(e.device_name);
    }
    return names;
}
}

// Local hardware from the doubles, with a detection manager and a resource
// manager of the test's own.
class HardwareListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeHid::Reset();
        FakeUsb::Reset();
        dm = std::make_unique<DetectionManager>();
    }

    void TearDown() override
    {
        // The resource manager goes before the detection manager. Resetting the fakes last also
        // clears programmed failures, such as a failing libusb start, before the next test.
        rm.reset();
        dm.reset();
        FakeHid::Reset();
        FakeUsb::Reset();
    }

    // A local client that is connected, as the case says.
    ResourceManager& Make(bool with_local_server = false, bool privileged = false, uint32_t server_flags = 0)
    {
        ResourceManagerOptions options;
        options.configuration_directory = config.Path();
        // Stands in for looking up which user owns the listener on a loopback port. Answering with
        // the test's own user id makes a local server appear to run under the same user; no value
        // means nobody listens.
        options.loopback_listener_uid   = [with_local_server](uint16_t) {
            return with_local_server ? std::optional<uid_t>(geteuid()) : std::nullopt;
        };
        // Runs only if the manager decides to create a local client, so local stays null
        // otherwise. The pointer is borrowed for setting up replies and reading counters. The
        // flags are captured by value because the function outlives this call.
        options.make_local_client = [this, privileged, server_flags] {
            local               = new FakeNetworkClient();
            local->connected    = true;
            local->privileged   = privileged;
            local->server_flags = server_flags;
            return local;
        };
        // The new manager is constructed before the assignment destroys a previous one, so a test
        // that calls Make repeatedly must reset rm first to keep the two from overlapping.
        rm = std::make_unique<ResourceManager>(std::move(options));
        return *rm;
    }

    TempConfigDir                     config;
    FakeSysfs                         sysfs;
    std::unique_ptr<DetectionManager> dm;
    std::unique_ptr<ResourceManager>  rm;
    FakeNetworkClient*                local = nullptr;
};

TEST_F(HardwareListTest, HIDEntriesFollowTheEnumeration)
{
    FakeHid::VirtualDevice full;
    full.path                = "/dev/hidraw3";
    full.vendor_id           = 0x1B1C;
    full.product_id          = 0x0C1A;
    full.release_number      = 0x0105;
    full.usage_page          = 0xFF42;
    full.usage               = 0x0001;
    full.interface_number    = 2;
    full.serial_number       = L"A1B2";
    // Covers the conversion from wide characters to UTF-8: U+00E9 must come out as the two bytes
    // C3 A9.
    full.manufacturer_string = L"Maker \u00e9";
    full.product_string      = L"Hub";
    FakeHid::VirtualDevice bare;
    bare.path       = "/dev/hidraw0";
    bare.vendor_id  = 0x0001;
    bare.product_id = 0x0002;
    // A lone surrogate is not Unicode; only that string is lost.
    FakeHid::VirtualDevice broken = bare;
    broken.path           = "/dev/hidraw7";
    broken.product_string = std::wstring(1, static_cast<wchar_t>(0xD800));
    // A valid string next to the broken one shows that the failed conversion costs neither the
    // other strings nor the entry itself.
    broken.manufacturer_string = L"Ok";
    FakeHid::AddDevice(full);
    FakeHid::AddDevice(bare);
    FakeHid::AddDevice(broken);

    std::vector<HIDDeviceEntry> list = Make().GetHIDDeviceList();

    // Entries are expected in the order the devices were added, not sorted by path: hidraw3,
    // hidraw0, hidraw7.
    ASSERT_EQ(list.size(), 3u);
    const HIDDeviceEntry& e = list[0];
    EXPECT_EQ(e.vendor_id, 0x1B1C);
    EXPECT_EQ(e.product_id, 0x0C1A);
    EXPECT_EQ(e.release_number, 0x0105);
    EXPECT_EQ(e.usage_page, 0xFF42);
    EXPECT_EQ(e.usage, 0x0001);
    EXPECT_EQ(e.interface_number, 2);
    EXPECT_EQ(e.serial_number, "A1B2");
    EXPECT_EQ(e.manufacturer, "Maker \xc3\xa9");
    EXPECT_EQ(e.product, "Hub");
    EXPECT_EQ(e.path, "/dev/hidraw3");
    // No strings: listed with empty ones, interface -1 kept.
    EXPECT_EQ(list[1].path, "/dev/hidraw0");
    EXPECT_EQ(list[1].interface_number, -1);
    EXPECT_EQ(list[1].serial_number, "");
    EXPECT_EQ(list[1].manufacturer, "");
    EXPECT_EQ(list[1].product, "");
    EXPECT_EQ(list[2].path, "/dev/hidraw7");
    EXPECT_EQ(list[2].manufacturer, "Ok");
    EXPECT_EQ(list[2].product, "");
}

TEST_F(HardwareListTest, I2CEntriesCopyTheBusesInRegistrationOrder)
{
    ResourceManager& resources = Make();
    // The same manager is asked again after the buses are registered, so a list cached at the
    // first call would fail below.
    EXPECT_TRUE(resources.GetI2CBusList().empty());

    dm->RegisterI2CBus(MakeBus("SMBus I801", 0x8086, 0x7A23, -1));
    SimulatedSMBus* unterminated = MakeBus("", 0x10DE, 0x2684, 4);
    // Fills the name to its last byte with no terminator. Reading it as a plain C string would run
    // past the array, so the copy has to be bounded; 511 characters are expected to remain.
    std::memset(unterminated->device_name, 'x', sizeof(unterminated->device_name));
    dm->RegisterI2CBus(unterminated);

    std::vector<I2CBusEntry> list = resources.GetI2CBusList();

    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(BusNames(list), (std::vector<std::string>{"SMBus I801", std::string(511, 'x')}));
    EXPECT_EQ(list[0].pci_vendor, 0x8086);
    EXPECT_EQ(list[0].pci_device, 0x7A23);
    // MakeBus never sets the subsystem or port, so these check that the -1 defaults pass through
    // unchanged.
    EXPECT_EQ(list[0].pci_subsystem_vendor, -1);
    EXPECT_EQ(list[0].port_id, -1);
    EXPECT_EQ(list[0].bus_id, -1);
    EXPECT_EQ(list[1].pci_vendor, 0x10DE);
    EXPECT_EQ(list[1].bus_id, 4);
}

TEST_F(HardwareListTest, USBEntriesReadTheStringsOfDevicesThatOpen)
{
    FakeUsb::VirtualUsbDevice named;
    named.vendor_id    = 0x0B05;
    named.product_id   = 0x1939;
    named.manufacturer = "AsusTek";
    named.product      = "Aura";
    named.serial       = "9876";
    FakeUsb::VirtualUsbDevice no_strings;
    no_strings.vendor_id  = 0x1234;
    no_strings.product_id = 0x0001;
    no_strings.address    = 2;
    // Copies the strings too, so the empty ones expected later can only result from the failed
    // open, not from a device that has none.
    FakeUsb::VirtualUsbDevice locked = named;
    locked.vendor_id = 0x1532;
    locked.address   = 3;
    int named_id  = FakeUsb::AddDevice(named);
    int bare_id   = FakeUsb::AddDevice(no_strings);
    int locked_id = FakeUsb::AddDevice(locked);
    // Only opening fails. The ids need no open handle, so the device must still be listed with its
    // vendor id.
    FakeUsb::FailNext(locked_id, FakeUsb::Op::Open, LIBUSB_ERROR_ACCESS);

    std::vector<USBDeviceEntry> list = Make().GetLibUSBDeviceList();

    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].vendor_id, 0x0B05);
    EXPECT_EQ(list[0].product_id, 0x1939);
    EXPECT_EQ(list[0].serial_number, "9876");
    EXPECT_EQ(list[0].manufacturer, "AsusTek");
    EXPECT_EQ(list[0].product, "Aura");
    for(size_t i : {1u, 2u})
    {
        // The joined text is empty only if all three strings are; the index tells which device
        // failed.
        EXPECT_EQ(list[i].serial_number + list[i].manufacturer + list[i].product, "") << i;
    }
    EXPECT_EQ(list[1].vendor_id, 0x1234);
    EXPECT_EQ(list[2].vendor_id, 0x1532);
    // Every device that opened is closed again.
    EXPECT_EQ(FakeUsb::Calls(bare_id), (std::vector<std::string>{"open", "close"}));
    for(int id : {named_id, bare_id, locked_id})
    {
        // Includes the device that could not be opened, whose count must not have changed either.
        EXPECT_EQ(FakeUsb::OpenHandles(id), 0) << id;
    }
}

TEST_F(HardwareListTest, USBListIsEmptyWhenTheLibraryDoesNotStart)
{
    // A device is present, so the empty list can only come from the failed start of the library.
    FakeUsb::VirtualUsbDevice device;
    device.vendor_id = 0x1234;
    FakeUsb::AddDevice(device);
    FakeUsb::SetInitResult(LIBUSB_ERROR_OTHER);
    // A context that is already open would be reused without another init call, and the failure
    // set above would never be met.
    ReleaseDefaultUsbContext();    // an earlier test of this process may hold it

    EXPECT_TRUE(Make().GetLibUSBDeviceList().empty());
}

TEST_F(HardwareListTest, SerialListsComeFromThePortLookup)
{
    // Added in the opposite order to the one expected below, so the result cannot simply echo the
    // order of adding.
    sysfs.AddUsbTty("ttyUSB1", 0x1A86, 0x7523);
    sysfs.AddPlatformTty("ttyS0", 4);
    ResourceManager& resources = Make();

    EXPECT_EQ(resources.GetSerialPortList(), (std::vector<std::string>{"/dev/ttyS0", "/dev/ttyUSB1"}));
    std::vector<SerialDeviceInfo> usb = resources.GetUSBSerialDeviceList();
    // The platform port is missing here because only ports with USB ids belong in this list.
    ASSERT_EQ(usb.size(), 1u);
    EXPECT_EQ(usb[0].port_name, "/dev/ttyUSB1");
    EXPECT_EQ(usb[0].vid, 0x1A86);
    EXPECT_EQ(usb[0].pid, 0x7523);
}

// A privileged client of a local server that offers hardware lists shows the
// server's hardware; one that does not get them shows nothing; a client
// without privilege is not a local client and lists its own hardware.
TEST_F(HardwareListTest, ListsComeFromTheLocalServerOnlyInPrivilegedClientMode)
{
    // One combination of listener, client privilege and server flags, with the place the lists
    // must come from.
    struct Case
    {
        const char* label;
        bool        local_server;
        bool        privileged;
        uint32_t    server_flags;
        enum { Local, Server, Empty } source;
    };
    const Case cases[] = {
        {"no local server", false, false, 0, Case::Local},
        {"privileged, hardware lists offered", true, true, NET_SERVER_FLAG_HARDWARE_LISTS, Case::Server},
        {"privileged, hardware lists not offered", true, true, NET_SERVER_FLAG_SETTINGS, Case::Empty},
        {"not privileged", true, false, NET_SERVER_FLAG_HARDWARE_LISTS, Case::Local},
    };

    FakeHid::VirtualDevice hid;
    hid.path      = "/dev/hidraw1";
    hid.vendor_id = 0x1111;
    FakeHid::AddDevice(hid);
    FakeUsb::VirtualUsbDevice usb;
    usb.vendor_id = 0x2222;
    FakeUsb::AddDevice(usb);
    sysfs.AddUsbTty("ttyACM0", 0x3333, 0x0001);

    for(const Case& c : cases)
    {
        // Clears the pointer of the previous round. If no client is created this time, the check
        // below would otherwise write to one that belonged to a manager already gone.
        local = nullptr;
        ResourceManager& resources = Make(c.local_server, c.privileged, c.server_flags);
        resources.Initialize(true, false, false, false, false);
        // Registered in each round, so local hardware exists even where the server's lists or
        // empty ones are expected.
        dm->RegisterI2CBus(MakeBus("local bus", 0x8086, 1, -1));
        // Filled whenever a client exists, even the unprivileged one, so remote entries wrongly
        // shown in a local case would be noticed. The ids and paths differ from the local ones,
        // and two buses stand against one local bus.
        if(local)
        {
            local->hid_devices        = {HIDDeviceEntry{0xAAAA, 1, 0, 0, 0, 0, "", "", "", "remote"}};
            local->usb_devices        = {USBDeviceEntry{0xBBBB, 2, "", "", ""}};
            local->serial_ports       = {"/dev/ttyS4"};
            local->usb_serial_devices = {SerialDeviceInfo{0xCCCC, 3, "/dev/ttyUSB9", ""}};
            local->i2c_buses.resize(2);
        }

        std::vector<HIDDeviceEntry>   hids    = resources.GetHIDDeviceList();
        std::vector<I2CBusEntry>      buses   = resources.GetI2CBusList();
        std::vector<USBDeviceEntry>   usbs    = resources.GetLibUSBDeviceList();
        std::vector<std::string>      ports   = resources.GetSerialPortList();
        std::vector<SerialDeviceInfo> serials = resources.GetUSBSerialDeviceList();

        switch(c.source)
        {
        case Case::Local:
            ASSERT_EQ(hids.size(), 1u) << c.label;
            EXPECT_EQ(hids[0].vendor_id, 0x1111) << c.label;
            EXPECT_EQ(BusNames(buses), std::vector<std::string>{"local bus"}) << c.label;
            ASSERT_EQ(usbs.size(), 1u) << c.label;
            EXPECT_EQ(usbs[0].vendor_id, 0x2222) << c.label;
            EXPECT_EQ(ports, std::vector<std::string>{"/dev/ttyACM0"}) << c.label;
            ASSERT_EQ(serials.size(), 1u) << c.label;
            EXPECT_EQ(serials[0].vid, 0x3333) << c.label;
            break;
        case Case::Server:
            ASSERT_EQ(hids.size(), 1u) << c.label;
            EXPECT_EQ(hids[0].path, "remote") << c.label;
            EXPECT_EQ(buses.size(), 2u) << c.label;
            ASSERT_EQ(usbs.size(), 1u) << c.label;
            EXPECT_EQ(usbs[0].vendor_id, 0xBBBB) << c.label;
            EXPECT_EQ(ports, std::vector<std::string>{"/dev/ttyS4"}) << c.label;
            ASSERT_EQ(serials.size(), 1u) << c.label;
            EXPECT_EQ(serials[0].port_name, "/dev/ttyUSB9") << c.label;
            // One request for each of the five getters called above.
            EXPECT_EQ(local->hardware_list_requests.load(), 5) << c.label;
            break;
        case Case::Empty:
            EXPECT_TRUE(hids.empty() && buses.empty() && usbs.empty() && ports.empty() && serials.empty())
                << c.label;
            // Without the offer, the client must not even be asked; empty answers alone would not
            // prove that.
            EXPECT_EQ(local->hardware_list_requests.load(), 0) << c.label;
            break;
        }
        rm.reset();
        // The detection manager lives on through all rounds, so its bus has to be dropped here.
        // Otherwise the last case would find four entries named "local bus" instead of one.
        dm->Cleanup();
    }
}
