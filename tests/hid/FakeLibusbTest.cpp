// The fake libusb is what every raw-USB family test stands on: these cases pin
// down its documented behaviour.
#include "FakeLibusb.h"
#include "HexBytes.h"

#include <libusb.h>

#include <gtest/gtest.h>

using FakeUsb::Op;
using FakeUsb::Transfer;

namespace
{
// Every case starts with one plugged-in device, one open context and one open handle, because the
// fake keeps its devices, call logs and injected results in state shared by the whole test
// program.
class FakeLibusbTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FakeUsb::Reset();
        FakeUsb::VirtualUsbDevice v;
        v.vendor_id                = 0x0CF2;
        v.product_id               = 0xA100;
        v.bus                      = 3;
        v.address                  = 17;
        v.manufacturer             = "Maker";
        v.serial                   = "ABC123";
        // Interface 0 starts out held by a kernel driver, so a plain claim on it is refused as
        // busy; other interfaces, such as 1, have none.
        v.kernel_driver_interfaces = {0};
        id                         = FakeUsb::AddDevice(v);
        ASSERT_EQ(libusb_init(&ctx), 0);
        handle = libusb_open_device_with_vid_pid(ctx, 0x0CF2, 0xA100);
        // A fatal failure here skips the test body, but TearDown still runs, which is one reason
        // it tests the handle for null.
        ASSERT_NE(handle, nullptr);
    }
    void TearDown() override
    {
        if(handle)
        {
            libusb_close(handle);
        }
        libusb_exit(ctx);
        // Checked after libusb_exit and before the reset, so a leaked context is charged to the
        // case that leaked it.
        EXPECT_EQ(FakeUsb::OpenContexts(), 0);
        FakeUsb::Reset();
    }

    int                   id     = -1;
    libusb_context*       ctx    = nullptr;
    libusb_device_handle* handle = nullptr;
};
}

TEST_F(FakeLibusbTest, ListsDevicesWithTheirDescriptorAndStrings)
{
    // The four values are vendor, product, bus and address. The new device follows the fixture's,
    // which therefore stays at list[0].
    FakeUsb::AddDevice({0x1234, 0x0001, 1, 2});
    libusb_device** list = nullptr;
    ASSERT_EQ(libusb_get_device_list(ctx, &list), 2);
    libusb_device_descriptor desc;
    ASSERT_EQ(libusb_get_device_descriptor(list[0], &desc), 0);
    EXPECT_EQ(desc.idVendor, 0x0CF2);
    EXPECT_EQ(desc.idProduct, 0xA100);
    // String indexes are fixed by role: 1 manufacturer, 2 product, 3 serial. A missing string
    // gives 0 and does not shift the others, so the serial stays at 3.
    EXPECT_EQ(desc.iManufacturer, 1);
    EXPECT_EQ(desc.iProduct, 0); // no product string
    EXPECT_EQ(desc.iSerialNumber, 3);
    EXPECT_EQ(libusb_get_bus_number(list[0]), 3);
    EXPECT_EQ(libusb_get_device_address(list[0]), 17);
    EXPECT_EQ(list[2], nullptr);
    libusb_free_device_list(list, 1);

    // Five bytes hold four characters and the terminator: "ABC123" comes back as "ABC1", and the
    // result 4 leaves the terminator out.
    unsigned char buf[5];
    EXPECT_EQ(libusb_get_string_descriptor_ascii(handle, 3, buf, sizeof(buf)), 4); // cut, terminated
    EXPECT_STREQ(reinterpret_cast<char*>(buf), "ABC1");
    // Index 2 would be the product string, which this device lacks, so the request is answered as
    // a stall.
    EXPECT_EQ(libusb_get_string_descriptor_ascii(handle, 2, buf, sizeof(buf)), LIBUSB_ERROR_PIPE);
    EXPECT_EQ(libusb_get_device(handle), libusb_get_device(handle));

    // The inline descriptor helpers go through a control transfer.
    unsigned char raw[64];
    int           n = libusb_get_string_descriptor(handle, 1, 0x0409, raw, sizeof(raw));
    // Twelve bytes: a two-byte header (total length 0x0c, descriptor type 0x03) and the five
    // letters of "Maker" as little-endian UTF-16.
    EXPECT_EQ(Hex(std::vector<uint8_t>(raw, raw + n)), "0c 03 4d 00 61 00 6b 00 65 00 72 00");
}

