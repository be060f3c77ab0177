#pragma once
// Points HOME and the XDG folders at a fresh temporary folder for the lifetime of the object, so
// configuration tests never touch the real user's files. Restores the previous values afterwards.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <optional>

class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString Path() const { return dir_.path(); }
    // A path inside the temporary home, e.g. File("Documents/Quorvane/QvTallyhour.ini").
    QString File(const QString& relative) const { return dir_.filePath(relative); }

private:
    QTemporaryDir dir_;
    QList<QPair<QByteArray, std::optional<QByteArray>>> saved_;
};
