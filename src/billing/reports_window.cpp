/*
 * Builds the "Time Reporting" dialog from three parts: a tree of template files found under the
 * configured reports folder, a filter panel whose lists are filled from the data module, and the
 * buttons and menus that run the selected template or a chosen one. Selecting a tree node reads
 * the template's SQL variable and prepares it with PrepareReportStatement, then enables only the
 * filters whose tables the lowered statement mentions. Every run goes through PrintReport, which
 * hands the filter choices and the Invoice field to a TReportRun and then prints, previews or
 * mails the prepared pages. The print dialog and the file dialog sit behind two replaceable
 * functions. The chosen period is written back to Config when the dialog closes.
 */
#include "billing/reports_window.h"

#include "billing/report_run.h"
#include "billing/report_statement.h"
#include "config/config.h"
#include "config/localizer.h"
#include "data/data_module.h"
#include "data/invoice_numbers.h"
#include "mail/mail.h"
#include "platform/date_edit.h"
#include "platform/form_kit.h"
#include "platform/help.h"
#include "platform/lookup_combo.h"
#include "reportengine/report_preview_window.h"
#include "reportengine/report_printing.h"
#include "reportengine/report_render.h"
#include "reportengine/template_file.h"
#include "update/designer_manual.h"
#include "util/addresses.h"
#include "util/busy_cursor.h"
#include "util/launch.h"
#include "util/messages.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Help context used in two places: PrepareForm takes it for the Help button, and ShowHelpTopic
// takes it from the Reporting menu item.
constexpr int kHelpReporting = 440;
constexpr int kHelpGettingStarted = 460;
// Item data role that marks a tree node as a folder. Every check below reads it with toBool, so a
// node that never had the role set counts as a report.
constexpr int kFolderRole = Qt::UserRole;
const QString kTemplateExtension = QStringLiteral(".fr3");

QString Tr(const char* text)
{
    return TranslateMsg(QString::fromUtf8(text));
}

void Warn(const QString& text)
{
    MsgBox(text, mbOK | mbIconWarning);
}

// A plain substring test on the lowered statement, so a table name also matches inside a longer
// name. For example "employeetasks" contains "tasks", which enables the project list as well as
// the task list.
bool MentionsAny(const QString& loweredStatement, std::initializer_list<const char*> tables)
{
    for (const char* table : tables)
        if (loweredStatement.contains(QLatin1String(table)))
            return true;
    return false;
}

// A file is a report when its lowered name holds ".fr3" after the first character; names starting
// with a lower-case r are the engine's own files and stay out of the tree.
bool IsReportFileName(const QString& name)
{
    // Example: "Hours.FR3" lowers to "hours.fr3", where ".fr3" is found at position 5, so it is a
    // report. A name that is only ".fr3" finds nothing from position 1 and is left out.
    return name.toLower().indexOf(kTemplateExtension, 1) > 0 && !name.startsWith(u'r');
}

QString WithoutTrailingSeparator(QString path)
{
    // A lone "/" is kept as it is, so a root path never becomes empty.
    while (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    return path;
}

// Tree nodes sort by their text without regard to case.
class TReportNode : public QTreeWidgetItem
{
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    // Because sorting is enabled on the tree, this makes folders and reports interleave by name
    // ("alpha" before "Beta") instead of sorting by code point.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        return text(0).compare(other.text(0), Qt::CaseInsensitive) < 0;
    }
};

QString MailText(const TMail& mail, const QString& text)
{
    // The subject and body go through the mail object's translator when it has one; otherwise they
    // stay as written.
    return mail.Translate ? mail.Translate(text) : text;
}

// Removes the attachment on every way out of the mailing, so no later mail carries it. A file the
// desktop's mail program is to read stays for it (a later start removes it).
class TAttachmentCleanup
{
public:
    TAttachmentCleanup(TMail& mail, QString file) : mail_(mail), file_(std::move(file)) {}
    // Runs whether SendEmail succeeds, fails or throws. It also runs before the QTemporaryDir in
    // MailReport goes away, because it is declared after that folder.
    ~TAttachmentCleanup()
    {
        if (!mail_.UseMAPI)
            QFile::remove(file_);
        mail_.Attachment.clear();
    }
    TAttachmentCleanup(const TAttachmentCleanup&) = delete;
    TAttachmentCleanup& operator=(const TAttachmentCleanup&) = delete;

private:
    TMail& mail_;
    QString file_;
};

} // namespace

