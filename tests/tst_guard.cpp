/*
 * Checks that among copies sharing one directory a single one keeps running, and that a later one
 * asks it to raise its window and ends with exit code 0. The directory holds a lock file, which
 * shows who runs, and a local socket, which carries the request. Some tests put an InstanceGuard
 * into this process, where its signal can be watched; others start real copies of the program
 * through Copies, which can be killed or stopped. Calling earlierCopyRuns() is what takes the lock
 * and starts listening, so it comes before any caller. A guard named paths never makes that call
 * and only supplies file names.
 */
#include "guardcopies.h"
#include "instanceguard.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <fcntl.h>
#include <linux/sockios.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// The test with twenty copies has a limit of its own, as all of them start at once and compete for
// the machine.
constexpr int kManyCopiesDeadlineMs = 30000;

// Copies that use the runtime directory of one test, on the offscreen platform.
QProcessEnvironment copyEnvironment(const QString &runtimeDir) {
    // Starts from the environment of the test, so the copies keep the search paths they need, and
    // then replaces two variables. The runtime directory keeps them apart from a copy in the
    // user's session.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// Forwards to the overload that takes the lock's path. The guard need not have claimed anything.
qint64 lockOwner(const InstanceGuard &paths) {
    return lockOwner(paths.lockPath());
}

// The lock held by this test process, as a running copy holds it.
class HeldLock {
public:
    // There is no O_TRUNC, as the file may already carry another holder's number and the lock is
    // not held yet. O_CLOEXEC keeps started copies from inheriting the descriptor, which would
    // keep the lock alive after this object is gone.
    explicit HeldLock(const QString &path)
        : fd_(open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {}
    // Closing the descriptor gives up the flock; the file itself stays.
    ~HeldLock() {
        if (fd_ >= 0)
            close(fd_);
    }
    // Does not wait: LOCK_NB fails at once if another descriptor has the lock. The && order
    // matters, because the process number may be written only once the lock is held.
    bool take() {
        const QByteArray pid = QByteArray::number(QCoreApplication::applicationPid()) + '\n';
        return fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0 &&
               write(fd_, pid.constData(), pid.size()) == pid.size();
    }

private:
    // Negative if the file could not be opened; take() then returns false and the destructor
    // closes nothing.
    int fd_;
};

// Whether someone listens on the guard's socket and has room for a caller. By hand: QLocalSocket
// refuses the longest paths the kernel takes.
bool answersOnSocket(const InstanceGuard &paths) {
    sockaddr_un address{};
    // Non-blocking, so that connecting to a listener whose queue is full fails at once instead of
    // hanging the test.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    const bool answers = fd >= 0 && localAddress(paths.socketPath(), &address) &&
                         ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) == 0;
    // Hangs up without a word. To the guard this is a caller that made no request, so asking does
    // not raise the window.
    if (fd >= 0)
        close(fd);
    return answers;
}

// Waits until this copy holds the lock and listens for raise requests.
bool becomesTheRunningCopy(const QProcess *copy, const InstanceGuard &paths) {
    // All three conditions are needed: a copy may hold the lock before it listens, and a socket
    // that answers may belong to another copy. They are asked again on every round until they hold
    // together.
    return QTest::qWaitFor(
        [&] { return running(copy) && lockOwner(paths) == copy->processId() && answersOnSocket(paths); },
        kDeadlineMs);
}

// The name of a directory in base for which the guard's socket has a full path of the given bytes.
QString nameForSocketPath(const QDir &base, qsizetype bytes) {
    // Measures the path with a name of one byte, then fills up the difference. If that path has 40
    // bytes and 107 are wanted, the name gets 107 - 40 + 1 = 68 letters. The wanted length must
    // not be below the measured one.
    const InstanceGuard oneByteName(base.filePath(QStringLiteral("r")));
    return QString(bytes - QFile::encodeName(oneByteName.socketPath()).size() + 1, u'r');
}

// The bytes a local socket has sent that its peer has not read yet.
int unreadBytes(const QLocalSocket &socket) {
    // -1 stands for a failed call, so a wait for 0 cannot mistake a failure for an empty queue.
    int queued = -1;
    return ioctl(int(socket.socketDescriptor()), SIOCOUTQ, &queued) == 0 ? queued : -1;
}

} // namespace

