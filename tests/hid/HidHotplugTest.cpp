// Hot-plug delivery through the fake hidapi, which runs the same hub as the
// program's udev back end.
#include "Backstop.h"
#include "FakeHidapi.h"

#include "hid/hidapi_hotplug.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// One callback call, copied into owned strings so that it can be examined after the library's
// record is gone.
struct Seen
{
    hid_hotplug_callback_handle handle;
    std::string                 path;
    unsigned short              vendor_id;
    unsigned short              usage_page;
    std::wstring                product;
    hid_hotplug_event           event;
    std::thread::id             thread;
};

// What the callbacks below do, set by each test.
struct Recorder
{
    // Guards seen, which the library's thread appends to while the test reads it. The two settings
    // below are not covered, so tests fill them in before registering.
    std::mutex                                         mtx;
    std::vector<Seen>                                  seen;
    int                                                stop_after = 0; // return 1 on this call (1-based)
    std::function<void(hid_hotplug_callback_handle)>   inside;

    std::vector<Seen> Get()
    {
        std::lock_guard<std::mutex> lock(mtx);
        return seen;
    }
};

// Callback shared by all cases; the user pointer selects the recorder. The lock is dropped before
// inside runs, because inside may call Get(), and locking a std::mutex twice on one thread is not
// allowed.
int Record(hid_hotplug_callback_handle h, hid_device_info* d, hid_hotplug_event e, void* user)
{
    Recorder* r = static_cast<Recorder*>(user);
    size_t    n;
    {
        std::lock_guard<std::mutex> lock(r->mtx);
        r->seen.push_back({h, d->path, d->vendor_id, d->usage_page, d->product_string, e, std::this_thread::get_id()});
        n = r->seen.size();
    }
    if(r->inside)
    {
        r->inside(h);
    }
    // A nonzero result asks the hub to drop this registration. With stop_after left at 0 that
    // never happens.
    return (r->stop_after && static_cast<int>(n) == r->stop_after) ? 1 : 0;
}

// Two records with the same path and different usage pages stand for two collections of one node.
FakeHid::VirtualDevice Dev(const std::string& path, uint16_t vid, uint16_t usage_page = 0xFF00)
{
    FakeHid::VirtualDevice d;
    d.path           = path;
    d.vendor_id      = vid;
    d.product_id     = 0x0001;
    d.usage_page     = usage_page;
    d.product_string = L"Strip";
    return d;
}

const int BOTH = HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED | HID_API_HOTPLUG_EVENT_DEVICE_LEFT;

class HidHotplugTest : public ::testing::Test
{
protected:
    void SetUp() override { FakeHid::Reset(); }
    void TearDown() override { FakeHid::Reset(); }

    // Vendor and product 0 match any device. The recorder is passed by address, so no event may be
    // raised for this registration once the recorder is gone.
    hid_hotplug_callback_handle Register(Recorder& r, int events = BOTH, int flags = HID_API_HOTPLUG_ENUMERATE,
                                         unsigned short vid = 0)
    {
        hid_hotplug_callback_handle h = 0;
        EXPECT_EQ(hid_hotplug_register_callback(vid, 0, events, flags, Record, &r, &h), 0);
        return h;
    }
};
}

TEST_F(HidHotplugTest, PresentDevicesAreReportedOnceAtRegistrationOnTheCallingThread)
{
    FakeHid::AddDevice(Dev("/dev/hidraw0", 0x1111));
    FakeHid::AddDevice(Dev("/dev/hidraw1", 0x2222, 0x0001));
    FakeHid::AddDevice(Dev("/dev/hidraw1", 0x2222, 0xFF00)); // second collection of the same node
    Recorder r;
    Register(r);

    std::vector<Seen> seen = r.Get();
    // Calls are counted per collection, not per node: two nodes, one of them with two collections,
    // give three.
    ASSERT_EQ(seen.size(), 3u);
    for(const Seen& s : seen)
    {
        EXPECT_EQ(s.event, HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED);
        // The enumeration runs inside the register call itself, so no waiting is needed before
        // reading the results.
        EXPECT_EQ(s.thread, std::this_thread::get_id());
    }
    EXPECT_EQ(seen[1].usage_page, 0x0001);
    EXPECT_EQ(seen[2].usage_page, 0xFF00);
    EXPECT_EQ(seen[0].product, L"Strip");

    Recorder later;
    Register(later, BOTH, 0); // no enumerate flag: nothing until something changes
    // Lets pending deliveries finish first; without it, an empty recorder would prove nothing.
    ASSERT_TRUE(FakeHid::WaitForHotplug());
    EXPECT_TRUE(later.Get().empty());
    // A second registration does not repeat the enumeration for those already registered.
    EXPECT_EQ(r.Get().size(), 3u);
}

