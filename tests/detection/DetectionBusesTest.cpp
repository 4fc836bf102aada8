// One small detector per bus double, run through the detection manager the
// way device families will be.
#include "DetectionFixture.h"

#include "FakeHidapi.h"
#include "FakeLibusb.h"
#include "FakeSerialPort.h"
#include "FakeSysfs.h"
#include "SimulatedSMBus.h"
#include "serial/serial_port.h"

#include <gtest/gtest.h>
#include <libusb.h>

#include <map>

#include <nlohmann/json.hpp>

namespace
{
constexpr size_t HID_REPORT_SIZE = 65;   // report id + 64 bytes

// An adapter that owns its transport and closes it when it goes.
template <class Handle>
class DemoController : public FakeRGBController
{
public:
    // Takes over the handle: once construction succeeds the destructor closes it, and the detector
    // must not.
    DemoController(const std::string& device_name, const std::string& where, Handle handle,
                   std::function<void(Handle)> close)
        : handle(handle), close(std::move(close))
    {
        name     = device_name;
        location = where;
    }
    // This work cannot be left to the base destructor, because handle and close are members of
    // this class and are gone before the base destructor runs.
    ~DemoController() override
    {
        // No hook may run on a closed transport.
        Release();
        Shutdown();
        close(handle);
    }

    Handle handle;

private:
    // Being a stored function, it lets HID, serial, SMBus and libusb handles share this class,
    // each with its own way of closing.
    std::function<void(Handle)> close;
};

// Opens the device, sends one report and passes the handle to a new controller. Failure gives an
// empty list, and after a failed write the handle is closed here because no controller owns it
// yet.
DetectedControllers DetectDemoHID(hid_device_info* info, const std::string& name)
{
    hid_device* dev = hid_open_path(info->path);
    if(!dev)
    {
        return {};
    }
    unsigned char report[HID_REPORT_SIZE] = {0x00, 0x52, 0x01};
    // hid_write returns the number of bytes written or -1, so one comparison covers both an error
    // and a short write. The bytes after the first three are zero.
    if(hid_write(dev, report, sizeof(report)) != static_cast<int>(sizeof(report)))
    {
        hid_close(dev);
        return {};
    }
    return {new DemoController<hid_device*>(name, std::string("HID: ") + info->path, dev, &hid_close)};
}
}

using DetectionBusesTest = DetectionFixture;

TEST_F(DetectionBusesTest, HIDDetectorFindsItsDeviceByHotplugAndInSafeMode)
{
    for(bool safe_mode : {false, true})
    {
        SCOPED_TRACE(safe_mode ? "safe mode" : "hot-plug");
        FakeHid::Reset();
        // Each mode gets its own manager, so no registration or device from the hot-plug round
        // reaches the safe-mode round.
        DetectionManager fresh;
        fresh.SetSettingsManager(settings.get());
        SetDetectorSettings({{"hid_safe_mode", safe_mode}});
        // The two devices below share vendor, product and interface and differ in usage page, so
        // the 0xFF00 given here is what has to keep the keyboard out.
        fresh.RegisterHIDDeviceDetector("Demo Controller", DetectDemoHID, 0x0DB0, 0x0076, 0, 0xFF00, -1, true, 1);
        FakeHid::VirtualDevice lighting{"/dev/hidraw2", 0x0DB0, 0x0076};
        lighting.usage_page       = 0xFF00;
        lighting.interface_number = 0;
        FakeHid::VirtualDevice keyboard = lighting;
        keyboard.path       = "/dev/hidraw3";
        keyboard.usage_page = 0x0001;
        FakeHid::AddDevice(lighting);
        FakeHid::AddDevice(keyboard);

        fresh.BeginDetection();
        fresh.WaitForDetection();

        fresh.LockRGBControllers();
        ASSERT_EQ(fresh.GetRGBControllers().size(), 1u);
        EXPECT_EQ(fresh.GetRGBControllers()[0]->GetLocation(), "HID: /dev/hidraw2");
        // Safe mode leaves device_path empty, while the location, which the detector builds
        // itself, is the same in both modes.
        EXPECT_EQ(fresh.GetRGBControllers()[0]->device_path, safe_mode ? "" : "/dev/hidraw2");
        fresh.UnlockRGBControllers();
        std::vector<FakeHid::Report> reports = FakeHid::Reports("/dev/hidraw2");
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_EQ(std::vector<uint8_t>(reports[0].bytes.begin(), reports[0].bytes.begin() + 3),
                  (std::vector<uint8_t>{0x00, 0x52, 0x01}));
        // The second device must not be written to at all; leaving it out of the controller list
        // would not be enough.
        EXPECT_TRUE(FakeHid::Reports("/dev/hidraw3").empty());

        if(!safe_mode)
        {
            // Leaving removes the adapter, which closes its handle.
            FakeHid::Unplug("/dev/hidraw2");
            ASSERT_TRUE(FakeHid::WaitForHotplug());
            EXPECT_EQ(FakeHid::OpenHandles("/dev/hidraw2"), 0);
            fresh.LockRGBControllers();
            EXPECT_TRUE(fresh.GetRGBControllers().empty());
            fresh.UnlockRGBControllers();
        }
    }
}

