#pragma once

#include <QListWidget>

// The store of recapture counts, List4: a list beyond the client area, never seen, reached only by
// the keyboard. A list view lays out all its rows again whenever one is added, which at tens of
// thousands of rows costs more than the second catch itself; this one lays out its rows only while
// it has the keyboard focus, and at once when it gets it.
class RecaptureList : public QListWidget {
public:
    using QListWidget::QListWidget;

    void doItemsLayout() override {
        if (hasFocus())
            QListWidget::doItemsLayout();
        else
            layoutPending_ = true;
    }

protected:
    void focusInEvent(QFocusEvent *event) override {
        if (layoutPending_) {
            layoutPending_ = false;
            QListWidget::doItemsLayout();
        }
        QListWidget::focusInEvent(event);
    }

private:
    bool layoutPending_ = true;
};
