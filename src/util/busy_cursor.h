#pragma once
// The busy cursor for the life of a block: long database work shows it and restores the normal
// cursor on every way out, errors included.

#include <QCursor>
#include <QGuiApplication>

class TBusyCursor
{
public:
    TBusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};
