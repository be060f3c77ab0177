// Layers call down, never up: the data layer knows nothing of mail, the shell, the timesheet or any
// window, so that each of them can be built and tested on top of it.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The folders above the data layer, and the window headers of the folders beside it.
const QStringList kAbove = {"mail/",        "shell/",    "timesheet/", "masterdata/",  "billing/",
                            "datamanager/", "handheld/", "update/",    "reportengine/"};
const QStringList kWindows = {"config/options_window.h", "platform/qt_prompter.h", "platform/lookup_combo.h",
                              "platform/mf_string_grid.h"};

QStringList IncludesReachingUp(const QString& file)
{
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly | QIODevice::Text))
        return {file + ": cannot be read"};
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QStringList found;
    for (const QString& line : QString::fromUtf8(source.readAll()).split(u'\n')) {
        const QRegularExpressionMatch match = include.match(line);
        if (!match.hasMatch())
            continue;
        const QString header = match.captured(1);
        const bool up = std::any_of(kAbove.cbegin(), kAbove.cend(),
                                    [&](const QString& folder) { return header.startsWith(folder); });
        if (up || kWindows.contains(header) || header.contains(QLatin1String("_window")))
            found << QFileInfo(file).fileName() + ": " + header;
    }
    return found;
}

TEST(Layers, TheDataLayerIncludesNothingAboveIt)
{
    const QDir data(QStringLiteral(TALLYHOUR_SOURCE_DIR "/src/data"));
    const QStringList files = data.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << data.path().toStdString();
    QStringList upward;
    for (const QString& name : files)
        upward << IncludesReachingUp(data.filePath(name));
    EXPECT_TRUE(upward.isEmpty()) << upward.join(QLatin1String("\n")).toStdString();
}

} // namespace