// Each test, and each row of a test with data, starts on an empty directory of its own, so no lock
// or socket is carried over.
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
    void copyThatCannotListenGivesUpItsLock();
    void heldLockWithoutAnswerEndsTheNewCopySilently_data();
    void heldLockWithoutAnswerEndsTheNewCopySilently();

    void directoryIsTheUsersOwn_data();
    void directoryIsTheUsersOwn();

private:
    // Removes the directory with its contents when it is replaced or when the test object goes.
    std::unique_ptr<QTemporaryDir> runtime_;
};

// QTest calls this before every test function and every data row. Assigning the new directory
// destroys the previous one.
void TestGuard::init() {
    runtime_ = std::make_unique<QTemporaryDir>();
    QVERIFY(runtime_->isValid());
}

void TestGuard::secondCopyAsksTheRunningOneToRaise_data() {
    QTest::addColumn<QByteArray>("launcherToken");
    QTest::addColumn<QByteArray>("tokenReceived");
    QTest::newRow("no launcher token") << QByteArray() << QByteArray();
    QTest::newRow("launcher token") << QByteArray("kwin-1_2.3:ab") << QByteArray("kwin-1_2.3:ab");
    // A token that cannot be sent costs only the token: the request itself still arrives, with an
    // empty one.
    QTest::newRow("token with a blank is left out") << QByteArray("two words") << QByteArray();
    QTest::newRow("token that fills the request line") << QByteArray(250, 't') << QByteArray(250, 't');
    // "RAISE " and 250 bytes make 256 before the newline, the longest accepted here; one more byte
    // makes 257 and the token is dropped.
    QTest::newRow("token one byte too long is left out") << QByteArray(251, 't') << QByteArray();
    QTest::newRow("overlong token is left out") << QByteArray(300, 't') << QByteArray();
}

void TestGuard::secondCopyAsksTheRunningOneToRaise() {
    QFETCH(QByteArray, launcherToken);
    QFETCH(QByteArray, tokenReceived);
    InstanceGuard first(runtime_->path());
    // Besides answering, this call makes the guard the running copy: it takes the lock and opens
    // the socket that the copy below will call.
    QVERIFY(!first.earlierCopyRuns());
    QVERIFY(first.holdsLock());
    QSignalSpy raised(&first, &InstanceGuard::raiseRequested);

    Copies copies(copyEnvironment(runtime_->path()));
    QVERIFY(endsWithExitZero(copies.start(launcherToken)));
    // The repeated check keeps this process's event loop turning, in which the guard reads the
    // request and emits its signal.
    QTRY_COMPARE_WITH_TIMEOUT(raised.size(), 1, kDeadlineMs);
    QCOMPARE(raised.at(0).at(0).toByteArray(), tokenReceived);

    // A window switch in the running copy asks again: it finds no earlier copy and keeps the lock.
    QVERIFY(!first.earlierCopyRuns());
    QVERIFY(first.holdsLock());
    // Asking again sent no request to itself.
    QCOMPARE(raised.size(), 1);
}

void TestGuard::runningCopyAnswersOnlyTheRaiseRequest_data() {
    QTest::addColumn<QByteArray>("request");
    // The newline comes in a write of its own, once all before it is read.
    QTest::addColumn<bool>("newlineApart");
    QTest::addColumn<bool>("raises");
    QTest::addColumn<QByteArray>("tokenReceived");
    // What is left of the longest line after the request word and the blank; the newline is not
    // counted.
    const QByteArray longest(InstanceGuard::kMaxRequestBytes - InstanceGuard::kRaiseRequest.size() - 1, 'a');
    QTest::newRow("raise") << QByteArray("RAISE\n") << false << true << QByteArray();
    QTest::newRow("raise with token") << QByteArray("RAISE abc-1\n") << false << true << QByteArray("abc-1");
    QTest::newRow("longest line") << "RAISE " + longest + '\n' << false << true << longest;
    // With the newline apart, the guard for a while holds a line of full length without an end. It
    // must wait for the rest and not refuse it as too long.
    QTest::newRow("longest line, its newline written apart") << "RAISE " + longest + '\n'
                                                             << true << true << longest;
    QTest::newRow("line one byte too long") << "RAISE " + longest + "a\n" << false << false << QByteArray();
    QTest::newRow("lower case") << QByteArray("raise\n") << false << false << QByteArray();
    QTest::newRow("longer word") << QByteArray("RAISED\n") << false << false << QByteArray();
    QTest::newRow("token without its blank") << QByteArray("RAISEabc\n") << false << false << QByteArray();
    // A blank announces a token, so the line is refused with none behind it, although the bare
    // word is accepted.
    QTest::newRow("blank without token") << QByteArray("RAISE \n") << false << false << QByteArray();
    QTest::newRow("token with a blank") << QByteArray("RAISE a b\n") << false << false << QByteArray();
    QTest::newRow("token with a control character")
        << QByteArray("RAISE a\x01\n") << false << false << QByteArray();
    QTest::newRow("carriage return") << QByteArray("RAISE\r\n") << false << false << QByteArray();
    // Only the first line decides; a right request behind a wrong one raises nothing.
    QTest::newRow("other line first") << QByteArray("HELLO\nRAISE\n") << false << false << QByteArray();
    QTest::newRow("overlong line") << QByteArray(300, 'A') + '\n' << false << false << QByteArray();
    QTest::newRow("overlong token") << "RAISE " + QByteArray(300, 'a') + '\n'
                                    << false << false << QByteArray();
    // The word is right but never completed, so the guard has to end the wait by itself.
    QTest::newRow("no newline before the time limit")
        << QByteArray("RAISE") << false << false << QByteArray();
}

