#pragma once

#include "windowsetup.h"

#include <QMargins>
#include <QObject>

class QWidget;
class RandomSource;

// The spine of the program: it opens the quadrat window at the start, replaces one window by the
// other on request, brings the open window to the front when a later copy asks for it, and tells
// when the program is over, that is when the open window has been closed other than by a switch.
class AppFrame : public QObject {
    Q_OBJECT
public:
    AppFrame(RandomSource &random, std::function<bool()> earlierCopyRuns, QObject *parent = nullptr);
    ~AppFrame() override;

    // Opens the quadrat window. False when an earlier copy runs: nothing is shown then.
    bool start();

    // The one open window, or null once the program is over. For inspection by the tests.
    QWidget *currentWindow() const { return current_; }
    bool quadratWindowOpen() const { return current_ != nullptr && currentKind_ == Window::Quadrat; }

    // Closes the open window and opens the other one afresh, in its start state.
    void switchWindow();
    // Restores the open window from minimised, raises and activates it.
    void raiseCurrentWindow(const QByteArray &activationToken);

signals:
    void ended();

private:
    // The program's two windows.
    enum class Window { Quadrat, MarkRecapture };

    // Makes the window and runs its start; false when an earlier copy runs, and nothing is shown.
    bool open(Window kind);

    WindowServices services_;
    QWidget *current_ = nullptr;
    Window currentKind_ = Window::Quadrat;
    // The frame the window manager put around the window open before; none at the start.
    QMargins lastFrame_;
};
