#include "guardcopies.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocalServer>
#include <QMap>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// The single-instance guard against hostile or unlucky leftovers where it keeps its lock and socket,
// with real copies of the program on a real X server with a window manager: the program starts, a
// second copy ends with exit code 0 and brings the minimised first window back, and nothing outside
// the program's own folder changes. Rows that change /tmp or mount a file system need the /tmp of
// their own that with-private-tmp.sh gives, and are skipped without it.

namespace {

const QString kUid = QString::number(geteuid());
// Must stay below kUid: constants of one source file are initialised in the order in which they
// stand.
const QString kOwnName = QStringLiteral("kelvaro-sim-") + kUid;
// Used by index: 0 is the lock, 1 is the socket.
const QStringList kGuardNames = {QStringLiteral("kelvaro-sim.lock"), QStringLiteral("kelvaro-sim.socket")};

bool privateTmp() {
    return qEnvironmentVariable("KELVARO_PRIVATE_TMP") == QLatin1String("1");
}

// Returns the trimmed standard output and ignores the exit code. A tool that cannot start or
// prints nothing gives an empty string, which the polling callers read as "not yet".
QString runTool(const QString &tool, const QStringList &arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(kDeadlineMs))
        process.kill();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

bool runsWell(const QString &tool, const QStringList &arguments) {
    QProcess process;
    // Lets the tool's own error message reach the test log, since the caller learns only true or
    // false.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(tool, arguments);
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.waitForFinished(kDeadlineMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The mapped top-level windows of one copy, or of every copy.
QStringList windowsOf(const QProcess *copy) {
    // A null copy searches by window class instead of process id; the anchors keep longer class
    // names from matching.
    const QString found = copy != nullptr
                              ? runTool(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--pid"), QString::number(copy->processId())})
                              : runTool(QStringLiteral("xdotool"),
                                        {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                         QStringLiteral("--class"), QStringLiteral("^kelvaro-sim$")});
    return found.split(u'\n', Qt::SkipEmptyParts);
}

QString wmState(const QString &window) {
    const QString state =
        runTool(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("WM_STATE")});
    // xprop prints the state on a line such as "window state: Iconic". The searched text is 14
    // characters long, so mid(at + 14) starts at "Iconic" and section() cuts the lines after it.
    // Without the property the result is empty.
    const qsizetype at = state.indexOf(QLatin1String("window state: "));
    return at < 0 ? QString() : state.mid(at + 14).section(u'\n', 0, 0).trimmed();
}

bool reachesWmState(const QString &window, const QString &state) {
    return QTest::qWaitFor([&] { return wmState(window) == state; }, kDeadlineMs);
}

// The build and source trees that with-private-tmp.sh binds back into the private /tmp: this test
// runs from them, and ctest writes there while it runs.
bool inKeptDirectory(const QString &path) {
    static const QStringList kept = qEnvironmentVariable("KELVARO_KEPT_DIRS").split(u':', Qt::SkipEmptyParts);
    for (const QString &dir : kept)
        if (path == dir || path.startsWith(dir + u'/'))
            return true;
    return false;
}

// Everything under root as seen without following links: kind, mode, owner, size, link target,
// contents, and times of all but directories (a directory's time changes with its entries, which
// are listed themselves). Paths for which ownPath is true, and the kept trees, are left out.
QMap<QString, QString> snapshot(const QString &root, const std::function<bool(const QString &)> &ownPath) {
    QMap<QString, QString> entries;
    // System is needed for sockets and broken links, Hidden for dot files; without them such an
    // entry could appear or vanish unnoticed.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Skipping a directory does not stop the iterator from going into it, so both predicates
        // must also match the paths below the one they name.
        if (ownPath(path) || inKeptDirectory(path))
            continue;
        struct stat info;
        // An entry may vanish between the listing and this call; it is then left out.
        if (lstat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        // st_mode holds the file type as well as the permissions, so a regular file of mode 0644
        // reads 100644 and a change of kind shows up too.
        QString entry = QStringLiteral("mode %1 uid %2").arg(info.st_mode, 0, 8).arg(info.st_uid);
        if (!S_ISDIR(info.st_mode))
            entry += QStringLiteral(" size %1 mtime %2.%3")
                         .arg(info.st_size)
                         .arg(info.st_mtim.tv_sec)
                         .arg(info.st_mtim.tv_nsec);
        if (S_ISLNK(info.st_mode))
            entry += QStringLiteral(" -> ") + QFileInfo(path).symLinkTarget();
        if (S_ISREG(info.st_mode)) {
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                entry += QStringLiteral(" md5 ") +
                         QString::fromLatin1(
                             QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex());
        }
        entries.insert(path, entry);
    }
    return entries;
}

// What the copy has written on its standard error by now; what one that still runs has written waits
// in the pipe and is read from there.
QByteArray standardErrorSoFar(QProcess *copy) {
    if (running(copy)) {
        copy->setReadChannel(QProcess::StandardError);
        copy->waitForReadyRead(0);
    }
    return copy->readAllStandardError();
}

// Compares the two maps and, when they differ, logs each difference so that a failed row names the
// paths concerned.
bool sameSnapshot(const QMap<QString, QString> &before, const QMap<QString, QString> &after) {
    if (before == after)
        return true;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value())
            qWarning("changed: %s: %s -> %s", qPrintable(it.key()), qPrintable(it.value()),
                     qPrintable(after.value(it.key(), QStringLiteral("(gone)"))));
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key()))
            qWarning("new: %s: %s", qPrintable(it.key()), qPrintable(it.value()));
    return false;
}

