#pragma once
// A configuration in a temporary home whose program folder is a temporary folder, a desktop that
// records what it was asked to open instead of opening it, and a prompter that answers the boxes.

#include "config/config.h"
#include "support/recording_desktop.h"
#include "support/recording_prompter.h"
#include "support/temp_home.h"
#include "util/launch.h"
#include "util/quor_time.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QUrl>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

class HelpFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedDateFormat_ = ShortDateFormat();
        config = std::make_unique<TConfig>();
        Config = config.get();
        Config->Initialize();
        Config->AppPath = home.File("program/");
        ASSERT_TRUE(QDir().mkpath(HelpFolderPath()));
    }

    void TearDown() override
    {
        Config = nullptr;
        config.reset();
        SetShortDateFormat(savedDateFormat_);
    }

    QString HelpFolderPath() const { return home.File("program/Help/"); }

    void AddHelpPage(const QString& name) const
    {
        QFile page(HelpFolderPath() + name);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
    }

    QStringList OpenedLocalFiles() const
    {
        QStringList files;
        for (const QUrl& url : desktop.Opened)
            files.append(url.isLocalFile() ? url.toLocalFile() : url.toString());
        return files;
    }

    TempHome home;
    TRecordingPrompter prompter;
    TRecordingDesktop desktop;
    std::unique_ptr<TConfig> config;

private:
    QString savedDateFormat_;
};
