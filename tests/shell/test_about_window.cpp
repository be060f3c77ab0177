/*
 * Tests of the about dialog: each test sets what it needs in Config or in the language files, then
 * Open builds and shows a new TAboutBox, and the checks find its labels and buttons by object
 * name. The link test reads the URLs that the fixture's desktop recorded, and the language test
 * opens twice so that each dialog is built under a different language.
 */
#include "shell/about_window.h"

#include "support/help_fixture.h"
#include "platform/help.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class AboutBox : public HelpFixture
{
protected:
    void Open()
    {
        // Replacing the earlier dialog lets one test open it again after changing the language.
        dialog_ = std::make_unique<TAboutBox>();
        dialog_->show();
    }

    template <class TControl> TControl* Control(const char* name) const
    {
        auto* control = dialog_->findChild<TControl*>(name);
        // A missing control fails the test with its object name.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    QString LabelText(const char* name) const { return Control<QLabel>(name)->text(); }

    void WriteLanguageFile(const QString& language, const QByteArray& text) const
    {
        ASSERT_TRUE(QDir().mkpath(Config->DataPath + "Languages"));
        QFile file(Config->DataPath + "Languages/" + language + ".lng");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    std::unique_ptr<TAboutBox> dialog_;
};

TEST_F(AboutBox, NamesTheMakerTheProductItsVersionAndBuild)
{
    Open();

    EXPECT_EQ(dialog_->windowTitle(), "About Quorvane Tallyhour");
    EXPECT_EQ(LabelText("lblCompany"), "Quorvane®");
    EXPECT_EQ(LabelText("ProductName"), "Tallyhour Enterprise");
    EXPECT_EQ(LabelText("Version"), "Version 5.12");
    EXPECT_EQ(LabelText("lblBuild"), "Build 5.121");
    // The label shows only the host part of the home address, not the whole URL.
    EXPECT_EQ(LabelText("lblWebSite"), QUrl(kMakerHomeAddress).host());
}

TEST_F(AboutBox, TheLinkOpensTheMakersSiteAndOKCloses)
{
    Open();

    QTest::mouseClick(Control<QLabel>("lblWebSite"), Qt::LeftButton);
    EXPECT_EQ(desktop.Opened, QList<QUrl>{QUrl(kMakerHomeAddress)});

    Control<QPushButton>("OKButton")->click();
    EXPECT_FALSE(dialog_->isVisible());
}

TEST_F(AboutBox, TakesTheConfiguredFont)
{
    Config->Font.Name = "Liberation Serif";
    Config->Font.Size = 14;
    Open();

    EXPECT_EQ(dialog_->font().family(), "Liberation Serif");
    EXPECT_EQ(dialog_->font().pointSize(), 14);
}

TEST_F(AboutBox, IsTranslatedForAnotherLanguageOnly)
{
    const QByteArray translations =
        "[Translations]\nAboutBox.Caption=Über Tallyhour\nAboutBox.OKButton.Caption=Gut\n";
    WriteLanguageFile("Deutsch", translations);
    WriteLanguageFile("English", translations);

    Config->Language = "English";
    Open();
    EXPECT_EQ(dialog_->windowTitle(), "About Quorvane Tallyhour");

    Config->Language = "Deutsch";
    Open();
    EXPECT_EQ(dialog_->windowTitle(), "Über Tallyhour");
    EXPECT_EQ(Control<QPushButton>("OKButton")->text(), "Gut");
    EXPECT_EQ(LabelText("Version"), "Version 5.12");
}

} // namespace
