#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QSocketNotifier;

// Keeps a second copy of the program from running. The first copy holds a kernel lock (flock) on a
// file in a directory of the user's own and listens on a local socket beside it; a later copy finds
// the lock held, sends the one raise request over the socket and ends. The kernel drops the lock when
// its holder dies, so only a copy that runs (frozen or not) keeps another one from opening a window:
// whatever a dead copy or anyone else left at the lock's path is cleared away.
class InstanceGuard : public QObject {
    Q_OBJECT
public:
    // The one request a later copy may send, optionally followed by a blank and the launcher's
    // activation token, and ended by a newline.
    static constexpr QByteArrayView kRaiseRequest = "RAISE";
    static constexpr qsizetype kMaxRequestBytes = 256;
    // The longest full path of a local socket, in bytes: the kernel's field holds 108 with the ending
    // zero.
    static constexpr qsizetype kMaxSocketPathBytes = 107;

    explicit InstanceGuard(QString directory = defaultDirectory(), QObject *parent = nullptr);
    ~InstanceGuard() override;

    // The single-instance query. False when this copy is (or has just become) the only one: it then
    // holds the lock and listens for raise requests, or, where neither can be had, runs unguarded
    // after one line on standard error. True when an earlier copy runs: the raise request has then
    // been sent to it (if it answers at all), and this copy must end.
    bool earlierCopyRuns();

    bool holdsLock() const { return lockFd_ >= 0; }
    QString lockPath() const;
    QString socketPath() const;

    // The first usable of: $XDG_RUNTIME_DIR, a directory of the user's own under $TMPDIR (or /tmp
    // where TMPDIR names no directory), the same under /tmp. Usable is private (see below), writable,
    // and short enough for the socket's path. A directory of the user's own is created with mode
    // 0700 and checked after creation. Empty when no such directory can be had.
    static QString defaultDirectory();
    // Owned by the effective user, closed to group and others, and not a symbolic link.
    static bool isPrivateDirectory(const QString &path);

signals:
    // A later copy asked this one to bring its window to the front.
    void raiseRequested(const QByteArray &activationToken);

private:
    enum class LockState { Taken, HeldByAnother, Failed };
    LockState takeLock(QString *failure);
    void releaseLock();
    bool listen(QString *failure);
    void runUnguarded(const QString &why);
    void stopListening();
    void serve(int fd);
    void sendRaiseRequest() const;

    QString directory_;
    int lockFd_ = -1;
    bool unguarded_ = false;
    int listenFd_ = -1;
    QSocketNotifier *listener_ = nullptr;
};