// A lock held and a socket listened on by someone else, as another user would leave them in a
// directory open to all.
class ForeignCopy {
public:
    // Closing the descriptor also gives up the flock, which belongs to the open file.
    ~ForeignCopy() {
        if (fd_ >= 0)
            close(fd_);
    }
    bool take(const QDir &dir) {
        // O_CLOEXEC keeps the descriptor out of the programs started later; inherited, it would
        // carry the lock into them.
        fd_ = open(QFile::encodeName(dir.filePath(kGuardNames[0])).constData(), O_RDWR | O_CREAT | O_CLOEXEC,
                   0644);
        return fd_ >= 0 && flock(fd_, LOCK_EX | LOCK_NB) == 0 && server_.listen(dir.filePath(kGuardNames[1]));
    }
    // Nothing here takes connections from the server, so one that arrived stays pending. The
    // server notices it in the event loop, which the waits of the test keep running.
    bool wasCalled() const { return server_.hasPendingConnections(); }

private:
    int fd_ = -1;
    QLocalServer server_;
};

enum class State {
    EmptyLock,
    RandomLock,
    OtherHostLock,
    DanglingLinkAtLock,
    LinkToFileAtLock,
    HardLinkAtLock,
    SocketAtLock,
    DirectoryAtSocket,
    MountAtSocket,
    RuntimeOpenToOthers,
    ReadOnlyRuntime,
    LongRuntimePath,
    TempDirMissing,
    NoPrivatePlace,
    FrozenFirstCopy,
    UnreachableDisplay,
    WaylandWithoutPlugin,
    WaylandNotThere,
};

// Raised: the second copy exits with 0 and the first window comes back. Unguarded: both copies
// open a window and say so on standard error. NoDisplay: the first copy exits with 1 after one
// line of error text.
enum class Outcome { Raised, Unguarded, NoDisplay };

} // namespace

class TestGuardX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void hostileRuntimeState_data();
    void hostileRuntimeState();
};

void TestGuardX11::initTestCase() {
    // A skip in initTestCase skips the test functions of the whole class.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server with a window manager (tests/x11/with-x-server.sh)");
}

