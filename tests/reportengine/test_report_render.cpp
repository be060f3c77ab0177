// Drawing prepared pages: PDF files read back as text, a failed export leaves no half file, and the
// shapes, pictures and charts land on the pixels of their boxes.
#include "reportengine/report_render.h"
#include "support/pdf_text.h"

#include "report_fixture.h"
#include "util/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

constexpr double kDotsPerInch = 72; // about 2.83 pixels per millimetre

// Every word with its box in points, as HTML.
QString PdfWords(const QString& fileName)
{
    return PdfText(fileName, QStringLiteral("-bbox"));
}

// Two pages: a heading, and right-aligned amounts of different lengths in one column.
TPreparedReport TwoPageReport()
{
    TTestReport fixture;
    TTextObject heading;
    heading.font.bold = true;
    const auto* headingObject = fixture.Add(heading);
    const auto* amountObject = fixture.Add(RightAlignedText());
    fixture.Item(0, headingObject, QRectF(20, 20, 80, 6), QStringLiteral("Hours by client"));
    // The amounts differ in length, so their right edges meet only if right alignment works inside
    // their shared 40 mm box.
    const QStringList amounts = {QStringLiteral("1.50"), QStringLiteral("123.25"),
                                 QStringLiteral("12,345.00")};
    for (int row = 0; row < amounts.size(); ++row)
        fixture.Item(0, amountObject, QRectF(100, 40 + row * 6, 40, 6), amounts[row]);
    fixture.Item(1, headingObject, QRectF(20, 20, 80, 6), QStringLiteral("Second page total"));
    return fixture.Finished();
}

TEST(ReportPdf, HoldsEveryPageTextWithAmountsEndingInOneColumn)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("report.pdf"));
    ExportReportPdf(TwoPageReport(), fileName, QStringLiteral("Hours"));

    // pdftotext ends each page with a form feed; splitting on it gives one piece per page.
    const QStringList pages = PdfText(fileName).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Hours by client")));
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Second page total")));
    QList<double> rightEdges;
    // Each match captures one word's right edge in points and its text. Only words beginning with
    // a digit are kept, which in this report are exactly the three amounts.
    const QRegularExpression word(QStringLiteral("xMax=\"([0-9.]+)\"[^>]*>([^<]+)</word>"));
    for (const auto& match : word.globalMatch(PdfWords(fileName)))
        if (match.captured(2).front().isDigit())
            rightEdges.append(match.captured(1).toDouble());
    ASSERT_EQ(rightEdges.size(), 3);
    // Right edges within half a point of the first one show that the amounts end in one column.
    for (const double edge : rightEdges)
        EXPECT_NEAR(edge, rightEdges.front(), 0.5);
}

TEST(ReportPdf, NoPagesGiveOneEmptyPageOfTheReportSize)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("empty.pdf"));
    TTestReport fixture;
    // A page of 297 by 210 mm is 842 by 595 points at 72 points per inch. pdfinfo must report that
    // size for the single blank page written when the report has no pages.
    fixture.report.pageSize = QSizeF(297, 210);
    ExportReportPdf(fixture.Finished(), fileName);

    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {fileName});
    info.waitForFinished();
    const QString text = QString::fromUtf8(info.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts"))))
        << text.toStdString();
}

TEST(ReportPdf, AFolderThatDoesNotExistThrowsNamingTheFile)
{
    QTemporaryDir folder;
    // The subfolder "missing" is never created, so the file cannot be opened for writing.
    const QString fileName = folder.filePath(QStringLiteral("missing/report.pdf"));
    try {
        ExportReportPdf(TwoPageReport(), fileName);
        FAIL() << "no error";
    } catch (const TError& error) {
        EXPECT_TRUE(error.Message().contains(fileName)) << error.Message().toStdString();
    }
    // A failed export must not leave a file behind.
    EXPECT_FALSE(QFile::exists(fileName));
}

// A write that fails halfway (the file size limit stands in for a full disk, even for root) keeps the
// file that was there and leaves nothing else behind.
TEST(ReportPdf, AWriteFailingHalfwayKeepsTheOldFile)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath(QStringLiteral("report.pdf"));
    {
        QFile old(fileName);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old report");
    }
    // The current file size limit and the SIGXFSZ handler are saved so that both can be restored
    // right after the export.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    // With SIGXFSZ ignored, a write past the size limit fails with an error instead of ending the
    // process.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // A 512-byte limit is meant to stop the two-page PDF partway through its writing.
    small.rlim_cur = 512;
    setrlimit(RLIMIT_FSIZE, &small);
    bool thrown = false;
    try {
        ExportReportPdf(TwoPageReport(), fileName);
    } catch (const TError&) {
        thrown = true;
    }
    // Both are restored before any check, because the limit applies to every file the process
    // writes and ASSERT_TRUE below can return early.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_TRUE(thrown) << QFileInfo(fileName).size();
    QFile old(fileName);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old report"));
    // The folder must hold only report.pdf, with no other file left over from the failed write.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.pdf")});
}