void TestGuard::runningCopyAnswersOnlyTheRaiseRequest() {
    QFETCH(QByteArray, request);
    QFETCH(bool, newlineApart);
    QFETCH(bool, raises);
    QFETCH(QByteArray, tokenReceived);
    InstanceGuard guard(runtime_->path());
    QVERIFY(!guard.earlierCopyRuns());
    QSignalSpy raised(&guard, &InstanceGuard::raiseRequested);

    QLocalSocket caller;
    caller.connectToServer(guard.socketPath());
    QVERIFY(caller.waitForConnected(kDeadlineMs));
    if (newlineApart) {
        // Sends all but the final newline, which follows as the rest of the request below.
        caller.write(request.chopped(1));
        QVERIFY(caller.waitForBytesWritten(kDeadlineMs));
        // Read by the running copy once nothing of it waits in the caller's queue.
        QVERIFY(QTest::qWaitFor([&] { return unreadBytes(caller) == 0; }, kDeadlineMs));
        // Still connected: the guard has read the unfinished line and neither refused nor accepted
        // it.
        QCOMPARE(caller.state(), QLocalSocket::ConnectedState);
        request = QByteArray("\n");
    }
    caller.write(request);
    // The running copy hangs up once it has read one line, too many bytes or nothing in time; it has
    // then decided.
    QTRY_COMPARE_WITH_TIMEOUT(caller.state(), QLocalSocket::UnconnectedState, kDeadlineMs);
    QCOMPARE(raised.size(), raises ? 1 : 0);
    // Looked at only if a signal is expected, as at(0) on an empty list is an error.
    if (raises)
        QCOMPARE(raised.at(0).at(0).toByteArray(), tokenReceived);
}

void TestGuard::silentCallerBlocksNoOne() {
    InstanceGuard guard(runtime_->path());
    QVERIFY(!guard.earlierCopyRuns());
    QSignalSpy raised(&guard, &InstanceGuard::raiseRequested);

    // Connects first and never writes, so it is in the guard's hands when the real request comes.
    QLocalSocket silent;
    silent.connectToServer(guard.socketPath());
    QVERIFY(silent.waitForConnected(kDeadlineMs));

    Copies copies(copyEnvironment(runtime_->path()));
    QVERIFY(endsWithExitZero(copies.start()));
    QTRY_COMPARE_WITH_TIMEOUT(raised.size(), 1, kDeadlineMs);
    // The silent caller is dropped at the time limit.
    QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, kDeadlineMs);
    // Dropping the silent caller is not taken for a request.
    QCOMPARE(raised.size(), 1);
}

