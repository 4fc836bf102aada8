#pragma once

#include <memory>
#include <sys/types.h>

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// One desktop instance per user: a lock file and a local control socket in a
// private runtime directory (mode 0700). A later instance asks the running one
// to quit or to show itself through the socket; the peer's uid is checked on
// both ends, so another user's process is neither obeyed nor trusted.
class KervaniInstanceGuard : public QObject
{
    Q_OBJECT
public:
    // runtime_dir empty: DefaultRuntimeDir(). allowed_uid: the only peer uid accepted.
    explicit KervaniInstanceGuard(const QString& runtime_dir = QString(), uid_t allowed_uid = ::getuid(),
                                  QObject* parent = nullptr);
    ~KervaniInstanceGuard() override;

    // "$XDG_RUNTIME_DIR/KervaniRGB", or a private directory under /tmp when it is unset.
    static QString DefaultRuntimeDir();

    // False when the runtime directory is missing, a link, another user's or open to others.
    bool    IsUsable() const { return usable; }
    QString Directory() const { return directory; }
    QString LockPath() const;
    QString SocketPath() const;

    // Sends a request ("quit" or "show") to a running instance; true when one took it.
    bool    SendRequest(const QByteArray& request, int timeout_ms);
    // Removes a lock file whose owner process is gone; returns the dead owner's pid, or 0.
    qint64  RemoveStaleLock();
    bool    TryLock(int timeout_ms);
    // After a failed TryLock: another process holds the lock, rather than the
    // lock file not being written at all.
    bool    HeldByAnother() const;
    // Why no lock file can be written in the directory, as the system says it.
    QString LockFileProblem() const;
    // Opens the control socket; only the lock holder calls this.
    bool    StartListening();
    void    Unlock();
    bool    IsLocked() const;

signals:
    void QuitRequested();
    void ShowRequested();

private:
    void OnNewConnection();
    void OnClientReadable(QLocalSocket* socket);

    QString                    directory;
    uid_t                      allowed_uid;
    bool                       usable = false;
    std::unique_ptr<QLockFile> lock;
    QLocalServer*              server = nullptr;
};

// Creates (0700) or checks a private directory owned by the current user.
bool EnsurePrivateDirectory(const QString& path);
// The uid of a connected local socket's peer, or -1.
long long LocalPeerUid(qintptr socket_descriptor);
