#pragma once
// The default locale of the test process set for one scope: numbers and dates shown and read as a
// user of that locale sees them.

#include <QLocale>

class TScopedLocale
{
public:
    explicit TScopedLocale(const char* name) { QLocale::setDefault(QLocale(QString::fromLatin1(name))); }
    ~TScopedLocale() { QLocale::setDefault(saved_); }
    TScopedLocale(const TScopedLocale&) = delete;
    TScopedLocale& operator=(const TScopedLocale&) = delete;

private:
    QLocale saved_;
};
