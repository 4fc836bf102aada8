#include "KervaniInstance.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include "LogManager.h"

namespace
{

const char* const LOCK_NAME   = "KervaniRGB.instance.lock";
const char* const SOCKET_NAME = "KervaniRGB.control";
// A request is one short word and a line break.
const qint64 MAX_REQUEST_BYTES  = 32;
const int    CLIENT_DEADLINE_MS = 2000;
// About what a lock file holds: its owner's pid, host and program name.
const int    LOCK_PROBE_BYTES   = 64;

} // namespace

bool EnsurePrivateDirectory(const QString& path)
{
    QByteArray native = QFile::encodeName(path);
    if(::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
    {
        return false;
    }
    struct stat info = {};
    if(::lstat(native.constData(), &info) != 0)
    {
        return false;
    }
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

long long LocalPeerUid(qintptr socket_descriptor)
{
    struct ucred credentials = {};
    socklen_t    length      = sizeof(credentials);
    if(socket_descriptor < 0
       || ::getsockopt(static_cast<int>(socket_descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0
       || length != sizeof(credentials))
    {
        return -1;
    }
    return static_cast<long long>(credentials.uid);
}

QString KervaniInstanceGuard::DefaultRuntimeDir()
{
    // The session's runtime directory counts only when it is this user's own
    // (under sudo it is the invoking user's).
    QByteArray  runtime = qgetenv("XDG_RUNTIME_DIR");
    struct stat info    = {};
    if(!runtime.isEmpty() && runtime.startsWith('/') && ::lstat(runtime.constData(), &info) == 0 && S_ISDIR(info.st_mode)
       && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0)
    {
        return QFile::decodeName(runtime) + QStringLiteral("/KervaniRGB");
    }
    return QStringLiteral("/tmp/kervani-runtime-%1").arg(::geteuid());
}

KervaniInstanceGuard::KervaniInstanceGuard(const QString& runtime_dir, uid_t uid, QObject* parent)
    : QObject(parent), directory(runtime_dir.isEmpty() ? DefaultRuntimeDir() : runtime_dir), allowed_uid(uid)
{
    usable = EnsurePrivateDirectory(directory);
    if(!usable)
    {
        LOG_ERROR("[Kervani] instance directory %s is not private to this user", directory.toUtf8().constData());
        return;
    }
    lock = std::make_unique<QLockFile>(LockPath());
    // Never stale by age: only a dead owner makes a lock stale.
    lock->setStaleLockTime(0);
}

KervaniInstanceGuard::~KervaniInstanceGuard()
{
    Unlock();
}

QString KervaniInstanceGuard::LockPath() const
{
    return directory + QLatin1Char('/') + QLatin1String(LOCK_NAME);
}

QString KervaniInstanceGuard::SocketPath() const
{
    return directory + QLatin1Char('/') + QLatin1String(SOCKET_NAME);
}

bool KervaniInstanceGuard::SendRequest(const QByteArray& request, int timeout_ms)
{
    if(!usable)
    {
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if(!socket.waitForConnected(timeout_ms))
    {
        return false;
    }
    long long peer = LocalPeerUid(socket.socketDescriptor());
    if(peer != static_cast<long long>(allowed_uid))
    {
        LOG_WARNING("[Kervani] instance socket belongs to uid %lld; request not sent", peer);
        socket.abort();
        return false;
    }
    socket.write(request + '\n');
    bool sent = socket.waitForBytesWritten(timeout_ms);
    socket.disconnectFromServer();
    if(socket.state() != QLocalSocket::UnconnectedState)
    {
        socket.waitForDisconnected(timeout_ms);
    }
    return sent;
}

qint64 KervaniInstanceGuard::RemoveStaleLock()
{
    if(!lock)
    {
        return 0;
    }
    qint64  pid = 0;
    QString host;
    QString app;
    if(!lock->getLockInfo(&pid, &host, &app) || pid <= 0)
    {
        return 0;
    }
    // EPERM means a live process of another user: keep its lock.
    if(::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH)
    {
        return 0;
    }
    lock->removeStaleLockFile();
    LOG_WARNING("[Kervani] removed stale instance lock pid=%lld", static_cast<long long>(pid));
    return pid;
}

bool KervaniInstanceGuard::TryLock(int timeout_ms)
{
    return lock && lock->tryLock(timeout_ms);
}

bool KervaniInstanceGuard::HeldByAnother() const
{
    return lock && lock->error() == QLockFile::LockFailedError;
}

QString KervaniInstanceGuard::LockFileProblem() const
{
    if(!usable)
    {
        return tr("该目录不存在、是链接、属于其他用户或对其他用户开放");
    }
    // The lock file's own write, tried again on a file of this process: the
    // lock reports only that it failed.
    const QByteArray probe = QFile::encodeName(directory + QStringLiteral("/.KervaniRGB.probe.%1").arg(::getpid()));
    const int        fd    = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    int              error = fd < 0 ? errno : 0;
    if(fd >= 0)
    {
        const char line[LOCK_PROBE_BYTES] = {};
        if(::write(fd, line, sizeof(line)) != static_cast<ssize_t>(sizeof(line)))
        {
            error = errno != 0 ? errno : ENOSPC;
        }
        ::close(fd);
        ::unlink(probe.constData());
    }
    if(error == 0)
    {
        // Written now: the folder took it after all, or the lock failed otherwise.
        error = lock && lock->error() == QLockFile::PermissionError ? EACCES : EAGAIN;
    }
    return QString::fromLocal8Bit(std::strerror(error));
}

bool KervaniInstanceGuard::IsLocked() const
{
    return lock && lock->isLocked();
}

bool KervaniInstanceGuard::StartListening()
{
    if(!IsLocked() || server != nullptr)
    {
        return server != nullptr;
    }
    // We hold the lock, so a socket file left here belongs to a dead instance.
    QLocalServer::removeServer(SocketPath());
    server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if(!server->listen(SocketPath()))
    {
        LOG_ERROR("[Kervani] instance socket not opened: %s", server->errorString().toUtf8().constData());
        delete server;
        server = nullptr;
        return false;
    }
    connect(server, &QLocalServer::newConnection, this, &KervaniInstanceGuard::OnNewConnection);
    return true;
}

void KervaniInstanceGuard::Unlock()
{
    if(server != nullptr)
    {
        server->close();
        delete server;
        server = nullptr;
    }
    if(lock && lock->isLocked())
    {
        lock->unlock();
    }
}

void KervaniInstanceGuard::OnNewConnection()
{
    while(server != nullptr && server->hasPendingConnections())
    {
        QLocalSocket* socket = server->nextPendingConnection();
        long long     peer   = LocalPeerUid(socket->socketDescriptor());
        if(peer != static_cast<long long>(allowed_uid))
        {
            LOG_WARNING("[Kervani] instance request from uid %lld refused", peer);
            socket->abort();
            socket->deleteLater();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket]() { OnClientReadable(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // A peer that never finishes its line is dropped.
        QTimer::singleShot(CLIENT_DEADLINE_MS, socket, [socket]() { socket->abort(); });
        if(socket->bytesAvailable() > 0)
        {
            OnClientReadable(socket);
        }
    }
}

void KervaniInstanceGuard::OnClientReadable(QLocalSocket* socket)
{
    if(!socket->canReadLine())
    {
        if(socket->bytesAvailable() > MAX_REQUEST_BYTES)
        {
            socket->abort();
        }
        return;
    }
    QByteArray request = socket->readLine(MAX_REQUEST_BYTES + 1).trimmed();
    socket->disconnectFromServer();
    if(request == "quit")
    {
        emit QuitRequested();
    }
    else if(request == "show")
    {
        emit ShowRequested();
    }
    else
    {
        LOG_WARNING("[Kervani] unknown instance request ignored");
    }
}