// Converts millimetres to pixels at kDotsPerInch, dropping any fraction. For example, Pixel(40,
// 35) is (113, 99), since 40 * 72 / 25.4 ≈ 113.4 and 35 * 72 / 25.4 ≈ 99.2.
QPoint Pixel(double xMillimetres, double yMillimetres)
{
    const double perMillimetre = kDotsPerInch / 25.4;
    return QPoint(int(xMillimetres * perMillimetre), int(yMillimetres * perMillimetre));
}

// The area is clamped to the image, with its right and bottom edges included. Only the part lying
// on the image is checked, and an area wholly off the image gives true.
bool AllWhite(const QImage& image, const QRect& area)
{
    for (int y = std::max(area.top(), 0); y <= std::min(area.bottom(), image.height() - 1); ++y)
        for (int x = std::max(area.left(), 0); x <= std::min(area.right(), image.width() - 1); ++x)
            if (image.pixelColor(x, y) != Qt::white)
                return false;
    return true;
}

TEST(ReportImage, DrawsRectangleFillLineAndPictureWhereTheirBoxesAre)
{
    TTestReport fixture;
    TRectangleObject rectangle;
    rectangle.fill = QStringLiteral("#ff0000");
    rectangle.color = QStringLiteral("#0000ff");
    rectangle.lineWidth = 1;
    TLineObject line;
    line.lineWidth = 1;
    line.color = QStringLiteral("#00aa00");
    QImage green(20, 10, QImage::Format_RGB32);
    green.fill(QColor(0, 128, 255));
    TPictureObject picture;
    picture.image = PngOf(green);
    // The picture is twice as wide as high, its box square: drawn centred, with white above and below.
    const QRectF pictureBox(120, 100, 40, 40);
    fixture.Item(0, fixture.Add(rectangle), QRectF(20, 20, 40, 30));
    fixture.Item(0, fixture.Add(line), QRectF(20, 100, 60, 0));
    fixture.Item(0, fixture.Add(picture), pictureBox);
    const QImage page = RenderReportPage(fixture.Finished(), 0, kDotsPerInch);

    // 595 by 842 pixels at 72 dots per inch is a page of about 210 by 297 mm.
    EXPECT_EQ(page.size(), QSize(595, 842));
    // Point (40, 35) lies inside the rectangle's box, 20 to 60 mm across and 20 to 50 mm down, so
    // it shows the fill. Point (20, 35) lies on the box's left edge, so it shows the border
    // colour.
    EXPECT_EQ(page.pixelColor(Pixel(40, 35)), QColor(Qt::red));
    EXPECT_EQ(page.pixelColor(Pixel(20, 35)), QColor(Qt::blue));
    // The line runs along y = 100 mm, so the point 3 mm above it must be white.
    EXPECT_EQ(page.pixelColor(Pixel(50, 100)), QColor(0, 0xaa, 0));
    EXPECT_EQ(page.pixelColor(Pixel(50, 97)), QColor(Qt::white));
    // Kept in proportion and scaled to the box width, the 20 by 10 picture becomes 40 by 20 mm,
    // centred from 110 to 130 mm down. So 120 mm down is picture, 102 and 138 mm are white, and
    // 121 mm across is still picture because it spans the whole width.
    EXPECT_EQ(page.pixelColor(Pixel(140, 120)), QColor(0, 128, 255));
    EXPECT_EQ(page.pixelColor(Pixel(140, 102)), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(Pixel(140, 138)), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(Pixel(121, 120)), QColor(0, 128, 255));
}

