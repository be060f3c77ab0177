/*
 * Shows a prepared report one page at a time, with a toolbar, a thumbnail list and a scrolling
 * page view. Every navigation goes through ShowPage, which clamps the page, syncs the spin box and
 * thumbnail row with their signals blocked, and calls ApplyZoom. ApplyZoom works out pixels per
 * millimetre from the zoom mode and viewport size, and passes the current find hit's box as the
 * highlight. Find gathers case-insensitive hits across all pages, and ShowHit cycles through them.
 * Thumbnails start blank and are drawn only when they scroll or resize into view; printing and PDF
 * export go to the report printing functions.
 */
#include "reportengine/report_preview_window.h"

#include "platform/form_kit.h"
#include "reportengine/report_printing.h"
#include "reportengine/report_render.h"
#include "util/errors.h"
#include "util/messages.h"

#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QSpinBox>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>

namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr int kThumbnailWidth = 96;
constexpr int kFitMargin = 16; // pixels left around a fitted page
// Must stay sorted ascending, because ZoomBy finds the current step with lower_bound.
const int kZoomPercents[] = {50, 75, 100, 125, 150, 200, 300, 400};
// The two fit entries come first in cmbZoom, so kZoomPercents[i] sits at combo index
// kFirstPercentIndex + i.
constexpr int kFitPageIndex = 0;
constexpr int kFitWidthIndex = 1;
constexpr int kFirstPercentIndex = 2;

} // namespace

// The page at the chosen scale, with the box of the found text marked.
class TReportPageWidget : public QWidget
{
public:
    // Keeps only a reference to the report and draws from it on every paint, so the report must
    // live as long as the widget.
    TReportPageWidget(const TPreparedReport& report, QWidget* parent) : QWidget(parent), report_(report) {}

    // The widget gets the page's size in pixels, truncated and at least 1 pixel each way; for
    // example, 210 mm at 3.78 pixels per millimetre is 793 pixels wide.
    void Show(int page, double pixelsPerMillimetre, const QRectF& highlight)
    {
        page_ = page;
        pixelsPerMillimetre_ = pixelsPerMillimetre;
        highlight_ = highlight;
        const QSizeF size = PageSize() * pixelsPerMillimetre;
        setFixedSize(std::max(1, int(size.width())), std::max(1, int(size.height())));
        update();
    }

    // An empty page size falls back to A4, 210 × 297 mm; CreateControls uses the same fallback for
    // the thumbnails.
    QSizeF PageSize() const { return report_.pageSize.isEmpty() ? QSizeF(210, 297) : report_.pageSize; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing |
                               QPainter::SmoothPixmapTransform);
        // After scaling, drawing coordinates are millimetres, so both the report items and the
        // highlight box (pen 0.4 mm) are given in page millimetres.
        painter.scale(pixelsPerMillimetre_, pixelsPerMillimetre_);
        DrawReportPage(painter, report_, page_);
        // The highlight is drawn after the page so that it lies on top of the text.
        if (!highlight_.isEmpty()) {
            QPen pen(QColor(0xe0, 0x80, 0x00));
            pen.setWidthF(0.4);
            painter.setPen(pen);
            painter.setBrush(QColor(0xff, 0xd0, 0x00, 0x60));
            painter.drawRect(highlight_);
        }
    }

private:
    const TPreparedReport& report_;
    int page_ = 0;
    double pixelsPerMillimetre_ = 1;
    QRectF highlight_;
};

// The default chooser opens a save dialog filtered to PDF files; SetSaveFileNameChooser can
// replace it.
TReportPreviewWindow::TReportPreviewWindow(TPreparedReport report, const QString& title, QWidget* parent)
    : QMainWindow(parent), report_(std::move(report)), title_(title),
      chooseSaveFileName_([](QWidget* owner, const QString& suggested) {
          return QFileDialog::getSaveFileName(owner, QStringLiteral("Export PDF"), suggested,
                                              QStringLiteral("PDF files (*.pdf)"));
      })
{
    setObjectName(QStringLiteral("frmReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title.isEmpty() ? QStringLiteral("Preview") : QStringLiteral("Preview - %1").arg(title));
    CreateControls();
    CreateShortcuts();
    PrepareForm(this);
    // CreateControls connects the combo after adding its items, so this change fires cmbZoomChange
    // and sets fit-width mode before the first page is shown.
    cmbZoom->setCurrentIndex(kFitWidthIndex);
    ShowPage(0);
    // The page has the keys: in the page box PgUp/PgDn and Home/End would move its own text.
    scrPage->setFocus();
}

// The button is parented to the window; clicking it calls the given member handler.
QToolButton* TReportPreviewWindow::AddButton(const QString& name, const QString& caption,
                                             void (TReportPreviewWindow::*handler)())
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(caption);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, handler);
    return button;
}

