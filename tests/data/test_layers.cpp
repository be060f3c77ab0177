// Layers call down, never up. The data layer knows nothing of mail, the shell, the timesheet or any
// window, so that each of them can be built and tested on top of it. The timesheet view and the
// handheld exchange stand below the main window and beside the other windows: they include nothing
// from the shell or the folders of other windows, and no window's header; the main window hands
// them what they need and wires them together.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <ostream>

namespace {

struct TLayerRule
{
    const char* Folder;
    // Folders whose headers the folder must not include.
    QStringList Above;
    // Headers of the folders below that are windows or their widgets.
    QStringList Windows;
};

const TLayerRule kRules[] = {
    {"data",
     {"mail/", "shell/", "timesheet/", "masterdata/", "billing/", "datamanager/", "handheld/", "update/",
      "reportengine/"},
     {"config/options_window.h", "platform/qt_prompter.h", "platform/lookup_combo.h",
      "platform/mf_string_grid.h"}},
    {"timesheet", {"shell/", "masterdata/", "billing/", "update/", "reportengine/"}, {}},
    {"handheld", {"shell/", "masterdata/", "billing/", "update/", "reportengine/"}, {}},
};

void PrintTo(const TLayerRule& rule, std::ostream* out)
{
    *out << "src/" << rule.Folder;
}

// Every header of a "_window" file is a window's, whatever the folder.
bool IsWindowHeader(const TLayerRule& rule, const QString& header)
{
    return rule.Windows.contains(header) || header.contains(QLatin1String("_window"));
}

QStringList IncludesReachingUp(const TLayerRule& rule, const QString& file)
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
        const bool up = std::any_of(rule.Above.cbegin(), rule.Above.cend(),
                                    [&](const QString& folder) { return header.startsWith(folder); });
        if (up || IsWindowHeader(rule, header))
            found << QFileInfo(file).fileName() + ": " + header;
    }
    return found;
}

class Layers : public testing::TestWithParam<TLayerRule>
{
};

TEST_P(Layers, NoFileIncludesAHeaderAboveItsFolder)
{
    const TLayerRule& rule = GetParam();
    const QDir folder(QStringLiteral(TALLYHOUR_SOURCE_DIR "/src/") + QLatin1String(rule.Folder));
    const QStringList files = folder.entryList({QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files);
    ASSERT_FALSE(files.isEmpty()) << folder.path().toStdString();
    QStringList upward;
    for (const QString& name : files)
        upward << IncludesReachingUp(rule, folder.filePath(name));
    EXPECT_TRUE(upward.isEmpty()) << upward.join(QLatin1String("\n")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Folders, Layers, testing::ValuesIn(kRules),
                         [](const testing::TestParamInfo<TLayerRule>& info) {
                             return std::string(info.param.Folder);
                         });

} // namespace
