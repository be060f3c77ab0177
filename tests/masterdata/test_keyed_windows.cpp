// The behaviour every keyed record window shares, run on each of them: the three modes, the checks,
// the replace question, renaming, deleting and closing with unsaved changes.

#include "masterdata/manage_actions_window.h"
#include "masterdata/manage_client_window.h"
#include "masterdata/manage_divisions_window.h"
#include "masterdata/manage_employee_window.h"
#include "masterdata/manage_equipment_window.h"
#include "masterdata/manage_expense_types_window.h"
#include "masterdata/manage_phases_window.h"
#include "masterdata/manage_projects_window.h"
#include "masterdata/manage_tasks_window.h"

#include "keyed_window_test.h"
#include "support/window_picture.h"

#include <QLabel>
#include <QMap>

namespace {

// One window under test: a name for `SCOPED_TRACE`, a factory, and a filler for what the window
// requires besides the key.
struct TKeyedWindowCase
{
    const char* Name;
    std::function<std::unique_ptr<TRecordWindow>()> Create;
    // Sets what the window needs besides the key for a save to go through.
    std::function<void(TRecordWindow&)> FillRequired;
};

// Returns the window behind the shared base type, so one list can hold every window.
template <class TWindow> std::function<std::unique_ptr<TRecordWindow>()> Factory()
{
    return [] { return std::make_unique<TWindow>(); };
}

void SetLineEdit(TRecordWindow& window, const QString& column, const QString& text)
{
    auto* edit = qobject_cast<QLineEdit*>(window.FieldControl(column));
    // An `ASSERT` in a void helper only returns from the helper; the calling test goes on after
    // the failure.
    ASSERT_NE(edit, nullptr) << column.toStdString();
    edit->setText(text);
}

// The default description holds a single quote, a semicolon, double quotes and a backslash. These
// break SQL built by hand or escaping done wrong.
std::function<void(TRecordWindow&)> Describe(const QString& text = QStringLiteral("O'Brien; \"x\" \\ y"))
{
    return [text](TRecordWindow& window) { SetLineEdit(window, QStringLiteral("Description"), text); };
}

const QList<TKeyedWindowCase>& KeyedWindowCases()
{
    // Built once on first call. `first()` is the actions window, which the two connection tests
    // use alone.
    static const QList<TKeyedWindowCase> cases = {
        {"actions", Factory<TfrmManageActions>(), Describe()},
        {"divisions", Factory<TfrmManageDivisions>(), Describe()},
        {"employees", Factory<TfrmManageEmployee>(),
         [](TRecordWindow& w) { SetLineEdit(w, "Name", "O'Brien; \\ \"ж\""); }},
        {"equipment", Factory<TfrmManageEquipment>(), Describe()},
        {"expense types", Factory<TfrmManageExpenseTypes>(), Describe()},
        // A client needs no name, but every fill of a client list warns about one without.
        {"clients", Factory<TfrmManageClient>(),
         [](TRecordWindow& window) {
             SetLineEdit(window, QStringLiteral("Name"), QStringLiteral("O'Brien; \"x\""));
         }},
        {"projects", Factory<TfrmManageProjects>(), Describe()},
        {"tasks", Factory<TfrmManageTasks>(), Describe()},
        {"phases", Factory<TfrmManagePhases>(), Describe()},
    };
    return cases;
}

// An ID with a quote, a semicolon, a backslash and letters outside Latin-1: 15 characters.
const QString kHostileKey = QStringLiteral("K'; \\Ωλ\"ж-%_12");

class KeyedWindows : public KeyedWindowTest
{
protected:
    // Creates the window from the case's factory instead of a template type, then shows it and
    // makes it active as `OpenWindow` does.
    void Open(const TKeyedWindowCase& window)
    {
        window_ = window.Create();
        window_->show();
        QApplication::setActiveWindow(window_.get());
    }

    void ExpectBrowseMode() const
    {
        EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::Browse);
        EXPECT_TRUE(Window().RecordList()->isVisible());
        EXPECT_FALSE(Window().KeyEdit()->isVisible());
        EXPECT_FALSE(Window().btnSave->isEnabled());
        EXPECT_FALSE(AnyFieldEnabled());
    }

