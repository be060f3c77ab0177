#pragma once
// A desktop that records what it was asked to open instead of opening it, for as long as it lives.

#include "util/launch.h"

#include <QList>
#include <QUrl>
#include <functional>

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
    bool StartDetached(const QString&, const QStringList&) override { return false; }
    std::optional<QString> RunCommand(const QString&, const QStringList&) override { return std::nullopt; }
    QStringList ApplicationFolders() override { return {}; }

    // Whether the desktop manages to open an address; every address by default.
    std::function<bool(const QUrl&)> Opens = [](const QUrl&) { return true; };
    QList<QUrl> Opened;

private:
    TDesktop* previous_;
};
