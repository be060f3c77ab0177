// The data manager's File menu: the user's SQL files, and the exchange files written from the table
// shown or from an SQL file's result.
#include "config/config.h"
#include "config/localizer.h"
#include "config/secure.h"
#include "data/data_module.h"
#include "data/read_only_statement.h"
#include "data/sql.h"
#include "data/table_columns.h"
#include "data/table_edits.h"
#include "data/write_transaction.h"
#include "datamanager/csv_file.h"
#include "datamanager/data_manager_window.h"
#include "datamanager/iif_file.h"
#include "datamanager/project_plan_exchange.h"
#include "datamanager/qbxml_request.h"
#include "platform/record_cursor.h"
#include "platform/table_grid.h"
#include "util/busy_cursor.h"
#include "util/errors.h"
#include "util/launch.h"
#include "util/messages.h"
#include "util/quor_time.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>

namespace {

// Description and pattern pairs separated by '|', translated before they reach AskFile.
const char* const kSqlFilter = "SQL Files|*.SQL|Text Files|*.TXT|All Files|*.*";
const char* const kPlanFilter = "Microsoft Project XML Files|*.XML|All Files|*.*";

QString DataFolder()
{
    // Without a loaded Config the dialogs start in the home folder.
    return Config ? Config->DataPath : QDir::homePath();
}

QString ReadSqlText(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TError(QStringLiteral("Cannot open \"%1\": %2")
                         .arg(QDir::toNativeSeparators(fileName), file.errorString()));
    // The file's bytes are decoded as UTF-8.
    return QString::fromUtf8(file.readAll());
}

bool WritesRows(const QString& sql)
{
    // A plain substring test, so any occurrence counts, even inside a longer word such as UPDATED
    // or in a comment.
    const QString text = sql.toUpper();
    return text.contains(QLatin1String("INSERT")) || text.contains(QLatin1String("UPDATE")) ||
           text.contains(QLatin1String("DELETE"));
}

// Reads the rows of the SELECT in an SQL file once from first to last, with read. The file must
// hold one SELECT, which runs read-only and is rolled back: a maintenance file picked by mistake
// is refused before anything runs.
template <typename TRead> auto ReadUserSelect(const QString& fileName, TRead read)
{
    const QString text = ReadSqlText(fileName);
    QString select;
    try {
        // The checked statement is what runs. A refusal is rethrown with the file's name in front,
        // so the message says which file was refused.
        select = CheckReadOnlyStatement(DM->Connection(), text);
    } catch (const EStatementRefused& error) {
        throw EStatementRefused(TranslateMsg(QStringLiteral("The SQL file was not run:")) + u' ' +
                                QDir::toNativeSeparators(fileName) + QStringLiteral(". ") + error.Message());
    }
    // The read-only transaction lasts until the function returns, so the query runs and is fully
    // read inside it.
    TReadOnlyTransaction readOnly(DM->Connection());
    QSqlQuery query(DM->Connection());
    query.setForwardOnly(true);
    if (!query.exec(select))
        throw EDatabaseError(query.lastError().text(), query.lastError());
    // read must consume the rows here, because after finish() the forward-only query holds
    // nothing; read's result is what the caller receives.
    auto result = read(query);
    query.finish();
    return result;
}

} // namespace

// SQL files run as written, so only the levels that may open the data manager run them.
bool TfrmTables::MayRunSqlFiles() const
{
    // With no Config, no Secure or security switched off, every user may run SQL files.
    if (!Config || !Secure || !Secure->Security)
        return true;
    const QChar level = Config->SecurityLevel;
    // Only levels A, M and T pass. Any other level makes AskSqlFile return an empty name, which
    // callers treat like Cancel.
    return level == u'A' || level == u'M' || level == u'T';
}

QString TfrmTables::AskSqlFile(const QString& title)
{
    if (!MayRunSqlFiles())
        return {};
    return AskFile({.Title = TranslateMsg(title),
                    .Folder = DataFolder(),
                    .Filter = TranslateMsg(QString::fromLatin1(kSqlFilter)),
                    .DefaultExtension = QStringLiteral("*.SQL")});
}

void TfrmTables::OpenSQLFile1Click()
{
    // The grid is closed and the SQL file entry selected before the dialog opens, so cancelling
    // the dialog leaves no table shown.
    SaveGridLayout();
    DBGrid1->Close();
    shownTable_ = -1;
    rgTableList->button(kSqlFileEntry)->setChecked(true);
    if (!DetailPageActive())
        PageControl1->setCurrentIndex(0);
    UpdateMenuStates();
    const QString fileName = AskSqlFile(QStringLiteral("Select SQL file to open"));
    if (fileName.isEmpty())
        return;
    try {
        OpenSqlText(ReadSqlText(fileName));
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconError);
    }
    // Runs whether or not the file opened, so the navigator buttons follow the grid's state.
    UpdateNavigatorStates();
}

