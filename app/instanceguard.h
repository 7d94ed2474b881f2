#pragma once

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;
class QLocalSocket;

// Keeps a second copy of the program from running. The first copy holds a lock file in the user's
// own runtime directory and listens on a local socket beside it; a later copy finds the lock held,
// sends the one raise request over the socket and ends.
class InstanceGuard : public QObject {
    Q_OBJECT
public:
    // The one request a later copy may send, optionally followed by a blank and the launcher's
    // activation token, and ended by a newline.
    static constexpr QByteArrayView kRaiseRequest = "RAISE";
    static constexpr qsizetype kMaxRequestBytes = 256;

    explicit InstanceGuard(QString directory = defaultDirectory(), QObject *parent = nullptr);
    ~InstanceGuard() override;

    // The single-instance query. False when this copy is (or has just become) the only one: it then
    // holds the lock and listens for raise requests. True when an earlier copy runs: the raise
    // request has then been sent to it (if it answers at all), and this copy must end.
    bool earlierCopyRuns();

    bool holdsLock() const { return lock_ != nullptr && lock_->isLocked(); }
    QString lockPath() const;
    QString socketPath() const;

    // $XDG_RUNTIME_DIR, or else a directory of the user's own under the temporary directory, mode
    // 0700. Empty when no such directory can be had safely.
    static QString defaultDirectory();

signals:
    // A later copy asked this one to bring its window to the front.
    void raiseRequested(const QByteArray &activationToken);

private:
    void listen();
    void serve(QLocalSocket *socket);
    void sendRaiseRequest() const;

    QString directory_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer *server_ = nullptr;
};
