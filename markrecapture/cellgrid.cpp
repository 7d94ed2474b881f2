/*
 * Paints a whole family of cells in one widget, from one stored look per cell. The constructor
 * shifts the rectangles into the widget's own coordinates and fixes a paint order; after that,
 * changing a look only records it and requests a repaint, and the paint handler reads the looks
 * back.
 */
#include "cellgrid.h"

#include "butterflypictures.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <numeric>

namespace {

QRect boundingRect(const QList<QRect> &rects) {
    // Starts null, and uniting with a null rectangle yields the other one, so the parent's origin
    // is not drawn into the bounds.
    QRect bounds;
    for (const QRect &r : rects)
        bounds |= r;
    return bounds;
}

QList<QRect> movedBy(const QList<QRect> &rects, QPoint offset) {
    QList<QRect> moved;
    moved.reserve(rects.size());
    for (const QRect &r : rects)
        moved << r.translated(offset);
    return moved;
}

} // namespace

// The looks and the paint order take their length from cells_, so cells_ must stay declared before
// them. With bounds starting at (8, 16), a cell given at (50, 16) is stored at (42, 0).
CellGrid::CellGrid(const QList<QRect> &cellRects, QWidget *parent)
    : QWidget(parent), cells_(movedBy(cellRects, -boundingRect(cellRects).topLeft())),
      looks_(size_t(cells_.size()), CellLook::Blank), paintOrder_(size_t(cells_.size())),
      butterfly_(QPixmap::fromImage(butterflyPicture())),
      marked_(QPixmap::fromImage(markedButterflyPicture())) {
    std::iota(paintOrder_.begin(), paintOrder_.end(), 0);
    // Indices need not follow position, so the order is sorted by top, then left; painting relies
    // on it where rows overlap.
    std::stable_sort(paintOrder_.begin(), paintOrder_.end(), [this](int a, int b) {
        const QRect &ra = cells_[a];
        const QRect &rb = cells_[b];
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    setGeometry(boundingRect(cellRects));
    // Qt no longer erases the background, so paintEvent must cover every pixel it is asked for.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_StaticContents);
}

void CellGrid::setLook(int index, CellLook look) {
    if (index < 0 || index >= count() || looks_[size_t(index)] == look)
        return;
    looks_[size_t(index)] = look;
    update(cells_[index]);
}

CellLook CellGrid::look(int index) const {
    if (index < 0 || index >= count())
        return CellLook::Blank;
    return looks_[size_t(index)];
}

void CellGrid::setAllLooks(CellLook look) {
    std::fill(looks_.begin(), looks_.end(), look);
    update();
}

QRect CellGrid::cellRect(int index) const {
    if (index < 0 || index >= count())
        return {};
    // Adding the widget's position undoes the constructor's shift.
    return cells_[index].translated(pos());
}

int CellGrid::countLooks(CellLook look) const {
    return int(std::count(looks_.begin(), looks_.end(), look));
}

void CellGrid::paintEvent(QPaintEvent *event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().color(QPalette::Window));
    const QColor background = palette().color(QPalette::Base);
    for (int index : paintOrder_) {
        const QRect &cell = cells_[index];
        // Neighbours that reach into the dirty area are repainted too, which restores the overlap
        // after a single cell changes.
        if (!cell.intersects(dirty))
            continue;
        // Blank cells are filled as well; this wipes the old picture.
        painter.fillRect(cell, background);
        const CellLook look = looks_[size_t(index)];
        if (look == CellLook::Blank)
            continue;
        const QPixmap &picture = look == CellLook::Butterfly ? butterfly_ : marked_;
        // Unscaled from the top-left corner, cut off at the cell's edges.
        painter.drawPixmap(
            cell.topLeft(), picture,
            QRect(0, 0, qMin(picture.width(), cell.width()), qMin(picture.height(), cell.height())));
    }
}