// The two replaceable functions are set before the controls are made, so SetPagePrinter and
// SetReportFileChooser can swap them at any time after construction. FormCreate comes last because
// it uses every control.
TfrmReports::TfrmReports(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmReports"));
    setWindowTitle(QStringLiteral("Time Reporting"));
    // The default printer shows the print dialog over this window and returns whether pages went
    // out. PrintPages uses that result to decide whether the run's after-printing step follows.
    printPages_ = [this](const TPreparedReport& report) { return PrintReportWithDialog(report, this); };
    chooseReportFile_ = [this] {
        // The dialog opens in the reports folder when Config exists, and in the platform's default
        // place otherwise.
        return QFileDialog::getOpenFileName(this, QString(), Config ? Config->ReportsPath : QString(),
                                            QStringLiteral("Custom Report (*.fr3);;Any File (*)"));
    };
    CreateControls();
    PrepareForm(this, {.HelpContext = kHelpReporting, .HelpButton = btnHelp});
    FormCreate();
}

TfrmReports::~TfrmReports() = default;

TReportPreviewWindow* TfrmReports::Preview() const
{
    return preview_;
}

// --- Controls ------------------------------------------------------------------------------------

void TfrmReports::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* menuBar = new QMenuBar(this);
    layout->setMenuBar(menuBar);
    CreateMenus(menuBar);

    auto* body = new QHBoxLayout;
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setSortingEnabled(true);
    TreeView1->sortByColumn(0, Qt::AscendingOrder);
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, [this] { TreeView1Change(); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] { TreeView1DblClick(); });
    body->addWidget(TreeView1, 1);
    body->addWidget(CreateFilterPanel());
    layout->addLayout(body);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    // No button is auto-default, so moving focus to one does not take Enter away from Preview, the
    // one default button.
    const auto addButton = [&](const QString& name, const QString& caption, void (TfrmReports::*handler)()) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(name);
        button->setAutoDefault(false);
        if (handler)
            connect(button, &QPushButton::clicked, this, handler);
        buttons->addWidget(button);
        return button;
    };
    btnOK = addButton(QStringLiteral("btnOK"), QStringLiteral("&Print"), &TfrmReports::btnOKClick);
    btnPreview =
        addButton(QStringLiteral("btnPreview"), QStringLiteral("Pre&view"), &TfrmReports::btnPreviewClick);
    btnPreview->setDefault(true);
    btnEdit = addButton(QStringLiteral("btnEdit"), QStringLiteral("&Edit"), &TfrmReports::btnEditClick);
    // Help gets no click handler here; it is handed to PrepareForm as HelpButton below.
    btnHelp = addButton(QStringLiteral("btnHelp"), QStringLiteral("&Help"), nullptr);
    layout->addLayout(buttons);
    resize(760, 480);
}

