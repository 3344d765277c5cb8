/*
 * Paints its copy of the picture unscaled from the top-left corner and passes on mouse releases
 * inside the widget.
 */
#include "GraphImage.h"

#include <QMouseEvent>
#include <QPainter>

GraphImage::GraphImage(QWidget* parent) : QWidget(parent) {
    // Qt then erases no background before paintEvent, so the picture has to cover the widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void GraphImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void GraphImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

void GraphImage::mouseReleaseEvent(QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    // Released elsewhere after a press here: not over the plot.
    if (MouseUp && rect().contains(p))
        MouseUp(e->button(), p.x(), p.y());
}
