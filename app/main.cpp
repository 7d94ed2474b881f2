#include "appframe.h"
#include "instanceguard.h"
#include "messages.h"
#include "randomsource.h"
#include "windowsetup.h"

#include <QApplication>
#include <QFile>

#include <cstdio>

#include <unistd.h>

namespace {

constexpr char kStartFromDesktop[] = "start it from a desktop session.";

// Without a display Qt would stop with a long platform error; one clear line says more.
bool displayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

// The platform the program runs on where QT_QPA_PLATFORM does not choose one: X11 wherever an X display
// is given, also beside a Wayland one (there the window manager centres the window and raises it for a
// later copy, which a Wayland compositor does not do for a program); Wayland where it is the only
// display. Qt itself would take Wayland as soon as its Wayland plugin is installed.
QByteArray chosenPlatform() {
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        return QByteArray();
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        return "xcb";
    return "wayland";
}

QtMessageHandler previousHandler = nullptr;
QStringList heldMessages;

// True when Qt found no plugin for the Wayland platform it was asked for.
bool waylandPluginMissing() {
    for (const QString &line : std::as_const(heldMessages))
        if (line.contains(QLatin1String("Could not find the Qt platform plugin \"wayland")))
            return true;
    return false;
}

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
    if (waylandPluginMissing())
        std::fprintf(
            stderr,
            "种群密度调查模拟: cannot show its window on the Wayland display (%s): Qt's Wayland plugin "
            "is not installed; install the Debian package qt6-wayland, or start it where an X "
            "display is given (DISPLAY).\n",
            qPrintable(displays.join(u' ')));
    else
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

// Where $XDG_RUNTIME_DIR is unusable (unset, open to others, read-only, too long), Qt would make a
// runtime directory of its own under the temporary directory; the guard's private directory serves
// it instead. A Wayland display named relative to the old runtime directory keeps its full path.
void shareRuntimeDirectory(const QString &guardDirectory) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (guardDirectory.isEmpty() || guardDirectory == runtime)
        return;
    const QString wayland = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (!runtime.isEmpty() && !wayland.isEmpty() && !wayland.startsWith(u'/'))
        qputenv("WAYLAND_DISPLAY", QFile::encodeName(runtime + u'/' + wayland));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(guardDirectory));
}

} // namespace

int main(int argc, char *argv[]) {
    if (!displayAvailable()) {
        std::fprintf(stderr, "种群密度调查模拟: no display to show its window on (DISPLAY is not set); %s\n",
                     kStartFromDesktop);
        return 1;
    }
    const QString guardDirectory = InstanceGuard::defaultDirectory();
    shareRuntimeDirectory(guardDirectory);
    previousHandler = qInstallMessageHandler(holdStartMessages);
    // The program takes no command line: Qt sees the program name alone, so that none of its own
    // options (-platform, -reverse, -qwindowgeometry, ...) changes what the program shows; only the
    // platform the program chooses is passed on. QT_QPA_PLATFORM still chooses the platform.
    QByteArray platform = chosenPlatform();
    char platformOption[] = "-platform";
    char *qtArgv[] = {argc > 0 ? argv[0] : nullptr, nullptr, nullptr, nullptr};
    int qtArgc = argc > 0 ? 1 : 0;
    if (qtArgc == 1 && !platform.isEmpty()) {
        qtArgv[qtArgc++] = platformOption;
        qtArgv[qtArgc++] = platform.data();
    }
    QApplication app(qtArgc, qtArgv);
    releaseStartMessages();
    QApplication::setApplicationName(QStringLiteral("kelvaro-sim"));
    QApplication::setApplicationVersion(QStringLiteral(KELVARO_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setWindowIcon(applicationIcon());
    installFontSubstitutions();
    installApplicationStyle();
    if (!chineseFontInstalled())
        std::fputs("种群密度调查模拟: no installed font has Chinese characters, so every caption shows as "
                   "empty boxes; install the Debian package fonts-arphic-uming.\n",
                   stderr);

    RandomSource random(RandomSource::systemClock());
    InstanceGuard guard(guardDirectory);
    AppFrame frame(random, [&guard] { return guard.earlierCopyRuns(); });
    QObject::connect(&guard, &InstanceGuard::raiseRequested, &frame, &AppFrame::raiseCurrentWindow);
    QObject::connect(&frame, &AppFrame::ended, &app, [] { QCoreApplication::exit(0); });
    if (!frame.start())
        return 0;
    return app.exec();
}