void TfrmReports::CreateMenus(QMenuBar* menuBar)
{
    const auto add = [this](QMenu* menu, const QString& name, const QString& caption, QKeySequence shortcut,
                            void (TfrmReports::*handler)()) {
        QAction* action = menu->addAction(caption);
        action->setObjectName(name);
        action->setShortcut(shortcut);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    QMenu* file = menuBar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("File1"));
    add(file, QStringLiteral("PrintSetup1"), QStringLiteral("Print &Setup"), {},
        &TfrmReports::PrintSetup1Click);
    add(file, QStringLiteral("Print1"), QStringLiteral("&Print"), {}, &TfrmReports::btnOKClick);
    add(file, QStringLiteral("PrintPreview1"), QStringLiteral("Print Pre&view"), {},
        &TfrmReports::btnPreviewClick);
    add(file, QStringLiteral("EMailReport1"), QStringLiteral("&E-mail Report"), {},
        &TfrmReports::EMailReport1Click);
    add(file, QStringLiteral("RefreshReportList1"), QStringLiteral("&Refresh Report List"), {},
        &TfrmReports::BuildReportTree);
    // Escape closes the dialog through reject, which still passes through done and so still stores
    // the period.
    add(file, QStringLiteral("Close1"), QStringLiteral("&Close"), QKeySequence(Qt::Key_Escape),
        &TfrmReports::reject);

    // Kept as a member so FormCreate can enable this menu for security level A alone.
    mnuCustomReports = menuBar->addMenu(QStringLiteral("Custom &Reports"));
    mnuCustomReports->setObjectName(QStringLiteral("CustomReports1"));
    add(mnuCustomReports, QStringLiteral("NewReport1"), QStringLiteral("&New Report"), Qt::ALT | Qt::Key_N,
        &TfrmReports::NewReport1Click);
    add(mnuCustomReports, QStringLiteral("EditReport1"), QStringLiteral("&Edit Report"), Qt::ALT | Qt::Key_E,
        &TfrmReports::EditReport1Click);
    add(mnuCustomReports, QStringLiteral("PrintReport2"), QStringLiteral("&Print Report"),
        Qt::ALT | Qt::Key_P, &TfrmReports::PrintReport2Click);
    add(mnuCustomReports, QStringLiteral("PreviewReport1"), QStringLiteral("Pre&view Report"),
        Qt::ALT | Qt::Key_V, &TfrmReports::PreviewReport1Click);

    QMenu* help = menuBar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("Help1"));
    add(help, QStringLiteral("Reporting1"), QStringLiteral("&Reporting"), {}, &TfrmReports::Reporting1Click);
    add(help, QStringLiteral("GettingStarted1"), QStringLiteral("Getting &Started with Custom Reporting"), {},
        &TfrmReports::GettingStarted1Click);
    add(help, QStringLiteral("Customreporting1"), QStringLiteral("&Custom reporting"), {},
        &TfrmReports::Customreporting1Click);
    add(help, QStringLiteral("ReportDesigner1"), QStringLiteral("Report &Designer"), {},
        &TfrmReports::ReportDesigner1Click);
}

TLookupCombo* TfrmReports::AddLookup(QFormLayout* form, const QString& name, const QString& caption)
{
    auto* combo = new TLookupCombo(this);
    combo->setObjectName(name);
    form->addRow(caption, combo);
    return combo;
}

