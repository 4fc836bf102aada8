/*
 * Fetches the releases feed, picks the highest version in it and compares that with the running
 * one. CheckForUpdates sends the request and OnReply finishes it, reporting through
 * UpdateAvailable and CheckFinished. The feed override and the installer address are file-wide
 * variables without a lock, shared by all checkers and by the free functions, so these belong on
 * one thread. Installer links pass IsTrustedDownloadUrl before they are remembered.
 */
#include "KervaniUpdateChecker.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>

#include "KervaniBuildConfig.h"
#include "KervaniJson.h"
#include "KervaniVersion.h"
#include "LogManager.h"

namespace
{

const int REPLY_TIMEOUT_MS = 12000;
// A release list is small; a larger body is not a feed.
const qint64 MAX_FEED_BYTES = 4 * 1024 * 1024;

// Set by OnReply for the best release and read by ReleasesPageUrl. A failed check leaves the
// previous address in place; a best release without an acceptable link empties it, which brings
// back the releases page.
QUrl    installer_url;
// Invalid until OverrideFeedForTests accepts an address; its validity is the switch between test
// feed and built-in feed.
QUrl    test_feed_url;

QUrl BuiltInFeedUrl()
{
    return QUrl(QStringLiteral(KERVANI_UPDATE_BASE_URL "/api/v4/projects/" KERVANI_UPDATE_PROJECT_ID "/releases"),
                QUrl::TolerantMode);
}

bool IsLoopback(const QString& host)
{
    QHostAddress address;
    if(!address.setAddress(host))
    {
        return false;
    }
    return address.isLoopback();
}

QUrl InstallerOf(const QJsonObject& release)
{
    QJsonArray links = release.value(QStringLiteral("assets")).toObject().value(QStringLiteral("links")).toArray();
    for(const QJsonValue& value : links)
    {
        QJsonObject link = value.toObject();
        QString     url  = link.value(QStringLiteral("direct_asset_url")).toString();
        QString     name = link.value(QStringLiteral("name")).toString();
        // A link counts when its name contains .exe, or when it is the release's sole link,
        // whatever its name. A refused address does not end the search; the next link is tried,
        // and an empty URL means none fitted.
        bool        pick = !url.isEmpty() && (name.contains(QStringLiteral(".exe"), Qt::CaseInsensitive) || links.size() == 1);
        if(!pick)
        {
            continue;
        }
        QUrl candidate(url, QUrl::StrictMode);
        if(IsTrustedDownloadUrl(candidate))
        {
            return candidate;
        }
        LOG_WARNING("[Update] installer link refused (not https on the feed's host): %s", url.toUtf8().constData());
    }
    return QUrl();
}

} // namespace

QString CurrentVersion()
{
    return NormalizeVersion(QString::fromLatin1(KERVANI_VERSION));
}

QUrl UpdateFeedUrl()
{
    return test_feed_url.isValid() ? test_feed_url : BuiltInFeedUrl();
}

QUrl ReleasesPageUrl()
{
    if(!installer_url.isEmpty())
    {
        return installer_url;
    }
    return QUrl(QStringLiteral(KERVANI_SOURCE_URL "/-/releases"));
}

bool IsTrustedDownloadUrl(const QUrl& url)
{
    QUrl feed = UpdateFeedUrl();
    if(!url.isValid() || url.host().isEmpty())
    {
        return false;
    }
    // The feed's scheme is https except under the loopback test override.
    bool scheme_ok = url.scheme() == QLatin1String("https") || (test_feed_url.isValid() && url.scheme() == feed.scheme());
    // Host, port and the absence of user info are checked together. port(-1) gives -1 where no
    // port is written, so both addresses must omit the port or both must carry the same one.
    return scheme_ok && url.host().compare(feed.host(), Qt::CaseInsensitive) == 0 && url.port(-1) == feed.port(-1)
        && url.userInfo().isEmpty();
}

bool KervaniUpdateChecker::OverrideFeedForTests(const QUrl& feed_url)
{
    if(!feed_url.isValid() || feed_url.scheme() != QLatin1String("http") || !IsLoopback(feed_url.host()))
    {
        LOG_WARNING("[Update] feed override refused: %s", feed_url.toString().toUtf8().constData());
        return false;
    }
    test_feed_url = feed_url;
    // An installer found through the former feed must not be offered once the feed has changed.
    installer_url.clear();
    return true;
}

QString NormalizeVersion(const QString& version)
{
    QString text = version.trimmed();
    if(text.startsWith(QLatin1Char('v')) || text.startsWith(QLatin1Char('V')))
    {
        text.remove(0, 1);
    }
    return text;
}