void TestGuard::twentyCopiesLeaveOneRunning() {
    const InstanceGuard paths(runtime_->path());
    Copies copies(copyEnvironment(runtime_->path()));
    // The copies are started without waiting for one another, so they really race for the lock.
    for (int i = 0; i < 20; ++i)
        copies.start();

    const auto countRunning = [&] {
        return std::count_if(copies.all().begin(), copies.all().end(),
                             [](const auto &copy) { return running(copy.get()); });
    };
    // Waits for "at most one" so that the wait also ends if every copy has gone; the next line
    // then reports 0 instead of a timeout.
    QVERIFY(QTest::qWaitFor([&] { return countRunning() <= 1; }, kManyCopiesDeadlineMs));
    QCOMPARE(countRunning(), 1);
    const QProcess *survivor = nullptr;
    for (const auto &copy : copies.all()) {
        if (running(copy.get()))
            survivor = copy.get();
        else
            QVERIFY(endsWithExitZero(copy.get()));
    }
    // Being the last process alive is not enough: the survivor must also own the lock and answer,
    // or later copies could not reach it.
    QVERIFY(becomesTheRunningCopy(survivor, paths));
}

void TestGuard::killedCopyNeverBlocksTheNextStart() {
    const InstanceGuard paths(runtime_->path());
    Copies copies(copyEnvironment(runtime_->path()));
    QProcess *killed = copies.start();
    // Killed any earlier, the copy might not have created its files, and there would be nothing
    // left over to cope with.
    QVERIFY(becomesTheRunningCopy(killed, paths));
    killed->kill(); // SIGKILL: no clean-up runs
    // Once the process has ended, the kernel has closed its descriptors and with them released the
    // flock.
    QVERIFY(killed->waitForFinished(kDeadlineMs));
    // Both files outlive the process. The next copy must therefore go by the lock on the file, not
    // by its existence, and must get past the old socket file.
    QVERIFY(QFileInfo::exists(paths.lockPath()));
    QVERIFY(QFileInfo::exists(paths.socketPath()));

    QProcess *next = copies.start();
    QVERIFY(becomesTheRunningCopy(next, paths));
    // And it is guarded as the first was.
    QVERIFY(endsWithExitZero(copies.start()));
    QVERIFY(running(next));
}

void TestGuard::copyThatCannotListenGivesUpItsLock() {
    // The socket's path one byte too long for the kernel; the lock's path, shorter, fits.
    const QDir base(runtime_->path());
    const QString directory = base.filePath(nameForSocketPath(base, InstanceGuard::kMaxSocketPathBytes + 1));
    QVERIFY(base.mkdir(directory));
    // The mode given by mkdir depends on the umask, so it is set explicitly.
    QCOMPARE(chmod(QFile::encodeName(directory).constData(), 0700), 0);
    InstanceGuard first(directory);
    QVERIFY(!first.earlierCopyRuns());
    // The file shows that the lock was tried; the next check shows that it was let go again.
    QVERIFY(QFileInfo::exists(first.lockPath()));
    QVERIFY(!first.holdsLock());
    // So a later copy runs too, rather than end on a lock whose holder nobody can reach.
    InstanceGuard second(directory);
    // The first guard still exists here. Two descriptors opened separately compete for a flock
    // even within one process, so a lock it had kept would turn the second one away.
    QVERIFY(!second.earlierCopyRuns());
}

