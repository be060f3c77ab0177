// What the client, project, task and phase windows share beyond the mode table: every text field
// keeps quotes, backslashes, semicolons, line breaks and non-Latin letters as typed, and the
// labels follow the configured terms.

#include "masterdata/manage_client_window.h"
#include "masterdata/manage_phases_window.h"
#include "masterdata/manage_projects_window.h"
#include "masterdata/manage_tasks_window.h"

#include "data/text_limits.h"

#include "keyed_window_test.h"

#include <QLabel>

namespace {

// Open makes the new window the active one so that typed keys reach it.
class ManageAccountWindows : public KeyedWindowTest
{
protected:
    void Open(const std::function<std::unique_ptr<TRecordWindow>()>& create)
    {
        window_ = create();
        window_->show();
        QApplication::setActiveWindow(window_.get());
    }
};

// One row per window: how to build it and which text columns to fill.
struct TTextFieldsCase
{
    const char* Name;
    std::function<std::unique_ptr<TRecordWindow>()> Create;
    QStringList TextColumns;
};

// Bound into the case tables, so each pass builds a fresh window of the given type.
template <class TWindow> std::unique_ptr<TRecordWindow> Create()
{
    return std::make_unique<TWindow>();
}

const QList<TTextFieldsCase>& TextFieldsCases()
{
    // The function-local static is built on the first call and reused by every later call.
    static const QList<TTextFieldsCase> cases = {
        {"clients",
         Create<TfrmManageClient>,
         {"Name", "Contact", "Address1", "Address2", "City", "State", "Country", "Postal", "EMail", "Web",
          "Phone", "Fax"}},
        {"projects", Create<TfrmManageProjects>, {"Description"}},
        {"tasks", Create<TfrmManageTasks>, {"Description"}},
        {"phases", Create<TfrmManagePhases>, {"Description"}},
    };
    return cases;
}

// As much of a hostile text as the column holds; the e-mail address must still pass its check.
QString HostileText(const QString& table, const QString& column)
{
    // The e-mail column gets its own text, which keeps a quote, a backslash and a semicolon yet
    // still forms a valid address.
    if (column == "EMail")
        return QStringLiteral("o'b\"r;\\n%_@example.com");
    const QString hostile = QStringLiteral("O'Brien;\"x\"\\y\nΩλж%_--'';DROP TABLE Clients;\r\nend\\'");
    // Cut to the column's length so the save does not fail on length; a column of length 10 gets
    // the first 10 characters.
    return hostile.left(TextColumnLength(table, column));
}

TEST_P(ManageAccountWindows, HostileTextsInEveryTextFieldAreStoredIntact)
{
    // The key itself carries quotes and non-Latin letters, so the lookup of each stored value by
    // key is exercised too.
    const QString key = QStringLiteral("K'; \\Ωλ\"ж-%_12");
    for (const TTextFieldsCase& entry : TextFieldsCases()) {
        SCOPED_TRACE(entry.Name);
        TRecordingPrompter prompter;
        Open(entry.Create);
        const QString table = Window().Descriptor().Table.Table;
        Window().btnNew->click();
        TypeKey(key);
        for (const QString& column : entry.TextColumns) {
            auto* edit = qobject_cast<QLineEdit*>(Window().FieldControl(column));
            ASSERT_NE(edit, nullptr) << column.toStdString();
            // The edit's maximum length must equal the column length, so the shortened text fits
            // exactly.
            EXPECT_EQ(edit->maxLength(), TextColumnLength(table, column)) << column.toStdString();
            edit->setText(HostileText(table, column));
            // Read back at once, to show the edit keeps the text unchanged before anything is
            // saved.
            EXPECT_EQ(edit->text(), HostileText(table, column)) << column.toStdString();
        }
        Window().btnSave->click();
        // Any recorded message means the save raised a warning or an error.
        EXPECT_TRUE(prompter.MessageTexts().isEmpty()) << prompter.MessageTexts().join('|').toStdString();
        for (const QString& column : entry.TextColumns)
            EXPECT_EQ(Stored(column, key).toString(), HostileText(table, column)) << column.toStdString();

        // The window is destroyed before the loop's prompter goes out of scope and before the next
        // case opens its own window.
        window_.reset();
    }
}

struct TTermLabelCase
{
    std::function<std::unique_ptr<TRecordWindow>()> Create;
    const char* Label;
    const char* Text;
};

TEST_P(ManageAccountWindows, TheLabelsFollowTheConfiguredTerms)
{
    // The terms are set before any window is built, and each label is checked right after its
    // window opens.
    Config->ClientTerm = "Customer";
    Config->ProjectTerm = "Job";
    Config->TaskTerm = "Step";
    Config->PhaseTerm = "Stage";
    const TTermLabelCase cases[] = {
        {Create<TfrmManageClient>, "lblClient", "Customer:"},
        {Create<TfrmManageProjects>, "lblProjectID", "Job ID:"},
        {Create<TfrmManageProjects>, "lblClientID", "Customer ID:"},
        {Create<TfrmManageTasks>, "lblTaskID", "Step ID:"},
        {Create<TfrmManageTasks>, "lblProjectID", "Job ID:"},
        {Create<TfrmManagePhases>, "lblPhaseID", "Stage ID:"},
        {Create<TfrmManagePhases>, "lblTaskID", "Step ID:"},
    };
    for (const TTermLabelCase& entry : cases) {
        SCOPED_TRACE(entry.Label);
        TRecordingPrompter prompter;
        Open(entry.Create);
        // The window's object name is added to the trace because several cases share a label name
        // such as lblProjectID.
        SCOPED_TRACE(Window().objectName().toStdString());
        auto* label = Window().findChild<QLabel*>(entry.Label);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), entry.Text);
        window_.reset();
    }
}

} // namespace

TALLYHOUR_DATABASE_TESTS(ManageAccountWindows);