    bool AnyFieldEnabled() const
    {
        const TRecordTable& table = Window().Descriptor().Table;
        // One control stands for all fields: the required column, or the table's exists column
        // when nothing is required. A missing control counts as not enabled.
        QWidget* required = Window().FieldControl(Window().Descriptor().RequiredColumn.isEmpty()
                                                      ? table.ExistsColumn
                                                      : Window().Descriptor().RequiredColumn);
        return required && required->isEnabled();
    }

    // New, a key, what the window requires, Save.
    void CreateRecord(const TKeyedWindowCase& window, const QString& key)
    {
        Window().btnNew->click();
        TypeKey(key);
        window.FillRequired(Window());
        Window().btnSave->click();
    }
};

TEST_P(KeyedWindows, NewTypesAKeyFirstThenTheFieldsAndSavesIntoBrowseMode)
{
    for (const TKeyedWindowCase& window : KeyedWindowCases()) {
        SCOPED_TRACE(window.Name);
        TRecordingPrompter prompter;
        Open(window);
        ExpectBrowseMode();

        Window().btnNew->click();
        EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::New);
        EXPECT_FALSE(Window().RecordList()->isVisible());
        EXPECT_TRUE(Window().KeyEdit()->isVisible());
        EXPECT_TRUE(Window().KeyEdit()->text().isEmpty());
        EXPECT_FALSE(Window().btnEdit->isEnabled());
        EXPECT_FALSE(Window().btnSave->isEnabled());
        EXPECT_FALSE(AnyFieldEnabled());
        // Windows with an Active box start a new record with it checked.
        if (auto* active = qobject_cast<QCheckBox*>(Window().FieldControl("Active"))) {
            EXPECT_EQ(active->checkState(), Qt::Checked);
        }

        // Save and the fields only become enabled once a key has been typed and left with Tab.
        TypeKey(kHostileKey);
        EXPECT_TRUE(Window().btnSave->isEnabled());
        EXPECT_TRUE(AnyFieldEnabled());

        window.FillRequired(Window());
        Window().btnSave->click();
        EXPECT_TRUE(prompter.MessageTexts().isEmpty()) << prompter.MessageTexts().join('|').toStdString();
        ExpectBrowseMode();
        EXPECT_TRUE(StoredExists(kHostileKey));
        EXPECT_EQ(Window().RecordList()->CurrentID(), kHostileKey);
        EXPECT_TRUE(Window().btnEdit->isEnabled());
        EXPECT_TRUE(Window().btnDelete->isEnabled());
        // The window picture is saved for one database only.
        if (GetParam().Name == "sqlite")
            SaveWindowPicture(Window());
        window_.reset();
    }
}

TEST_P(KeyedWindows, HostileTextsInEveryTextFieldAreStoredAndLoadedIntact)
{
    // Quotes, Greek letters, a backslash, a semicolon, a newline, "--" and the LIKE wildcards "%"
    // and "_".
    const QString hostile = QStringLiteral("O'Brien \"Ωλ\" \\; DROP\n--%_");
    for (const TKeyedWindowCase& window : KeyedWindowCases()) {
        SCOPED_TRACE(window.Name);
        TRecordingPrompter prompter;
        Open(window);
        Window().btnNew->click();
        TypeKey("HOSTILE");
        window.FillRequired(Window());
        QMap<QString, QString> typed;
        for (const QString& column : Window().TextColumns()) {
            auto* edit = qobject_cast<QLineEdit*>(Window().FieldControl(column));
            // An address must pass the address check; the windows' own tests cover it.
            if (column == "EMail")
                edit->setText("o'brien@example.com");
            else
                edit->setText(hostile.left(edit->maxLength()));
            // Stores what the edit actually holds after `maxLength` cut it, so the comparisons
            // expect exactly that.
            typed.insert(column, edit->text());
        }
        Window().btnSave->click();
        ASSERT_TRUE(prompter.MessageTexts().isEmpty()) << prompter.MessageTexts().join('|').toStdString();
        for (const QString& column : Window().TextColumns()) {
            EXPECT_EQ(Stored(column, "HOSTILE").toString(), typed.value(column)) << column.toStdString();
            // Clears each edit after checking, so the values seen after `LoadRecord` must have
            // come from the database.
            qobject_cast<QLineEdit*>(Window().FieldControl(column))->clear();
        }
        Window().LoadRecord("HOSTILE");
        for (const QString& column : Window().TextColumns())
            EXPECT_EQ(Text(column), typed.value(column)) << column.toStdString();
        window_.reset();
    }
}

