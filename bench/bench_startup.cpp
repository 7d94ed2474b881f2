/*
 * Starts two whole programs by turns on the X display and compares the medians of their CPU time
 * and resident memory. Each start polls xdotool for a visible window, reads the figures from /proc
 * while the process still lives, then kills it. The results gather in two arrays that share an
 * index, 0 for the measured program and 1 for the floor. Without DISPLAY nothing is started and a
 * single row says so.
 */
#include "bench.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kPairs = 12;
constexpr int kDeadlineMs = 20000;

// Stays all zero when the program does not start within the deadline.
struct Start {
    double cpuMs = 0;
    double residentMb = 0;
};

// CPU time the scheduler gave all threads of the process so far, in milliseconds.
double cpuMs(qint64 pid) {
    double ns = 0;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    // A thread may end between the listing and the open; its file then fails to open and adds
    // nothing.
    for (const QString &task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks + u'/' + task + QStringLiteral("/schedstat"));
        if (stat.open(QIODevice::ReadOnly))
            ns += stat.readAll().split(' ').value(0).toDouble();
    }
    // The first schedstat field counts nanoseconds, so 250000000 gives 250 ms.
    return ns / 1e6;
}

double residentMb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The kernel gives VmRSS in kB: a line with 51200 kB yields 50 MB.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

bool hasViewableWindow(qint64 pid) {
    QProcess search;
    search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                             QStringLiteral("--pid"), QString::number(pid)});
    search.waitForFinished(kDeadlineMs);
    // xdotool prints one id per match, so blank output means no visible window yet, or a search
    // that could not run.
    return !search.readAllStandardOutput().trimmed().isEmpty();
}

// Starts the program on the X display, waits until one of its windows is viewable, reads its CPU
// time and resident memory, and ends it.
Start measureStart(const QString &program) {
    QTemporaryDir runtime; // a private runtime directory of its own: no copy before it counts
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(program, {});
    Start start;
    if (!process.waitForStarted(kDeadlineMs))
        return start;
    QElapsedTimer waited;
    waited.start();
    while (!hasViewableWindow(process.processId()) && waited.elapsed() < kDeadlineMs)
        QThread::msleep(2);
    // Both reads must precede the kill, as the /proc entries vanish with the process. After a
    // timeout the figures are read all the same.
    start = {cpuMs(process.processId()), residentMb(process.processId())};
    process.kill();
    process.waitForFinished(kDeadlineMs);
    return start;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // The 12 values of a full run have no single middle; index 6 takes the upper of the two.
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

QList<BenchRow> startupBenches() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return {{QStringLiteral("whole process, start to viewable window"), 0,
                 QStringLiteral("not measured: needs a real X server (tests/x11/with-x-server.sh)")}};
    // In turns, ABBA, so that a drift of the machine weighs on both alike.
    std::vector<double> cpu[2], memory[2];
    const QString programs[2] = {QStringLiteral(KELVARO_SIM_PROGRAM), QStringLiteral(KELVARO_FLOOR_PROGRAM)};
    for (int pair = 0; pair < kPairs; ++pair) {
        for (int turn = 0; turn < 2; ++turn) {
            // Pair 0 runs 0 then 1, pair 1 runs 1 then 0.
            const int which = (pair + turn) % 2;
            const Start start = measureStart(programs[which]);
            cpu[which].push_back(start.cpuMs);
            memory[which].push_back(start.residentMb);
        }
    }
    const double ratio = median(cpu[0]) / median(cpu[1]);
    // Keeps its sign for the goal, so using less memory than the floor passes; the text prints the
    // size and a word for the direction.
    const double extra = median(memory[0]) - median(memory[1]);
    return {
        {QStringLiteral("whole process, start to viewable window: CPU ms of kelvaro-sim"), median(cpu[0]),
         QStringLiteral("%1x the floor program (goal at most 1.10x: %2); resident %3 MB, %4 MB %5 than the "
                        "floor (goal at most 4 MB more: %6)")
             .arg(ratio, 0, 'f', 2)
             .arg(ratio <= 1.10 ? QStringLiteral("met") : QStringLiteral("not met"))
             .arg(median(memory[0]), 0, 'f', 1)
             .arg(std::abs(extra), 0, 'f', 1)
             .arg(extra >= 0 ? QStringLiteral("more") : QStringLiteral("less"))
             .arg(extra <= 4 ? QStringLiteral("met") : QStringLiteral("not met"))},
        {QStringLiteral("whole process, start to viewable window: CPU ms of the floor program"),
         median(cpu[1]),
         QStringLiteral("the reference of the row above; resident %1 MB").arg(median(memory[1]), 0, 'f', 1)},
    };
}
