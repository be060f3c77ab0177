#pragma once
// What the program's record grids share: a pop-up menu, shown on a right click once the row under
// the mouse became current and on the context-menu key at the current cell, and Ctrl+End going to
// the last row of the whole result rather than of the rows read so far.
//
// A grid says how a row becomes current and how the rest of its result is read.

#include <QMenu>
#include <QPointer>
#include <QTableView>

class TRecordGridView : public QTableView
{
    Q_OBJECT

public:
    explicit TRecordGridView(QWidget* parent = nullptr);

    // The menu shown on a right click (after the row under the mouse became current) and on the
    // context-menu key. The grid does not take ownership.
    void SetPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* PopupMenu() const { return popupMenu_; }

protected:
    // Makes the row a right click landed on current; false when it could not become current, and
    // the menu is not shown then.
    virtual bool MakeRowCurrent(int row) = 0;
    // Reads the result to its end.
    virtual void FetchAll() = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    void ShowPopupMenu(const QPoint& viewportPos);

    QPointer<QMenu> popupMenu_;
};