TEST_F(HidHotplugTest, ArrivalsAndRemovalsComeOnTheLibraryThreadWithTheLastKnownRecords)
{
    Recorder r;
    Register(r);
    FakeHid::PlugIn({Dev("/dev/hidraw4", 0x1111, 0x0001), Dev("/dev/hidraw4", 0x1111, 0xFF00)});
    ASSERT_TRUE(FakeHid::WaitForHotplug());
    FakeHid::Unplug("/dev/hidraw4");
    ASSERT_TRUE(FakeHid::WaitForHotplug());

    std::vector<Seen> seen = r.Get();
    ASSERT_EQ(seen.size(), 4u);
    // One plug-in of two records gives two arrivals, and one unplug by path gives two removals,
    // both in the order of the records.
    hid_hotplug_event expected[] = {HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED, HID_API_HOTPLUG_EVENT_DEVICE_ARRIVED,
                                    HID_API_HOTPLUG_EVENT_DEVICE_LEFT, HID_API_HOTPLUG_EVENT_DEVICE_LEFT};
    for(size_t i = 0; i < seen.size(); i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].event, expected[i]);
        EXPECT_EQ(seen[i].path, "/dev/hidraw4");
        EXPECT_EQ(seen[i].vendor_id, 0x1111);
        EXPECT_EQ(seen[i].thread, FakeHid::HotplugThreadId());
    }
    // The removal carries the records as they were: the node is gone from the list.
    EXPECT_EQ(seen[3].usage_page, 0xFF00);
    EXPECT_EQ(hid_enumerate(0x1111, 0), nullptr);
}

TEST_F(HidHotplugTest, FiltersByVendorAndEvent)
{
    // Of the three events, the vendor filter passes just the arrival of hidraw2, and the removal
    // filter just the unplugging of hidraw1.
    Recorder vendor, leaving;
    Register(vendor, BOTH, 0, 0x2222);
    Register(leaving, HID_API_HOTPLUG_EVENT_DEVICE_LEFT, 0);
    FakeHid::PlugIn(Dev("/dev/hidraw1", 0x1111));
    FakeHid::PlugIn(Dev("/dev/hidraw2", 0x2222));
    FakeHid::Unplug("/dev/hidraw1");
    ASSERT_TRUE(FakeHid::WaitForHotplug());

    std::vector<Seen> v = vendor.Get();
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0].path, "/dev/hidraw2");
    std::vector<Seen> l = leaving.Get();
    ASSERT_EQ(l.size(), 1u);
    EXPECT_EQ(l[0].event, HID_API_HOTPLUG_EVENT_DEVICE_LEFT);
}

TEST_F(HidHotplugTest, NonZeroResultDeregisters)
{
    FakeHid::AddDevice(Dev("/dev/hidraw0", 0x1111));
    FakeHid::AddDevice(Dev("/dev/hidraw1", 0x1111));
    Recorder r;
    // The first enumerated device already returns 1, so hidraw1 is never reported. Registration
    // still returns 0 and stores a handle, though that handle is dead by then.
    r.stop_after = 1;
    hid_hotplug_callback_handle h = Register(r);
    EXPECT_EQ(r.Get().size(), 1u); // the enumeration stops with it
    FakeHid::PlugIn(Dev("/dev/hidraw2", 0x1111));
    ASSERT_TRUE(FakeHid::WaitForHotplug());
    EXPECT_EQ(r.Get().size(), 1u);
    EXPECT_EQ(FakeHid::HotplugCallbackCount(), 0u);
    EXPECT_EQ(hid_hotplug_deregister_callback(h), -1); // already gone: ignored
}

TEST_F(HidHotplugTest, DeregisteringFromInsideACallbackDoesNotDeadlock)
{
    Recorder first, second;
    // Registered first for two reasons: the lambda below needs its handle, and callbacks are
    // called in order of registration.
    hid_hotplug_callback_handle second_handle = Register(second, BOTH, 0);
    // The first deregisters itself and the second on its first call.
    first.inside = [&](hid_hotplug_callback_handle self) {
        // Deregistering normally waits for a running callback to return. Here the caller is that
        // callback, so waiting would never end.
        hid_hotplug_deregister_callback(self);
        hid_hotplug_deregister_callback(second_handle);
    };
    Register(first, BOTH, 0);
    FakeHid::PlugIn(Dev("/dev/hidraw1", 0x1111, 0x0001));
    FakeHid::PlugIn(Dev("/dev/hidraw2", 0x1111));
    ASSERT_TRUE(FakeHid::WaitForHotplug());

    // The second plug-in reaches neither recorder, as both registrations were dropped during the
    // first.
    EXPECT_EQ(first.Get().size(), 1u);
    // Registered earlier, the second was called for the first arrival before it was dropped.
    EXPECT_EQ(second.Get().size(), 1u);
    EXPECT_EQ(FakeHid::HotplugCallbackCount(), 0u);
}

