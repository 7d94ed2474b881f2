#pragma once

#include <QColor>
#include <QWidget>

// A circle of the legend: filled with its back colour, with a thin black outline, as large as fits
// the widget and centred in it.
class LegendCircle : public QWidget {
    Q_OBJECT
public:
    explicit LegendCircle(QWidget *parent = nullptr);

    QColor backColor() const { return backColor_; }
    void setBackColor(QColor colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor backColor_ = Qt::white;
};
