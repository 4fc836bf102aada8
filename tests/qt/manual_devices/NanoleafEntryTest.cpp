/*
 * Drives the Nanoleaf settings entry and scan dialog through their own buttons and slots, then
 * checks what reached the labels, the settings file on disk and the log. A test calls Start before
 * it makes a widget, because the widgets look up stored devices in the settings that Start sets
 * up. HttpFake plays a panel that replies, SilentPeer one that accepts no request or has gone
 * away. The pairing token is followed along the whole path: kept in full in the file, masked on
 * the label and absent from the log.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QListWidget>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include "Backstop.h"
#include "Controllers/NanoleafController/NanoleafController.h"
#include "HttpFake.h"
#include "LogRecorder.h"
#include "LoopbackAddress.h"
#include "NanoleafSettingsEntry.h"
#include "QtTestApp.h"
#include "ResourceManager.h"
#include "SettingsManager.h"
#include "StringUtils.h"
#include "TempConfigDir.h"
#include "TempResourceManager.h"

using nlohmann::json;

namespace
{
constexpr const char* TOKEN = "pairing-token-0123456789";

// A listening socket that never accepts: the connection opens and nothing answers.
class SilentPeer
{
public:
    // Leaves sin_port at zero so that the kernel picks a free port. The member port stays 0 unless
    // every socket step succeeds, which lets a test assert on it before relying on the peer.
    explicit SilentPeer(std::string bind_address) : address(std::move(bind_address))
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in local{};
        local.sin_family = AF_INET;
        ::inet_pton(AF_INET, address.c_str(), &local.sin_addr);
        socklen_t length = sizeof(local);
        // Once listen succeeds, the kernel completes incoming connections into the backlog without
        // any accept call. A client therefore connects normally and then waits for a reply.
        if(::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof(local)) == 0 && ::listen(fd, 4) == 0 &&
           ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) == 0)
        {
            port = ntohs(local.sin_port);
        }
    }
    ~SilentPeer() { Close(); }
    // May be called before the destructor: fd becomes -1, so the same descriptor number is not
    // closed twice. Address and port keep their values, so a test can still aim at the port after
    // closing it.
    void Close()
    {
        if(fd >= 0)
        {
            ::close(fd);
        }
        fd = -1;
    }
    std::string address;
    int fd   = -1;
    int port = 0;
};

class NanoleafEntryTest : public ::testing::Test
{
protected:
    // Called from the test body instead of SetUp, because some tests must put devices into the
    // settings before the manager exists. The application object comes first since no widget can
    // be made without it.
    void Start(const json& file = json::object())
    {
        QtTestApp();
        resources = MakeTempResourceManager(config, file);
    }

    // Drops the manager while config, the directory it was built on, still exists.
    void TearDown() override { resources.reset(); }

    // Reads the file from disk, not the manager's memory, so a check passes only when the change
    // was really saved. A missing file or a missing group gives null, and contains() on null is
    // false.
    json Stored() const
    {
        return json::parse(config.ReadFile(SETTINGS_FILE_NAME).value_or("{}")).value("NanoleafDevices", json());
    }

    // The names here and in Button are Qt object names and must match those the widgets are given.
    static QString Label(QWidget* entry, const char* name) { return entry->findChild<QLabel*>(name)->text(); }
    static QPushButton* Button(QWidget* entry, const char* name) { return entry->findChild<QPushButton*>(name); }

    TempConfigDir                    config;
    std::unique_ptr<ResourceManager> resources;
};

TEST_F(NanoleafEntryTest, PairStoresTheTokenAndShowsItMasked)
{
    Start();
    HttpFake panel;
    ASSERT_TRUE(panel.Running());
    // The token travels back in the body of the POST reply and later forms part of the DELETE
    // path, so logging a full request path would reveal it.
    panel.Route("POST", "/api/v1/new", {200, json({{"auth_token", TOKEN}}).dump()});
    panel.Route("DELETE", std::string("/api/v1/") + TOKEN, {204, ""});
    LogRecorder log;

    NanoleafSettingsEntry entry(QString::fromStdString(panel.Address()), panel.Port());
    // The entry is never shown, so isVisible would be false for both buttons. isVisibleTo asks
    // whether the button would appear if the entry did.
    EXPECT_TRUE(Button(&entry, "PairButton")->isVisibleTo(&entry));
    EXPECT_FALSE(Button(&entry, "UnpairButton")->isVisibleTo(&entry));
    // The checks below run straight after the click with no event loop between, so they rely on
    // pairing being finished when click returns.
    Button(&entry, "PairButton")->click();

    const std::string key = entry.GetDeviceKey();
    EXPECT_EQ(key, panel.Address() + ":" + std::to_string(panel.Port()));
    // Compares the whole record, so an extra or missing field fails as well as a wrong value.
    EXPECT_EQ(Stored()["devices"][key], json({{"ip", panel.Address()}, {"port", panel.Port()}, {"auth_token", TOKEN}}));
    EXPECT_EQ(Label(&entry, "AuthKeyValue").toStdString(), MaskSecret(TOKEN));
    EXPECT_FALSE(Label(&entry, "AuthKeyValue").contains(QString::fromLatin1(TOKEN)));
    EXPECT_TRUE(Button(&entry, "UnpairButton")->isVisibleTo(&entry));
    // Masking concerns the label only: the saved settings must carry the real token, or unpairing
    // after a restart could not name it.
    EXPECT_EQ(entry.SaveSettings()["auth_token"], TOKEN);

    Button(&entry, "UnpairButton")->click();
    // Request 0 is the POST from pairing and request 1 the DELETE from unpairing.
    ASSERT_EQ(panel.Requests().size(), 2u);
    EXPECT_EQ(panel.Requests()[1].method, "DELETE");
    EXPECT_EQ(panel.Requests()[1].path, std::string("/api/v1/") + TOKEN);
    EXPECT_FALSE(Stored()["devices"].contains(key));
    EXPECT_TRUE(Label(&entry, "AuthKeyValue").isEmpty());
    EXPECT_TRUE(Button(&entry, "PairButton")->isVisibleTo(&entry));
    EXPECT_FALSE(entry.SaveSettings().contains("auth_token"));

    for(const std::string& text : log.Texts(LL_TRACE))
    {
        EXPECT_EQ(text.find(TOKEN), std::string::npos) << text;
    }
    for(unsigned int level : {LL_DEBUG, LL_VERBOSE, LL_INFO, LL_WARNING, LL_ERROR})
    {
        for(const std::string& text : log.Texts(level))
        {
            EXPECT_EQ(text.find(TOKEN), std::string::npos) << text;
        }
    }
}

TEST_F(NanoleafEntryTest, RefusedOrMalformedPairingStoresNothing)
{
    struct Case
    {
        int         status;
        std::string body;
    };
    // Each case spoils the reply in one way: a refusal, a missing field, a token that is no
    // string, a body that is no JSON, a success status other than 200, and an oversized body. The
    // last one is valid JSON with a string token, 15 + 70000 + 2 = 70017 bytes long, so only its
    // size sets it apart from a good reply.
    for(const Case& c : {Case{403, ""}, Case{200, "{\"token\":\"x\"}"}, Case{200, "{\"auth_token\":5}"}, Case{200, "not json"},
                         Case{201, "{\"auth_token\":\"x\"}"},
                         Case{200, "{\"auth_token\":\"" + std::string(70000, 'a') + "\"}"}})
    {
        Start();
        HttpFake panel;
        panel.Route("POST", "/api/v1/new", {c.status, c.body});
        LogRecorder           log;
        NanoleafSettingsEntry entry(QString::fromStdString(panel.Address()), panel.Port());
        Button(&entry, "PairButton")->click();
        EXPECT_EQ(Label(&entry, "AuthKeyValue"), "PAIRING FAILED") << c.status << c.body;
        // Null means that not even an empty device group was written.
        EXPECT_TRUE(Stored().is_null()) << Stored().dump();
        EXPECT_TRUE(Button(&entry, "PairButton")->isVisibleTo(&entry));
        // The searched text names status 403, so only the first case may match. The recorder is
        // new in each round, so a line from an earlier round is not counted.
        EXPECT_EQ(log.Count(LL_DEBUG, "[Nanoleaf] HTTP 403:Could not POST from http://" + panel.Address()),
                  c.status == 403 ? 1u : 0u);
        // Ends this round's manager before Start builds the next. The assignment in Start alone
        // would construct the new one while the old one still lived.
        resources.reset();
    }
}

TEST_F(NanoleafEntryTest, SilentPanelFailsWithinTheTimeOut)
{
    Start();
    SilentPeer panel(LoopbackAddress());
    // With port 0 the click could fail at once for want of a peer, and the time-out would go
    // untested.
    ASSERT_NE(panel.port, 0);
    LogRecorder           log;
    NanoleafSettingsEntry entry(QString::fromStdString(panel.address), panel.port);
    const auto            start = std::chrono::steady_clock::now();
    Button(&entry, "PairButton")->click();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(Label(&entry, "AuthKeyValue"), "PAIRING FAILED");
    // Allows 2 s above the time-out for a slow machine; the bound only has to show that the click
    // does not hang.
    EXPECT_LT(elapsed.count(), NANOLEAF_HTTP_TIMEOUT_MS + 2000);
    // Status 0 is logged when no HTTP reply came at all.
    EXPECT_TRUE(log.Has(LL_DEBUG, "[Nanoleaf] HTTP 0:Could not POST from http://" + panel.address));
    EXPECT_TRUE(Stored().is_null());
}

TEST_F(NanoleafEntryTest, UnpairRemovesTheRecordWhenNothingAnswers)
{
    // A port nobody listens on any more.
    SilentPeer closed(LoopbackAddress());
    // The kernel chose this port a moment ago, so closing the socket leaves a port number that is
    // valid but has no listener.
    closed.Close();
    const std::string key = closed.address + ":" + std::to_string(closed.port);
    json              file;
    file["NanoleafDevices"]["devices"][key]       = {{"ip", closed.address}, {"port", closed.port}, {"auth_token", TOKEN}};
    // A second device shows that unpairing erases one key and not the whole group.
    file["NanoleafDevices"]["devices"]["other:1"] = {{"ip", "other"}, {"port", 1}};
    Start(file);
    LogRecorder           log;
    // The constructor finds the record under address:port and starts out paired, without asking
    // the panel, which could not answer here.
    NanoleafSettingsEntry entry(QString::fromStdString(closed.address), closed.port);
    EXPECT_EQ(Label(&entry, "AuthKeyValue").toStdString(), MaskSecret(TOKEN));
    ASSERT_TRUE(Button(&entry, "UnpairButton")->isVisibleTo(&entry));
    Button(&entry, "UnpairButton")->click();
    // The failure is logged by base address: the request path holds the token.
    EXPECT_TRUE(log.Has(LL_DEBUG, "[Nanoleaf] HTTP 0:Could not DELETE from http://" + key));
    for(unsigned int level : {LL_TRACE, LL_DEBUG, LL_VERBOSE, LL_INFO, LL_WARNING, LL_ERROR})
    {
        for(const std::string& text : log.Texts(level))
        {
            EXPECT_EQ(text.find(TOKEN), std::string::npos) << text;
        }
    }
    // The record goes although the DELETE failed; otherwise a panel that has left the network
    // could never be unpaired.
    EXPECT_FALSE(Stored()["devices"].contains(key));
    EXPECT_TRUE(Stored()["devices"].contains("other:1"));
    EXPECT_TRUE(Button(&entry, "PairButton")->isVisibleTo(&entry));
}

TEST_F(NanoleafEntryTest, ScanDialogListsEachPanelOnceAndRemoveErasesIt)
{
    json file;
    file["NanoleafDevices"]["devices"]["10.0.0.8:16021"] = {{"ip", "10.0.0.8"}, {"port", 16021}, {"auth_token", TOKEN}};
    Start(file);
    NanoleafScanDialog dialog;
    QListWidget*       list   = dialog.findChild<QListWidget*>("NanoleafDeviceList");
    QPushButton*       remove = dialog.findChild<QPushButton*>("RemoveNanoleafDeviceButton");
    // Nothing is selected yet, so there is nothing to remove.
    EXPECT_FALSE(remove->isEnabled());
    dialog.on_DeviceFound("10.0.0.9", 16021);
    dialog.on_DeviceFound("10.0.0.8", 16021);
    dialog.on_DeviceFound("10.0.0.9", 16021);
    ASSERT_EQ(list->count(), 2);
    QWidget* found_again = list->itemWidget(list->item(1));
    EXPECT_EQ(Label(found_again, "AuthKeyValue").toStdString(), MaskSecret(TOKEN));
    EXPECT_TRUE(Button(found_again, "UnpairButton")->isVisibleTo(found_again));
    EXPECT_TRUE(Button(list->itemWidget(list->item(0)), "PairButton")->isVisibleTo(list->itemWidget(list->item(0))));
    // A found panel is stored only once it is paired.
    EXPECT_FALSE(Stored()["devices"].contains("10.0.0.9:16021"));

    list->setCurrentRow(1);
    EXPECT_TRUE(remove->isEnabled());
    remove->click();
    EXPECT_EQ(list->count(), 1);
    EXPECT_FALSE(Stored()["devices"].contains("10.0.0.8:16021"));
    // The panel gets a row again, so removal must also clear whatever the dialog uses to spot
    // repeats, not just the row.
    dialog.on_DeviceFound("10.0.0.8", 16021);
    EXPECT_EQ(list->count(), 2);
}
TEST_F(NanoleafEntryTest, ScanThreadOutlivesItsDialogAndIsDeletedWhenDone)
{
    Start();
    // The thread's copy of the options holds `gate`: its count falls back once the thread is deleted.
    auto gate    = std::make_shared<std::promise<void>>();
    // A shared_future can be copied, unlike a plain future, so the lambda that holds it can be
    // copied into the options and on to the thread.
    auto release = gate->get_future().share();
    {
        // The inner scope destroys the dialog and the local options while the scan is still held
        // up. After it, a count above 1 can only come from copies that outlived the dialog.
        NanoleafScanDialog dialog;
        MdnsScanOptions    options;
        // Holds the scan until the test sets the promise, or until BACKSTOP runs out so that a
        // failing test still ends. The empty list then leaves no interface to scan.
        options.addresses = [gate, release]() {
            release.wait_for(BACKSTOP);
            return std::vector<MdnsInterfaceAddress>();
        };
        dialog.SetScanOptions(options);
        dialog.findChild<QPushButton*>("ScanForNanoleafDevicesButton")->click();
    }
    gate->set_value();
    const auto deadline = std::chrono::steady_clock::now() + BACKSTOP;
    while(gate.use_count() > 1 && std::chrono::steady_clock::now() < deadline)
    {
        // processEvents does not handle deleteLater requests when no event loop is running, so
        // they are sent explicitly. Without this line the count might never fall to 1, the test's
        // own pointer.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    EXPECT_EQ(gate.use_count(), 1);
}

// Answers the next "New Nanoleaf device" dialog with an address and the default port.
void AnswerNewDeviceDialog(const QString& address, bool accept)
{
    // Must be queued before the slot that opens the dialog. That slot blocks in the dialog's own
    // event loop, and the zero timer fires inside that loop.
    QTimer::singleShot(0, [address, accept]() {
        for(QWidget* widget : QApplication::topLevelWidgets())
        {
            if(NanoleafNewDeviceDialog* dialog = qobject_cast<NanoleafNewDeviceDialog*>(widget))
            {
                dialog->findChild<QLineEdit*>("deviceIPEdit")->setText(address);
                accept ? dialog->accept() : dialog->reject();
            }
        }
    });
}

TEST_F(NanoleafEntryTest, AddManuallyStoresTheAddressOnce)
{
    json file;
    file["NanoleafDevices"]["devices"]["other:1"] = {{"ip", "other"}, {"port", 1}};
    Start(file);
    NanoleafScanDialog dialog;
    QListWidget*       list = dialog.findChild<QListWidget*>("NanoleafDeviceList");
    AnswerNewDeviceDialog("192.168.1.20", false);
    dialog.on_AddNanoleafDeviceButton_clicked();
    EXPECT_EQ(list->count(), 0);
    // The second round enters the same address again and must leave a single row.
    for(int round = 0; round < 2; round++)
    {
        AnswerNewDeviceDialog("192.168.1.20", true);
        dialog.on_AddNanoleafDeviceButton_clicked();
    }
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(Button(list->itemWidget(list->item(0)), "PairButton")->isVisibleTo(list->itemWidget(list->item(0))));
    // A panel added by hand is stored at once and without a token, whereas one found by a scan is
    // stored only after pairing.
    EXPECT_EQ(Stored()["devices"]["192.168.1.20:16021"], json({{"ip", "192.168.1.20"}, {"port", 16021}}));
    EXPECT_TRUE(Stored()["devices"].contains("other:1"));
}
} // namespace
