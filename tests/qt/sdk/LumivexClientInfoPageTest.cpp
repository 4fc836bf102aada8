/*
 * Drives a LumivexClientInfoPage against a real NetworkServer on a loopback port and checks the
 * tree rows, cell widgets and saved settings that follow. The fixture starts the server; each test
 * then builds a ResourceManager and only after it the page, which is handed no manager of its own.
 * Tests act through child widgets found by object name and use SpinUntil to wait for what the
 * network threads bring about. One test registers its clients directly, so that it can choose the
 * memory they live in.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <nlohmann/json.hpp>

#include "LocalClientResources.h"
#include "FakeRGBController.h"
#include "LumivexClientInfoPage.h"
#include "NetworkClient.h"
#include "NetworkServer.h"
#include "QtTestApp.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

using nlohmann::json;

namespace
{

// A client always made in the one slot below: a new one gets the address of
// the one freed before it, as the allocator may give it.
class SlotClient : public NetworkClient
{
public:
    static void* operator new(std::size_t size);
    // The storage is static, so freeing only clears the flag, once the destructor has run. A
    // delete through a NetworkClient pointer ends up here too, by way of the virtual destructor.
    static void  operator delete(void*) { in_use = false; }

    // Atomic because the client may be deleted on another thread while the test polls this flag.
    static inline std::atomic<bool> in_use{false};
};

// An unsigned char array has an alignment of 1 by itself, hence alignas. It needs the size of the
// complete class, so it follows the class, and operator new is defined after it.
alignas(SlotClient) unsigned char slot[sizeof(SlotClient)];

void* SlotClient::operator new(std::size_t size)
{
    // The size is tested first, so a request that does not fit leaves the slot free. exchange
    // returns the old value, so testing and claiming are one step: a second client made while the
    // first lives gets bad_alloc, not shared memory.
    if(size > sizeof(slot) || in_use.exchange(true))
    {
        throw std::bad_alloc();
    }
    return slot;
}

// A loopback server named "srv" serving one device with a zone "Top" of 8 LEDs.
class ClientInfoPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        device.name = "Desk";
        device.AddZone("Top", 8);
        server.SetHost("127.0.0.1");
        // Port 0 lets the system pick a free port. The real number is read through GetBoundPort,
        // after the server reports that it is listening.
        server.SetPort(0);
        server.SetName("srv");
        // The server gets a pointer to the fixture's device. The device is declared before the
        // server and so is destroyed after it.
        server.SetControllers({&device});
        server.StartServer();
        ASSERT_TRUE(SpinUntil([&] { return server.GetListening(); }));
        port = server.GetBoundPort();
    }
    void TearDown() override
    {
        // The page goes before the manager whose clients it shows, and the server stops last.
        // Resetting an empty pointer does nothing, so this also works for a test that never got as
        // far as Open.
        page.reset();
        resources.reset();
        server.StopServer();
    }

    void Open(const json& settings = json::object())
    {
        resources = MakeTempResourceManager(config, settings);
        page      = std::make_unique<LumivexClientInfoPage>();
    }

    template <class T> T* Child(const char* name) const { return page->findChild<T*>(QString::fromLatin1(name)); }
    QTreeWidget*     Tree() const { return Child<QTreeWidget>("ClientTree"); }
    QTreeWidgetItem* Row(int i) const { return Tree()->topLevelItem(i); }
    // Null means either no widget in the cell or one of another type. Tests that expect an empty
    // cell therefore ask itemWidget directly.
    template <class T> T* Cell(int row, int column) const
    {
        return qobject_cast<T*>(Tree()->itemWidget(Row(row), column));
    }

    void Connect(const QString& port_text)
    {
        Child<QLineEdit>("ClientPortValue")->setText(port_text);
        Child<QPushButton>("ClientConnectButton")->click();
    }
    // Connects through the page and waits for the server's names and devices.
    void ConnectAndWait()
    {
        // The letters after the digits check that the page reads only the leading number: with
        // port 50123 the field holds "50123abc" and the page must still connect to 50123.
        Connect(QString::number(port) + QStringLiteral("abc"));
        ASSERT_TRUE(SpinUntil([&] { return Tree()->topLevelItemCount() == 1 && Row(0)->childCount() == 1; }));
    }

    // Reads as null while no list has been stored; the stale row test relies on that to see that
    // nothing was saved.
    json SavedClients() const { return resources->GetSettingsManager()->GetSettings("Client")["clients"]; }

    TempConfigDir                          config;
    FakeRGBController                      device;
    NetworkServer                          server;
    uint16_t                               port = 0;
    std::unique_ptr<ResourceManager>       resources;
    std::unique_ptr<LumivexClientInfoPage> page;
};

TEST_F(ClientInfoPageTest, ConnectionRowShowsTheServerAndItsDevices)
{
    Open();
    EXPECT_EQ(Child<QLineEdit>("ClientIPValue")->text().toStdString(), "127.0.0.1");
    EXPECT_EQ(Child<QLineEdit>("ClientPortValue")->text().toStdString(), "6742");
    EXPECT_EQ(Tree()->topLevelItemCount(), 0);

    ConnectAndWait();
    // Client and server run on the same machine, so the host name in brackets is the local one.
    EXPECT_EQ(Row(0)->text(0).toStdString(), "127.0.0.1: srv (" + GetLocalHostName() + ")");
    EXPECT_EQ(Row(0)->text(1).toStdString(), "6");
    EXPECT_NE(Cell<QCheckBox>(0, 2), nullptr);
    ASSERT_NE(Cell<QPushButton>(0, 3), nullptr);
    EXPECT_EQ(Cell<QPushButton>(0, 3)->text().toStdString(), "Rescan Devices");
    EXPECT_EQ(Cell<QPushButton>(0, 4)->text().toStdString(), "Disconnect");
    ASSERT_EQ(Row(0)->child(0)->childCount(), 1);
    EXPECT_EQ(Row(0)->child(0)->text(0).toStdString(), "Desk");
    EXPECT_EQ(Row(0)->child(0)->child(0)->text(0).toStdString(), "Top, 8 LEDs, Linear");
}

TEST_F(ClientInfoPageTest, PortTextAndZoneTypeNames)
{
    // The leading number counts, after optional spaces and a plus sign. Text without digits, a
    // negative number or one above 65535 gives 0; cut to 16 bits, 70000 would have given 4464
    // instead.
    EXPECT_EQ(LumivexClientInfoPage::ParsePort(QStringLiteral("6742abc")), 6742);
    EXPECT_EQ(LumivexClientInfoPage::ParsePort(QStringLiteral("  +80")), 80);
    EXPECT_EQ(LumivexClientInfoPage::ParsePort(QStringLiteral("abc")), 0);
    EXPECT_EQ(LumivexClientInfoPage::ParsePort(QStringLiteral("70000")), 0);
    EXPECT_EQ(LumivexClientInfoPage::ParsePort(QStringLiteral("-5")), 0);
    EXPECT_EQ(LumivexClientInfoPage::ZoneTypeName(6).toStdString(), "Segmented");
    EXPECT_EQ(LumivexClientInfoPage::ZoneTypeName(9).toStdString(), "Unknown");
}

// Untick and tick again leave one entry; unticking drops only the first match
// and keeps entries that are no connection.
TEST_F(ClientInfoPageTest, SaveConnectionKeepsOneEntry)
{
    // Uses the port of this run, because the saved entry has to match the live connection for the
    // box to start out ticked.
    const json mine = {{"ip", "127.0.0.1"}, {"port", port}};
    Open({{"Client", {{"clients", {"junk", mine, mine}}}}});
    ConnectAndWait();
    QCheckBox* save = Cell<QCheckBox>(0, 2);
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isChecked());

    // The list goes from junk, mine, mine to junk, mine: one match is dropped and its duplicate
    // stays.
    save->click();
    EXPECT_EQ(SavedClients(), (json{"junk", mine}));
    // The remaining duplicate already stands for this connection, so ticking adds nothing.
    save->click();
    EXPECT_EQ(SavedClients(), (json{"junk", mine}));
    // This time unticking removes the last match and leaves junk alone; ticking then appends the
    // entry again.
    save->click();
    save->click();
    EXPECT_EQ(SavedClients(), (json{"junk", mine}));
    // Reads the file back, so the change must have reached the disk and not just the manager's
    // memory.
    EXPECT_EQ(json::parse(config.ReadFile(SETTINGS_FILE_NAME).value_or("{}"))["Client"]["clients"], (json{"junk", mine}));
}

TEST_F(ClientInfoPageTest, DisconnectDisablesTheRowAtOnce)
{
    Open();
    ConnectAndWait();
    Cell<QPushButton>(0, 4)->click();
    // click() runs its handlers before it returns and no event is processed in between, so the row
    // must be disabled by the click itself. It disappears only later.
    EXPECT_TRUE(Row(0)->isDisabled());
    for(int column = 2; column < 5; column++)
    {
        EXPECT_FALSE(Tree()->itemWidget(Row(0), column)->isEnabled()) << column;
    }
    EXPECT_TRUE(SpinUntil([&] { return Tree()->topLevelItemCount() == 0; }));
    // The worker frees the client on its own thread.
    EXPECT_TRUE(SpinUntil([&] {
        int listed = 0;
        resources->VisitClients([&](NetworkClient*) { listed++; });
        return listed == 0 && resources->GetClients().empty();
    }));
}

// A row left from before its client was freed must not act on the next
// client made at the same address.
TEST_F(ClientInfoPageTest, StaleRowLeavesTheClientAtItsAddressAlone)
{
    Open();
    // Made here and not through the page, so that the slot's operator new is used. The manager
    // deletes the client after it is unregistered, which the wait below depends on.
    auto* first = new SlotClient();
    first->SetIP("127.0.0.1");
    first->SetPort(port);
    resources->RegisterNetworkClient(first);
    page->UpdateInfo();
    QCheckBox*   save       = Cell<QCheckBox>(0, 2);
    QPushButton* disconnect = Cell<QPushButton>(0, 4);
    ASSERT_NE(save, nullptr);
    ASSERT_NE(disconnect, nullptr);

    // Dropped elsewhere; no event runs, so the page keeps its rows.
    resources->UnregisterNetworkClient(first);
    // Sleeps instead of calling SpinUntil, so that no Qt event gets a chance to refresh the rows.
    // The wait ends after 5000 rounds of at least 1 ms.
    for(int waited_ms = 0; SlotClient::in_use && waited_ms < 5000; waited_ms++)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(SlotClient::in_use);
    auto* second = new SlotClient();
    // The precondition of the test: with different addresses, a row that compares pointers would
    // pass as well.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
    // An address and port unlike those of the first client, so that a wrong save would show up in
    // the list.
    second->SetIP("127.0.0.2");
    second->SetPort(4321);
    resources->RegisterNetworkClient(second);

    save->click();
    EXPECT_TRUE(SavedClients().is_null()) << SavedClients().dump();
    disconnect->click();
    int listed = 0;
    // Counts only the second client; the old row's button must not have dropped it.
    resources->VisitClients([&](NetworkClient* client) { listed += client == second; });
    EXPECT_EQ(listed, 1);
}

TEST_F(ClientInfoPageTest, UnansweredServerGetsNoRescanButton)
{
    Open();
    server.StopServer();
    Connect(QString::number(port));
    // Builds the row at once, with no wait for an answer that cannot come from a stopped server.
    page->UpdateInfo();
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(Row(0)->text(0).toStdString(), "127.0.0.1");
    EXPECT_EQ(Row(0)->text(1).toStdString(), "0");
    EXPECT_EQ(Tree()->itemWidget(Row(0), 3), nullptr);
}

TEST_F(ClientInfoPageTest, LocalClientRowCannotBeSavedOrDisconnected)
{
    resources = MakeLocalClientResources(config, nullptr);
    ASSERT_TRUE(resources->IsLocalClient());
    // Built directly, because Open would replace the local client manager with an ordinary one.
    page = std::make_unique<LumivexClientInfoPage>();
    ASSERT_EQ(Tree()->topLevelItemCount(), 1);
    EXPECT_EQ(Tree()->itemWidget(Row(0), 2), nullptr);
    EXPECT_EQ(Tree()->itemWidget(Row(0), 3), nullptr);
    QPushButton* disconnect = Cell<QPushButton>(0, 4);
    ASSERT_NE(disconnect, nullptr);
    EXPECT_FALSE(disconnect->isEnabled());
    EXPECT_EQ(disconnect->toolTip().toStdString(),
              "Lumivex is in local client mode.  The local connection may not be disconnected.");
}

}