TEST_F(FakeLibusbTest, KernelDriverMustBeDetachedBeforeClaiming)
{
    EXPECT_EQ(libusb_kernel_driver_active(handle, 0), 1);
    // A refused claim changes nothing, so the same call succeeds once the driver is detached.
    EXPECT_EQ(libusb_claim_interface(handle, 0), LIBUSB_ERROR_BUSY);
    EXPECT_EQ(libusb_detach_kernel_driver(handle, 0), 0);
    EXPECT_EQ(libusb_claim_interface(handle, 0), 0);
    EXPECT_TRUE(FakeUsb::InterfaceClaimed(id, 0));
    EXPECT_EQ(libusb_attach_kernel_driver(handle, 0), LIBUSB_ERROR_BUSY); // still claimed
    EXPECT_EQ(libusb_release_interface(handle, 0), 0);
    EXPECT_EQ(libusb_release_interface(handle, 0), LIBUSB_ERROR_NOT_FOUND);
    EXPECT_EQ(libusb_attach_kernel_driver(handle, 0), 0);
    EXPECT_EQ(libusb_attach_kernel_driver(handle, 1), LIBUSB_ERROR_NOT_FOUND); // no driver there
    // libusb tracks claims in a 32-bit mask, so 31 is the highest interface number accepted.
    EXPECT_EQ(libusb_claim_interface(handle, 32), LIBUSB_ERROR_INVALID_PARAM);
    EXPECT_EQ(libusb_set_configuration(handle, 2), 0);
    EXPECT_EQ(FakeUsb::Configuration(id), 2);

    // The log holds successful operations only: the five refused calls above and the driver query
    // leave no entry.
    std::vector<std::string> expected = {"open", "detach 0", "claim 0", "release 0", "attach 0", "set_configuration 2"};
    EXPECT_EQ(FakeUsb::Calls(id), expected);
}

TEST_F(FakeLibusbTest, AutoDetachReturnsTheDriverOnClose)
{
    EXPECT_EQ(libusb_set_auto_detach_kernel_driver(handle, 1), 0);
    EXPECT_EQ(libusb_claim_interface(handle, 0), 0);
    EXPECT_FALSE(FakeUsb::KernelDriverActive(id, 0));
    // Closing does the clean-up in order: the claimed interface is released, then the driver that
    // the claim detached is attached again. The log below shows both steps ahead of "close".
    libusb_close(handle);
    // Cleared so that TearDown does not close the same handle twice.
    handle = nullptr;
    EXPECT_TRUE(FakeUsb::KernelDriverActive(id, 0));
    EXPECT_FALSE(FakeUsb::InterfaceClaimed(id, 0));
    EXPECT_EQ(FakeUsb::OpenHandles(id), 0);
    std::vector<std::string> expected = {"open",      "auto_detach 1",     "detach 0 (auto)", "claim 0",
                                         "release 0", "attach 0 (auto)",   "close"};
    EXPECT_EQ(FakeUsb::Calls(id), expected);
}

TEST_F(FakeLibusbTest, TransfersAreRecordedAndInDataIsScripted)
{
    // IN data is queued per endpoint address. Control reads take theirs from 0x80, whatever the
    // type and recipient bits of the request are.
    FakeUsb::QueueIn(id, 0x81, Bytes("01 02 03 04"));
    FakeUsb::QueueIn(id, 0x80, Bytes("aa bb"));

    std::vector<uint8_t> out = Bytes("05 06 07");
    int                  moved = -1;
    EXPECT_EQ(libusb_interrupt_transfer(handle, 0x02, out.data(), 3, &moved, 100), 0);
    EXPECT_EQ(moved, 3);
    unsigned char in[3];
    EXPECT_EQ(libusb_interrupt_transfer(handle, 0x81, in, sizeof(in), &moved, 100), 0);
    EXPECT_EQ(moved, 3); // cut to the length asked
    // The four-byte packet was used up by the three-byte read: byte 04 is dropped, not kept for
    // the next read. The queue is now empty, which shows as a timeout.
    EXPECT_EQ(libusb_bulk_transfer(handle, 0x81, in, sizeof(in), &moved, 100), LIBUSB_ERROR_TIMEOUT);
    EXPECT_EQ(moved, 0);
    // Control transfers return the byte count itself, where interrupt and bulk transfers return 0
    // and report the count through moved. Bit 7 of the request type gives the direction: clear in
    // 0x21 (out), set in 0xA1 (in).
    EXPECT_EQ(libusb_control_transfer(handle, 0x21, 0x09, 0x0300, 0x0001, out.data(), 3, 1000), 3);
    unsigned char cin[8];
    EXPECT_EQ(libusb_control_transfer(handle, 0xA1, 0x01, 0x0300, 0x0001, cin, sizeof(cin), 1000), 2);
    EXPECT_EQ(libusb_control_transfer(handle, 0xA1, 0x01, 0x0300, 0x0001, cin, sizeof(cin), 1000),
              LIBUSB_ERROR_TIMEOUT);

    std::vector<Transfer> t = FakeUsb::Transfers(id);
    ASSERT_EQ(t.size(), 6u);
    // length is what the caller asked for and bytes is what really moved, so the control read
    // shows 8 against two bytes. Timed-out transfers are recorded too, with no bytes.
    struct Expected
    {
        Transfer::Kind kind;
        uint8_t        endpoint;
        const char*    bytes;
        int            length;
        int            result;
    } expected[] = {
        {Transfer::Interrupt, 0x02, "05 06 07", 3, 0},  {Transfer::Interrupt, 0x81, "01 02 03", 3, 0},
        {Transfer::Bulk, 0x81, "", 3, LIBUSB_ERROR_TIMEOUT}, {Transfer::Control, 0x00, "05 06 07", 3, 3},
        {Transfer::Control, 0x80, "aa bb", 8, 2},       {Transfer::Control, 0x80, "", 8, LIBUSB_ERROR_TIMEOUT},
    };
    for(size_t i = 0; i < t.size(); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(t[i].kind, expected[i].kind);
        EXPECT_EQ(t[i].endpoint, expected[i].endpoint);
        EXPECT_EQ(Hex(t[i].bytes), expected[i].bytes);
        EXPECT_EQ(t[i].length, expected[i].length);
        EXPECT_EQ(t[i].result, expected[i].result);
    }
    EXPECT_EQ(t[3].request_type, 0x21);
    EXPECT_EQ(t[3].request, 0x09);
    EXPECT_EQ(t[3].value, 0x0300);
    EXPECT_EQ(t[3].index, 0x0001);
    EXPECT_EQ(t[3].timeout_ms, 1000u);
}