QWidget* TfrmReports::CreateFilterPanel()
{
    auto* group = new QGroupBox(QStringLiteral("Filters"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto* form = new QFormLayout(group);
    const auto addDate = [&](const QString& name, const QString& caption) {
        auto* edit = new TDateEdit(group);
        edit->setObjectName(name);
        form->addRow(caption, edit);
        return edit;
    };
    // The captions are fetched back from the form as labels so that SetTermLabels can replace them
    // with the organisation's terms.
    const auto labelOf = [&](QWidget* field) { return qobject_cast<QLabel*>(form->labelForField(field)); };
    dedtFrom = addDate(QStringLiteral("dedtFrom"), QStringLiteral("Date From:"));
    dedtTo = addDate(QStringLiteral("dedtTo"), QStringLiteral("Date To:"));
    cboDivision = AddLookup(form, QStringLiteral("cboDivision"), QStringLiteral("Division ID:"));
    cboEmployee = AddLookup(form, QStringLiteral("cboEmployee"), QStringLiteral("Employee"));
    cboClient = AddLookup(form, QStringLiteral("cboClient"), QStringLiteral("Client"));
    cboProject = AddLookup(form, QStringLiteral("cboProject"), QStringLiteral("Project"));
    cboTask = AddLookup(form, QStringLiteral("cboTask"), QStringLiteral("Task"));
    cboPhase = AddLookup(form, QStringLiteral("cboPhase"), QStringLiteral("Phase"));
    cboAction = AddLookup(form, QStringLiteral("cboAction"), QStringLiteral("Action"));
    lblEmployee = labelOf(cboEmployee);
    lblClient = labelOf(cboClient);
    lblProject = labelOf(cboProject);
    lblTask = labelOf(cboTask);
    lblPhase = labelOf(cboPhase);
    lblAction = labelOf(cboAction);
    cboStatus = new QComboBox(group);
    cboStatus->setObjectName(QStringLiteral("cboStatus"));
    cboStatus->addItems({QStringLiteral("All"), QStringLiteral("Submitted"), QStringLiteral("Approved"),
                         QStringLiteral("ProjectApproved"), QStringLiteral("Archived")});
    form->addRow(QStringLiteral("Timesheet status"), cboStatus);
    return group;
}

// --- Opening and closing -------------------------------------------------------------------------

void TfrmReports::FormCreate()
{
    // Without Config nothing is filled and the tree stays empty, since every later step reads
    // Config.
    if (!Config)
        return;
    // The lists are filled only over a live connection. Without one they stay empty, but the tree
    // is still built.
    if (DM && DM->Connected())
        FillLists();
    mnuCustomReports->setEnabled(Config->SecurityLevel == u'A');
    SetTermLabels();
    BuildReportTree();
    SetDefaultPeriod();
}

void TfrmReports::FillLists()
{
    // Only the Administrator login may pick a division; for every other login the list is disabled
    // from the start.
    if (IsAdministrator())
        DM->FillDivisionCombo(*cboDivision->List(), false);
    else
        cboDivision->setEnabled(false);
    DM->FillEmployeeCombo(*cboEmployee->List(), true, true);
    // For levels other than A and M the employee list is fixed at its second entry and disabled.
    // EnableListsForStatement applies the same rule, so choosing a template never enables it
    // again.
    if (Config->SecurityLevel != u'A' && Config->SecurityLevel != u'M') {
        cboEmployee->setCurrentIndex(1);
        cboEmployee->setEnabled(false);
    }
    DM->FillClientCombo(*cboClient->List(), false, true);
    DM->FillProjectCombo(*cboProject->List(), QString(), Config->LoginID, true, false);
    DM->FillTaskCombo(*cboTask->List(), QString(), Config->LoginID, true);
    DM->FillPhaseCombo(*cboPhase->List(), QString(), true);
    DM->FillActionCombo(*cboAction->List(), true);
}

void TfrmReports::SetTermLabels()
{
    lblEmployee->setText(Config->EmployeeTerm);
    lblClient->setText(Config->ClientTerm);
    lblProject->setText(Config->ProjectTerm);
    lblTask->setText(Config->TaskTerm);
    lblPhase->setText(Config->PhaseTerm);
    lblAction->setText(Config->ActionTerm);
}

void TfrmReports::SetDefaultPeriod()
{
    // A period stored by done earlier in this session wins over the default. Only the From date's
    // validity is checked, and both dates are taken together.
    if (Config->LastReportFromDate.isValid()) {
        SetPeriod(Config->LastReportFromDate.date(), Config->LastReportToDate.date());
        return;
    }
    const TReportPeriod period =
        DefaultReportPeriod(Config->TimesheetEntryPeriod, Config->StartOfWeek, QDate::currentDate());
    SetPeriod(period.from, period.to);
}

void TfrmReports::done(int result)
{
    if (Config) {
        // Stored as the start of each day. Initialize clears these, so they last only while this
        // Config is loaded.
        Config->LastReportFromDate = dedtFrom->date().startOfDay();
        Config->LastReportToDate = dedtTo->date().startOfDay();
    }
    QDialog::done(result);
}

void TfrmReports::SelectClient(const QString& clientID)
{
    cboClient->SetCurrentID(clientID);
}

void TfrmReports::SetPeriod(const QDate& from, const QDate& to)
{
    dedtFrom->setDate(from);
    dedtTo->setDate(to);
}

bool TfrmReports::IsAdministrator() const
{
    return Config->LoginID == QLatin1String("Administrator");
}

// --- The template tree ---------------------------------------------------------------------------

void TfrmReports::BuildReportTree()
{
    // The order matters. When the folder is missing, UseDefaultReportsFolder may switch
    // ReportsPath to the default, so the path is read only afterwards and checked a second time.
    if (!QFileInfo(Config->ReportsPath).isDir() && !UseDefaultReportsFolder())
        return;
    const QString reportsPath = Config->ReportsPath;
    if (!QFileInfo(reportsPath).isDir()) {
        Warn(Tr("The report folder:") + u' ' + reportsPath + u' ' + Tr("does not exist."));
        return;
    }
    // Clearing deletes the old items, so rootNode_ must be replaced on the next line.
    TreeView1->clear();
    // The root's text is the full folder path, and ReportFileOf uses it as the start of every
    // report's file path.
    rootNode_ = new TReportNode(TreeView1, {WithoutTrailingSeparator(reportsPath)});
    rootNode_->setData(0, kFolderRole, true);
    rootNode_->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    AddFolderEntries(rootNode_, reportsPath);
    rootNode_->setExpanded(true);
}

// True when the tree should be built from the default folder the user just accepted.
bool TfrmReports::UseDefaultReportsFolder()
{
    const QString defaultFolder = Config->DataPath + QStringLiteral("Reports");
    // Trace: when the default folder is missing, this returns true without asking, and
    // BuildReportTree's second check then warns about the configured folder. On "No" the tree is
    // left as it was. On "Yes" the default becomes ReportsPath, with a trailing "/", and is saved
    // with the shared options.
    if (!QFileInfo(defaultFolder).isDir())
        return true;
    const QString question = Tr("The report folder:") + u' ' + Config->ReportsPath + u' ' +
                             Tr("does not exist. Use default folder?");
    if (ConfirmMsg(question, mbYesNo) != idYes)
        return false;
    Config->ReportsPath = defaultFolder + u'/';
    Config->SaveOptions();
    return true;
}

void TfrmReports::AddFolderEntries(QTreeWidgetItem* parent, const QString& folder)
{
    // Hidden and system entries are listed, but any name starting with "." is skipped below.
    // Folders are always added, even when they hold no report.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (entry.fileName().startsWith(u'.'))
            continue;
        if (entry.isDir()) {
            auto* node = new TReportNode(parent, {entry.fileName()});
            node->setData(0, kFolderRole, true);
            node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
            AddFolderEntries(node, entry.filePath());
        } else if (IsReportFileName(entry.fileName())) {
            // Shown without its extension: "Hours.fr3" appears as "Hours", and ReportFileOf adds
            // ".fr3" back.
            new TReportNode(parent, {entry.completeBaseName()});
        }
    }
}

QString TfrmReports::ReportFileOf(const QTreeWidgetItem* node) const
{
    QStringList parts;
    // Walks from the node up to the root, putting each text in front. Example: root
    // "/data/Reports", folder "Monthly" and report "Hours" give "/data/Reports/Monthly/Hours.fr3".
    for (const QTreeWidgetItem* item = node; item; item = item->parent())
        parts.prepend(item->text(0));
    return parts.join(u'/') + kTemplateExtension;
}

void TfrmReports::TreeView1Change()
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    // Folders, and report nodes whose file has gone, are ignored, and the filter lists keep their
    // current state.
    if (!node || node->data(0, kFolderRole).toBool() || !QFileInfo::exists(ReportFileOf(node)))
        return;
    try {
        const TReportTemplate report = ReadReportTemplate(ReportFileOf(node));
        // Uses the connection's dialect when a data module exists, and a default-constructed
        // dialect otherwise. Read errors become a warning and leave the lists as they were.
        EnableListsForStatement(PrepareReportStatement(report.Variable(QStringLiteral("SQL")),
                                                       DM ? DM->Dialect().Class : TDialectClass{},
                                                       Config->StartOfWeek));
    } catch (const TError& error) {
        Warn(error.Message());
    }
}