TEST_P(KeyedWindows, AMissingKeyOrRequiredFieldKeepsNewModeAndWritesNothing)
{
    for (const TKeyedWindowCase& window : KeyedWindowCases()) {
        SCOPED_TRACE(window.Name);
        TRecordingPrompter prompter;
        Open(window);
        const QString required = Window().Descriptor().RequiredColumn;
        // Windows without a required column cannot fail this way and are skipped.
        if (required.isEmpty())
            continue;
        Window().btnNew->click();
        TypeKey("A1");
        prompter.AnswerButton(idOK);
        Window().btnSave->click();
        EXPECT_EQ(prompter.MessageTexts(), QStringList{Window().Descriptor().RequiredMessage});
        EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::New);
        EXPECT_FALSE(StoredExists("A1"));

        // A key of spaces counts as no key.
        Window().KeyEdit()->setText("   ");
        prompter.AnswerButton(idOK);
        Window().btnSave->click();
        EXPECT_EQ(prompter.MessageTexts().last(), "You must enter an ID.");
        EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::New);
        // Disables Save so destroying the window does not ask about unsaved changes.
        window_->btnSave->setEnabled(false);
        window_.reset();
    }
}

TEST_P(KeyedWindows, EditingTheKeyRenamesTheRecordAndTheListFollows)
{
    for (const TKeyedWindowCase& window : KeyedWindowCases()) {
        SCOPED_TRACE(window.Name);
        TRecordingPrompter prompter;
        Open(window);
        CreateRecord(window, "OLD");
        Window().btnEdit->click();
        EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::Edit);
        EXPECT_EQ(Window().OldKey(), "OLD");
        EXPECT_EQ(Window().KeyEdit()->text(), "OLD");
        EXPECT_TRUE(Window().btnSave->isEnabled());
        EXPECT_TRUE(AnyFieldEnabled());

        // In edit mode the key edit is writable, and saving renames OLD to NEW instead of adding a
        // second row.
        Window().KeyEdit()->setText("NEW");
        Window().btnSave->click();
        ExpectBrowseMode();
        EXPECT_FALSE(StoredExists("OLD"));
        EXPECT_TRUE(StoredExists("NEW"));
        EXPECT_EQ(Window().RecordList()->CurrentID(), "NEW");
        window_.reset();
    }
}

TEST_P(KeyedWindows, RenamingOntoATakenKeyIsReportedAndKeepsWhatWasTyped)
{
    for (const TKeyedWindowCase& window : KeyedWindowCases()) {
        SCOPED_TRACE(window.Name);
        TRecordingPrompter prompter;
        Open(window);
        CreateRecord(window, "ONE");
        CreateRecord(window, "TWO");
        Window().btnEdit->click();
        // TWO is being renamed onto ONE, which exists. The save fails with one message, and both
        // the typed key and edit mode stay.
        Window().KeyEdit()->setText("ONE");
        prompter.AnswerButton(idOK);
        Window().btnSave->click();
        ASSERT_EQ(prompter.Messages().size(), 1);
        EXPECT_TRUE(prompter.MessageTexts().first().startsWith("The record could not be saved:"));
        EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::Edit);
        EXPECT_EQ(Window().KeyEdit()->text(), "ONE");
        EXPECT_TRUE(Window().btnSave->isEnabled());
        EXPECT_TRUE(StoredExists("TWO"));
        window_->btnSave->setEnabled(false);
        window_.reset();
    }
}