void TReportPreviewWindow::CreateControls()
{
    auto* toolBar = addToolBar(QStringLiteral("Preview"));
    toolBar->setObjectName(QStringLiteral("tbPreview"));
    toolBar->setMovable(false);
    toolBar->addWidget(AddButton(QStringLiteral("btnPrint"), QStringLiteral("&Print..."),
                                 &TReportPreviewWindow::btnPrintClick));
    toolBar->addWidget(AddButton(QStringLiteral("btnExportPdf"), QStringLiteral("&Export PDF..."),
                                 &TReportPreviewWindow::btnExportPdfClick));
    toolBar->addSeparator();
    toolBar->addWidget(AddButton(QStringLiteral("btnFirstPage"), QStringLiteral("|<"),
                                 &TReportPreviewWindow::btnFirstPageClick));
    toolBar->addWidget(AddButton(QStringLiteral("btnPreviousPage"), QStringLiteral("<"),
                                 &TReportPreviewWindow::btnPreviousPageClick));
    spnPageNumber = new QSpinBox(this);
    spnPageNumber->setObjectName(QStringLiteral("spnPageNumber"));
    // The range is at least 1, so a report with no pages still has a valid spin box value.
    spnPageNumber->setRange(1, std::max(report_.PageCount(), 1));
    spnPageNumber->setSuffix(QStringLiteral(" of %1").arg(std::max(report_.PageCount(), 1)));
    // With keyboard tracking off, valueChanged fires only when typing ends, so typing "12" does
    // not first jump to page 1.
    spnPageNumber->setKeyboardTracking(false);
    connect(spnPageNumber, &QSpinBox::valueChanged, this, &TReportPreviewWindow::spnPageNumberChange);
    toolBar->addWidget(spnPageNumber);
    toolBar->addWidget(AddButton(QStringLiteral("btnNextPage"), QStringLiteral(">"),
                                 &TReportPreviewWindow::btnNextPageClick));
    toolBar->addWidget(AddButton(QStringLiteral("btnLastPage"), QStringLiteral(">|"),
                                 &TReportPreviewWindow::btnLastPageClick));
    toolBar->addSeparator();
    cmbZoom = new QComboBox(this);
    cmbZoom->setObjectName(QStringLiteral("cmbZoom"));
    cmbZoom->addItems({QStringLiteral("Fit page"), QStringLiteral("Fit width")});
    // Each percent entry carries its number as item data, which cmbZoomChange reads back.
    for (const int percent : kZoomPercents)
        cmbZoom->addItem(QStringLiteral("%1%").arg(percent), percent);
    connect(cmbZoom, &QComboBox::currentIndexChanged, this, &TReportPreviewWindow::cmbZoomChange);
    toolBar->addWidget(cmbZoom);
    toolBar->addSeparator();
    edtFind = new QLineEdit(this);
    edtFind->setObjectName(QStringLiteral("edtFind"));
    edtFind->setPlaceholderText(QStringLiteral("Find text"));
    edtFind->setClearButtonEnabled(true);
    edtFind->setMaximumWidth(200);
    // Typing rebuilds the hits without moving; Enter steps to the next hit.
    connect(edtFind, &QLineEdit::textChanged, this, &TReportPreviewWindow::edtFindChange);
    connect(edtFind, &QLineEdit::returnPressed, this, &TReportPreviewWindow::btnFindNextClick);
    toolBar->addWidget(edtFind);
    toolBar->addWidget(AddButton(QStringLiteral("btnFindPrevious"), QStringLiteral("Find &Previous"),
                                 &TReportPreviewWindow::btnFindPreviousClick));
    toolBar->addWidget(AddButton(QStringLiteral("btnFindNext"), QStringLiteral("Find &Next"),
                                 &TReportPreviewWindow::btnFindNextClick));

    lstThumbnails = new QListWidget(this);
    lstThumbnails->setObjectName(QStringLiteral("lstThumbnails"));
    lstThumbnails->setViewMode(QListView::IconMode);
    lstThumbnails->setFlow(QListView::TopToBottom);
    lstThumbnails->setMovement(QListView::Static);
    lstThumbnails->setWrapping(false);
    lstThumbnails->setUniformItemSizes(true);
    const QSizeF pageSize = report_.pageSize.isEmpty() ? QSizeF(210, 297) : report_.pageSize;
    // The icon height keeps the page's proportion: 210 × 297 mm gives a 96 × 135 pixel icon.
    const QSize iconSize(kThumbnailWidth, int(kThumbnailWidth * pageSize.height() / pageSize.width()));
    lstThumbnails->setIconSize(iconSize);
    lstThumbnails->setFixedWidth(kThumbnailWidth + 40);
    // Every row starts with a blank white icon; thumbnailMade_ holds one flag per page for whether
    // its real image has been drawn.
    QPixmap blank(iconSize);
    blank.fill(Qt::white);
    for (int page = 0; page < report_.PageCount(); ++page)
        new QListWidgetItem(QIcon(blank), QString::number(page + 1), lstThumbnails);
    thumbnailMade_.assign(std::size_t(report_.PageCount()), false);
    connect(lstThumbnails, &QListWidget::itemClicked, this, &TReportPreviewWindow::lstThumbnailsClick);
    // Scrolling the list draws the thumbnails that have just come into view.
    connect(lstThumbnails->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TReportPreviewWindow::MakeVisibleThumbnails);
    // Resize and Show of this viewport, and of the page viewport below, are handled in
    // eventFilter.
    lstThumbnails->viewport()->installEventFilter(this);

    scrPage = new QScrollArea(this);
    scrPage->setObjectName(QStringLiteral("scrPage"));
    scrPage->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scrPage->setBackgroundRole(QPalette::Dark);
    pnlPage = new TReportPageWidget(report_, scrPage);
    pnlPage->setObjectName(QStringLiteral("pnlPage"));
    scrPage->setWidget(pnlPage);
    scrPage->viewport()->installEventFilter(this);

    auto* central = new QWidget(this);
    auto* layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lstThumbnails);
    layout->addWidget(scrPage, 1);
    setCentralWidget(central);
    statusBar()->setObjectName(QStringLiteral("sbPreview"));
    resize(900, 700);
}

