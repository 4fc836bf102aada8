/*
 * Checks that a LumivexServerInfoPage follows its NetworkServer: the status label, which controls
 * are enabled, and the tree of connected clients. The Start and Stop buttons act on the server,
 * and the server's callbacks bring its changes back to the page, so most checks wait with
 * SpinUntil. LoopbackPacketClient objects play the clients by sending raw packets to the bound
 * port. To look at the short state between online and offline, ThreadHold blocks the server's
 * thread inside a log callback.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include <nlohmann/json.hpp>

#include "Backstop.h"
#include "LogManager.h"
#include "LoopbackPacketClient.h"
#include "LumivexServerInfoPage.h"
#include "NetworkProtocol.h"
#include "NetworkServer.h"
#include "QtTestApp.h"
#include "ResourceManager.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

namespace
{

// Each test begins with a page and no server; the first click on Start brings one into being. The
// page takes its callbacks off the server when it is destroyed, so TearDown drops it before the
// manager that provides the server.
class ServerInfoPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        resources = MakeTempResourceManager(config, nlohmann::json::object());
        page      = std::make_unique<LumivexServerInfoPage>();
    }
    void TearDown() override
    {
        page.reset();
        resources.reset();
    }

    template <class T> T* Child(const char* name) const { return page->findChild<T*>(QString::fromLatin1(name)); }
    std::string Status() const { return Child<QLabel>("ServerStatusValue")->text().toStdString(); }
    // "start stop host port" enabled flags, as 0 and 1.
    std::string Enabled() const
    {
        std::string flags;
        // The order of the names fixes the digits: offline reads "1011", online "0100" and
        // stopping "0000".
        for(const char* name : {"ServerStartButton", "ServerStopButton", "ServerHostValue", "ServerPortValue"})
        {
            flags += Child<QWidget>(name)->isEnabled() ? '1' : '0';
        }
        return flags;
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        QTreeWidget*             tree = Child<QTreeWidget>("ServerClientTree");
        for(int i = 0; i < tree->topLevelItemCount(); i++)
        {
            QTreeWidgetItem* item = tree->topLevelItem(i);
            rows.push_back((item->text(0) + "|" + item->text(1) + "|" + item->text(2)).toStdString());
        }
        // Sorted because clients may be listed in any order; the expected lists in the tests are
        // sorted too.
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The server object exists when this returns, but it may not be online yet, so callers wait
    // for the status before they connect.
    void Start(const char* port_text)
    {
        Child<QLineEdit>("ServerHostValue")->setText(QStringLiteral("127.0.0.1"));
        Child<QLineEdit>("ServerPortValue")->setText(QString::fromLatin1(port_text));
        Child<QPushButton>("ServerStartButton")->click();
    }

    // Needs a server that is already online, since it connects to the bound port. An empty host
    // sends no host name packet at all, which is how a test gets a client that has only a name.
    std::unique_ptr<LoopbackPacketClient> Client(const std::string& name, const std::string& host)
    {
        auto client = std::make_unique<LoopbackPacketClient>(resources->GetServer()->GetBoundPort());
        // EXPECT and not ASSERT: the ASSERT macros return without a value, which does not compile
        // in a function that returns one.
        EXPECT_TRUE(client->Connected());
        client->Handshake(NET_PROTOCOL_VERSION);
        client->Send(0, NetPacketId::SetClientName, NetTextPayload(name));
        if(!host.empty())
        {
            client->Send(0, NetPacketId::SetClientHostName, NetTextPayload(host));
        }
        return client;
    }

    TempConfigDir                          config;
    std::unique_ptr<ResourceManager>       resources;
    std::unique_ptr<LumivexServerInfoPage> page;
};

// Holds a server's connection thread between clearing online and clearing
// listening, through the log line it writes there.
struct ThreadHold
{
    // Runs on whichever thread writes the log line, so waiting in here stops that thread at
    // exactly this point. Other lines return at once without taking the lock.
    static void Callback(void* arg, bool, PLogMessage message)
    {
        auto* hold = static_cast<ThreadHold*>(arg);
        if(message->buffer.find("Connection thread closed") == std::string::npos)
        {
            return;
        }
        std::unique_lock<std::mutex> lock(hold->mutex);
        hold->reached = true;
        hold->cv.notify_all();
        // Waiting gives up the mutex, so the test can take it to see reached and to set released.
        // The time limit keeps a test that failed early from blocking the server's thread for
        // good.
        hold->cv.wait_for(lock, BACKSTOP, [hold] { return hold->released; });
    }
    std::mutex              mutex;
    std::condition_variable cv;
    // Both flags are read and written under the mutex.
    bool                    reached  = false;
    bool                    released = false;
};

TEST_F(ServerInfoPageTest, FollowsTheServerFromOfflineToOnlineAndBack)
{
    EXPECT_EQ(resources->GetServer(), nullptr);
    EXPECT_EQ(Status(), "Offline");
    EXPECT_EQ(Enabled(), "1011");
    EXPECT_TRUE(Rows().empty());

    Start("abc");
    // Fetched after the click, as there was no server before it.
    NetworkServer* server = resources->GetServer();
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->GetPort(), 0) << "text that is no number asks for port 0";
    ASSERT_TRUE(SpinUntil([&] { return Status() == "Online"; }));
    EXPECT_EQ(Enabled(), "0100");

    // Start while online changes nothing.
    Child<QLineEdit>("ServerPortValue")->setEnabled(true);
    Child<QLineEdit>("ServerPortValue")->setText(QStringLiteral("1234"));
    // click() on a disabled button does nothing, and the page disables this one while online.
    // Enabling it by hand lets the click reach the page's own handling.
    Child<QPushButton>("ServerStartButton")->setEnabled(true);
    Child<QPushButton>("ServerStartButton")->click();
    // Still the port asked for first, not 1234.
    EXPECT_EQ(server->GetPort(), 0);

    ThreadHold hold;
    // Registered before the stop begins, so the log line cannot be missed.
    LogManager::Get()->RegisterLogManagerCallback(&ThreadHold::Callback, &hold);
    // Stops the server from a thread of its own, leaving this one free to inspect the page while
    // the stop is held.
    std::thread stopper([server] { server->StopServer(); });
    {
        std::unique_lock<std::mutex> lock(hold.mutex);
        ASSERT_TRUE(hold.cv.wait_for(lock, BACKSTOP, [&] { return hold.reached; }));
    }
    // The server is now no longer online but still listening, which the page shows as a state of
    // its own with every control disabled.
    page->UpdateInfo();
    EXPECT_EQ(Status(), "Stopping...");
    EXPECT_EQ(Enabled(), "0000");
    {
        std::lock_guard<std::mutex> lock(hold.mutex);
        hold.released = true;
        hold.cv.notify_all();
    }
    stopper.join();
    // Comes after the join and before hold leaves scope, so no later log line is handed a dead
    // pointer.
    LogManager::Get()->UnregisterLogManagerCallback(&ThreadHold::Callback, &hold);
    EXPECT_TRUE(SpinUntil([&] { return Status() == "Offline"; }));
    EXPECT_EQ(Enabled(), "1011");
}

// A number above 65535 is no port: the server is asked for port 0, not for its low 16 bits.
TEST_F(ServerInfoPageTest, PortTextOutOfRangeAsksForPortZero)
{
    // Cut to 16 bits, 70000 would become 4464 and -1 would become 65535. 65536 is the first value
    // past the range, and 4294967296 does not even fit 32 bits.
    for(const char* text : {"70000", "65536", "4294967296", "-1"})
    {
        Start(text);
        NetworkServer* server = resources->GetServer();
        ASSERT_NE(server, nullptr);
        EXPECT_EQ(server->GetPort(), 0) << text;
        ASSERT_TRUE(SpinUntil([&] { return Status() == "Online"; })) << text;
        // Start is ignored while the server is online, so each round has to end offline before the
        // next text is tried.
        Child<QPushButton>("ServerStopButton")->click();
        ASSERT_TRUE(SpinUntil([&] { return Status() == "Offline"; })) << text;
    }
}

TEST_F(ServerInfoPageTest, ListsClientsByNameAndHostAsTheyCome)
{
    Start("0");
    ASSERT_TRUE(SpinUntil([&] { return Status() == "Online"; }));
    auto named = Client("Alpha", "");
    auto both  = Client("Beta", "pc2");
    // Without a host name the row shows the bare name; with one, the host follows in brackets.
    // Names arrive in packets after the connection, so the rows may pass through other texts
    // before they match.
    const std::vector<std::string> expected = {"127.0.0.1|6|Alpha", "127.0.0.1|6|Beta (pc2)"};
    EXPECT_TRUE(SpinUntil([&] { return Rows() == expected; })) << ::testing::PrintToString(Rows());

    // Closed from the client's side, and UpdateInfo is not called, so the page has to learn of it
    // from the server.
    named->Close();
    EXPECT_TRUE(SpinUntil([&] { return Rows().size() == 1; })) << "a client leaving refreshes the tree";
}

TEST_F(ServerInfoPageTest, DestroyedPageIsNoLongerCalled)
{
    Start("0");
    NetworkServer* server = resources->GetServer();
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(SpinUntil([&] { return Status() == "Online"; }));
    auto second = std::make_unique<LumivexServerInfoPage>();
    // Kept only as a key for counting callbacks; it is not dereferenced once the page is gone.
    void* gone  = second.get();
    EXPECT_EQ(server->CountCallbacksFor(gone), 2u);
    second.reset();
    EXPECT_EQ(server->CountCallbacksFor(gone), 0u);
    EXPECT_EQ(server->CountCallbacksFor(page.get()), 2u) << "the other page stays registered";

    // A new client makes the server run its callbacks. One left behind for the destroyed page
    // would be called here, while the remaining page must still list the client.
    auto client = Client("After", "");
    EXPECT_TRUE(SpinUntil([&] { return Rows().size() == 1; }));
}

}
