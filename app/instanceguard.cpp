#include "instanceguard.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QThread>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kConnectTimeoutMs = 500;
constexpr int kListenBacklog = 16;
constexpr int kReadTimeoutMs = 1000;
// Leftovers cleared from the lock's path before the lock is given up as failed; each round clears
// one, and only a copy racing this one for the same path makes more than one round.
constexpr int kLockAttempts = 4;

const QString kLockName = QStringLiteral("kelvaro-sim.lock");
const QString kSocketName = QStringLiteral("kelvaro-sim.socket");

// A token as launchers hand them out: printable ASCII without blanks.
bool isPlainToken(QByteArrayView token) {
    for (char c : token)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

bool socketPathFits(const QString &directory) {
    return QFile::encodeName(directory + u'/' + kSocketName).size() <= InstanceGuard::kMaxSocketPathBytes;
}

bool socketAddress(const QString &path, sockaddr_un *address) {
    const QByteArray name = QFile::encodeName(path);
    if (name.size() > InstanceGuard::kMaxSocketPathBytes)
        return false;
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()));
    address->sun_path[name.size()] = '\0';
    return true;
}

bool isUsableDirectory(const QString &path) {
    return QDir::isAbsolutePath(path) && InstanceGuard::isPrivateDirectory(path) &&
           access(QFile::encodeName(path).constData(), W_OK | X_OK) == 0 && socketPathFits(path);
}

// The user's own directory under base, created when missing; empty when it is not private (someone
// else's, open to others, a symbolic link) or unusable.
QString ownDirectoryUnder(const QString &base) {
    const QString own = base + QStringLiteral("/kelvaro-sim-") + QString::number(geteuid());
    if (!socketPathFits(own))
        return QString();
    mkdir(QFile::encodeName(own).constData(), 0700); // an existing one is checked as a new one is
    return isUsableDirectory(own) ? own : QString();
}

// What is left at one of the guard's own paths in its private directory: a symbolic link (removed
// itself, never what it points to), a directory, a file of another kind, a second name of a file.
void removeLeftover(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (lstat(name.constData(), &info) != 0)
        return;
    if (S_ISDIR(info.st_mode))
        QDir(path).removeRecursively(); // does not follow symbolic links inside
    else
        unlink(name.constData());
}

} // namespace

InstanceGuard::InstanceGuard(QString directory, QObject *parent)
    : QObject(parent), directory_(std::move(directory)) {}

InstanceGuard::~InstanceGuard() {
    // Stop listening before the lock goes. Closing the server removes the socket file by its name;
    // once the lock is free, a copy starting next may already have put its own socket there.
    stopListening();
    releaseLock();
}

QString InstanceGuard::defaultDirectory() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isUsableDirectory(runtime))
        return runtime;
    // Not QDir::tempPath(): for a TMPDIR that names no directory it gives an empty path, and the
    // own directory would land in the root of the file system.
    const QString tmp = QStringLiteral("/tmp");
    QString temp = QDir::cleanPath(qEnvironmentVariable("TMPDIR"));
    struct stat info;
    if (!QDir::isAbsolutePath(temp) || stat(QFile::encodeName(temp).constData(), &info) != 0 ||
        !S_ISDIR(info.st_mode))
        temp = tmp;
    QString own = ownDirectoryUnder(temp);
    if (own.isEmpty() && temp != tmp)
        own = ownDirectoryUnder(tmp); // the short place, where $TMPDIR is too long or unusable
    return own;
}

bool InstanceGuard::isPrivateDirectory(const QString &path) {
    struct stat info;
    if (lstat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & 077) == 0;
}

QString InstanceGuard::lockPath() const {
    return directory_ + u'/' + kLockName;
}

QString InstanceGuard::socketPath() const {
    return directory_ + u'/' + kSocketName;
}

bool InstanceGuard::earlierCopyRuns() {
    if (holdsLock() || unguarded_)
        return false;
    if (directory_.isEmpty() || !isPrivateDirectory(directory_)) {
        runUnguarded(QStringLiteral("no private, writable directory for its lock"));
        return false;
    }
    QString failure;
    switch (takeLock(&failure)) {
    case LockState::HeldByAnother:
        sendRaiseRequest();
        return true;
    case LockState::Failed:
        runUnguarded(failure);
        return false;
    case LockState::Taken:
        break;
    }
    if (!listen(&failure)) {
        // A lock held without a socket would end every later copy with nothing shown.
        releaseLock();
        runUnguarded(failure);
    }
    return false;
}

