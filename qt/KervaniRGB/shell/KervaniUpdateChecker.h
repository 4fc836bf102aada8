#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// Asks the project's releases feed whether a newer version is published and
// remembers where its installer can be downloaded.
class KervaniUpdateChecker : public QObject
{
    Q_OBJECT
public:
    explicit KervaniUpdateChecker(QObject* parent = nullptr);

    void CheckForUpdates();
    bool IsBusy() const { return busy; }

    // Points every checker at a loopback feed over plain HTTP. For tests only:
    // any other host is refused and the built-in https feed stays in place.
    static bool OverrideFeedForTests(const QUrl& feed_url);

signals:
    void UpdateAvailable(QString version);
    void CheckFinished(bool has_update);

private slots:
    void OnReply();

private:
    QNetworkAccessManager* network = nullptr;
    bool                   busy    = false;
};

QString    CurrentVersion();
// The installer of the newest release when one is known, else the releases page.
QUrl       ReleasesPageUrl();
QUrl       UpdateFeedUrl();
QString    NormalizeVersion(const QString& version);
QList<int> ParseVersion(const QString& version);
// -1, 0 or 1 as a is older than, equal to or newer than b.
int        CompareVersions(const QList<int>& a, const QList<int>& b);
// An installer address is offered only over https on the feed's own host.
bool       IsTrustedDownloadUrl(const QUrl& url);