void TfrmReports::EnableListsForStatement(const QString& statement)
{
    // Lowered only for this table search; the statement that is run keeps its letters.
    const QString sql = statement.toLower();
    cboDivision->setEnabled(IsAdministrator() &&
                            MentionsAny(sql, {"divisions", "employees", "holidays", "projects"}));
    // The same rule as in FillLists, so no template can enable the fixed employee list.
    const bool ownTimeOnly = Config->SecurityLevel != u'A' && Config->SecurityLevel != u'M';
    cboEmployee->setEnabled(!ownTimeOnly &&
                            MentionsAny(sql, {"employeetime", "audit", "employeeprojects", "employees",
                                              "employeetasks", "estimates", "expenses"}));
    cboClient->setEnabled(
        MentionsAny(sql, {"clients", "employeetime", "estimates", "expenses", "invoices", "projects"}));
    cboProject->setEnabled(
        MentionsAny(sql, {"employeeprojects", "employeetime", "estimates", "expenses", "projects", "tasks"}));
    cboTask->setEnabled(
        MentionsAny(sql, {"employeetasks", "employeetime", "estimates", "expenses", "tasks"}));
    cboPhase->setEnabled(MentionsAny(sql, {"employeetime", "phases"}));
    cboAction->setEnabled(MentionsAny(sql, {"employeetime", "actions"}));
    // The timesheet status filter needs the employeetime table in the statement.
    cboStatus->setEnabled(sql.contains(QLatin1String("employeetime")));
}