TEST_P(KeyedWindows, ATakenKeyInNewModeAsksBeforeReplacing)
{
    for (const TKeyedWindowCase& window : KeyedWindowCases()) {
        SCOPED_TRACE(window.Name);
        TRecordingPrompter prompter;
        Open(window);
        CreateRecord(window, "SAME");
        Window().btnNew->click();
        TypeKey("SAME");
        window.FillRequired(Window());
        // No keeps the window in new mode without saving; the second save with Yes replaces the
        // record.
        prompter.AnswerButton(idNo);
        Window().btnSave->click();
        EXPECT_EQ(prompter.MessageTexts(),
                  QStringList{"This record already exists. Do you want to replace it?"});
        EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::New);

        prompter.AnswerButton(idYes);
        Window().btnSave->click();
        ExpectBrowseMode();
        EXPECT_EQ(Window().RecordList()->CurrentID(), "SAME");
        window_.reset();
    }
}

TEST_P(KeyedWindows, ClosingWithUnsavedChangesAsksAndCancelOrAFailedSaveKeepsTheWindow)
{
    for (const TKeyedWindowCase& window : KeyedWindowCases()) {
        SCOPED_TRACE(window.Name);
        TRecordingPrompter prompter;
        Open(window);
        Window().btnNew->click();
        TypeKey("CLOSE");

        // Cancel on the unsaved-changes question keeps the window open.
        prompter.AnswerButton(idCancel);
        QTest::keyClick(&Window(), Qt::Key_Escape);
        EXPECT_TRUE(Window().isVisible());

        if (!Window().Descriptor().RequiredColumn.isEmpty()) {
            // Answers are used in order: Yes to save on close, then OK to the required-field
            // warning. The failed save keeps the window open.
            prompter.AnswerButton(idYes).AnswerButton(idOK);
            QTest::keyClick(&Window(), Qt::Key_Escape);
            EXPECT_TRUE(Window().isVisible());
            EXPECT_EQ(prompter.MessageTexts().last(), Window().Descriptor().RequiredMessage);
        }

        window.FillRequired(Window());
        prompter.AnswerButton(idYes);
        // With the required field filled, Yes saves and the window closes.
        Window().btnOK->click();
        EXPECT_FALSE(Window().isVisible());
        EXPECT_TRUE(StoredExists("CLOSE"));
        window_.reset();
    }
}

TEST_P(KeyedWindows, DeletingSelectsTheEntryBeforeOrTheLastAfterTheFirst)
{
    for (const TKeyedWindowCase& window : KeyedWindowCases()) {
        SCOPED_TRACE(window.Name);
        TRecordingPrompter prompter;
        Open(window);
        for (const char* key : {"D1", "D2", "D3"})
            CreateRecord(window, key);
        TLookupCombo* list = Window().RecordList();
        // 0 when the list starts with D1, that is, when it has no empty entry before the records.
        const int firstRecord = list->RowOfId("D1");

        list->SetCurrentID("D2");
        // Loads the chosen record, which enables Delete for it.
        Window().RecordListClick();
        // The main window's lists learn of the delete through the change flag, also after the
        // window's own list was filled again.
        // (Divisions and expense types have no flag: no list of the main window shows them.)
        bool TConfig::*changeFlag = Window().Descriptor().ChangeFlag;
        if (changeFlag)
            Config->*changeFlag = false;
        prompter.AnswerButton(idYes);
        Window().btnDelete->click();
        EXPECT_FALSE(StoredExists("D2"));
        // Deleting D2 selects the entry before it, D1.
        EXPECT_EQ(list->CurrentID(), "D1");
        if (changeFlag) {
            EXPECT_TRUE(Config->*changeFlag);
        }

        if (firstRecord == 0) {
            // Lists without an empty entry: deleting the first selects the last.
            prompter.AnswerButton(idYes);
            Window().btnDelete->click();
            // D1 is now current and first, so deleting it selects the last entry, D3.
            EXPECT_EQ(list->CurrentID(), "D3");
        }
        window_.reset();
    }
}