TEST_F(FakeLibusbTest, InjectedErrorsShortTransfersAndUnplugging)
{
    std::vector<uint8_t> out(64, 0x11);
    int                  moved = -1;
    // Both bulk injections are armed at once: the first transfer takes the failure and the second
    // the short count, so 64 bytes asked become an error with 0 moved, then success with 10 moved.
    FakeUsb::FailNext(id, Op::Bulk, LIBUSB_ERROR_PIPE);
    FakeUsb::ShortNext(id, Op::Bulk, 10);
    FakeUsb::ShortNext(id, Op::Control, 1);
    FakeUsb::FailNext(id, Op::ClaimInterface, LIBUSB_ERROR_ACCESS);
    FakeUsb::FailNext(id, Op::Open, LIBUSB_ERROR_ACCESS);

    EXPECT_EQ(libusb_bulk_transfer(handle, 0x01, out.data(), 64, &moved, 100), LIBUSB_ERROR_PIPE);
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(libusb_bulk_transfer(handle, 0x01, out.data(), 64, &moved, 100), 0);
    EXPECT_EQ(moved, 10);
    EXPECT_EQ(libusb_control_transfer(handle, 0x21, 0x09, 0, 0, out.data(), 8, 100), 1);
    EXPECT_EQ(libusb_claim_interface(handle, 1), LIBUSB_ERROR_ACCESS);
    // This call has no error code to return, so the injected access error appears as a null
    // handle.
    EXPECT_EQ(libusb_open_device_with_vid_pid(ctx, 0x0CF2, 0xA100), nullptr);

    // The handle stays open after the unplug: transfers on it report the missing device, while a
    // new listing no longer finds it.
    FakeUsb::Unplug(id);
    EXPECT_EQ(libusb_bulk_transfer(handle, 0x01, out.data(), 64, &moved, 100), LIBUSB_ERROR_NO_DEVICE);
    libusb_device** list = nullptr;
    EXPECT_EQ(libusb_get_device_list(ctx, &list), 0);
    libusb_free_device_list(list, 1);
}

// Outside the fixture, since its SetUp insists that libusb_init succeeds.
TEST(FakeLibusb, ErrorNamesAndInitFailure)
{
    EXPECT_STREQ(libusb_error_name(LIBUSB_ERROR_TIMEOUT), "LIBUSB_ERROR_TIMEOUT");
    EXPECT_STREQ(libusb_error_name(LIBUSB_SUCCESS), "LIBUSB_SUCCESS");
    EXPECT_STREQ(libusb_error_name(-1234), "**UNKNOWN**");
    EXPECT_STRNE(libusb_strerror(LIBUSB_ERROR_BUSY), libusb_strerror(LIBUSB_ERROR_IO));

    FakeUsb::Reset();
    FakeUsb::SetInitResult(LIBUSB_ERROR_NO_MEM);
    libusb_context* ctx = nullptr;
    EXPECT_EQ(libusb_init(&ctx), LIBUSB_ERROR_NO_MEM);
    EXPECT_EQ(FakeUsb::OpenContexts(), 0);
    // Clears the injected init result, which would otherwise make the next fixture's libusb_init
    // fail.
    FakeUsb::Reset();
}