InstanceGuard::LockState InstanceGuard::takeLock(QString *failure) {
    const QByteArray path = QFile::encodeName(lockPath());
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        // O_NOFOLLOW: a symbolic link at the path is never opened, so what it points to stays as it was.
        const int fd =
            open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            if (errno != ELOOP && errno != EISDIR && errno != ENXIO && errno != EWOULDBLOCK) {
                *failure = QStringLiteral("cannot open its lock %1: %2").arg(lockPath(), systemError(errno));
                return LockState::Failed;
            }
            removeLeftover(lockPath());
            continue;
        }
        // Only a plain file of the user's own with one name is a lock: a second name (a hard link)
        // would carry the pid written below into another file.
        struct stat info;
        if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
            info.st_nlink != 1) {
            close(fd);
            removeLeftover(lockPath());
            continue;
        }
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            // Whatever the file held is stale: no process held the lock. The pid written in its place
            // is for people only; the guard never reads it, so a failed write changes nothing.
            const QByteArray owner = QByteArray::number(qint64(getpid())) + '\n';
            if (ftruncate(fd, 0) == 0) {
                [[maybe_unused]] const ssize_t written = pwrite(fd, owner.constData(), owner.size(), 0);
            }
            lockFd_ = fd;
            return LockState::Taken;
        }
        const int error = errno;
        close(fd);
        if (error == EWOULDBLOCK)
            return LockState::HeldByAnother;
        if (error != EINTR) {
            *failure = QStringLiteral("cannot lock %1: %2").arg(lockPath(), systemError(error));
            return LockState::Failed;
        }
    }
    *failure = QStringLiteral("something keeps taking the place of its lock %1").arg(lockPath());
    return LockState::Failed;
}

void InstanceGuard::releaseLock() {
    // The file stays: removing it would let a copy lock a new file while another still locks the
    // old one.
    if (lockFd_ >= 0)
        close(lockFd_);
    lockFd_ = -1;
}

bool InstanceGuard::listen(QString *failure) {
    const QString path = socketPath();
    sockaddr_un address{};
    if (!socketAddress(path, &address)) {
        *failure = QStringLiteral("the path of its socket %1 is too long").arg(path);
        return false;
    }
    // Whatever is at the socket's path was left by a copy that is gone: the lock says so.
    removeLeftover(path);
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 ||
        ::listen(fd, kListenBacklog) != 0) {
        *failure = QStringLiteral("cannot listen on %1: %2").arg(path, systemError(errno));
        if (fd >= 0)
            close(fd);
        return false;
    }
    listenFd_ = fd;
    listener_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(listener_, &QSocketNotifier::activated, this, [this] {
        int caller;
        while ((caller = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)) >= 0)
            serve(caller);
    });
    return true;
}

void InstanceGuard::stopListening() {
    if (listenFd_ < 0)
        return;
    delete listener_;
    listener_ = nullptr;
    close(listenFd_);
    listenFd_ = -1;
    unlink(QFile::encodeName(socketPath()).constData());
}

void InstanceGuard::runUnguarded(const QString &why) {
    // A lesson must not wait on a lock: the program runs, and says once what it cannot do.
    unguarded_ = true;
    std::fprintf(stderr, "种群密度调查模拟: a second copy of the program cannot be detected (%s).\n",
                 qPrintable(why));
}

void InstanceGuard::serve(int fd) {
    // A request must come whole within the time limit; whatever else comes is dropped. The caller is
    // hung up on once one line, too many bytes, the end or the time limit has come.
    auto *reader = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    auto *timer = new QTimer(reader);
    timer->setSingleShot(true);
    auto buffer = std::make_shared<QByteArray>();
    const auto hangUp = [reader, timer, fd] {
        reader->setEnabled(false);
        timer->stop();
        close(fd);
        reader->deleteLater(); // with its timer; it may be the sender of the signal being handled
    };
    connect(timer, &QTimer::timeout, this, hangUp);
    connect(reader, &QSocketNotifier::activated, this, [this, fd, buffer, hangUp] {
        char chunk[kMaxRequestBytes + 1];
        const ssize_t got = read(fd, chunk, size_t(kMaxRequestBytes + 1 - buffer->size()));
        if (got < 0 && (errno == EAGAIN || errno == EINTR))
            return;
        if (got > 0)
            buffer->append(chunk, got);
        const qsizetype end = buffer->indexOf('\n');
        if (end < 0) {
            if (got <= 0 || buffer->size() > kMaxRequestBytes)
                hangUp();
            return;
        }
        const QByteArray line = buffer->left(end);
        hangUp();
        if (line == kRaiseRequest) {
            emit raiseRequested(QByteArray());
        } else if (line.startsWith(kRaiseRequest) && line.size() > kRaiseRequest.size() + 1 &&
                   line[kRaiseRequest.size()] == ' ') {
            const QByteArray token = line.sliced(kRaiseRequest.size() + 1);
            if (isPlainToken(token))
                emit raiseRequested(token);
        }
    });
    timer->start(kReadTimeoutMs);
}

void InstanceGuard::sendRaiseRequest() const {
    sockaddr_un address{};
    if (!socketAddress(socketPath(), &address))
        return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    QByteArray request = kRaiseRequest.toByteArray();
    // The token goes along where the line with it fits the running copy's limit (the newline that
    // ends the line is not counted); a longer one would have the whole request refused.
    const QByteArray token = qgetenv("XDG_ACTIVATION_TOKEN");
    if (!token.isEmpty() && request.size() + 1 + token.size() <= kMaxRequestBytes && isPlainToken(token))
        request += ' ' + token;
    request += '\n';
    // A full queue of callers (a copy that is frozen, or flooded) is waited for a little, then let be.
    QDeadlineTimer deadline(kConnectTimeoutMs);
    int connected;
    while ((connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address))) != 0 &&
           (errno == EAGAIN || errno == EINTR) && !deadline.hasExpired())
        QThread::msleep(10);
    // The request is far smaller than a socket's buffer: it goes at once or not at all.
    if (connected == 0)
        send(fd, request.constData(), size_t(request.size()), MSG_NOSIGNAL);
    close(fd);
}