// Turns a version into numbers by taking the leading digits of each dotted part: "v1.4-rc2"
// becomes 1, 4. A part without leading digits, or with a number too large for int, counts as 0, so
// a suffix never affects the order.
QList<int> ParseVersion(const QString& version)
{
    static const QRegularExpression leading_digits(QStringLiteral("^(\\d+)"));
    QList<int> parts;
    for(const QString& part : NormalizeVersion(version).split(QLatin1Char('.'), Qt::KeepEmptyParts))
    {
        QRegularExpressionMatch match = leading_digits.match(part);
        bool ok    = false;
        int  value = match.hasMatch() ? match.captured(1).toInt(&ok, 10) : 0;
        parts.append(ok ? value : 0);
    }
    return parts;
}

int CompareVersions(const QList<int>& a, const QList<int>& b)
{
    const qsizetype length = std::max(a.size(), b.size());
    for(qsizetype i = 0; i < length; i++)
    {
        // Missing parts count as 0, so 1.2 equals 1.2.0. Parts compare as numbers, which puts 1.10
        // above 1.9.
        int x = i < a.size() ? a[i] : 0;
        int y = i < b.size() ? b[i] : 0;
        if(x != y)
        {
            return x < y ? -1 : 1;
        }
    }
    return 0;
}

KervaniUpdateChecker::KervaniUpdateChecker(QObject* parent) : QObject(parent)
{
    network = new QNetworkAccessManager(this);
    // A redirect is followed only to the same scheme, host and port, so the feed cannot be
    // answered from elsewhere.
    network->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

void KervaniUpdateChecker::CheckForUpdates()
{
    // One request at a time: a call during a running check is dropped and emits no signal of its
    // own.
    if(busy)
    {
        return;
    }
    busy = true;
    LOG_INFO("[Update] checking releases feed (current %s)", CurrentVersion().toUtf8().constData());

    QUrl feed = UpdateFeedUrl();
    if(feed.scheme() != QLatin1String("https") && !test_feed_url.isValid())
    {
        // This path never reaches OnReply, so it clears busy itself, and CheckFinished is emitted
        // before the call returns.
        busy = false;
        LOG_INFO("[Update] check failed: feed address is not https");
        emit CheckFinished(false);
        return;
    }
    QNetworkRequest request(feed);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("KervaniRGB/%1").arg(CurrentVersion()));
    QNetworkReply* reply = network->get(request);

    // The timer is a child of the reply and is deleted with it, so its handler cannot touch a dead
    // reply. abort() makes the reply finish with an error, which sends a timeout through the
    // ordinary failure path in OnReply.
    auto* guard = new QTimer(reply);
    guard->setSingleShot(true);
    connect(guard, &QTimer::timeout, reply, [reply]() {
        if(reply->isRunning())
        {
            reply->abort();
        }
    });
    guard->start(REPLY_TIMEOUT_MS);
    // A feed larger than any release list is cut off rather than buffered.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if(received > MAX_FEED_BYTES && reply->isRunning())
        {
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, &KervaniUpdateChecker::OnReply);
}

void KervaniUpdateChecker::OnReply()
{
    // sender() is valid only because this slot is invoked by the reply's signal; a direct call
    // returns here with busy unchanged.
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if(reply == nullptr)
    {
        return;
    }
    reply->deleteLater();
    // Cleared before any signal goes out, so a receiver may start the next check from its handler.
    busy = false;

    if(reply->error() != QNetworkReply::NoError)
    {
        LOG_INFO("[Update] check failed: %s", reply->errorString().toUtf8().constData());
        emit CheckFinished(false);
        return;
    }
    QJsonDocument document = ParseKervaniJson(reply->readAll());
    if(!document.isArray())
    {
        LOG_INFO("[Update] check failed: releases response is not an array");
        emit CheckFinished(false);
        return;
    }

    QString    best;
    QList<int> best_parts;
    for(const QJsonValue& value : document.array())
    {
        QString tag = NormalizeVersion(value.toObject().value(QStringLiteral("tag_name")).toString());
        if(tag.isEmpty())
        {
            continue;
        }
        QList<int> parts = ParseVersion(tag);
        // Feed order does not matter, as only a strictly higher version replaces the best; among
        // equal versions the first stays. The installer address moves along with it, even when the
        // release turns out not to be newer than the local one.
        if(!best.isEmpty() && CompareVersions(parts, best_parts) <= 0)
        {
            continue;
        }
        best       = tag;
        best_parts = parts;
        installer_url = InstallerOf(value.toObject());
    }

    QString local      = CurrentVersion();
    bool    has_update = !best.isEmpty() && CompareVersions(best_parts, ParseVersion(local)) > 0;
    LOG_INFO("[Update] local=%s remote=%s update=%d", local.toUtf8().constData(), best.toUtf8().constData(),
             has_update ? 1 : 0);
    // UpdateAvailable comes before CheckFinished, so the version is known by the time the check is
    // reported as done.
    if(has_update)
    {
        emit UpdateAvailable(best);
    }
    emit CheckFinished(has_update);
}
