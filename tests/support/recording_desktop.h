#pragma once
// A desktop that records what it was asked to open instead of opening it, for as long as it lives.

#include "util/launch.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <utility>

class TRecordingDesktop : public TDesktop
{
public:
    TRecordingDesktop() : previous_(SetDesktop(this)) {}
    ~TRecordingDesktop() override { SetDesktop(previous_); }
    TRecordingDesktop(const TRecordingDesktop&) = delete;
    TRecordingDesktop& operator=(const TRecordingDesktop&) = delete;

    bool OpenUrl(const QUrl& url) override
    {
        Opened.append(url);
        return Opens(url);
    }
    bool StartDetached(const QString& program, const QStringList& arguments) override
    {
        Started.append({program, arguments});
        return StartsPrograms;
    }
    std::optional<QString> RunCommand(const QString&, const QStringList&) override { return std::nullopt; }
    QStringList ApplicationFolders() override { return {}; }

    // Whether the desktop manages to open an address; every address by default.
    std::function<bool(const QUrl&)> Opens = [](const QUrl&) { return true; };
    QList<QUrl> Opened;
    // Whether a program started comes up; none does by default.
    bool StartsPrograms = false;
    QList<std::pair<QString, QStringList>> Started;

private:
    TDesktop* previous_;
};