void TestGuardX11::hostileRuntimeState_data() {
    QTest::addColumn<State>("state");
    // Where the lock and the socket must be: relative to the test's folder, absolute, or "" for none.
    QTest::addColumn<QString>("place");
    QTest::addColumn<Outcome>("outcome");
    const QString own = QStringLiteral("tmp/") + kOwnName;
    QTest::newRow("empty lock file") << State::EmptyLock << "run" << Outcome::Raised;
    QTest::newRow("random bytes in the lock") << State::RandomLock << "run" << Outcome::Raised;
    QTest::newRow("lock of a copy on a host since renamed")
        << State::OtherHostLock << "run" << Outcome::Raised;
    QTest::newRow("dangling link at the lock") << State::DanglingLinkAtLock << "run" << Outcome::Raised;
    QTest::newRow("link at the lock to a file") << State::LinkToFileAtLock << "run" << Outcome::Raised;
    QTest::newRow("second name of a file at the lock") << State::HardLinkAtLock << "run" << Outcome::Raised;
    QTest::newRow("socket at the lock") << State::SocketAtLock << "run" << Outcome::Raised;
    QTest::newRow("directory at the socket") << State::DirectoryAtSocket << "run" << Outcome::Raised;
    QTest::newRow("mount point at the socket") << State::MountAtSocket << "run" << Outcome::Unguarded;
    QTest::newRow("runtime directory of mode 0777") << State::RuntimeOpenToOthers << own << Outcome::Raised;
    QTest::newRow("read-only runtime directory") << State::ReadOnlyRuntime << own << Outcome::Raised;
    QTest::newRow("runtime directory path of 116 characters")
        << State::LongRuntimePath << own << Outcome::Raised;
    QTest::newRow("TMPDIR missing") << State::TempDirMissing << QStringLiteral("/tmp/") + kOwnName
                                    << Outcome::Raised;
    QTest::newRow("no private place at all") << State::NoPrivatePlace << "" << Outcome::Unguarded;
    QTest::newRow("frozen first copy") << State::FrozenFirstCopy << "run" << Outcome::Raised;
    QTest::newRow("unreachable display") << State::UnreachableDisplay << "" << Outcome::NoDisplay;
    QTest::newRow("Wayland display without its plugin")
        << State::WaylandWithoutPlugin << "" << Outcome::NoDisplay;
    QTest::newRow("Wayland display that is not there") << State::WaylandNotThere << "" << Outcome::NoDisplay;
}