TEST_F(HidHotplugTest, RegisteringFromInsideACallbackSeesEachDeviceOnce)
{
    Recorder outer, inner;
    outer.inside = [&](hid_hotplug_callback_handle) {
        hid_hotplug_callback_handle h;
        // Runs while the arrival of hidraw1 is being delivered. The node is already in the device
        // list, so the enumeration reports it, and the hub must not hand the same arrival to the
        // new registration again.
        hid_hotplug_register_callback(0, 0, BOTH, HID_API_HOTPLUG_ENUMERATE, Record, &inner, &h);
        outer.inside = nullptr;
    };
    Register(outer, BOTH, 0);
    FakeHid::PlugIn(Dev("/dev/hidraw1", 0x1111));
    FakeHid::PlugIn(Dev("/dev/hidraw2", 0x1111));
    ASSERT_TRUE(FakeHid::WaitForHotplug());

    std::vector<Seen> seen = inner.Get();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].path, "/dev/hidraw1"); // by enumeration, inside the outer call
    EXPECT_EQ(seen[1].path, "/dev/hidraw2"); // as an arrival
}

TEST_F(HidHotplugTest, DeregistrationWaitsForTheRunningCallback)
{
    std::promise<void> entered;
    std::atomic<bool>  release{false};
    std::atomic<bool>  finished{false};
    Recorder           r;
    r.inside = [&](hid_hotplug_callback_handle) {
        entered.set_value();
        // Waits for release in steps of one millisecond, with an upper bound so that a broken hub
        // ends in a failed check and not in a hang.
        for(int i = 0; i < BACKSTOP_MS && !release; i++)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        finished = true;
    };
    hid_hotplug_callback_handle h = Register(r, BOTH, 0);
    // One device only: a second call would set the promise twice, which throws.
    FakeHid::PlugIn(Dev("/dev/hidraw1", 0x1111));
    // Makes sure the callback is running before the deregistration starts; otherwise there would
    // be nothing to wait for.
    entered.get_future().wait();

    // Needs its own thread, because the main one is blocked in the deregistration below. The 50 ms
    // give that call time to start waiting.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        release = true;
    });
    EXPECT_EQ(hid_hotplug_deregister_callback(h), 0);
    EXPECT_TRUE(finished); // returned only after the callback did
    releaser.join();
}

// The program's udev layer and this double share the hub: another thread that
// deregisters the handle a registration has stored ends its enumeration at
// the next device, once the running call has returned.
TEST_F(HidHotplugTest, DeregistrationFromAnotherThreadEndsTheEnumerationAtTheNextDevice)
{
    for(const char* path : {"/dev/hidraw0", "/dev/hidraw1", "/dev/hidraw2"})
    {
        FakeHid::AddDevice(Dev(path, 0x1111));
    }
    std::promise<hid_hotplug_callback_handle> entered;
    std::atomic<bool>                         release{false};
    Recorder                                  r;
    r.inside = [&](hid_hotplug_callback_handle self) {
        // Get() already counts the current call, so just the first device signals and blocks.
        // Later calls would pass straight through and show up in the final count.
        if(r.Get().size() == 1)
        {
            // The handle has to come from the callback's argument, since Register has not returned
            // yet.
            entered.set_value(self);
            for(int i = 0; i < BACKSTOP_MS && !release; i++)
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    };
    // Enumeration calls back on the registering thread, and the callback blocks there, so the
    // registration gets a thread of its own.
    std::thread registrar([&] { Register(r); });
    std::future<hid_hotplug_callback_handle> first = entered.get_future();
    if(first.wait_for(BACKSTOP) != std::future_status::ready)
    {
        // Release and join come before FAIL, which returns from the test: destroying a thread that
        // is still joinable ends the whole program.
        release = true;
        registrar.join();
        FAIL() << "the enumeration never reached the first device";
    }
    const hid_hotplug_callback_handle stored = first.get();

    // Runs asynchronously because it returns only after the blocked callback does, and that needs
    // the release below.
    std::future<int> deregistered =
        std::async(std::launch::async, [stored] { return hid_hotplug_deregister_callback(stored); });
    // The count drops to 0 while the callback is still running. Releasing before that could let
    // the enumeration reach the second device ahead of the deregistration.
    WaitUntil([] { return FakeHid::HotplugCallbackCount() == 0; });
    release = true;
    registrar.join();
    EXPECT_EQ(deregistered.get(), 0);
    EXPECT_EQ(r.Get().size(), 1u) << "devices after the deregistration were still reported";
    EXPECT_EQ(FakeHid::HotplugCallbackCount(), 0u);
}

TEST_F(HidHotplugTest, RejectsBadArguments)
{
    Recorder r;
    hid_hotplug_callback_handle h = 0;
    // One fault per call: no callback, no events, an unknown event bit (4, where arrived is 1 and
    // left is 2), and an unknown flag (2, where enumerate is 1).
    EXPECT_EQ(hid_hotplug_register_callback(0, 0, BOTH, 0, nullptr, &r, &h), -1);
    EXPECT_EQ(hid_hotplug_register_callback(0, 0, 0, 0, Record, &r, &h), -1);
    EXPECT_EQ(hid_hotplug_register_callback(0, 0, 4, 0, Record, &r, &h), -1);
    EXPECT_EQ(hid_hotplug_register_callback(0, 0, BOTH, 2, Record, &r, &h), -1);
    // A handle that was never given out is refused in the same way as one already dropped.
    EXPECT_EQ(hid_hotplug_deregister_callback(12345), -1);
    EXPECT_EQ(FakeHid::HotplugCallbackCount(), 0u);
}
