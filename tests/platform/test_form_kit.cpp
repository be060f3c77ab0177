// The form kit prepares every window the same way: language, font, placement, help.

#include "platform/form_kit.h"

#include "config/config.h"
#include "platform/ini_file.h"
#include "support/temp_home.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <gtest/gtest.h>
#include <memory>

namespace {

class FormKit : public testing::Test
{
protected:
    void SetUp() override
    {
        // PrepareForm works from the global Config, so each test builds and initialises a new one
        // and deletes it afterwards.
        Config = new TConfig();
        Config->Initialize();
    }

    void TearDown() override
    {
        delete Config;
        Config = nullptr;
    }

    // The object name "frmKitTest" is both the ini section for placement and the prefix of
    // translation keys.
    static std::unique_ptr<QDialog> NewWindow(const TFormPreparation& preparation = {})
    {
        auto window = std::make_unique<QDialog>();
        window->setObjectName("frmKitTest");
        window->setWindowTitle("Kit test");
        PrepareForm(window.get(), preparation);
        return window;
    }

    static void WriteLanguageFile(const QString& language, const QByteArray& text)
    {
        // Language files are read from DataPath/Languages/<language>.lng.
        QDir().mkpath(Config->DataPath + "Languages");
        QFile file(Config->DataPath + "Languages/" + language + ".lng");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    TempHome home_;
};

TEST_F(FormKit, AWindowOpensWhereItWasLeft)
{
    {
        auto window = NewWindow();
        window->show();
        window->setGeometry(40, 50, 320, 210);
        window->hide();
    }
    // By the time the window is gone, its placement has been written to the user ini.
    const TIniFile ini(Config->UserIniFile);
    EXPECT_EQ(ini.ReadInteger("frmKitTest", "Width", 0), 320);
    EXPECT_EQ(ini.ReadInteger("frmKitTest", "Left", 0), 40);

    auto again = NewWindow();
    again->show();
    EXPECT_EQ(again->geometry(), QRect(40, 50, 320, 210));
}

TEST_F(FormKit, APlacementOffTheScreenIsPulledBackOnIt)
{
    TIniFile ini(Config->UserIniFile);
    // 20000 for Left and Top places the window far off any screen.
    for (const char* key : {"Left", "Top"})
        ini.WriteInteger("frmKitTest", key, 20000);
    ini.WriteInteger("frmKitTest", "Width", 300);
    ini.WriteInteger("frmKitTest", "Height", 200);
    ini.UpdateFile();

    auto window = NewWindow();
    window->show();
    const QRect screen = window->screen()->availableGeometry();
    EXPECT_EQ(window->width(), 300);
    // Only the position is pulled back; the stored size of 300 stays.
    EXPECT_TRUE(screen.contains(window->geometry()))
        << window->geometry().x() << "," << window->geometry().y();
}

TEST_F(FormKit, TheConfiguredFontAndLanguageAreApplied)
{
    Config->Font.Name = "DejaVu Sans";
    Config->Font.Size = 13;
    Config->Language = "Français";
    WriteLanguageFile("Français", "[Translations]\nfrmKitTest.Caption=Essai du kit\n");
    auto window = NewWindow();
    EXPECT_EQ(window->font().pointSize(), 13);
    EXPECT_EQ(window->windowTitle(), "Essai du kit");
}

TEST_F(FormKit, ALanguageNameCannotPointOutsideTheLanguagesFolder)
{
    // Only the final name is used, so the file read is Languages/Français.lng in the data folder.
    Config->Language = "../../Elsewhere/Français";
    WriteLanguageFile("Français", "[Translations]\nfrmKitTest.Caption=Essai du kit\n");
    EXPECT_EQ(NewWindow()->windowTitle(), "Essai du kit");
}

TEST_F(FormKit, EnglishAndNoPlacementLeaveTheWindowAsItWasMade)
{
    Config->Language = "English";
    WriteLanguageFile("English", "[Translations]\nfrmKitTest.Caption=Should not be used\n");
    // English ignores even an existing English language file, and KeepPlacement false writes no
    // placement at all.
    auto window = NewWindow({.KeepPlacement = false});
    window->show();
    window->hide();
    EXPECT_EQ(window->windowTitle(), "Kit test");
    EXPECT_FALSE(TIniFile(Config->UserIniFile).ValueExists("frmKitTest", "Width"));
}

} // namespace