namespace {
// The ways in which a lock can be held while nobody answers a request, told apart by what stands
// at the socket's path.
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
    Copies copies(copyEnvironment(runtime_->path()));
    // Only opens the file; take() is called for the rows in which this process plays the holder.
    HeldLock lock(paths.lockPath());
    QLocalServer deaf;
    qint64 owner = QCoreApplication::applicationPid();
    if (holder == Holder::StoppedCopy) {
        QProcess *stopped = copies.start();
        // The copy must have its lock and its socket before it is stopped, or it would stand for a
        // different case.
        QVERIFY(becomesTheRunningCopy(stopped, paths));
        owner = stopped->processId();
        // A stopped process keeps its lock and its listening socket, so the kernel still lets
        // callers connect although nothing reads what they send.
        QCOMPARE(::kill(pid_t(owner), SIGSTOP), 0);
    } else {
        QVERIFY(lock.take());
    }
    // The two rows not listed here need nothing more: one wants no socket at all, and in the other
    // the stopped copy has made its own.
    switch (holder) {
    case Holder::DeadSocketFile:
        QVERIFY(makeDeadSocketFile(paths.socketPath()));
        break;
    // The braces end the life of the file object before the next label; without them the jump to
    // that label would skip its initialisation and not compile. The empty file remains.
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
    // Paths relative to the test's folder; runtimeDir "-" for unset, and "#N" for a directory in the
    // test's folder whose socket's path is N bytes. The temporary directory is the test's "tmp"
    // unless tempDir says otherwise; an expected path that starts with "/" is absolute.
    QTest::addColumn<QString>("runtimeDir");
    // Octal, "link" for a link to a private directory, or "foreign" for one of mode 0700 of another user.
    QTest::addColumn<QString>("runtimeMode");
    QTest::addColumn<QString>("tempDir");
    QTest::addColumn<QString>("existingOwn"); // the own directory before: "", an octal mode, "link"
    QTest::addColumn<QString>("expected");
    // The effective user, as this is also the owner the directory is compared with at the end.
    const QString uid = QString::number(geteuid());
    const QString own = QStringLiteral("tmp/kelvaro-sim-") + uid;
    const QString ownInTmp = QStringLiteral("/tmp/kelvaro-sim-") + uid;
    // One level deeper than the other rows, which is why the test creates it with mkpath().
    const QString longName = QStringLiteral("run/") + QString(100, u'r');
    QTest::newRow("runtime directory") << "run"
                                       << "0700"
                                       << "tmp"
                                       << ""
                                       << "run";
    QTest::newRow("runtime directory unset") << "-"
                                             << ""
                                             << "tmp"
                                             << "" << own;
    QTest::newRow("runtime directory missing") << "missing"
                                               << ""
                                               << "tmp"
                                               << "" << own;
    QTest::newRow("runtime directory open to others") << "run"
                                                      << "0777"
                                                      << "tmp"
                                                      << "" << own;
    // A single group bit is enough to rule the directory out, even without write permission.
    QTest::newRow("runtime directory open to the group") << "run"
                                                         << "0750"
                                                         << "tmp"
                                                         << "" << own;
    QTest::newRow("runtime directory a symbolic link") << "run"
                                                       << "link"
                                                       << "tmp"
                                                       << "" << own;
    QTest::newRow("runtime directory of another user") << "run"
                                                       << "foreign"
                                                       << "tmp"
                                                       << "" << own;
    // The path field of a Unix socket address has 108 bytes on Linux. One goes to the terminating
    // zero, so 107 is the longest path and 108 no longer fits.
    QTest::newRow("runtime directory with the longest socket path") << "#107"
                                                                    << "0700"
                                                                    << "tmp"
                                                                    << ""
                                                                    << "#107";
    QTest::newRow("runtime directory one byte too long for the socket") << "#108"
                                                                        << "0700"
                                                                        << "tmp"
                                                                        << "" << own;
    QTest::newRow("runtime directory too long for the socket") << longName << "0700"
                                                               << "tmp"
                                                               << "" << own;
    QTest::newRow("own directory already there") << "-"
                                                 << ""
                                                 << "tmp"
                                                 << "0700" << own;
    // With both earlier places ruled out, the directory under /tmp is the last resort.
    QTest::newRow("own directory open to others") << "-"
                                                  << ""
                                                  << "tmp"
                                                  << "0777" << ownInTmp;
    QTest::newRow("own directory a symbolic link") << "-"
                                                   << ""
                                                   << "tmp"
                                                   << "link" << ownInTmp;
    QTest::newRow("temporary directory missing") << "-"
                                                 << ""
                                                 << "missing"
                                                 << "" << ownInTmp;
    QTest::newRow("temporary directory relative") << "-"
                                                  << ""
                                                  << "."
                                                  << "" << ownInTmp;
}

// Sets up the places a row describes, asks defaultDirectory() with the environment pointing at
// them and checks the answer. The rows show the order of choice: the runtime directory, then the
// user's own directory in the temporary one, then the one in /tmp.
void TestGuard::directoryIsTheUsersOwn() {
    QFETCH(QString, runtimeDir);
    QFETCH(QString, runtimeMode);
    QFETCH(QString, tempDir);
    QFETCH(QString, existingOwn);
    QFETCH(QString, expected);
    const QDir base(runtime_->path());
    // Turns "#107" into a directory name for a socket path of 107 bytes and passes other values
    // through. The expected value goes through it as well, so that both name the same directory.
    const auto sized = [&](const QString &path) {
        return path.startsWith(u'#') ? nameForSocketPath(base, path.sliced(1).toInt()) : path;
    };
    runtimeDir = sized(runtimeDir);
    expected = sized(expected);
    // A link's target is private itself: only the link is wrong.
    QVERIFY(base.mkdir(QStringLiteral("tmp")) && base.mkdir(QStringLiteral("elsewhere")));
    QCOMPARE(chmod(QFile::encodeName(base.filePath(QStringLiteral("elsewhere"))).constData(), 0700), 0);
    const QString runtime = base.filePath(runtimeDir);
    if (runtimeMode == QLatin1String("link")) {
        QVERIFY(QFile::link(base.filePath(QStringLiteral("elsewhere")), runtime));
    } else if (runtimeMode == QLatin1String("foreign")) {
        QVERIFY(base.mkpath(runtimeDir));
        QCOMPARE(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        // Comes after the mode is set, while the directory still belongs to this user. Without the
        // privilege to give it away the row is skipped, not failed.
        if (chown(QFile::encodeName(runtime).constData(), 65534, 65534) != 0)
            QSKIP("only a privileged user can give a directory to another user");
    } else if (!runtimeMode.isEmpty()) {
        QVERIFY(base.mkpath(runtimeDir));
        // Read as octal, so "0750" becomes the mode 0750. An empty mode leaves the directory
        // uncreated, as the "missing" row needs.
        QCOMPARE(chmod(QFile::encodeName(runtime).constData(), runtimeMode.toUInt(nullptr, 8)), 0);
    }
    const QString own = base.filePath(QStringLiteral("tmp/kelvaro-sim-") + QString::number(geteuid()));
    if (existingOwn == QLatin1String("link")) {
        QVERIFY(QFile::link(base.filePath(QStringLiteral("elsewhere")), own));
    } else if (!existingOwn.isEmpty()) {
        QVERIFY(base.mkdir(own));
        QCOMPARE(chmod(QFile::encodeName(own).constData(), existingOwn.toUInt(nullptr, 8)), 0);
    }

    // Both variables belong to the whole test process, so their values are kept and put back after
    // the call.
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray savedTemp = qgetenv("TMPDIR");
    if (runtimeDir == QLatin1String("-"))
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // "." stands for a path that does not begin at the root; other values become absolute paths in
    // the test's folder.
    qputenv("TMPDIR", tempDir == QLatin1String(".") ? QByteArray("relative/tmp")
                                                    : QFile::encodeName(base.filePath(tempDir)));
    const QString directory = InstanceGuard::defaultDirectory();
    // Put back before the first check, since a failing check leaves the function at once and later
    // tests would run with these settings.
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
    qputenv("TMPDIR", savedTemp);
    if (savedTemp.isEmpty())
        qunsetenv("TMPDIR");

    QCOMPARE(directory, expected.startsWith(u'/') ? expected : base.filePath(expected));
    struct stat info;
    // lstat() does not follow a link, so a link to a directory would fail the next check instead
    // of passing as its target.
    QCOMPARE(lstat(QFile::encodeName(directory).constData(), &info), 0);
    QVERIFY(S_ISDIR(info.st_mode));
    QCOMPARE(info.st_uid, geteuid());
    // 077 masks the rights of group and others: 0700 leaves 0, while 0750 would leave 050.
    QCOMPARE(info.st_mode & 077, mode_t(0));
    // A place that is not private is left as it was.
    if (existingOwn == QLatin1String("link")) {
        QVERIFY(QFileInfo(own).isSymLink());
    } else if (!existingOwn.isEmpty()) {
        QCOMPARE(lstat(QFile::encodeName(own).constData(), &info), 0);
        // The mode must be the one set above: the call may pass over an open directory but not
        // tighten it.
        QCOMPARE(info.st_mode & 0777, mode_t(existingOwn.toUInt(nullptr, 8)));
    }
    // A missing directory named by the environment is passed over, not created.
    QVERIFY(!QFileInfo::exists(base.filePath(QStringLiteral("missing"))));
    // The place found serves: a guard there takes the lock and answers. (The one in /tmp is left
    // alone; the copies of other tests may use it.)
    if (directory.startsWith(base.path() + u'/')) {
        // For the 107-byte row this also shows that a socket at the longest path can really be
        // reached.
        InstanceGuard guard(directory);
        QVERIFY(!guard.earlierCopyRuns());
        QVERIFY(guard.holdsLock());
        QVERIFY(answersOnSocket(guard));
    }
}

// Needs no GUI in this process: the windows belong to the started copies, which run on the
// offscreen platform.
QTEST_GUILESS_MAIN(TestGuard)
#include "tst_guard.moc"
