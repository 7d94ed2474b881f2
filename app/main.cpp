#include "appframe.h"
#include "instanceguard.h"
#include "messages.h"
#include "randomsource.h"
#include "windowsetup.h"

#include <QApplication>

#include <cstdio>

namespace {

// Without a display Qt would stop with a long platform error; one clear line says more.
bool displayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace

int main(int argc, char *argv[]) {
    if (!displayAvailable()) {
        std::fputs("种群密度调查模拟: no display to show its window on (DISPLAY is not set); "
                   "start it from a desktop session.\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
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
