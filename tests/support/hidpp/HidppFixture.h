#pragma once

#include "FakeClock.h"
#include "FakeHidapi.h"
#include "HexBytes.h"
#include "hidpp/HidppSimulator.h"

#include "Controllers/LogitechController/LogitechHIDPP20Controller/LogitechHIDPP20Controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A HID++ 2.0 controller on one fake node with the scripted device behind it.
namespace HidppTest
{
inline constexpr const char* PATH = "/dev/hidraw40";

struct Link
{
    uint8_t device_index = 0xFF;
    bool    centurion    = false;
    uint8_t report_id    = 0x51;
    bool    addressed    = false;
    uint8_t address      = 0;
    uint8_t bridge       = 0;
};

// How the node looks to the controller that has to find its link itself.
struct Node
{
    uint16_t usage_page   = 0xFF00;
    bool     via_receiver = false;
    bool     bluetooth    = false;
};

// Hex texts as 20-byte standard reports.
inline std::vector<std::vector<uint8_t>> StandardReports(const std::vector<std::string>& hex)
{
    std::vector<std::vector<uint8_t>> out;
    for(const std::string& h : hex)
    {
        out.push_back(Bytes(h, 20));
    }
    return out;
}

// Per-key writes at `index` acknowledged as the device does: 0x10 with its
// key ids, 0x50 with its range starts, 0x60 with its colour and first id.
inline void EchoPerKeyWrites(HidppSim::Device& sim, uint8_t index)
{
    sim.SetEcho(index, 1, [](const std::vector<uint8_t>& p) {
        return std::vector<uint8_t>{p[0], p[4], p[8], p[12]};
    });
    sim.SetEcho(index, 5, [](const std::vector<uint8_t>& p) {
        return std::vector<uint8_t>{p[0], p[5], p[10]};
    });
    sim.SetEcho(index, 6, [](const std::vector<uint8_t>& p) {
        return std::vector<uint8_t>{p[0], p[1], p[2], p[3]};
    });
}

// A fresh fake library with one Logitech node at `path`.
inline void AddNode(const char* path)
{
    FakeHid::Reset();
    FakeHid::VirtualDevice dev;
    dev.path           = path;
    dev.vendor_id      = 0x046D;
    dev.product_id     = 0xC339;
    dev.usage_page     = 0xFF00;
    dev.product_string = L"USB Receiver Product";
    FakeHid::AddDevice(dev);
}

class HIDPP20Fixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AddNode(PATH);
    }
    void TearDown() override
    {
        ctrl.reset();
        sim.reset();
        FakeHid::Reset();
    }

    // The controller is told the link the device uses.
    void Make(const Link& link = Link())
    {
        MakeNode(link, Node());
        if(link.centurion)
        {
            ctrl->SetCenturion(link.report_id, link.addressed, link.address);
        }
        if(link.bridge)
        {
            ctrl->SetBridge(link.bridge);
        }
    }

    // The device uses `link`; the controller only knows the node.
    void MakeNode(const Link& link, const Node& node)
    {
        ctrl.reset();
        sim.reset();
        sim  = std::make_unique<HidppSim::Device>(PATH, link.device_index);
        ctrl = std::make_unique<LogitechHIDPP20Controller>(hid_open_path(PATH), PATH, link.device_index,
                                                           node.via_receiver, std::make_shared<std::mutex>(),
                                                           node.usage_page, nullptr, node.bluetooth);
        if(link.centurion)
        {
            sim->SetCenturion(link.report_id, link.addressed, link.address);
        }
        if(link.bridge)
        {
            sim->SetBridge(link.bridge);
        }
        // Replies left on the node by an earlier case are not this device's.
        if(hid_device* h = hid_open_path(PATH))
        {
            uint8_t buf[64];
            for(int i = 0; i < 4096 && FakeHid::PendingReplies(PATH) > 0; i++)
            {
                hid_read_timeout(h, buf, sizeof(buf), 0);
            }
            hid_close(h);
        }
        FakeHid::ClearReports();
    }

    std::vector<std::vector<uint8_t>> Writes()
    {
        std::vector<std::vector<uint8_t>> out;
        for(const FakeHid::Report& r : FakeHid::Reports(PATH))
        {
            if(r.kind == FakeHid::Report::Write)
            {
                out.push_back(r.bytes);
            }
        }
        return out;
    }

    FakeClock                                  clock;
    std::unique_ptr<HidppSim::Device>          sim;
    std::unique_ptr<LogitechHIDPP20Controller> ctrl;
};
}