void TReportPreviewWindow::CreateShortcuts()
{
    // Each shortcut is a child of the window and calls its handler when activated.
    const auto add = [this](const QKeySequence& keys, auto handler) {
        connect(new QShortcut(keys, this), &QShortcut::activated, this, handler);
    };
    add(QKeySequence(Qt::Key_PageUp), [this] { btnPreviousPageClick(); });
    add(QKeySequence(Qt::Key_PageDown), [this] { btnNextPageClick(); });
    add(QKeySequence(Qt::Key_Home), [this] { btnFirstPageClick(); });
    add(QKeySequence(Qt::Key_End), [this] { btnLastPageClick(); });
    add(QKeySequence::Find, [this] {
        edtFind->setFocus();
        edtFind->selectAll();
    });
    add(QKeySequence::ZoomIn, [this] { ZoomBy(1); });
    // Ctrl+= zooms in as well as the platform's ZoomIn keys.
    add(QKeySequence(Qt::CTRL | Qt::Key_Equal), [this] { ZoomBy(1); });
    add(QKeySequence::ZoomOut, [this] { ZoomBy(-1); });
}

void TReportPreviewWindow::ShowPage(int page)
{
    // With no pages the upper bound is 0, so page_ becomes 0.
    page_ = std::clamp(page, 0, std::max(report_.PageCount() - 1, 0));
    {
        // Blocking signals keeps spnPageNumberChange from calling ShowPage again while the spin
        // box is updated.
        const QSignalBlocker blocker(spnPageNumber);
        spnPageNumber->setValue(page_ + 1);
    }
    // A report with no pages has no thumbnail rows to select.
    if (page_ < lstThumbnails->count()) {
        const QSignalBlocker blocker(lstThumbnails);
        lstThumbnails->setCurrentRow(page_);
    }
    ApplyZoom();
    scrPage->verticalScrollBar()->setValue(0);
}

