#include "instanceguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long a copy may take to start and end, or to take the lock: generous, since the machine may
// be busy with other tests. Waits end as soon as the state is reached.
constexpr int kDeadlineMs = 10000;
constexpr int kManyCopiesDeadlineMs = 30000;

// Copies of the real program, each with the runtime directory of one test. Whatever still runs when
// the test ends, passed or failed, is killed.
class Copies {
public:
    explicit Copies(QString runtimeDir) : runtimeDir_(std::move(runtimeDir)) {}
    ~Copies() {
        for (auto &copy : copies_) {
            if (copy->state() != QProcess::NotRunning) {
                copy->kill();
                copy->waitForFinished(kDeadlineMs);
            }
        }
    }

    QProcess *start(const QByteArray &activationToken = {}) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.remove(QStringLiteral("XDG_ACTIVATION_TOKEN"));
        if (!activationToken.isEmpty())
            env.insert(QStringLiteral("XDG_ACTIVATION_TOKEN"), QString::fromLatin1(activationToken));
        auto copy = std::make_unique<QProcess>();
        copy->setProcessEnvironment(env);
        copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        copy->setStandardOutputFile(QProcess::nullDevice());
        copy->start(QStringLiteral(KELVARO_SIM_PROGRAM), {});
        copies_.push_back(std::move(copy));
        return copies_.back().get();
    }

    const std::vector<std::unique_ptr<QProcess>> &all() const { return copies_; }

private:
    QString runtimeDir_;
    std::vector<std::unique_ptr<QProcess>> copies_;
};

bool running(const QProcess *copy) {
    return copy->state() != QProcess::NotRunning;
}

// Waits for the copy to end; true when it ended by itself with exit code 0.
bool endsWithExitZero(QProcess *copy, int deadlineMs = kDeadlineMs) {
    if (!QTest::qWaitFor([copy] { return !running(copy); }, deadlineMs)) {
        qWarning("copy %lld still runs after %d ms", copy->processId(), deadlineMs);
        return false;
    }
    if (copy->exitStatus() != QProcess::NormalExit || copy->exitCode() != 0) {
        qWarning("copy ended with status %d, exit code %d", int(copy->exitStatus()), copy->exitCode());
        return false;
    }
    return true;
}

qint64 lockOwner(const InstanceGuard &paths) {
    qint64 pid = 0;
    QString host, application;
    if (!QLockFile(paths.lockPath()).getLockInfo(&pid, &host, &application))
        return 0;
    return pid;
}

bool answersOnSocket(const InstanceGuard &paths) {
    QLocalSocket socket;
    socket.connectToServer(paths.socketPath());
    return socket.waitForConnected(1000);
}

// Waits until this copy holds the lock and listens for raise requests.
bool becomesTheRunningCopy(const QProcess *copy, const InstanceGuard &paths) {
    return QTest::qWaitFor(
        [&] { return running(copy) && lockOwner(paths) == copy->processId() && answersOnSocket(paths); },
        kDeadlineMs);
}

// A socket file that nobody listens on, as a copy that crashed leaves it.
bool makeDeadSocketFile(const QString &path) {
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (name.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    memcpy(address.sun_path, name.constData(), name.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    const bool bound = fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    if (fd >= 0)
        close(fd);
    return bound;
}

} // namespace

class TestGuard : public QObject {
    Q_OBJECT
private slots:
    void init();

    void secondCopyAsksTheRunningOneToRaise_data();
    void secondCopyAsksTheRunningOneToRaise();
    void runningCopyAnswersOnlyTheRaiseRequest_data();
    void runningCopyAnswersOnlyTheRaiseRequest();
    void silentCallerBlocksNoOne();

    void twentyCopiesLeaveOneRunning();
    void killedCopyNeverBlocksTheNextStart();
    void heldLockWithoutAnswerEndsTheNewCopySilently_data();
    void heldLockWithoutAnswerEndsTheNewCopySilently();

    void directoryIsTheUsersOwn_data();
    void directoryIsTheUsersOwn();

private:
    std::unique_ptr<QTemporaryDir> runtime_;
};

void TestGuard::init() {
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid());
}

void TestGuard::secondCopyAsksTheRunningOneToRaise_data() {
    QTest::addColumn<QByteArray>("launcherToken");
    QTest::addColumn<QByteArray>("tokenReceived");
    QTest::newRow("no launcher token") << QByteArray() << QByteArray();
    QTest::newRow("launcher token") << QByteArray("kwin-1_2.3:ab") << QByteArray("kwin-1_2.3:ab");
    QTest::newRow("token with a blank is left out") << QByteArray("two words") << QByteArray();
    QTest::newRow("overlong token is left out") << QByteArray(300, 't') << QByteArray();
}

