// Installing the shipped report library into the reports folder: the first run copies the whole
// tree, later runs add only what is missing and never overwrite a template the user changed.

#include "config/config.h"
#include "config/shipped_files.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Creates the parent folders first so nested report paths can be written. The ASSERT returns from
// this void helper when the open fails.
void WriteFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // Returns an empty array when the file cannot be opened, so a missing file never matches
    // non-empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ShippedReports : public testing::Test
{
protected:
    // The shipped library sits under AppPath/Reports and the install target is DataPath/Reports.
    // Both base paths end in a slash because the helpers append names directly.
    void SetUp() override
    {
        ASSERT_TRUE(root_.isValid());
        config_ = std::make_unique<TConfig>();
        config_->AppPath = root_.filePath(QStringLiteral("app")) + u'/';
        config_->DataPath = root_.filePath(QStringLiteral("data")) + u'/';
        // Three templates, two of them in subfolders, so the install must keep the folder tree.
        Ship(QStringLiteral("Invoice Report.fr3"), "invoice");
        Ship(QStringLiteral("Hours/Hours by Client.fr3"), "hours");
        Ship(QStringLiteral("Leave and balances/Leave Requests.fr3"), "leave");
    }

    void Ship(const QString& name, const QByteArray& content)
    {
        WriteFile(config_->AppPath + QStringLiteral("Reports/") + name, content);
    }
    QString Installed(const QString& name) const
    {
        return config_->DataPath + QStringLiteral("Reports/") + name;
    }

    QTemporaryDir root_;
    std::unique_ptr<TConfig> config_;
};

} // namespace

TEST_F(ShippedReports, FirstRunCopiesTheTreeIntoTheDataFolderAndPointsTheReportsFolderThere)
{
    // With no reports folder in the data folder yet, the configuration falls back to the shipped one.
    config_->ReportsPath = config_->AppPath + QStringLiteral("Reports/");

    // The data folder's Reports does not exist yet, so ReportsPath points at the shipped folder;
    // the install copies the tree and repoints ReportsPath to the data folder.
    InstallShippedReports(*config_);

    EXPECT_EQ(config_->ReportsPath, config_->DataPath + QStringLiteral("Reports/"));
    EXPECT_EQ(ReadFile(Installed(QStringLiteral("Invoice Report.fr3"))), "invoice");
    EXPECT_EQ(ReadFile(Installed(QStringLiteral("Hours/Hours by Client.fr3"))), "hours");
    EXPECT_EQ(ReadFile(Installed(QStringLiteral("Leave and balances/Leave Requests.fr3"))), "leave");
}

TEST_F(ShippedReports, LaterRunKeepsAChangedTemplateAndAddsANewlyShippedOne)
{
    config_->ReportsPath = config_->DataPath + QStringLiteral("Reports/");
    // The first install copies everything. The user then edits one template and deletes another,
    // and a new template is shipped.
    InstallShippedReports(*config_);
    WriteFile(Installed(QStringLiteral("Hours/Hours by Client.fr3")), "edited by the user");
    QFile::remove(Installed(QStringLiteral("Invoice Report.fr3")));
    Ship(QStringLiteral("Expenses/Expenses by Type.fr3"), "expenses");

    // The second install restores the deleted template and adds the new one, but keeps the user's
    // edit.
    InstallShippedReports(*config_);

    EXPECT_EQ(ReadFile(Installed(QStringLiteral("Hours/Hours by Client.fr3"))), "edited by the user");
    EXPECT_EQ(ReadFile(Installed(QStringLiteral("Invoice Report.fr3"))), "invoice");
    EXPECT_EQ(ReadFile(Installed(QStringLiteral("Expenses/Expenses by Type.fr3"))), "expenses");
}

TEST_F(ShippedReports, ConfiguredReportsFolderElsewhereReceivesTheLibrary)
{
    const QString shared = root_.filePath(QStringLiteral("shared reports")) + u'/';
    config_->ReportsPath = shared;

    // A ReportsPath outside both folders is kept and receives the library, and nothing is copied
    // into the data folder.
    InstallShippedReports(*config_);

    EXPECT_EQ(config_->ReportsPath, shared);
    EXPECT_EQ(ReadFile(shared + QStringLiteral("Hours/Hours by Client.fr3")), "hours");
    EXPECT_FALSE(QFileInfo::exists(Installed(QStringLiteral("Invoice Report.fr3"))));
}

TEST(CopyMissingFiles, MissingSourceCopiesNothing)
{
    QTemporaryDir target;
    // A source folder that does not exist gives a count of zero.
    EXPECT_EQ(CopyMissingFiles(target.filePath(QStringLiteral("nowhere")), target.path()), 0);
}

TEST_F(ShippedReports, LanguageFilesAreInstalledWithoutOverwritingTheUsersOwn)
{
    WriteFile(config_->AppPath + QStringLiteral("Languages/French.lng"), "shipped french");
    WriteFile(config_->AppPath + QStringLiteral("Languages/German.lng"), "shipped german");
    WriteFile(config_->AppPath + QStringLiteral("Languages/notes.txt"), "not a language");
    WriteFile(config_->DataPath + QStringLiteral("Languages/French.lng"), "edited french");

    // Only .lng files are copied, and an existing French.lng in the data folder is left as the
    // user wrote it.
    InstallShippedLanguages(*config_);

    EXPECT_EQ(ReadFile(config_->DataPath + QStringLiteral("Languages/French.lng")), "edited french");
    EXPECT_EQ(ReadFile(config_->DataPath + QStringLiteral("Languages/German.lng")), "shipped german");
    EXPECT_FALSE(QFile::exists(config_->DataPath + QStringLiteral("Languages/notes.txt")));
}