void TReportPreviewWindow::ApplyZoom()
{
    const QSizeF page = pnlPage->PageSize();
    const QSize room = scrPage->viewport()->size() - QSize(kFitMargin, kFitMargin);
    // In percent mode, scale = percent / 100 × dpi / 25.4; 150% at 96 dpi gives about 5.67 pixels
    // per millimetre. The fit modes use the viewport less the margin instead: an 800-pixel-wide
    // viewport gives 784 / 210, about 3.73.
    double scale = zoomPercent_ / 100.0 * logicalDpiX() / kMillimetresPerInch;
    if (zoomMode_ == TZoomMode::FitWidth)
        scale = room.width() / page.width();
    else if (zoomMode_ == TZoomMode::FitPage)
        scale = std::min(room.width() / page.width(), room.height() / page.height());
    // A hit is highlighted only when the current hit lies on the shown page.
    const bool hitHere = hit_ >= 0 && hits_[std::size_t(hit_)].page == page_;
    // The 0.1 floor keeps the page a usable size when the viewport is smaller than the margin,
    // which makes room negative.
    pnlPage->Show(page_, std::max(scale, 0.1), hitHere ? hits_[std::size_t(hit_)].box : QRectF());
    if (hitHere) {
        const QRectF box = hits_[std::size_t(hit_)].box;
        // Scrolls so that the hit's centre, converted to pixels, is visible with a 50-pixel
        // margin.
        scrPage->ensureVisible(int(box.center().x() * scale), int(box.center().y() * scale), 50, 50);
    }
}

void TReportPreviewWindow::ZoomBy(int steps)
{
    // Fit modes step from 100%. lower_bound finds the first step that is not below the current
    // percent; from 100 (step 2), +1 gives 125% at combo index 5.
    const int percent = zoomMode_ == TZoomMode::Percent ? zoomPercent_ : 100;
    const auto* current = std::lower_bound(std::begin(kZoomPercents), std::end(kZoomPercents), percent);
    const int index = int(current - std::begin(kZoomPercents)) + steps;
    // Clamped at both ends of the list. Setting the combo index triggers cmbZoomChange, which
    // applies the zoom.
    cmbZoom->setCurrentIndex(kFirstPercentIndex + std::clamp(index, 0, int(std::size(kZoomPercents)) - 1));
}

bool TReportPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Work is deferred with a zero-time timer, so it runs after the resize has finished and the
    // new viewport size is known.
    if (event->type() == QEvent::Resize || event->type() == QEvent::Show) {
        // In percent mode the scale does not depend on the viewport, so a resize needs no rescale.
        if (watched == scrPage->viewport() && zoomMode_ != TZoomMode::Percent)
            QTimer::singleShot(0, this, &TReportPreviewWindow::ApplyZoom);
        else if (watched == lstThumbnails->viewport())
            QTimer::singleShot(0, this, &TReportPreviewWindow::MakeVisibleThumbnails);
    }
    // The event always goes on to normal handling.
    return QMainWindow::eventFilter(watched, event);
}

// Thumbnails are drawn when they come into view, so a long report opens at once.
void TReportPreviewWindow::MakeVisibleThumbnails()
{
    const QRect visible = lstThumbnails->viewport()->rect();
    // Chosen so that the page width fills the icon width: 96 pixels / 210 mm × 25.4 is about 11.6
    // dpi.
    const double dotsPerInch =
        lstThumbnails->iconSize().width() / pnlPage->PageSize().width() * kMillimetresPerInch;
    for (int row = 0; row < lstThumbnails->count(); ++row) {
        if (thumbnailMade_[std::size_t(row)])
            continue;
        QListWidgetItem* item = lstThumbnails->item(row);
        // Rows outside the viewport stay blank until a later scroll or resize brings them into
        // view.
        if (!lstThumbnails->visualItemRect(item).intersects(visible))
            continue;
        item->setIcon(QIcon(QPixmap::fromImage(RenderReportPage(report_, row, dotsPerInch))));
        thumbnailMade_[std::size_t(row)] = true;
    }
}