void TestGuard::secondCopyAsksTheRunningOneToRaise() {
    QFETCH(QByteArray, launcherToken);
    QFETCH(QByteArray, tokenReceived);
    InstanceGuard first(runtime_->path());
    QVERIFY(!first.earlierCopyRuns());
    QVERIFY(first.holdsLock());
    QSignalSpy raised(&first, &InstanceGuard::raiseRequested);

    Copies copies(runtime_->path());
    QVERIFY(endsWithExitZero(copies.start(launcherToken)));
    QTRY_COMPARE_WITH_TIMEOUT(raised.size(), 1, kDeadlineMs);
    QCOMPARE(raised.at(0).at(0).toByteArray(), tokenReceived);

    // A window switch in the running copy asks again: it finds no earlier copy and keeps the lock.
    QVERIFY(!first.earlierCopyRuns());
    QVERIFY(first.holdsLock());
    QCOMPARE(raised.size(), 1);
}

void TestGuard::runningCopyAnswersOnlyTheRaiseRequest_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<bool>("raises");
    QTest::addColumn<QByteArray>("tokenReceived");
    QTest::newRow("raise") << QByteArray("RAISE\n") << true << QByteArray();
    QTest::newRow("raise with token") << QByteArray("RAISE abc-1\n") << true << QByteArray("abc-1");
    QTest::newRow("lower case") << QByteArray("raise\n") << false << QByteArray();
    QTest::newRow("longer word") << QByteArray("RAISED\n") << false << QByteArray();
    QTest::newRow("blank without token") << QByteArray("RAISE \n") << false << QByteArray();
    QTest::newRow("token with a blank") << QByteArray("RAISE a b\n") << false << QByteArray();
    QTest::newRow("token with a control character") << QByteArray("RAISE a\x01\n") << false << QByteArray();
    QTest::newRow("carriage return") << QByteArray("RAISE\r\n") << false << QByteArray();
    QTest::newRow("other line first") << QByteArray("HELLO\nRAISE\n") << false << QByteArray();
    QTest::newRow("overlong line") << QByteArray(300, 'A') + '\n' << false << QByteArray();
    QTest::newRow("overlong token") << "RAISE " + QByteArray(300, 'a') + '\n' << false << QByteArray();
    QTest::newRow("no newline before the time limit") << QByteArray("RAISE") << false << QByteArray();
}

void TestGuard::runningCopyAnswersOnlyTheRaiseRequest() {
    QFETCH(QByteArray, request);
    QFETCH(bool, raises);
    QFETCH(QByteArray, tokenReceived);
    InstanceGuard guard(runtime_->path());
    QVERIFY(!guard.earlierCopyRuns());
    QSignalSpy raised(&guard, &InstanceGuard::raiseRequested);

    QLocalSocket caller;
    caller.connectToServer(guard.socketPath());
    QVERIFY(caller.waitForConnected(kDeadlineMs));
    caller.write(request);
    // The running copy hangs up once it has read one line, too many bytes or nothing in time; it has
    // then decided.
    QTRY_COMPARE_WITH_TIMEOUT(caller.state(), QLocalSocket::UnconnectedState, kDeadlineMs);
    QCOMPARE(raised.size(), raises ? 1 : 0);
    if (raises)
        QCOMPARE(raised.at(0).at(0).toByteArray(), tokenReceived);
}

void TestGuard::silentCallerBlocksNoOne() {
    InstanceGuard guard(runtime_->path());
    QVERIFY(!guard.earlierCopyRuns());
    QSignalSpy raised(&guard, &InstanceGuard::raiseRequested);

    QLocalSocket silent;
    silent.connectToServer(guard.socketPath());
    QVERIFY(silent.waitForConnected(kDeadlineMs));

    Copies copies(runtime_->path());
    QVERIFY(endsWithExitZero(copies.start()));
    QTRY_COMPARE_WITH_TIMEOUT(raised.size(), 1, kDeadlineMs);
    // The silent caller is dropped at the time limit.
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, kDeadlineMs);
    QCOMPARE(raised.size(), 1);
}

void TestGuard::twentyCopiesLeaveOneRunning() {
    const InstanceGuard paths(runtime_->path());
    Copies copies(runtime_->path());
    for (int i = 0; i < 20; ++i)
        copies.start();

    const auto countRunning = [&] {
        return std::count_if(copies.all().begin(), copies.all().end(),
                             [](const auto &copy) { return running(copy.get()); });
    };
    QVERIFY(QTest::qWaitFor([&] { return countRunning() <= 1; }, kManyCopiesDeadlineMs));
    QCOMPARE(countRunning(), 1);
    const QProcess *survivor = nullptr;
    for (const auto &copy : copies.all()) {
        if (running(copy.get()))
            survivor = copy.get();
        else
            QVERIFY(endsWithExitZero(copy.get()));
    }
    QVERIFY(becomesTheRunningCopy(survivor, paths));
}

