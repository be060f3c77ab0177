/*
 * Starts the whole program against the test database through StartTallyhour and checks how
 * start-up errors are reported, and how the connection-settings offer is either repeated or ends
 * the program. SetUp saves the options to the files the program reads. LeaveTheStartToTheProgram
 * deletes the fixture's configuration and data module so the program makes its own. Start counts
 * each settings offer and answers it with answerOffer_, or with 0 when none is set. Afterwards the
 * tests read the prompter's messages, the error log and the dialog watch.
 */
#include "config/config.h"
#include "data/data_module.h"
#include "platform/ini_file.h"
#include "shell/main_window.h"
#include "shell/program.h"
#include "util/log_file.h"

#include "support/database_test.h"
#include "support/dialog_watch.h"
#include "support/recording_prompter.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The program's start-up on a machine file pointing at the test database, with the connection
// settings answered by the test.
class StartUp : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The base SetUp may have failed before any configuration existed.
        if (HasFatalFailure())
            return;
        // Saved to the files so that the configuration the program builds from them starts without
        // the tip.
        Config->ShowTips = false;
        Config->SaveUserOptions();
        Config->SaveMachineOptions();
        machineFile_ = Config->MachineIniFile;
    }

    void TearDown() override
    {
        // The program ends first, before the base class drops the database and removes the home
        // folder.
        EndTallyhour();
        DatabaseTest::TearDown();
    }

    // The program makes its own configuration and data module from the files.
    void LeaveTheStartToTheProgram()
    {
        delete DM;
        DM = nullptr;
        delete Config;
        Config = nullptr;
    }

    void WriteMachinePort(const QString& port) const
    {
        TIniFile machine(machineFile_);
        machine.WriteString("Options", "Port", port);
        machine.Save(machineFile_, true);
    }

    bool Start()
    {
        return StartTallyhour([this](QWidget*) {
            ++offers_;
            // As these tests use it, 1 makes the program try the settings again and 0 gives up.
            return answerOffer_ ? answerOffer_() : 0;
        });
    }

    static QString ErrorLog()
    {
        QFile file(ErrorLogFile());
        // An empty text when the log cannot be opened, so the contains() checks simply fail.
        return file.open(QIODevice::ReadOnly) ? TIniFile::DecodeText(file.readAll()) : QString();
    }

    QString machineFile_;
    TRecordingPrompter prompter_;
    TDialogWatch dialogs_;
    int offers_ = 0;
    std::function<int()> answerOffer_;
};

TEST_P(StartUp, APortThatIsNoNumberIsReportedAndCancellingTheSettingsEndsTheProgram)
{
    WriteMachinePort("abc");
    LeaveTheStartToTheProgram();
    prompter_.AnswerButton(idOK);

    EXPECT_FALSE(Start());

    const QString message = "'abc' is not a valid integer value";
    EXPECT_EQ(prompter_.MessageTexts(), QStringList{message});
    EXPECT_TRUE(ErrorLog().contains(message)) << ErrorLog().toStdString();
    EXPECT_EQ(offers_, 1);
}

TEST_P(StartUp, SettingsMendedAfterAStartUpErrorStartTheProgram)
{
    // Taken before the machine file is broken; the answer later writes it into the program's
    // configuration, which is the global Config by then.
    const QString port = QString::number(database_->Params().Port);
    WriteMachinePort("abc");
    LeaveTheStartToTheProgram();
    answerOffer_ = [port] {
        Config->ServerPort = port;
        return 1;
    };
    prompter_.AnswerButton(idOK);

    ASSERT_TRUE(Start());

    EXPECT_EQ(offers_, 1);
    ASSERT_NE(frmTimeSheet, nullptr);
    EXPECT_TRUE(frmTimeSheet->isVisible());
    EXPECT_TRUE(DatabaseReady());
    EXPECT_EQ(Config->LoginID, "Administrator");
}

TEST_P(StartUp, ADatabaseWithoutTheUsersTableIsReportedAndTheSettingsOfferedAgain)
{
    Exec("DROP TABLE Users");
    LeaveTheStartToTheProgram();
    int answers = 0;
    // The first offer returns 1 and retries; the second returns 0 and ends. That makes two offers
    // and two messages, each answered by one queued OK.
    answerOffer_ = [&answers] { return ++answers < 2 ? 1 : 0; };
    prompter_.AnswerButton(idOK).AnswerButton(idOK);

    EXPECT_FALSE(Start());

    EXPECT_EQ(offers_, 2) << "OK tries again, Cancel gives up";
    ASSERT_EQ(prompter_.Messages().size(), 2);
    // Only the first line of the first message is matched, since further lines may follow it.
    const QString message = prompter_.MessageTexts().constFirst().split('\n').constFirst();
    EXPECT_TRUE(message.contains("users", Qt::CaseInsensitive)) << message.toStdString();
    EXPECT_TRUE(ErrorLog().contains(message)) << ErrorLog().toStdString();
    // No modal dialog was left for the watch to cancel during the start.
    EXPECT_TRUE(dialogs_.Cancelled.isEmpty());
}

TALLYHOUR_DATABASE_TESTS(StartUp);

} // namespace
