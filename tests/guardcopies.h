#pragma once

#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstring>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// Real copies of the program for the single-instance guard's tests.

// How long a copy may take to start and end, or to take the lock: generous, since the machine may
// be busy with other tests. Waits end as soon as the state is reached.
constexpr int kDeadlineMs = 10000;

// Copies of the real program, each started with the environment given. Whatever still runs when the
// test ends, passed or failed, is killed (a stopped copy is let go on first).
class Copies {
public:
    explicit Copies(QProcessEnvironment environment) : environment_(std::move(environment)) {
        environment_.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
    }
    ~Copies() {
        for (auto &copy : copies_) {
            if (copy->state() != QProcess::NotRunning) {
                copy->kill();
                copy->waitForFinished(kDeadlineMs);
            }
        }
    }

    QProcess *start(const QByteArray &activationToken = {},
                    QProcess::ProcessChannelMode errors = QProcess::ForwardedErrorChannel,
                    const QStringList &arguments = {}) {
        QProcessEnvironment env = environment_;
        if (!activationToken.isEmpty())
            env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString::fromLatin1(activationToken));
        auto copy = std::make_unique<QProcess>();
        copy->setProcessEnvironment(env);
        copy->setProcessChannelMode(errors);
        copy->setStandardOutputFile(QProcess::nullDevice());
        copy->start(QStringLiteral(KELVARO_SIM_PROGRAM), arguments);
        copies_.push_back(std::move(copy));
        return copies_.back().get();
    }

    const std::vector<std::unique_ptr<QProcess>> &all() const { return copies_; }

private:
    QProcessEnvironment environment_;
    std::vector<std::unique_ptr<QProcess>> copies_;
};

inline bool running(const QProcess *copy) {
    return copy->state() != QProcess::NotRunning;
}

// Waits for the copy to end; true when it ended by itself with the exit code given.
inline bool endsWithExitCode(QProcess *copy, int exitCode, int deadlineMs = kDeadlineMs) {
    if (!QTest::qWaitFor([copy] { return !running(copy); }, deadlineMs)) {
        qWarning("copy %lld still runs after %d ms", copy->processId(), deadlineMs);
        return false;
    }
    if (copy->exitStatus() != QProcess::NormalExit || copy->exitCode() != exitCode) {
        qWarning("copy ended with status %d, exit code %d", int(copy->exitStatus()), copy->exitCode());
        return false;
    }
    return true;
}

inline bool endsWithExitZero(QProcess *copy, int deadlineMs = kDeadlineMs) {
    return endsWithExitCode(copy, 0, deadlineMs);
}

// The pid the copy holding the lock wrote into it; 0 when there is none.
inline qint64 lockOwner(const QString &lockPath) {
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return file.readLine().trimmed().toLongLong();
}

// The address of a local socket at path; false where the path does not fit.
inline bool localAddress(const QString &path, sockaddr_un *address) {
    const QByteArray name = QFile::encodeName(path);
    if (name.size() >= qsizetype(sizeof(address->sun_path)))
        return false;
    address->sun_family = AF_UNIX;
    std::memcpy(address->sun_path, name.constData(), size_t(name.size()) + 1);
    return true;
}

// A socket file that nobody listens on, as a copy that crashed leaves it.
inline bool makeDeadSocketFile(const QString &path) {
    sockaddr_un address{};
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool bound = fd >= 0 && localAddress(path, &address) &&
                       bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        close(fd);
    return bound;
}
