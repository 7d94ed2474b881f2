#include "appframe.h"
#include "instanceguard.h"
#include "messages.h"
#include "randomsource.h"
#include "windowsetup.h"

#include <QApplication>

#include <cstdio>

#include <unistd.h>

namespace {

constexpr char kStartFromDesktop[] = "start it from a desktop session.";

// Without a display Qt would stop with a long platform error; one clear line says more.
bool displayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QtMessageHandler previousHandler = nullptr;
QStringList heldMessages;

// While the application connects to its display, Qt's messages are held back: where no platform can
// open a display, Qt ends with several lines and an abort; the program gives one line and exit code 1.
void holdStartMessages(QtMsgType type, const QMessageLogContext &context, const QString &message) {
    if (type != QtFatalMsg) {
        heldMessages.append(qFormatLogMessage(type, context, message));
        return;
    }
    QStringList displays;
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        if (qEnvironmentVariableIsSet(name))
            displays.append(QString::fromLatin1(name) + u'=' + qEnvironmentVariable(name));
    std::fprintf(stderr, "种群密度调查模拟: cannot open a display to show its window on (%s); %s\n",
                 qPrintable(displays.join(u' ')), kStartFromDesktop);
    std::fflush(stderr);
    _exit(1); // nothing is held yet: no lock, no window
}

// The application once its display is open: the messages held back go out as Qt would have given them.
void releaseStartMessages() {
    qInstallMessageHandler(previousHandler);
    for (const QString &line : std::as_const(heldMessages))
        std::fprintf(stderr, "%s\n", qPrintable(line));
    heldMessages.clear();
}

} // namespace

int main(int argc, char *argv[]) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "种群密度调查模拟: no display to show its window on (DISPLAY is not set); %s\n",
                     kStartFromDesktop);
        return 1;
    }
    previousHandler = qInstallMessageHandler(holdStartMessages);
    QApplication app(argc, argv);
    releaseStartMessages();
    QApplication::setApplicationName(QStringLiteral("kelvaro-sim"));
    QApplication::setApplicationVersion(QStringLiteral(KELVARO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(applicationIcon());
    installFontSubstitutions();
    installApplicationStyle();

    RandomSource random(RandomSource::systemClock());
    InstanceGuard guard;
    AppFrame frame(random, [&guard] { return guard.earlierCopyRuns(); });
    QObject::connect(&guard, &InstanceGuard::raiseRequested, &frame, &AppFrame::raiseCurrentWindow);
    QObject::connect(&frame, &AppFrame::ended, &app, [] { QCoreApplication::exit(0); });
    if (!frame.start())
        return 0;
    return app.exec();
}
