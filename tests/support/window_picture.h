#pragma once
// A picture of a window as it stands, for the people who review how the windows look: saved as
// "<build>/tests/pictures/<window's object name>.png".

#include <QDir>
#include <QString>
#include <QWidget>

inline bool SaveWindowPicture(QWidget& window)
{
    const QString folder = QStringLiteral(TALLYHOUR_BINARY_DIR "/pictures");
    QDir().mkpath(folder);
    return window.grab().save(folder + QLatin1Char('/') + window.objectName() + QStringLiteral(".png"));
}
