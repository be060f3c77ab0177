// "Sync with Pocket PC" in the main window: the hours typed are saved first, and the week shown is
// loaded again with the time the handheld brought, so that a later save of the grid cannot delete it.
#include "fake_companion.h"
#include "support/main_window_test.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Every helper comes from MainWindowTest.
class SyncCommand : public MainWindowTest
{
};

TEST_P(SyncCommand, TypedHoursAreSavedFirstAndTheWeekShowsTheImportedTime)
{
    DeviceFolder device;
    FakeCompanion companion(device);
    // One record on Tuesday for C2, P2, T2, while the user types Monday's hours for C1.
    companion.History = R"("0","E1","C2","P2","T2","2026-11-03","2","from the handheld")"
                        "\r\n";
    OpenE1Week([&](TConfig& config) { config.HandheldFolder = device.Path(); });
    window_->HandheldLooks = {13, 5ms};
    ChooseAccount(0, 1, "C1");
    Type(kMonday, 1, "3");
    // Yes answers the question to save, and OK closes the import message.
    prompter_.AnswerButton(idYes).AnswerButton(idOK);

    ASSERT_TRUE(Command("SynchwithPocketPC1")->isEnabled());
    Command("SynchwithPocketPC1")->trigger();

    EXPECT_EQ(NewMessages(),
              (QStringList{"Time sheet has been modified, save now?", "1 time records imported."}));
    EXPECT_EQ(companion.CommandLine, "\"\\Program Files\\Tallyhour\\Tallyhour.nsb\" \"/S\" \"E1\"\r\n");
    // Both the typed Monday hours and the imported Tuesday record are stored.
    EXPECT_EQ(StoredTime("E1"),
              (QStringList{"2026-11-02 C1     3  0", "2026-11-03 C2 P2 T2   2 from the handheld 0"}));
    // The week was loaded again, so the grid is unmodified and Tuesday shows the imported 2.00.
    EXPECT_FALSE(Grid()->Modified);
    QStringList tuesday;
    for (int row = 1; row < Grid()->RowCount(); ++row)
        tuesday << Grid()->Cells(kTuesday, row);
    EXPECT_TRUE(tuesday.contains("2.00")) << tuesday.join('|').toStdString();
}

TEST_P(SyncCommand, WithoutADeviceFolderTheUserIsToldAndTheGridKept)
{
    OpenE1Week();
    ChooseAccount(0, 1, "C1");
    Type(kMonday, 1, "3");
    // No to the question to save. With no handheld folder configured, the sync then finds no
    // device.
    prompter_.AnswerButton(idNo).AnswerButton(idOK);

    Command("SynchwithPocketPC1")->trigger();

    EXPECT_EQ(NewMessages(),
              (QStringList{"Time sheet has been modified, save now?",
                           "No CE device found. Make sure your Windows Mobile device is connected."}));
    // The typed value stays in the grid unsaved, and nothing reaches the database.
    EXPECT_TRUE(Grid()->Modified);
    EXPECT_EQ(Grid()->Cells(kMonday, 1), "3");
    EXPECT_TRUE(StoredTime("E1").isEmpty());
}

TALLYHOUR_DATABASE_TESTS(SyncCommand);

} // namespace