void TestGuard::killedCopyNeverBlocksTheNextStart() {
    const InstanceGuard paths(runtime_->path());
    Copies copies(runtime_->path());
    QProcess *killed = copies.start();
    QVERIFY(becomesTheRunningCopy(killed, paths));
    killed->kill(); // SIGKILL: no clean-up runs
    QVERIFY(killed->waitForFinished(kDeadlineMs));
    QVERIFY(QFileInfo::exists(paths.lockPath()));
    QVERIFY(QFileInfo::exists(paths.socketPath()));

    QProcess *next = copies.start();
    QVERIFY(becomesTheRunningCopy(next, paths));
    // And it is guarded as the first was.
    QVERIFY(endsWithExitZero(copies.start()));
    QVERIFY(running(next));
}

namespace {
enum class Holder { NoSocket, DeadSocketFile, PlainFileForSocket, ListenerThatNeverReads, StoppedCopy };
}

void TestGuard::heldLockWithoutAnswerEndsTheNewCopySilently_data() {
    QTest::addColumn<Holder>("holder");
    QTest::newRow("lock without socket") << Holder::NoSocket;
    QTest::newRow("socket file nobody listens on") << Holder::DeadSocketFile;
    QTest::newRow("plain file in place of the socket") << Holder::PlainFileForSocket;
    QTest::newRow("listener that never reads") << Holder::ListenerThatNeverReads;
    QTest::newRow("running copy that is stopped") << Holder::StoppedCopy;
}

void TestGuard::heldLockWithoutAnswerEndsTheNewCopySilently() {
    QFETCH(Holder, holder);
    const InstanceGuard paths(runtime_->path());
    Copies copies(runtime_->path());
    QLockFile lock(paths.lockPath());
    lock.setStaleLockTime(0);
    QLocalServer deaf;
    qint64 owner = QCoreApplication::applicationPid();
    if (holder == Holder::StoppedCopy) {
        QProcess *stopped = copies.start();
        QVERIFY(becomesTheRunningCopy(stopped, paths));
        owner = stopped->processId();
        QCOMPARE(::kill(pid_t(owner), SIGSTOP), 0);
    } else {
        QVERIFY(lock.tryLock(0));
    }
    switch (holder) {
    case Holder::DeadSocketFile:
        QVERIFY(makeDeadSocketFile(paths.socketPath()));
        break;
    case Holder::PlainFileForSocket: {
        QFile file(paths.socketPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        break;
    }
    case Holder::ListenerThatNeverReads:
        QVERIFY(deaf.listen(paths.socketPath()));
        break;
    default:
        break;
    }

    QVERIFY(endsWithExitZero(copies.start()));
    // The lock stays with its owner.
    QCOMPARE(lockOwner(paths), owner);
}

void TestGuard::directoryIsTheUsersOwn_data() {
    QTest::addColumn<QString>("runtimeDir"); // relative to the test's folder; "-" for unset
    QTest::addColumn<QString>("existingFallback");
    QTest::addColumn<QString>("expected");
    const QString own = QStringLiteral("tmp/kelvaro-sim-") + QString::number(geteuid());
    QTest::newRow("runtime directory") << "run"
                                       << ""
                                       << "run";
    QTest::newRow("runtime directory unset") << "-"
                                             << "" << own;
    QTest::newRow("runtime directory missing") << "missing"
                                               << "" << own;
    QTest::newRow("own directory already there") << "-"
                                                 << "0700" << own;
    QTest::newRow("own directory open to others") << "-"
                                                  << "0777"
                                                  << "";
    QTest::newRow("own directory a symbolic link") << "-"
                                                   << "link"
                                                   << "";
}

void TestGuard::directoryIsTheUsersOwn() {
    QFETCH(QString, runtimeDir);
    QFETCH(QString, existingFallback);
    QFETCH(QString, expected);
    const QDir base(runtime_->path());
    QVERIFY(base.mkdir(QStringLiteral("run")) && base.mkdir(QStringLiteral("tmp")));
    const QString own = base.filePath(QStringLiteral("tmp/kelvaro-sim-") + QString::number(geteuid()));
    if (existingFallback == QLatin1String("link")) {
        QVERIFY(base.mkdir(QStringLiteral("elsewhere")));
        QVERIFY(QFile::link(base.filePath(QStringLiteral("elsewhere")), own));
    } else if (!existingFallback.isEmpty()) {
        QVERIFY(base.mkdir(own));
        QCOMPARE(chmod(QFile::encodeName(own).constData(), existingFallback.toUInt(nullptr, 8)), 0);
    }

    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    if (runtimeDir == QLatin1String("-"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(base.filePath(runtimeDir)));
    qputenv("TMPDIR", QFile::encodeName(base.filePath(QStringLiteral("tmp"))));
    const QString directory = InstanceGuard::defaultDirectory();
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemp);
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");

    QCOMPARE(directory, expected.isEmpty() ? QString() : base.filePath(expected));
    if (directory == own) {
        struct stat info;
        QCOMPARE(lstat(QFile::encodeName(own).constData(), &info), 0);
        QVERIFY(S_ISDIR(info.st_mode));
        QCOMPARE(info.st_mode & 0777, mode_t(0700));
    }
}

QTEST_GUILESS_MAIN(TestGuard)
#include "tst_guard.moc"