TEST_F(DetectionBusesTest, SerialDetectorOpensThePortOfItsUSBDevice)
{
    FakeSysfs sysfs;
    sysfs.AddUsbTty("ttyUSB0", 0x1A86, 0x7523);
    // A second port with other ids, which must not reach the detector: ports_seen has to end with
    // one entry.
    sysfs.AddUsbTty("ttyACM0", 0x2341, 0x0043);
    FakeSerialPty pty;
    // The sysfs tree names /dev nodes that do not exist here: stand the pty in.
    std::map<std::string, std::string> nodes = {{"/dev/ttyUSB0", pty.Path()}};

    std::vector<std::string> ports_seen;
    // The detector captures local variables by reference, so ports_seen, nodes and pty have to
    // outlive its runs.
    dm->RegisterSerialDeviceDetector("Demo Strip", [&](SerialDeviceInfo* info, const std::string& name) {
        ports_seen.push_back(info->port_name);
        auto port = new serial_port();
        // The name is looked up first, so operator[] never adds an empty path and an unknown port
        // is not opened. The three failures share one exit, where port is deleted because no
        // controller has taken it.
        if(!nodes.count(info->port_name) || !port->serial_open(nodes[info->port_name].c_str(), 115200)
           || port->serial_write("Ada", 3) != 3)
        {
            delete port;
            return DetectedControllers();
        }
        return DetectedControllers{new DemoController<serial_port*>(name, "COM: " + info->port_name, port,
                                                                     [](serial_port* p) { delete p; })};
    }, 0x1A86, 0x7523, true);

    RunPass();

    EXPECT_EQ(ports_seen, (std::vector<std::string>{"/dev/ttyUSB0"}));
    // The bytes travel through a pseudo-terminal, so the test waits for all three before comparing
    // them.
    ASSERT_TRUE(pty.WaitForWritten(3));
    EXPECT_EQ(pty.Written(), "Ada");
    dm->LockRGBControllers();
    ASSERT_EQ(dm->GetRGBControllers().size(), 1u);
    EXPECT_EQ(dm->GetRGBControllers()[0]->GetLocation(), "COM: /dev/ttyUSB0");
    dm->UnlockRGBControllers();
}