void TReportPreviewWindow::FindHits()
{
    // Hits are rebuilt from scratch, and the current hit is reset so that no highlight is shown.
    hits_.clear();
    hit_ = -1;
    const QString wanted = edtFind->text();
    if (wanted.isEmpty())
        return;
    // There is one hit per item whose text contains the wanted text, ignoring case, in page order
    // and then item order.
    for (int page = 0; page < report_.PageCount(); ++page)
        for (const TPreparedItem& item : report_.pages[std::size_t(page)].items)
            if (item.text.contains(wanted, Qt::CaseInsensitive))
                hits_.push_back({page, item.box});
}

void TReportPreviewWindow::ShowHit(int hit)
{
    // With nothing found, ApplyZoom still runs so that an earlier highlight is removed.
    if (hits_.empty()) {
        hit_ = -1;
        statusBar()->showMessage(QStringLiteral("\"%1\" not found").arg(edtFind->text()));
        ApplyZoom();
        return;
    }
    // Wraps around in both directions: with 3 hits, -1 gives 2 and 3 gives 0.
    hit_ = (hit + int(hits_.size())) % int(hits_.size());
    statusBar()->showMessage(QStringLiteral("Found %1 of %2").arg(hit_ + 1).arg(hits_.size()));
    ShowPage(hits_[std::size_t(hit_)].page);
}

void TReportPreviewWindow::edtFindChange()
{
    FindHits();
    statusBar()->clearMessage();
    ApplyZoom();
}

void TReportPreviewWindow::btnFindNextClick()
{
    // Searches again when there are no hits yet. From hit_ -1 this steps to the first hit.
    if (hits_.empty())
        FindHits();
    ShowHit(hit_ + 1);
}

void TReportPreviewWindow::btnFindPreviousClick()
{
    if (hits_.empty())
        FindHits();
    // With no current hit, -1 wraps to the last hit; otherwise it goes one hit back.
    ShowHit(hit_ < 0 ? -1 : hit_ - 1);
}

void TReportPreviewWindow::btnFirstPageClick()
{
    ShowPage(0);
}

void TReportPreviewWindow::btnPreviousPageClick()
{
    ShowPage(page_ - 1);
}

void TReportPreviewWindow::btnNextPageClick()
{
    ShowPage(page_ + 1);
}

void TReportPreviewWindow::btnLastPageClick()
{
    // With no pages, -1 is clamped to 0 by ShowPage.
    ShowPage(report_.PageCount() - 1);
}

void TReportPreviewWindow::spnPageNumberChange(int pageNumber)
{
    ShowPage(pageNumber - 1);
}

// Index 0 is fit page and index 1 is fit width; any other index takes its percent from the item
// data.
void TReportPreviewWindow::cmbZoomChange(int index)
{
    if (index == kFitPageIndex)
        zoomMode_ = TZoomMode::FitPage;
    else if (index == kFitWidthIndex)
        zoomMode_ = TZoomMode::FitWidth;
    else {
        zoomMode_ = TZoomMode::Percent;
        zoomPercent_ = cmbZoom->itemData(index).toInt();
    }
    ApplyZoom();
}

void TReportPreviewWindow::lstThumbnailsClick()
{
    // After a click, the current row is the clicked thumbnail, which is also the page number
    // counted from 0.
    ShowPage(lstThumbnails->currentRow());
}

void TReportPreviewWindow::btnPrintClick()
{
    PrintReportWithDialog(report_, this);
}

void TReportPreviewWindow::btnExportPdfClick()
{
    // The suggested name is the title, or "Report" when there is none, with .pdf added.
    const QString suggested = (title_.isEmpty() ? QStringLiteral("Report") : title_) + QStringLiteral(".pdf");
    const QString fileName = chooseSaveFileName_(this, suggested);
    // An empty name means the save was cancelled, so nothing is written.
    if (fileName.isEmpty())
        return;
    try {
        ExportReportPdf(report_, fileName, title_);
        statusBar()->showMessage(QStringLiteral("Saved as %1").arg(fileName));
    } catch (const TError& error) {
        MsgBox(error.Message(), mbOK | mbIconWarning);
    }
}