// Texts are clipped only when they do not fit; what does not fit still stays inside its box.
TEST(ReportImage, TextThatDoesNotFitStaysInsideItsBox)
{
    TTestReport fixture;
    TTextObject oneLine;
    oneLine.wordWrap = false;
    oneLine.font.pointSize = 20;
    TTextObject wrapped;
    wrapped.font.pointSize = 20;
    const QString longText = QStringLiteral("WWWWWWWWWWWWWWWWWWWW WWWWWWWWWWWWWWW WWWWWWWWWWWWWWWWW");
    // The first box is too narrow for a long unwrapped line. The second is only 4 mm high for
    // 20-point text, about 7 mm. The third wraps the text into more lines than 10 mm can hold.
    const QRectF boxes[] = {QRectF(20, 20, 30, 10), QRectF(20, 60, 30, 4), QRectF(20, 100, 30, 10)};
    fixture.Item(0, fixture.Add(oneLine), boxes[0], longText);
    fixture.Item(0, fixture.Add(oneLine), boxes[1], QStringLiteral("Wg"));
    fixture.Item(0, fixture.Add(wrapped), boxes[2], longText);
    const QImage page = RenderReportPage(fixture.Finished(), 0, kDotsPerInch);
    for (const QRectF& box : boxes) {
        const QRect inside(Pixel(box.left(), box.top()), Pixel(box.right(), box.bottom()));
        EXPECT_FALSE(AllWhite(page, inside)) << box.top();
        // A strip starting two pixels right of the box and 200 pixels wide, and a strip two pixels
        // below it and 10 mm (28 pixels) high, must stay white. AllWhite clamps any part that runs
        // past the page.
        const QRect beside(Pixel(box.right(), box.top()).x() + 2, inside.top(), 200, inside.height());
        const QRect below(inside.left(), inside.bottom() + 2, inside.width(), Pixel(0, 10).y());
        EXPECT_TRUE(AllWhite(page, beside)) << box.top();
        EXPECT_TRUE(AllWhite(page, below)) << box.top();
    }
}

TEST(ReportImage, PagesBeyondTheReportAreBlank)
{
    TTestReport fixture;
    TRectangleObject rectangle;
    rectangle.fill = QStringLiteral("#ff0000");
    fixture.Item(0, fixture.Add(rectangle), QRectF(20, 20, 40, 30));
    const TPreparedReport report = fixture.Finished();
    // Only page 0 exists, so index -1 and index 1 both lie outside the report and must render
    // white.
    for (const int page : {-1, 1}) {
        const QImage image = RenderReportPage(report, page, kDotsPerInch);
        EXPECT_TRUE(AllWhite(image, image.rect())) << page;
    }
}

// Each kind of chart, with categories of very different values and one value of nothing.
TEST(ReportImage, ChartsDrawInsideTheirBoxAndNowhereElse)
{
    for (const TChartKind kind : {TChartKind::Bar, TChartKind::Pie}) {
        TTestReport fixture;
        const QRectF box(30, 50, 120, 70);
        // item.chart is an index into report.charts, so 0 refers to the chart pushed just below.
        TPreparedItem& item = fixture.Item(0, fixture.Add(TChartObject{}), box);
        item.chart = 0;
        // The values run from 0 up to 120.5, about three times the 40 of another category. The
        // chart must keep even these extremes inside its box.
        fixture.report.charts.push_back({kind,
                                         {{QStringLiteral("Acme"), 120.5},
                                          {QStringLiteral("Globex"), 40},
                                          {QStringLiteral("Initech"), 0}}});
        const QImage page = RenderReportPage(fixture.Finished(), 0, kDotsPerInch);

        const QRect inside(Pixel(box.left(), box.top()), Pixel(box.right(), box.bottom()));
        EXPECT_FALSE(AllWhite(page, inside)) << int(kind);
        // The four strips cover everything outside the box once it is grown by one pixel each way.
        // That leaves the box's own edge pixels out of the check.
        const QRect grown = inside.adjusted(-1, -1, 1, 1);
        EXPECT_TRUE(AllWhite(page, QRect(0, 0, page.width(), grown.top())));
        EXPECT_TRUE(AllWhite(page, QRect(0, grown.bottom(), page.width(), page.height())));
        EXPECT_TRUE(AllWhite(page, QRect(0, 0, grown.left(), page.height())));
        EXPECT_TRUE(AllWhite(page, QRect(grown.right(), 0, page.width(), page.height())));
        // The first category's colour is there: the largest bar or slice.
        bool firstColourFound = false;
        // The loops stop at the first pixel of exactly this colour; a blend of it does not count.
        for (int y = inside.top(); y <= inside.bottom() && !firstColourFound; ++y)
            for (int x = inside.left(); x <= inside.right() && !firstColourFound; ++x)
                firstColourFound = page.pixelColor(x, y) == QColor(0x4e, 0x79, 0xa7);
        EXPECT_TRUE(firstColourFound) << int(kind);
    }
}

} // namespace
