/*
 * Gives the record grids a pop-up menu on a right click and on the keyboard's menu key. It also
 * makes Ctrl+End read the whole result before moving.
 */
#include "platform/record_grid_view.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

TRecordGridView::TRecordGridView(QWidget* parent) : QTableView(parent) {}

void TRecordGridView::ShowPopupMenu(const QPoint& viewportPos)
{
    if (popupMenu_)
        popupMenu_->popup(viewport()->mapToGlobal(viewportPos));
}

void TRecordGridView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::RightButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    // The press is not passed to QTableView, so only MakeRowCurrent moves the row. A click on
    // empty space shows the menu and leaves the row as it is.
    event->accept();
    const QPoint pos = event->position().toPoint();
    const QModelIndex under = indexAt(pos);
    if (under.isValid() && !MakeRowCurrent(under.row()))
        return;
    ShowPopupMenu(pos);
}

// The right button's press already showed the menu; only the keyboard's request is left here.
void TRecordGridView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    const QRect cell = visualRect(currentIndex());
    // With no current cell, the menu opens at the viewport's top-left corner.
    ShowPopupMenu(cell.isValid() ? cell.center() : QPoint(0, 0));
}

QModelIndex TRecordGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    // Reading everything first lets the base move land on the result's true last row.
    if (cursorAction == MoveEnd && (modifiers & Qt::ControlModifier))
        FetchAll();
    return QTableView::moveCursor(cursorAction, modifiers);
}
