#include "instanceguard.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kWriteTimeoutMs = 500;
constexpr int kReadTimeoutMs = 1000;

// A token as launchers hand them out: printable ASCII without blanks.
bool isPlainToken(QByteArrayView token) {
    for (char c : token)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

// A directory that is ours alone: owned by this user and closed to everyone else.
bool isPrivateDirectory(const QString &path) {
    struct stat info;
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

} // namespace

InstanceGuard::InstanceGuard(QString directory, QObject *parent)
    : QObject(parent), directory_(std::move(directory)) {}

InstanceGuard::~InstanceGuard() {
    // Stop listening before the lock goes. Closing the server removes the socket file by its name;
    // once the lock is free, a copy starting next may already have put its own socket there.
    delete server_;
    server_ = nullptr;
}

QString InstanceGuard::defaultDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    const QString own = QDir::tempPath() + QStringLiteral("/kelvaro-sim-") + QString::number(geteuid());
    mkdir(QFile::encodeName(own).constData(), 0700);
    return isPrivateDirectory(own) ? own : QString();
}

QString InstanceGuard::lockPath() const {
    return directory_ + QStringLiteral("/kelvaro-sim.lock");
}

QString InstanceGuard::socketPath() const {
    return directory_ + QStringLiteral("/kelvaro-sim.socket");
}

bool InstanceGuard::earlierCopyRuns() {
    if (holdsLock() || directory_.isEmpty())
        return false;
    auto lock = std::make_unique<QLockFile>(lockPath());
    // Never stale by age: a lock is stale only when its owner is gone.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        lock_ = std::move(lock);
        listen();
        return false;
    }
    if (lock->error() != QLockFile::LockFailedError)
        return false; // the directory cannot hold a lock: run without the guard
    sendRaiseRequest();
    return true;
}

void InstanceGuard::listen() {
    // A socket file left by a copy that crashed would block listen().
    QLocalServer::removeServer(socketPath());
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    server_->setMaxPendingConnections(8);
    if (!server_->listen(socketPath()))
        return;
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = server_->nextPendingConnection())
            serve(socket);
    });
}

void InstanceGuard::serve(QLocalSocket *socket) {
    // A request must come whole within the time limit; whatever else comes is dropped.
    auto *timer = new QTimer(socket);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    auto consume = [this, socket, buffer] {
        buffer->append(socket->read(kMaxRequestBytes + 1 - buffer->size()));
        const qsizetype end = buffer->indexOf('\n');
        if (end < 0) {
            if (buffer->size() > kMaxRequestBytes) {
                socket->abort();
                socket->deleteLater();
            }
            return;
        }
        const QByteArray line = buffer->left(end);
        socket->abort();
        socket->deleteLater();
        if (line == kRaiseRequest) {
            emit raiseRequested(QByteArray());
        } else if (line.startsWith(kRaiseRequest) && line.size() > kRaiseRequest.size() + 1 &&
                   line[kRaiseRequest.size()] == ' ') {
            const QByteArray token = line.sliced(kRaiseRequest.size() + 1);
            if (isPlainToken(token))
                emit raiseRequested(token);
        }
    };
    connect(socket, &QLocalSocket::readyRead, this, consume);
    timer->start(kReadTimeoutMs);
    if (socket->bytesAvailable() > 0)
        consume();
}

void InstanceGuard::sendRaiseRequest() const {
    QLocalSocket socket;
    socket.connectToServer(socketPath(), QIODevice::WriteOnly);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return;
    QByteArray request = kRaiseRequest.toByteArray();
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty() && token.size() < kMaxRequestBytes - 8 && isPlainToken(token))
        request += ' ' + token;
    request += '\n';
    socket.write(request);
    socket.waitForBytesWritten(kWriteTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kWriteTimeoutMs);
}