QString TfrmReports::SelectedReportFile()
{
    if (!rootNode_ || TreeView1->topLevelItemCount() == 0) {
        Warn(Tr("There are no reports to print."));
        return QString();
    }
    // A folder is no report either (it would be looked for as a file of its name).
    const QTreeWidgetItem* node = TreeView1->currentItem();
    // The root node has no parent, so it is rejected along with every folder.
    if (!node || !node->parent() || node->data(0, kFolderRole).toBool()) {
        Warn(Tr("You must select a report first."));
        return QString();
    }
    const QString file = ReportFileOf(node);
    if (!QFileInfo::exists(file)) {
        Warn(Tr("Missing report file:") + u' ' + file + u'.');
        return QString();
    }
    return file;
}

// --- Running reports -----------------------------------------------------------------------------

void TfrmReports::RunSelectedReport(TPrintType type)
{
    const QString file = SelectedReportFile();
    if (file.isEmpty())
        return;
    // Equal dates are allowed; only a From date later than the To date is refused.
    if (dedtFrom->date() > dedtTo->date()) {
        Warn(Tr("The From date should be earlier than the To date."));
        return;
    }
    // Runs started from this window never carry the billing window's invoice. The billing window
    // calls PrintReport directly and so keeps its Invoice.
    Invoice.clear();
    PrintReport(file, type);
}

void TfrmReports::RunChosenFile(TPrintType type)
{
    // A file picked here need not lie in the tree or under the reports folder.
    const QString file = chooseReportFile_();
    if (file.isEmpty())
        return;
    if (!QFileInfo::exists(file)) {
        Warn(file + u' ' + Tr("does not exist."));
        return;
    }
    Invoice.clear();
    PrintReport(file, type);
}

void TfrmReports::TreeView1DblClick()
{
    const QTreeWidgetItem* node = TreeView1->currentItem();
    // Double-clicking a folder just expands or collapses it, without the "select a report"
    // warning.
    if (node && !node->data(0, kFolderRole).toBool())
        RunSelectedReport(TPrintType::ptPreview);
}

void TfrmReports::btnOKClick()
{
    RunSelectedReport(TPrintType::ptPrint);
}

void TfrmReports::btnPreviewClick()
{
    RunSelectedReport(TPrintType::ptPreview);
}

void TfrmReports::EMailReport1Click()
{
    RunSelectedReport(TPrintType::ptEMail);
}

void TfrmReports::PrintReport2Click()
{
    RunChosenFile(TPrintType::ptPrint);
}

void TfrmReports::PreviewReport1Click()
{
    RunChosenFile(TPrintType::ptPreview);
}

void TfrmReports::PrintSetup1Click()
{
    ShowReportPrintSetup(this);
}

void TfrmReports::PrintReport(const QString& sReportFile, TPrintType PrintType)
{
    // The busy cursor covers the whole run and is restored on every way out, including exceptions.
    TBusyCursor busy;
    try {
        TReportRun run(DM->Connection(), *Config, sReportFile);
        TReportChoices choices;
        choices.division = cboDivision->CurrentID();
        choices.employee = cboEmployee->CurrentID();
        choices.client = cboClient->CurrentID();
        choices.project = cboProject->CurrentID();
        choices.task = cboTask->CurrentID();
        choices.phase = cboPhase->CurrentID();
        choices.action = cboAction->CurrentID();
        choices.status = cboStatus->currentText();
        choices.from = dedtFrom->date();
        choices.to = dedtTo->date();
        TInvoiceStep invoice;
        invoice.number = Invoice;
        // Handed over as a function, so a new invoice number is drawn from the data module only
        // when the run calls it.
        invoice.newNumber = [] {
            return NextInvoiceNumber(*DM, Config->InvoicePrefix, QDate::currentDate());
        };
        std::optional<TPreparedReport> report = run.Prepare(choices, invoice);
        // An empty result ends the command here without a message.
        if (!report)
            return;
        const QString title = QFileInfo(sReportFile).completeBaseName();
        switch (PrintType) {
        case TPrintType::ptPrint:
            PrintPages(run, *report);
            break;
        case TPrintType::ptPreview:
            ShowPreview(std::move(*report), title);
            break;
        case TPrintType::ptEMail:
            MailReport(*report, sReportFile);
            break;
        }
    } catch (const std::exception& error) {
        // Errors from every step, including those thrown by MailReport, end here as a single
        // warning.
        Warn(ExceptionText(error));
    }
}

