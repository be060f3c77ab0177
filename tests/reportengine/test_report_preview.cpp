// The preview window: buttons and keys move between pages, zoom modes size the page, find goes to the
// page of a hit or says it found nothing, and Export PDF writes the file or warns.
#include "reportengine/report_preview_window.h"

#include "report_fixture.h"
#include "support/recording_prompter.h"
#include "support/window_picture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// Every page has the same layout: a bold heading, a rule under it and ten right-aligned amounts.
// Each amount is page * 100 + row * 1.25, so page 3, row 0 reads "300.00", and no other page holds
// that text.
TPreparedReport FourPages()
{
    TTestReport fixture;
    TTextObject heading;
    heading.font.bold = true;
    heading.font.pointSize = 14;
    const auto* headingObject = fixture.Add(heading);
    const auto* amountObject = fixture.Add(RightAlignedText());
    TLineObject line;
    const auto* lineObject = fixture.Add(line);
    for (int page = 0; page < 4; ++page) {
        fixture.Item(page, headingObject, QRectF(20, 20, 120, 8), QStringLiteral("Hours by client"));
        fixture.Item(page, lineObject, QRectF(20, 29, 170, 0));
        for (int row = 0; row < 10; ++row)
            fixture.Item(page, amountObject, QRectF(150, 35 + row * 6, 40, 6),
                         QString::number(page * 100 + row * 1.25, 'f', 2));
    }
    // A second heading on page index 2 only gives find exactly one page to land on.
    fixture.Item(2, headingObject, QRectF(20, 120, 120, 8), QStringLiteral("Globex Corporation"));
    return fixture.Finished();
}

class ReportPreviewWindow : public ::testing::Test
{
protected:
    // Each test gets a fresh window over a new four-page report with the caption "Hours". The
    // window is shown so that layout, zoom fitting and shortcuts take effect.
    ReportPreviewWindow() : window(new TReportPreviewWindow(FourPages(), QStringLiteral("Hours")))
    {
        window->show();
    }
    // The caption test closes and deletes the window itself. The QPointer then reads null, and
    // deleting null does nothing, so the window is never deleted twice.
    ~ReportPreviewWindow() override { delete window.data(); }

    // Children are found by object name, so renaming a widget in the window makes these lookups
    // return null.
    template <typename T> T* Child(const char* name) { return window->findChild<T*>(QLatin1String(name)); }
    void Click(const char* button) { Child<QToolButton>(button)->click(); }
    // The page box counts from one and adds the total, so page index 0 reads "1 of 4".
    QString PageBox() { return Child<QSpinBox>("spnPageNumber")->text(); }
    QSize PageWidgetSize() { return Child<QWidget>("pnlPage")->size(); }
    // Keys reach the window's shortcuts only while it is the active window.
    bool Activate()
    {
        QApplication::setActiveWindow(window);
        return QTest::qWaitForWindowActive(window);
    }
    QString Status() { return window->statusBar()->currentMessage(); }

    QPointer<TReportPreviewWindow> window;
};

TEST_F(ReportPreviewWindow, CaptionNamesTheReportAndClosingDeletesTheWindow)
{
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Preview - Hours"));
    EXPECT_FALSE(window->isModal());
    QCoreApplication::processEvents(); // the fitted zoom and the thumbnails follow the first layout
    SaveWindowPicture(*window);
    window->close();
    // Delivering the deferred-delete events carries out the deletion that closing scheduled. The
    // QPointer turning null proves the window object is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(ReportPreviewWindow, ButtonsAndKeysMoveBetweenPagesWithinTheReport)
{
    EXPECT_EQ(PageBox(), QStringLiteral("1 of 4"));
    ASSERT_TRUE(Activate());
    struct TStep
    {
        std::function<void()> action;
        int page;
    };
    // Each step starts from the page the previous step left. Next on the last page and Previous on
    // the first leave the page unchanged. Setting the spin box to 3 shows page index 2 because the
    // box counts from one.
    const TStep steps[] = {
        {[&] { Click("btnNextPage"); }, 1},
        {[&] { Click("btnLastPage"); }, 3},
        {[&] { Click("btnNextPage"); }, 3},
        {[&] { Click("btnPreviousPage"); }, 2},
        {[&] { Click("btnFirstPage"); }, 0},
        {[&] { Click("btnPreviousPage"); }, 0},
        {[&] { QTest::keyClick(window, Qt::Key_PageDown); }, 1},
        {[&] { QTest::keyClick(window, Qt::Key_End); }, 3},
        {[&] { QTest::keyClick(window, Qt::Key_PageUp); }, 2},
        {[&] { QTest::keyClick(window, Qt::Key_Home); }, 0},
        {[&] { Child<QSpinBox>("spnPageNumber")->setValue(3); }, 2},
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].action();
        // The step index streamed after each check names the step that failed.
        EXPECT_EQ(window->CurrentPage(), steps[i].page) << i;
        EXPECT_EQ(PageBox(), QStringLiteral("%1 of 4").arg(steps[i].page + 1)) << i;
    }
}

