#pragma once

#include <QGroupBox>

class QRect;

// A frame with an etched border and its caption set into the top line, on a white ground, with no
// tint of the platform style: its children are placed from its top-left corner. Both windows hold
// their groups of widgets in these frames.
class CaptionFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit CaptionFrame(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A caption frame named and placed in its parent; an empty caption gives a plain border.
CaptionFrame *captionFrame(QWidget *parent, const QString &name, const QString &caption,
                           const QRect &geometry);