TEST_F(DetectionBusesTest, SMBusDetectorProbesTheSimulatedBus)
{
    // A controller chip that reports 0xC1 in register 0 and is switched on in register 1.
    constexpr uint8_t CHIP_ADDRESS = 0x40;
    // Filled in by the bus detector during the pass. If it is still null afterwards that detector
    // never ran, which the assertion catches before the pointer is used.
    RegisterFileChip* chip         = nullptr;
    // The bus is created and registered within the pass, and the device detector below finds it in
    // the list it is given.
    dm->RegisterI2CBusDetector([&] {
        SimulatedSMBus* bus = new SimulatedSMBus();
        std::snprintf(bus->device_name, sizeof(bus->device_name), "Simulated SMBus");
        bus->pci_vendor  = 0x8086;
        bus->pci_device  = 0x7A23;
        chip             = &bus->Add<RegisterFileChip>(CHIP_ADDRESS);
        chip->regs[0x00] = 0xC1;
        DetectionManager::Get()->RegisterI2CBus(bus);
        return true;
    });
    dm->RegisterI2CDeviceDetector("Demo SMBus", [](std::vector<i2c_smbus_interface*>& buses) {
        DetectedControllers found;
        for(i2c_smbus_interface* bus : buses)
        {
            // The order matters: the short circuit keeps the switch-on write from reaching a chip
            // that did not report 0xC1.
            if(bus->read_byte_data(CHIP_ADDRESS, 0x00) != 0xC1 || bus->write_byte_data(CHIP_ADDRESS, 0x01, 0x01) < 0)
            {
                continue;
            }
            // The close function does nothing, because the controller only borrows the bus, which
            // other devices may share.
            found.push_back(new DemoController<i2c_smbus_interface*>("Demo SMBus", "I2C: " + BusName(bus),
                                                                     bus, [](i2c_smbus_interface*) {}));
        }
        return found;
    }, true);

    RunPass();

    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->regs[0x01], 0x01);
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Demo SMBus"}));
}

TEST_F(DetectionBusesTest, LibusbDetectorSendsItsControlTransfer)
{
    FakeUsb::Reset();
    FakeUsb::VirtualUsbDevice hub;
    hub.vendor_id  = 0x1E71;
    hub.product_id = 0x2007;
    int id         = FakeUsb::AddDevice(hub);

    dm->RegisterDeviceDetector("Demo USB Hub", [] {
        libusb_context* ctx = nullptr;
        if(libusb_init(&ctx) != 0)
        {
            return DetectedControllers();
        }
        libusb_device_handle* handle = libusb_open_device_with_vid_pid(ctx, 0x1E71, 0x2007);
        unsigned char         init[8] = {0x02, 0x4C};
        // A missing device and a transfer of other than 8 bytes leave by the same path, so the
        // handle is closed only if there is one, and before its context.
        if(!handle || libusb_control_transfer(handle, 0x21, 0x09, 0x0300, 0, init, sizeof(init), 1000) != 8)
        {
            if(handle) libusb_close(handle);
            libusb_exit(ctx);
            return DetectedControllers();
        }
        // ctx is captured by value because the local variable is gone when the controller closes.
        // The handle has to be closed before the context it was opened in.
        return DetectedControllers{new DemoController<libusb_device_handle*>(
            "Demo USB Hub", "USB: 1/1", handle, [ctx](libusb_device_handle* h) {
                libusb_close(h);
                libusb_exit(ctx);
            })};
    }, true);

    RunPass();

    std::vector<FakeUsb::Transfer> transfers = FakeUsb::Transfers(id);
    ASSERT_EQ(transfers.size(), 1u);
    EXPECT_EQ(transfers[0].request, 0x09);
    EXPECT_EQ(transfers[0].value, 0x0300);
    // The array has two bytes set and the rest zero, and all eight must arrive.
    EXPECT_EQ(transfers[0].bytes, (std::vector<uint8_t>{0x02, 0x4C, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(ControllerNames(), (std::vector<std::string>{"Demo USB Hub"}));

    // Removing the controller runs its destructor, so an open count of 0 shows that the stored
    // close function was called.
    dm->Cleanup();
    EXPECT_EQ(FakeUsb::OpenHandles(id), 0);
    // The fake keeps its devices outside the fixture, so they are cleared here for the tests that
    // follow.
    FakeUsb::Reset();
}
