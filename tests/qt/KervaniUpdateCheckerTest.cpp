/*
 * Runs the update checker against a local HTTP server that answers with a chosen release list, and
 * checks how versions compare, what is announced and which link is offered. SetUp points the feed
 * at that server before a test starts. Check sets the reply, starts a new checker and runs the
 * event loop until it reports, so server and checker take turns on it. The offered link is read
 * afterwards through ReleasesPageUrl, which does not belong to a checker object, so it has to be
 * read before the next check.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "KervaniBuildConfig.h"
#include "KervaniUpdateChecker.h"
#include "QtTestApp.h"

namespace
{

// Serves one fixed body to every request on 127.0.0.1 and records the requests.
class FeedServer : public QObject
{
public:
    FeedServer()
    {
        // Port 0 lets the system pick a free port. Base() reads the chosen one back, so it is of
        // use only after this call.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this]() {
            // One signal can stand for several waiting connections, so the queue is emptied each
            // time.
            while(QTcpSocket* socket = server.nextPendingConnection())
            {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { Serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QString Base() const { return QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort()); }

    // Read when a request is answered, not when it arrives, so it has to be set before the check
    // starts.
    QByteArray body;
    QList<QByteArray> requests;

private:
    // A request may come in several pieces. They are gathered per socket until the blank line that
    // ends the headers, and only then is the request recorded and answered.
    void Serve(QTcpSocket* socket)
    {
        QByteArray& buffer = pending[socket];
        buffer += socket->readAll();
        if(!buffer.contains("\r\n\r\n"))
        {
            return;
        }
        requests.append(buffer);
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        // Closes only after the written reply has been sent.
        socket->disconnectFromHost();
        // Comes last because `buffer` refers to this entry.
        pending.remove(socket);
    }

    QTcpServer                      server;
    QHash<QTcpSocket*, QByteArray>  pending;
};

class KervaniUpdateCheckerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QtTestApp();
        // A fatal failure in SetUp keeps the test body from running, so no check goes out to
        // another feed.
        ASSERT_TRUE(KervaniUpdateChecker::OverrideFeedForTests(QUrl(feed.Base() + "/api/v4/projects/1/releases")));
    }

    // Runs one check; returns (has_update, announced version).
    std::pair<bool, QString> Check(const QByteArray& body)
    {
        feed.body = body;
        KervaniUpdateChecker checker;
        QList<bool>          finished;
        QStringList          available;
        QObject::connect(&checker, &KervaniUpdateChecker::CheckFinished, [&](bool update) { finished.append(update); });
        QObject::connect(&checker, &KervaniUpdateChecker::UpdateAvailable, [&](QString v) { available.append(v); });
        checker.CheckForUpdates();
        EXPECT_TRUE(SpinUntil([&]() { return !finished.isEmpty(); }));
        // first() needs a non-empty list, and after a timeout there is nothing in it.
        if(finished.isEmpty())
        {
            return {false, QString()};
        }
        return {finished.first(), available.isEmpty() ? QString() : available.first()};
    }

    // The values go into the JSON unescaped, so they must not contain quotes or backslashes.
    QByteArray Link(const char* name, const QString& url)
    {
        return QStringLiteral("{\"name\":\"%1\",\"direct_asset_url\":\"%2\"}").arg(QLatin1String(name), url).toUtf8();
    }

    // Members are built in this order: the application comes before the server, whose constructor
    // already listens.
    QtTestAppFirst app;
    FeedServer     feed;
};

TEST_F(KervaniUpdateCheckerTest, Versions)
{
    // Parts compare as numbers, so 3.0.10 is above 3.0.3. Missing and empty parts count as 0, a
    // leading v and a suffix such as "-beta2" are ignored, and a part too large for an int counts
    // as 0.
    const struct
    {
        const char* a;
        const char* b;
        int         order;
    } cases[] = {
        {"3.0.10", "3.0.3", 1}, {"3.1", "3.0.9", 1}, {"3.0.3.1", "3.0.3", 1}, {"3.0", "3.0.0", 0},
        {"v3.0.3", "3.0.3", 0}, {" V3.0.3 ", "3.0.3", 0}, {"3.0.4-beta2", "3.0.4", 0}, {"beta", "0.9", -1},
        {"3..1", "3.0.1", 0}, {"99999999999.0", "0.0", 0},
    };
    for(const auto& c : cases)
    {
        EXPECT_EQ(CompareVersions(ParseVersion(c.a), ParseVersion(c.b)), c.order) << c.a << " vs " << c.b;
    }
    EXPECT_EQ(NormalizeVersion(" v3.0.3 "), "3.0.3");
    // The version is spelled out here and in the User-Agent check below, so both change with it.
    EXPECT_EQ(CurrentVersion(), "3.0.3");
}

TEST_F(KervaniUpdateCheckerTest, FeedReplies)
{
    const QString own = feed.Base() + "/dl/KervaniRGB-setup.exe";
    const QString page = QStringLiteral(KERVANI_SOURCE_URL "/-/releases");
    // The highest version wins, wherever it stands in the list. A link counts as an installer by
    // its name, in either case: in the last row both addresses end in .exe but neither name does,
    // so the page is offered. A single link is taken even when it is notes.txt.
    const struct
    {
        QByteArray body;
        bool       update;
        QString    version;
        QString    download;
    } cases[] = {
        {"[{\"tag_name\":\"v3.0.10\",\"assets\":{\"links\":[" + Link("KervaniRGB-setup.EXE", own) + "]}}]", true, "3.0.10", own},
        {"[{\"tag_name\":\"3.0.3\"},{\"tag_name\":\"v2.9\"},{\"tag_name\":5}]", false, QString(), page},
        {"not json at all", false, QString(), page},
        {"{\"tag_name\":\"9.0\"}", false, QString(), page},
        // Oldest first; of two equal versions the first one's link is kept.
        {"[{\"tag_name\":\"3.0.1\"},{\"tag_name\":\"3.2\",\"assets\":{\"links\":[" + Link("a.exe", feed.Base() + "/a.exe")
             + "]}},{\"tag_name\":\"v3.2\",\"assets\":{\"links\":[" + Link("b.exe", feed.Base() + "/b.exe") + "]}}]",
         true, "3.2", feed.Base() + "/a.exe"},
        {"[{\"tag_name\":\"4.0\",\"assets\":{\"links\":[" + Link("notes.txt", feed.Base() + "/notes.txt") + "]}}]", true,
         "4.0", feed.Base() + "/notes.txt"},
        {"[{\"tag_name\":\"4.0\",\"assets\":{\"links\":[" + Link("notes.txt", own) + "," + Link("src.zip", own) + "]}}]",
         true, "4.0", page},
    };
    for(const auto& c : cases)
    {
        auto [update, version] = Check(c.body);
        EXPECT_EQ(update, c.update) << c.body.constData();
        EXPECT_EQ(version, c.version) << c.body.constData();
        // The link belongs to the latest check: the second row expects the page again although the
        // first row set a download.
        EXPECT_EQ(ReleasesPageUrl().toString(), c.download) << c.body.constData();
    }
    ASSERT_FALSE(feed.requests.isEmpty());
    EXPECT_TRUE(feed.requests.first().contains("User-Agent: KervaniRGB/3.0.3")) << feed.requests.first().constData();
}

TEST_F(KervaniUpdateCheckerTest, ForeignInstallerLinksRefused)
{
    // Each address departs from the feed's origin in its host, scheme or user part. The mid() call
    // copies the port: a base ending in ":4321" gives ":4321", so the second and fourth differ
    // only in host or user.
    const QString foreign[] = {
        "https://evil.example/KervaniRGB-setup.exe",
        "http://127.0.0.2" + feed.Base().mid(feed.Base().lastIndexOf(':')) + "/setup.exe",
        "ftp://127.0.0.1/setup.exe",
        "http://user@127.0.0.1" + feed.Base().mid(feed.Base().lastIndexOf(':')) + "/setup.exe",
    };
    for(const QString& url : foreign)
    {
        auto [update, version] = Check("[{\"tag_name\":\"3.1\",\"assets\":{\"links\":[" + Link("setup.exe", url) + "]}}]");
        // A refused link does not hide the release: the update is still announced, and only the
        // download falls back to the page.
        EXPECT_TRUE(update);
        EXPECT_EQ(ReleasesPageUrl().toString(), QStringLiteral(KERVANI_SOURCE_URL "/-/releases")) << url.toStdString();
    }
}

TEST_F(KervaniUpdateCheckerTest, OneCheckAtATime)
{
    feed.body = "[]";
    KervaniUpdateChecker checker;
    QList<bool>          finished;
    QObject::connect(&checker, &KervaniUpdateChecker::CheckFinished, [&](bool update) { finished.append(update); });
    checker.CheckForUpdates();
    // Made while the first check is still running, so it must start nothing: one request and one
    // report in total.
    checker.CheckForUpdates();
    EXPECT_TRUE(SpinUntil([&]() { return !finished.isEmpty(); }));
    // Lets a second report arrive, if there is one, before the count is taken.
    ProcessPendingEvents();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(feed.requests.size(), 1);
}

TEST_F(KervaniUpdateCheckerTest, OverrideOnlyForLoopback)
{
    EXPECT_FALSE(KervaniUpdateChecker::OverrideFeedForTests(QUrl("http://example.com/releases")));
    EXPECT_FALSE(KervaniUpdateChecker::OverrideFeedForTests(QUrl("http://10.0.0.1/releases")));
    // The IPv6 loopback is accepted as well. This override stays in force after the test, and the
    // fixture's SetUp replaces it before the next one.
    EXPECT_TRUE(KervaniUpdateChecker::OverrideFeedForTests(QUrl("http://[::1]:1/releases")));
}

} // namespace
