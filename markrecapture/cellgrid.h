#pragma once

#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>

#include <vector>

// What a field cell or a catch slot shows.
enum class CellLook { Blank, Butterfly, MarkedButterfly };

// A family of look-alike cells painted by one widget: the butterfly field or the catch box. Each
// cell has its place and its look; a cell shows its picture unscaled from its top-left corner on
// the system's window background. Where rows overlap, the lower row is painted over the upper one.
// The widget covers just the cells and paints all of it, the gaps between the cells in the back
// colour of the frame that holds it, so that a repaint never reaches the frame.
class CellGrid : public QWidget {
    Q_OBJECT
public:
    // cellRects: every cell's rectangle in pixels, by index, within the parent (the frame).
    CellGrid(const QList<QRect> &cellRects, QWidget *parent);

    int count() const { return int(cells_.size()); }
    // An index outside the grid is skipped; it reads as blank.
    void setLook(int index, CellLook look);
    void setAllLooks(CellLook look);

    // For inspection by the tests and the benchmark; the window only sets looks.
    CellLook look(int index) const;
    // Where the cell stands within the parent.
    QRect cellRect(int index) const;
    // How many cells show the given look.
    int countLooks(CellLook look) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QRect> cells_; // in this widget's coordinates
    std::vector<CellLook> looks_;
    std::vector<int> paintOrder_; // top to bottom, left to right
    QPixmap butterfly_;
    QPixmap marked_;
};
