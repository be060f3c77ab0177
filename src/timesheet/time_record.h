#pragma once
// The record a timesheet grid cell may own: the day of a day cell, its hours and its comment; in an
// account cell, Text holds the ID that a save writes while the cell shows the name.

#include <QDate>
#include <QString>

struct TTimeRecord
{
    QDate Date;
    double Hours = 0;
    QString Text;
};
