#pragma once
// A configuration living in a temporary home, with every box answered by the recording prompter.

#include "config/config.h"
#include "config/shared_options.h"
#include "platform/ini_file.h"
#include "support/recording_prompter.h"
#include "support/temp_home.h"
#include "util/quor_time.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Plays the database: hands out one record and keeps what was written.
class TFakeSharedStore : public TSharedOptionsStore
{
public:
    TSharedOptions Record;
    QString WrittenText;
    QString WrittenDivision;
    int Writes = 0;

    TSharedOptions Read(const QString&) override { return Record; }
    void Write(const QString& text, const QString& divisionID) override
    {
        WrittenText = text;
        WrittenDivision = divisionID;
        ++Writes;
    }
};

class ConfigTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        savedDateFormat_ = ShortDateFormat();
        config = std::make_unique<TConfig>();
        Config = config.get();
    }

    void TearDown() override
    {
        Config = nullptr;
        config.reset();
        SetSharedOptionsStore(nullptr);
        SetShortDateFormat(savedDateFormat_);
    }

    // Where the configuration puts its folders under the temporary home.
    QString UserFolder() const { return home.File("Documents/Quorvane/"); }
    QString MachineFolder() const { return home.File(".local/share/Quorvane/"); }
    QString DataFolder() const { return MachineFolder() + "Tallyhour/"; }

    static void WriteFile(const QString& fileName, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(fileName).path());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
        file.write(bytes);
    }

    static QString ReadText(const QString& fileName)
    {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return TIniFile::DecodeText(file.readAll());
    }

    // Replaces the configuration by a new one started on the files the old one left.
    TConfig& Restart()
    {
        Config = nullptr;
        config.reset();
        config = std::make_unique<TConfig>();
        Config = config.get();
        config->Initialize();
        return *config;
    }

    TempHome home;
    TRecordingPrompter prompter;
    std::unique_ptr<TConfig> config;

private:
    QString savedDateFormat_;
};