void TfrmTables::OpenSqlText(const QString& text)
{
    // A text that WritesRows judges as changing rows is refused with a warning, and the grid stays
    // closed.
    if (WritesRows(text)) {
        MsgBox(TranslateMsg(QStringLiteral("Execute queries can only be executed not opened.")),
               mbOK | mbIconWarning);
        return;
    }
    TBusyCursor busy;
    DBGrid1->OpenQuery(DM->Connection(), text);
    // Stored only after OpenQuery returns; ExporttoCSV1Click runs this text again to export the
    // SQL result.
    sqlFileText_ = text;
}

void TfrmTables::ExecuteSQLFile1Click()
{
    const QString fileName = AskSqlFile(QStringLiteral("Select SQL file to execute"));
    if (fileName.isEmpty())
        return;
    try {
        const QString text = ReadSqlText(fileName);
        // Any occurrence of SELECT, even inside an INSERT ... SELECT, keeps the file from running.
        if (text.trimmed().toUpper().contains(QLatin1String("SELECT"))) {
            MsgBox(TranslateMsg(QStringLiteral("SELECT Queries cannot be executed only opened.")),
                   mbOK | mbIconWarning);
            return;
        }
        // Pending edits in the grid are cancelled, not posted, before the file runs.
        if (TRecordCursor* cursor = ActiveCursor())
            cursor->Cancel();
        int changed = 0;
        {
            // The block ends the busy cursor before the message box appears.
            TBusyCursor busy;
            // A negative count gives a message without a number of rows.
            changed = ExecuteUserStatement(*DM, text);
        }
        // The user is told what the file did: a file picked by mistake shows at once.
        MsgBox(changed < 0
                   ? TranslateMsg(QStringLiteral("The SQL file was run."))
                   : TranslateMsg(QStringLiteral("The SQL file was run: %1 rows changed.")).arg(changed),
               mbOK | mbIconInformation);
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconError);
    }
    // Refreshed whether the file ran or failed, so the grid shows whatever the statement changed.
    if (TRecordCursor* cursor = ActiveCursor(); cursor && cursor->IsEditable())
        cursor->Refresh();
}

void TfrmTables::NewSQLFile1Click()
{
    // When no program is associated with .txt files, or it fails to start, Notepad is started
    // instead.
    const QString editor = GetAssociatedProgram(QStringLiteral(".txt"));
    if (editor.isEmpty() || !LaunchFile(editor))
        LaunchProgram(QStringLiteral("notepad"), QString());
}

void TfrmTables::EditSQLFile1Click()
{
    // Unlike AskSqlFile, this dialog is not gated by MayRunSqlFiles.
    const QString fileName = AskFile({.Title = TranslateMsg(QStringLiteral("Select SQL file to open")),
                                      .Folder = DataFolder(),
                                      .Filter = TranslateMsg(QString::fromLatin1(kSqlFilter)),
                                      .DefaultExtension = QStringLiteral("*.SQL")});
    if (fileName.isEmpty())
        return;
    const QString editor = GetAssociatedProgram(QStringLiteral(".txt"));
    LaunchProgram(editor.isEmpty() ? QStringLiteral("notepad") : editor, fileName);
}

// --- Exchange files ------------------------------------------------------------------------------

void TfrmTables::ExporttoCSV1Click()
{
    TRecordCursor* cursor = ActiveCursor();
    // An SQL result counts only while the detail page shows the SQL file entry. Otherwise a shown
    // table is needed, or the command does nothing.
    const bool sqlResult = DetailPageActive() && TableListIndex() == kSqlFileEntry;
    const TTableInfo* table = ShownTable();
    if (!cursor || !cursor->Model() || (!table && !sqlResult))
        return;
    // The proposed name is "tbl" followed by the table name, such as tblProjects, or "qry1" for an
    // SQL result.
    const QString fileName =
        AskFile({.Save = true,
                 .Title = TranslateMsg(QStringLiteral("Export to CSV")),
                 .Folder = DataFolder(),
                 .FileName = table ? QStringLiteral("tbl") + table->Table : QStringLiteral("qry1"),
                 .Filter = TranslateMsg(QStringLiteral("CSV Files|*.CSV|Text Files|*.TXT|All Files|*.*")),
                 .DefaultExtension = QStringLiteral("*.CSV")});
    if (fileName.isEmpty())
        return;
    // Pending edits are posted first, so the export, which reads the database anew, includes them.
    if (!cursor->Post()) {
        ReportPostFailure(cursor->LastError());
        return;
    }
    try {
        TBusyCursor busy;
        // The export runs the statement again on its own forward-only query rather than reading
        // the grid's model.
        const QString statement = sqlResult ? sqlFileText_ : QStringLiteral("SELECT * FROM ") + table->Table;
        WriteCsvFile(fileName, DM->Connection(), statement);
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconError);
    }
}