TEST_F(ReportPreviewWindow, ZoomModesSizeThePage)
{
    ASSERT_TRUE(Activate());
    auto* zoom = Child<QComboBox>("cmbZoom");
    // Sizes are compared with the size at 100% rather than with fixed pixels, so the checks do not
    // depend on how large a page is at 100%.
    zoom->setCurrentText(QStringLiteral("100%"));
    const QSize hundred = PageWidgetSize();
    zoom->setCurrentText(QStringLiteral("200%"));
    // The 2-pixel tolerance allows for rounding when the width is doubled.
    EXPECT_NEAR(PageWidgetSize().width(), 2 * hundred.width(), 2);
    // Ctrl+Minus must step down from 200% to 150%, and the combo box must show the new zoom.
    QTest::keyClick(window, Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_EQ(zoom->currentText(), QStringLiteral("150%"));

    // The scroll area's viewport is the space a fitted page has to fit into; Qt gives that child
    // the name qt_scrollarea_viewport.
    const QWidget* viewport =
        Child<QWidget>("scrPage")->findChild<QWidget*>(QStringLiteral("qt_scrollarea_viewport"));
    // Fit page keeps the whole page height in view. Fit width instead fills the width to within 40
    // pixels, and this page is then taller than the viewport.
    zoom->setCurrentText(QStringLiteral("Fit page"));
    EXPECT_LE(PageWidgetSize().height(), viewport->height());
    zoom->setCurrentText(QStringLiteral("Fit width"));
    EXPECT_GT(PageWidgetSize().height(), viewport->height());
    EXPECT_LE(PageWidgetSize().width(), viewport->width());
    EXPECT_GT(PageWidgetSize().width(), viewport->width() - 40);
}

TEST_F(ReportPreviewWindow, FindGoesToThePageOfEachHitAndReportsAMiss)
{
    auto* find = Child<QLineEdit>("edtFind");
    // The lower-case search text matches the heading on page index 2, so find must ignore case.
    find->setText(QStringLiteral("globex"));
    Click("btnFindNext");
    EXPECT_EQ(window->CurrentPage(), 2);
    // Starting again from the first page, find next must land on that same hit again.
    Click("btnFirstPage");
    Click("btnFindNext");
    EXPECT_EQ(window->CurrentPage(), 2) << "the only hit, found again";

    find->setText(QStringLiteral("300.00"));
    Click("btnFindNext");
    EXPECT_EQ(window->CurrentPage(), 3);

    // A text on no page leaves the current page where it was and puts "not found" in the status
    // bar.
    find->setText(QStringLiteral("Initech"));
    Click("btnFindNext");
    EXPECT_EQ(window->CurrentPage(), 3);
    EXPECT_TRUE(Status().contains(QStringLiteral("not found"))) << Status().toStdString();
}

TEST_F(ReportPreviewWindow, ExportWritesThePdfNamedOrWarns)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("hours.pdf"));
    QString suggested;
    // The chooser stands in for the save dialog. It records the name offered and returns a path
    // inside the temporary folder.
    window->SetSaveFileNameChooser([&](QWidget*, const QString& name) {
        suggested = name;
        return fileName;
    });
    Click("btnExportPdf");
    // The offered name is the caption with ".pdf" added.
    EXPECT_EQ(suggested, QStringLiteral("Hours.pdf"));
    QFile written(fileName);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Every PDF file begins with the bytes "%PDF-".
    EXPECT_TRUE(written.read(5) == "%PDF-");

    // The prompter is set to answer OK and keeps every message it is given. That lets the export
    // warning be checked afterwards.
    TRecordingPrompter prompter;
    prompter.AnswerButton(idOK);
    // The folder "no" does not exist, so writing such.pdf fails, and exactly one warning naming
    // the file is expected.
    window->SetSaveFileNameChooser(
        [&](QWidget*, const QString&) { return folder.filePath(QStringLiteral("no/such.pdf")); });
    Click("btnExportPdf");
    ASSERT_EQ(prompter.Messages().size(), 1);
    EXPECT_TRUE(prompter.Messages().front().Flags & mbIconWarning);
    EXPECT_TRUE(prompter.Messages().front().Text.contains(QStringLiteral("such.pdf")));
}

} // namespace
