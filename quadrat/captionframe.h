#pragma once

#include <QGroupBox>

// A frame with an etched border and its caption set into the top line, on a white ground, with no
// tint of the platform style: its children are placed from its top-left corner.
class CaptionFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit CaptionFrame(const QString &caption, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