// The request document for the accounting program, sent through its request processor where this
// computer has one. This platform has none, so the user saves the document and imports it there.
void TfrmTables::ExporttoQBXML1Click()
{
    // The SQL file's single SELECT supplies the lines of the request.
    const QString sqlFile = AskSqlFile(QStringLiteral("Select SQL file to open"));
    if (sqlFile.isEmpty())
        return;
    try {
        QString request;
        {
            TBusyCursor busy;
            const QList<TQbxmlLine> lines =
                ReadUserSelect(sqlFile, [](QSqlQuery& rows) { return ReadQbxmlLines(rows); });
            // The request carries today's date.
            request = BuildQbxmlRequest(lines, QDate::currentDate());
        }
        // RequestProcessor is a callable that may be unset or return null; in either case the
        // request is offered for saving as a file.
        if (std::unique_ptr<TRequestProcessor> processor = RequestProcessor ? RequestProcessor() : nullptr)
            SendQbxmlRequestTo(*processor, request);
        else
            SaveQbxmlRequest(request);
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconWarning);
    }
}

void TfrmTables::SaveQbxmlRequest(const QString& request)
{
    // Any answer but Yes ends without saving.
    if (ConfirmMsg(TranslateMsg(
                       QStringLiteral("QuickBooks cannot be reached from this computer. Save the request as "
                                      "a file to import it in QuickBooks?")),
                   mbYes | mbNo) != idYes)
        return;
    const QString fileName = AskFile({.Save = true,
                                      .Title = TranslateMsg(QStringLiteral("Save the QBXML request")),
                                      .Folder = DataFolder(),
                                      .FileName = QStringLiteral("quickbooks.xml"),
                                      .Filter = TranslateMsg(QStringLiteral("XML Files|*.XML|All Files|*.*")),
                                      .DefaultExtension = QStringLiteral("*.XML")});
    // Cancelling the save dialog writes nothing.
    if (!fileName.isEmpty())
        WriteQbxmlFile(fileName, request);
}

// The company file is asked for after the connection is open; Cancel closes it unsent. The file
// chosen is kept for the next time.
void TfrmTables::SendQbxmlRequestTo(TRequestProcessor& processor, const QString& request)
{
    // The connection opens before the company file is asked for. Any exception from the dialog or
    // from saving the options closes the connection before it is rethrown.
    OpenRequestProcessor(processor);
    QString companyFile;
    try {
        companyFile = AskCompanyFile();
        // The choice is saved to the user options before the request is sent, so it is remembered
        // even if sending fails.
        if (!companyFile.isEmpty() && Config) {
            Config->QRCompanyFile = companyFile;
            Config->SaveUserOptions();
        }
    } catch (...) {
        processor.CloseConnection();
        throw;
    }
    if (companyFile.isEmpty()) {
        processor.CloseConnection();
        return;
    }
    SendQbxmlRequest(processor, companyFile, request);
}

// Starts in the folder of the company file used last, with that file proposed, while it exists.
QString TfrmTables::AskCompanyFile()
{
    const QFileInfo remembered(Config ? Config->QRCompanyFile : QString());
    // Only the folder's existence is checked, not the file's. A remembered path whose folder is
    // gone proposes neither folder nor name.
    const bool known = !remembered.filePath().isEmpty() && remembered.absoluteDir().exists();
    return AskFile({.Title = TranslateMsg(QStringLiteral("Select QuickBooks company file to open")),
                    .Folder = known ? remembered.absolutePath() : QString(),
                    .FileName = known ? remembered.fileName() : QString(),
                    .Filter = TranslateMsg(QStringLiteral("QBW Files|*.QBW|All Files|*.*")),
                    .DefaultExtension = QStringLiteral("*.QBW")});
}