void TfrmReports::PrintPages(TReportRun& run, const TPreparedReport& report)
{
    if (printPages_(report))
        run.RunAfterPrinting();
}

void TfrmReports::ShowPreview(TPreparedReport report, const QString& title)
{
    // A child window, so the modal reports window does not block it.
    preview_ = new TReportPreviewWindow(std::move(report), title, this);
    // The window flag makes the preview a top-level window while this dialog stays its parent.
    // preview_ is a QPointer, so Preview returns null once the window has been deleted.
    preview_->setWindowFlag(Qt::Window);
    preview_->show();
}

void TfrmReports::MailReport(const TPreparedReport& report, const QString& reportFile)
{
    TMail& mail = *Config->Mail;
    // Cleared first, so cancelling the prompt leaves no earlier recipient behind.
    mail.Too.clear();
    QString address;
    for (;;) {
        // Cancel ends the command. A bad address is reported and asked for again, with the typed
        // text kept in the box.
        if (!InputQuery(Tr("Enter EMail"), Tr("Enter email address of person report is to be sent to."),
                        address))
            return;
        if (!IsInvalidEmailAddress(address))
            break;
        Warn(address + u' ' + Tr("is not a valid email address."));
    }
    // A folder of our own (made readable by the user alone) gives the file a unique path while the
    // attachment keeps the report's name.
    QTemporaryDir folder(MailFilesFolderTemplate());
    if (!folder.isValid())
        throw TError(folder.errorString());
    // With MAPI the folder and the file are kept for the desktop mail program, in step with
    // TAttachmentCleanup.
    folder.setAutoRemove(!mail.UseMAPI);
    const QString pdf = folder.filePath(QFileInfo(reportFile).completeBaseName() + QStringLiteral(".pdf"));
    TAttachmentCleanup cleanup(mail, pdf);
    ExportReportPdf(report, pdf, QFileInfo(reportFile).completeBaseName());
    // If the export left no file, nothing is sent; the cleanup object still clears the attachment.
    if (!QFileInfo::exists(pdf))
        return;
    // Readable and writable by the owner alone.
    QFile::setPermissions(pdf, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    mail.Too = address;
    mail.CC.clear();
    mail.Subject = MailText(mail, QStringLiteral("Report for your review"));
    mail.Body = MailText(mail, QStringLiteral("Find attached a time report in PDF format for your review."));
    mail.Attachment = pdf;
    if (!mail.SendEmail())
        Warn(LastMailError());
}

// --- Designer and help ---------------------------------------------------------------------------

void TfrmReports::SayDesignerNotAvailable()
{
    MsgBox(Tr("The report designer is not available yet."), mbOK | mbIconInformation);
}

void TfrmReports::NewReport1Click()
{
    SayDesignerNotAvailable();
}

void TfrmReports::EditReport1Click()
{
    SayDesignerNotAvailable();
}

void TfrmReports::btnEditClick()
{
    SayDesignerNotAvailable();
}

void TfrmReports::Reporting1Click()
{
    ShowHelpTopic(kHelpReporting);
}

void TfrmReports::GettingStarted1Click()
{
    ShowHelpTopic(kHelpGettingStarted);
}

void TfrmReports::Customreporting1Click()
{
    OpenDesignerManual(this);
}

void TfrmReports::ReportDesigner1Click()
{
    // The designer's guide is looked for in the program's own folder.
    const QString guide = QDir(Config->AppPath).filePath(QStringLiteral("FRUser.chm"));
    if (QFileInfo::exists(guide))
        LaunchFile(guide);
    else
        MsgBox(Tr("The Report Designer user guide is not installed."), mbOK | mbIconInformation);
}