TEST_P(KeyedWindows, TypingInTheRecordListLoadsTheRecordFound)
{
    for (const TKeyedWindowCase& window : KeyedWindowCases()) {
        SCOPED_TRACE(window.Name);
        TRecordingPrompter prompter;
        Open(window);
        CreateRecord(window, "TYPED");
        // Clears the fields so that finding TYPED depends only on the key typed into the list.
        Window().ClearFields();
        Window().RecordList()->setFocus();
        // Every required name or description of this test begins with "O'Brien".
        QTest::keyClick(Window().RecordList(), Qt::Key_O);
        EXPECT_EQ(Window().RecordList()->CurrentID(), "TYPED");
        EXPECT_TRUE(Window().btnEdit->isEnabled());
        window_.reset();
    }
}

TEST_P(KeyedWindows, ARecordDeletedByAnotherUserClearsTheFieldsWhenChosen)
{
    for (const TKeyedWindowCase& window : KeyedWindowCases()) {
        SCOPED_TRACE(window.Name);
        TRecordingPrompter prompter;
        Open(window);
        CreateRecord(window, "GONE");
        const TRecordTable& table = Window().Descriptor().Table;
        // Removes the row behind the window's back, as another user would.
        Exec(QStringLiteral("DELETE FROM %1 WHERE %2=:key").arg(table.Table, table.KeyColumn),
             {{":key", "GONE"}});
        // Choosing the vanished record leaves Edit and Delete disabled instead of loading stale
        // fields.
        Window().RecordListClick();
        EXPECT_FALSE(Window().btnEdit->isEnabled());
        EXPECT_FALSE(Window().btnDelete->isEnabled());
        window_.reset();
    }
}

TEST_P(KeyedWindows, ADatabaseGoneDuringTheSaveIsReportedAndTheTypedValuesStay)
{
    // Runs on the first case only, because the database is lost for the rest of the test.
    const TKeyedWindowCase& window = KeyedWindowCases().first();
    TRecordingPrompter prompter;
    Open(window);
    Window().btnNew->click();
    TypeKey("LOST");
    window.FillRequired(Window());
    const QString description = Text(Window().Descriptor().RequiredColumn);
    LoseDatabaseForGood();

    prompter.AnswerButton(idOK);
    Window().btnSave->click();
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_TRUE(prompter.MessageTexts().first().startsWith("The record could not be saved:"));
    EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::New);
    EXPECT_EQ(Window().KeyEdit()->text(), "LOST");
    EXPECT_EQ(Text(Window().Descriptor().RequiredColumn), description);

    // Restores the database settings and reconnects. The same typed values then save on the next
    // click, which shows nothing was written while the database was gone.
    UseDatabaseInConfig();
    DM->ConnectionSettings(false);
    ASSERT_TRUE(DM->Connect());
    EXPECT_FALSE(StoredExists("LOST"));
    Window().btnSave->click();
    EXPECT_TRUE(StoredExists("LOST"));
}

TEST_P(KeyedWindows, AConnectionTheServerEndedIsOpenedAgainForTheSave)
{
    // Needs a database server that can end this client's connection; an embedded database has
    // none, so the test is skipped there.
    if (!CanEndConnectionOnServer())
        GTEST_SKIP() << "an embedded database has no server to end the connection";
    const TKeyedWindowCase& window = KeyedWindowCases().first();
    TRecordingPrompter prompter;
    Open(window);
    Window().btnNew->click();
    TypeKey("AGAIN");
    window.FillRequired(Window());
    EndConnectionOnServer();
    Window().btnSave->click();
    // The save reopens the connection without a message and stores the record.
    EXPECT_TRUE(prompter.MessageTexts().isEmpty()) << prompter.MessageTexts().join('|').toStdString();
    EXPECT_EQ(Window().Mode(), TRecordWindow::TMode::Browse);
    EXPECT_TRUE(StoredExists("AGAIN"));
}

} // namespace

// Instantiates every `KeyedWindows` test for each database parameter.
TALLYHOUR_DATABASE_TESTS(KeyedWindows);