void TfrmTables::ExporttoIIS1Click()
{
    const QString sqlFile = AskSqlFile(QStringLiteral("Select SQL file to open"));
    if (sqlFile.isEmpty())
        return;
    // The IIF file's name is fixed; only its folder follows the data path.
    const QString iifFile = QDir(DataFolder()).filePath(QLatin1String(kIifFileName));
    try {
        int written = 0;
        {
            TBusyCursor busy;
            // WriteIifFile runs inside ReadUserSelect's read-only transaction, and its row count
            // is passed back through ReadUserSelect.
            written = ReadUserSelect(
                sqlFile, [&](QSqlQuery& rows) { return WriteIifFile(iifFile, rows, ShortDateFormat()); });
        }
        MsgBox(TranslateMsg(QStringLiteral("%1 rows were written to %2."))
                   .arg(written)
                   .arg(QDir::toNativeSeparators(iifFile)),
               mbOK | mbIconInformation);
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconWarning);
    }
}

// --- Project plans -------------------------------------------------------------------------------

void TfrmTables::ImportProjectfromMSProject1Click()
{
    const QString fileName = AskFile({.Title = TranslateMsg(QStringLiteral("Import Project from MS Project")),
                                      .Folder = DataFolder(),
                                      .Filter = TranslateMsg(QString::fromLatin1(kPlanFilter)),
                                      .DefaultExtension = QStringLiteral("*.XML")});
    if (fileName.isEmpty())
        return;
    // Edits in the grid are posted before the import; a refused post stops it before the file is
    // read.
    if (TRecordCursor* cursor = ActiveCursor(); cursor && !cursor->Post()) {
        ReportPostFailure(cursor->LastError());
        return;
    }
    QString message;
    int icon = mbIconInformation;
    try {
        TBusyCursor busy;
        // Success and failure both end in one message box, shown after the refresh so the grid
        // already lists the imported rows.
        message = ImportProjectPlanFile(*DM, fileName).Message();
    } catch (const TError& error) {
        message = error.Message();
        icon = mbIconWarning;
    }
    RefreshShownRows();
    MsgBox(message, mbOK | icon);
}

void TfrmTables::ExportProjecttoMSProject1Click()
{
    const QString projectID = ProjectToExport();
    if (projectID.isEmpty())
        return;
    try {
        std::optional<TPlanProjectRows> project;
        // The read reconnects once if the connection was lost; an empty result means no project
        // has that ID.
        RunReadReconnecting(*DM, [&] { project = ReadProjectPlanRows(*DM, projectID); });
        if (!project) {
            MsgBox(TranslateMsg(QStringLiteral("There is no project")) +
                       QStringLiteral(" \"%1\".").arg(projectID),
                   mbOK | mbIconWarning);
            return;
        }
        // The user confirms by the project's description before choosing a file; Cancel ends here.
        if (ConfirmMsg(TranslateMsg(QStringLiteral("Exporting project")) + u' ' + project->Description + u'.',
                       mbOK | mbCancel) != idOK)
            return;
        const QString fileName =
            AskFile({.Save = true,
                     .Title = TranslateMsg(QStringLiteral("Export Project to MS Project")),
                     .Folder = DataFolder(),
                     .FileName = DefaultPlanFileName(*project),
                     .Filter = TranslateMsg(QString::fromLatin1(kPlanFilter)),
                     .DefaultExtension = QStringLiteral("*.XML")});
        if (fileName.isEmpty())
            return;
        // Busy only while the file is written, after every dialog has closed.
        TBusyCursor busy;
        ExportProjectPlan(*project, fileName);
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconWarning);
    }
}

// The project of the current row while the projects table is shown (its edits posted first);
// otherwise the one the user names.
QString TfrmTables::ProjectToExport()
{
    const TTableInfo* table = ShownTable();
    TRecordCursor* cursor = ActiveCursor();
    // The current row is used only when the shown table is projects (in any letter case) and has a
    // model.
    if (table && table->Table.compare(QLatin1String("projects"), Qt::CaseInsensitive) == 0 && cursor &&
        cursor->Model()) {
        if (!cursor->Post()) {
            ReportPostFailure(cursor->LastError());
            return {};
        }
        // With no current row, the user is asked for an ID as below.
        if (const int row = cursor->CurrentRow(); row >= 0)
            return cursor->Model()->record(row).value(QStringLiteral("ProjectID")).toString();
    }
    QString projectID;
    if (!InputQuery(TranslateMsg(QStringLiteral("Export Project to MS Project")),
                    TranslateMsg(QStringLiteral("Project ID:")), projectID))
        return {};
    // Blanks around the typed ID are dropped; an empty ID makes the caller stop.
    return projectID.trimmed();
}

void TfrmTables::RefreshShownRows()
{
    if (TRecordCursor* cursor = ActiveCursor(); cursor && cursor->IsEditable())
        cursor->Refresh();
}
