// A user's drag in a string grid's fixed row: press at x (grid coordinates)
// on the fixed row, move by dx with the button held, release.
#pragma once

#include "gui/ComCtrls.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QMouseEvent>

namespace testgrid {

inline void DragFixedRow(vcl::TStringGrid& grid, int x, int dx) {
    QWidget* target = grid.horizontalHeader()->viewport();
    const QPoint from = target->mapFrom(&grid, QPoint(x, grid.CellRect(0, 0).center().y()));
    auto send = [target](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    send(QEvent::MouseMove, from, Qt::NoButton);
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(dx / 2, 0), Qt::LeftButton);
    send(QEvent::MouseMove, from + QPoint(dx, 0), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, from + QPoint(dx, 0), Qt::NoButton);
}

// The border on the right of column col, in grid coordinates.
inline int RightBorderOf(const vcl::TStringGrid& grid, int col) {
    return grid.CellRect(col, 0).right();
}

} // namespace testgrid