void TestGuardX11::hostileRuntimeState() {
    QFETCH(State, state);
    QFETCH(QString, place);
    QFETCH(Outcome, outcome);
    const bool changesTmp = state == State::TempDirMissing || state == State::NoPrivatePlace;
    const bool mountsHere = state == State::ReadOnlyRuntime || state == State::MountAtSocket ||
                            state == State::WaylandWithoutPlugin;
    // Qt's platform plugins, among them Wayland's where it is installed.
    const QString platforms = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms");
    if (state == State::WaylandNotThere &&
        QDir(platforms).entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty())
        QSKIP("needs Qt's Wayland plugin (Debian package qt6-wayland)");
    if ((changesTmp || mountsHere) && !privateTmp())
        QSKIP("needs a /tmp and mounts of its own (tests/x11/with-private-tmp.sh), which this machine "
              "does not allow");

    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir base(folder.path());
    QVERIFY(base.mkdir(QStringLiteral("run")) && base.mkdir(QStringLiteral("tmp")) &&
            base.mkdir(QStringLiteral("elsewhere")));
    QString runtime = base.filePath(QStringLiteral("run"));
    QCOMPARE(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    const QString notes = base.filePath(QStringLiteral("elsewhere/notes.txt"));
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("a file of the user's\n") > 0);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("TMPDIR"), base.filePath(QStringLiteral("tmp")));
    const QDir run(runtime);
    ForeignCopy foreign;
    std::vector<QString> mounts;
    const auto unmount = qScopeGuard([&] {
        for (auto mount = mounts.rbegin(); mount != mounts.rend(); ++mount)
            runsWell(QStringLiteral("umount"), {*mount});
    });
    switch (state) {
    case State::EmptyLock: {
        QFile lock(run.filePath(kGuardNames[0]));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        break;
    }
    case State::RandomLock: {
        QFile lock(run.filePath(kGuardNames[0]));
        QByteArray bytes(4096, '\0');
        QRandomGenerator(9).fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write(bytes) == bytes.size());
        break;
    }
    case State::OtherHostLock: {
        QFile lock(run.filePath(kGuardNames[0]));
        QVERIFY(lock.open(QIODevice::WriteOnly) && lock.write("4242\nkelvaro-sim\nhost-renamed-since\n") > 0);
        break;
    }
    case State::DanglingLinkAtLock:
        QVERIFY(
            QFile::link(base.filePath(QStringLiteral("elsewhere/missing")), run.filePath(kGuardNames[0])));
        break;
    case State::LinkToFileAtLock:
        QVERIFY(QFile::link(notes, run.filePath(kGuardNames[0])));
        break;
    case State::HardLinkAtLock: {
        const QByteArray lock = QFile::encodeName(run.filePath(kGuardNames[0]));
        QCOMPARE(link(QFile::encodeName(notes).constData(), lock.constData()), 0);
        break;
    }
    case State::SocketAtLock:
        QVERIFY(makeDeadSocketFile(run.filePath(kGuardNames[0])));
        break;
    case State::DirectoryAtSocket:
        QVERIFY(run.mkpath(kGuardNames[1] + QStringLiteral("/inside")));
        break;
    case State::MountAtSocket: {
        // A file bound over the socket's path can be neither removed nor replaced while it is mounted.
        const QString socket = run.filePath(kGuardNames[1]);
        QVERIFY(QFile(socket).open(QIODevice::WriteOnly));
        QVERIFY(runsWell(QStringLiteral("mount"), {QStringLiteral("--bind"), notes, socket}));
        mounts.push_back(socket);
        break;
    }
    case State::RuntimeOpenToOthers:
        QCOMPARE(chmod(QFile::encodeName(runtime).constData(), 0777), 0);
        QVERIFY(foreign.take(run));
        break;
    case State::ReadOnlyRuntime:
        QVERIFY(runsWell(QStringLiteral("mount"), {QStringLiteral("--bind"), runtime, runtime}));
        mounts.push_back(runtime);
        QVERIFY(runsWell(QStringLiteral("mount"),
                         {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), runtime}));
        break;
    case State::LongRuntimePath: {
        const qsizetype length = base.path().size() + 1;
        QVERIFY(length < 100);
        runtime = base.filePath(QString(116 - length, u'r'));
        QCOMPARE(runtime.size(), 116);
        QVERIFY(base.mkdir(runtime));
        QCOMPARE(chmod(QFile::encodeName(runtime).constData(), 0700), 0);
        break;
    }
    case State::TempDirMissing:
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        env.insert(QStringLiteral("TMPDIR"), base.filePath(QStringLiteral("missing")));
        break;
    case State::NoPrivatePlace:
        // Both places for the own directory are taken by links to elsewhere.
        env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        QVERIFY(QFile::link(base.filePath(QStringLiteral("elsewhere")),
                            base.filePath(QStringLiteral("tmp/")) + kOwnName));
        QVERIFY(QDir(QStringLiteral("/tmp/") + kOwnName).removeRecursively()); // this test's own /tmp
        QVERIFY(QFile::link(base.filePath(QStringLiteral("elsewhere")), QStringLiteral("/tmp/") + kOwnName));
        break;
    case State::UnreachableDisplay:
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987"));
        break;
    case State::WaylandWithoutPlugin:
        // An empty folder bound over Qt's platform plugins, in this test's mounts alone.
        QVERIFY(base.mkdir(QStringLiteral("no-plugins")));
        QVERIFY(runsWell(QStringLiteral("mount"),
                         {QStringLiteral("--bind"), base.filePath(QStringLiteral("no-plugins")), platforms}));
        mounts.push_back(platforms);
        Q_FALLTHROUGH();
    case State::WaylandNotThere:
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-kelvaro"));
        break;
    default:
        break;
    }
    if (state != State::TempDirMissing && state != State::NoPrivatePlace)
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    // The program's own folder: its two entries in the place, or the place as a whole where it is
    // the program's own directory.
    const QString placePath = place.startsWith(u'/') ? place : base.filePath(place);
    // Where no private place exists, Qt makes its own runtime directory in the temporary directory.
    const QString qtRuntime =
        base.filePath(QStringLiteral("tmp/runtime-")) + QString::fromLocal8Bit(getpwuid(geteuid())->pw_name);
    const auto ownPath = [&](const QString &path) {
        if (place.isEmpty())
            return outcome == Outcome::Unguarded && path == qtRuntime;
        if (QFileInfo(placePath).fileName() == kOwnName &&
            (path == placePath || path.startsWith(placePath + u'/')))
            return true;
        for (const QString &name : kGuardNames)
            if (path == placePath + u'/' + name || path.startsWith(placePath + u'/' + name + u'/'))
                return true;
        return false;
    };
    const QString watched = privateTmp() ? QStringLiteral("/tmp") : base.path();
    const auto before = snapshot(watched, ownPath);
    const bool rootHadOwn = QFileInfo::exists(QStringLiteral("/") + kOwnName);

    {
        Copies copies(env);
        QProcess *first = copies.start({}, QProcess::SeparateChannels);
        if (outcome == Outcome::NoDisplay) {
            QVERIFY(endsWithExitCode(first, 1));
            const QList<QByteArray> lines = first->readAllStandardError().split('\n');
            QCOMPARE(lines.size(), 2); // one line and its end
            // The line names the cause: the missing plugin, or a display that cannot be opened.
            const char *cause = state == State::WaylandWithoutPlugin
                                    ? "install the Debian package qt6-wayland"
                                    : "cannot open a display";
            QVERIFY2(lines[0].contains(cause), lines[0].constData());
        } else {
            QVERIFY(QTest::qWaitFor([&] { return windowsOf(first).size() == 1; }, kDeadlineMs));
            const QString window = windowsOf(first).constFirst();
            QVERIFY(runsWell(QStringLiteral("xdotool"), {QStringLiteral("windowminimize"), window}));
            QVERIFY(reachesWmState(window, QStringLiteral("Iconic")));
            if (state == State::FrozenFirstCopy)
                QCOMPARE(::kill(pid_t(first->processId()), SIGSTOP), 0);
            QProcess *second = copies.start({}, QProcess::SeparateChannels);
            constexpr char kUnguarded[] = "a second copy of the program cannot be detected";
            if (outcome == Outcome::Unguarded) {
                // Without the guard both copies open their window, and each says why once.
                QVERIFY(QTest::qWaitFor([&] { return windowsOf(second).size() == 1; }, kDeadlineMs));
                for (QProcess *copy : {first, second}) {
                    QByteArray said;
                    QVERIFY2(QTest::qWaitFor(
                                 [&] {
                                     said += copy->readAllStandardError();
                                     return said.contains(kUnguarded);
                                 },
                                 kDeadlineMs),
                             said.constData());
                    QVERIFY2(said.count(kUnguarded) == 1, said.constData());
                }
            } else {
                QVERIFY(endsWithExitZero(second));
                if (state == State::FrozenFirstCopy)
                    QCOMPARE(::kill(pid_t(first->processId()), SIGCONT), 0);
                QVERIFY(reachesWmState(window, QStringLiteral("Normal")));
                QCOMPARE(windowsOf(nullptr), QStringList{window});
                QCOMPARE(lockOwner(placePath + u'/' + kGuardNames[0]), first->processId());
                QVERIFY(QFileInfo(placePath + u'/' + kGuardNames[1]).exists());
                QVERIFY(!foreign.wasCalled());
                // The guard worked, so neither copy says it cannot.
                for (QProcess *copy : {first, second}) {
                    const QByteArray said = standardErrorSoFar(copy);
                    QVERIFY2(!said.contains(kUnguarded), said.constData());
                }
            }
        }
    }
    QVERIFY(sameSnapshot(before, snapshot(watched, ownPath)));
    QCOMPARE(QFileInfo::exists(QStringLiteral("/") + kOwnName), rootHadOwn);
}

// The test process needs an event loop for QProcess and QLocalServer but opens no window itself,
// so it runs without a GUI application object.
QTEST_GUILESS_MAIN(TestGuardX11)
#include "tst_guard_x11.moc"
