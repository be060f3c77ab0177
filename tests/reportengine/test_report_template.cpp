// Report templates: the model survives a write and a read unchanged, omitted attributes take their
// documented defaults, and a bad file gives an error naming the line of the fault.
#include "reportengine/template_file.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Encodes a 4 by 3 image as PNG in memory, so picture objects have real image bytes to write and
// read back.
QByteArray PngBytes()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Builds a text object 40 by 5 mm in size, placed 1.5 mm down at the given left. Every other field
// keeps its default.
TTextObject Text(const QString& text, double left)
{
    TTextObject object;
    object.geometry = {left, 1.5, 40, 5};
    object.text = text;
    return object;
}

TBand Band(TBandKind kind, double height)
{
    TBand band;
    band.kind = kind;
    band.height = height;
    return band;
}

// Every band kind and every object kind, with values other than the defaults and texts that need escaping.
TReportTemplate FullTemplate()
{
    TReportTemplate report;
    // The page has an empty size name and 200.5 by 250 mm, so it is not a named paper size.
    // Landscape orientation and four unequal margins give every page field a value other than its
    // default.
    report.page = {QString(), 200.5, 250, TPageOrientation::Landscape, {12.5, 8, 7.25, 15}};
    // The query holds a CRLF, "<>" and "&", and the title holds quotes, a non-ASCII letter and
    // angle brackets. The writer must escape all of these and the reader must restore them
    // exactly; the empty variable checks an empty value.
    report.variables = {{"SQL", "SELECT e.Name, t.Hours\r\nFROM EmployeeTime t WHERE t.Note <> 'a&b'"},
                        {"SubSQL", "SELECT * FROM Expenses x WHERE x.EmployeeID = :p1"},
                        {"Invoice", "true"},
                        {"varExecSQL", ""},
                        {"varTitle", "'Stundenübersicht \"Q1\" <Kunde>'"}};
    // Data sets 1 and 2 each name the variable that holds their query.
    report.dataSets = {{1, "frxDBDataset1", "SQL"}, {2, "frxDBDataset2", "SubSQL"}};

    TBand title = Band(TBandKind::ReportTitle, 20);
    TTextObject heading = Text("[varTitle]", 0);
    heading.name = "Heading";
    heading.horizontalAlignment = THorizontalAlignment::Center;
    heading.verticalAlignment = TVerticalAlignment::Bottom;
    // The font fields other than the family and 14.5 points are all set to true, so none of them
    // keeps its default.
    heading.font = {"DejaVu Serif", 14.5, true, true, true};
    heading.color = "#112233";
    heading.wordWrap = false;
    heading.stretch = true;
    heading.frame = {true, false, true, true, 0.5, "#ff0000"};
    heading.fill = "#eeeeee";
    // The title holds both a text and a picture, and forces a page break after it.
    title.objects = {heading, TPictureObject{{150, 0, 30, 15}, PngBytes(), false}};
    title.pageBreakAfter = true;

    TBand pageHeader = Band(TBandKind::PageHeader, 8);
    pageHeader.objects = {TLineObject{{0, 7, 190, 0}, 0.3, "#333333"}};
    TBand columnHeader = Band(TBandKind::ColumnHeader, 6);
    columnHeader.objects = {TRectangleObject{{0, 0, 190, 6}, 0.1, "#000000", "#dddddd"}};

    // Two group headers, each keyed by its condition. The outer one keeps together and repeats on
    // every new page; the inner one starts a new page.
    TBand client = Band(TBandKind::GroupHeader, 7);
    client.condition = "[frxDBDataset1.\"ClientName\"]";
    client.keepTogether = true;
    client.repeatOnNewPage = true;
    TBand project = Band(TBandKind::GroupHeader, 6);
    project.condition = "[frxDBDataset1.\"ProjectID\"]";
    project.pageBreakBefore = true;

    TBand master = Band(TBandKind::MasterData, 5);
    master.stretch = true;
    TTextObject hours = Text("[frxDBDataset1.\"Hours\"]", 150);
    hours.format = {TDisplayFormatKind::Number, "#,##0.00"};
    hours.horizontalAlignment = THorizontalAlignment::Right;
    TTextObject amount = Text("[FormatCurr(<frxDBDataset1.\"Amount\">)]", 170);
    amount.format = {TDisplayFormatKind::Currency, "%2.2m"};
    amount.horizontalAlignment = THorizontalAlignment::Justify;
    TTextObject day = Text("[frxDBDataset1.\"DateWorked\"]", 0);
    day.format = {TDisplayFormatKind::Date, "dd.MM.yyyy"};
    TTextObject start = Text("[frxDBDataset1.\"StartTime\"]", 30);
    start.format = {TDisplayFormatKind::Time, "hh:mm"};
    start.verticalAlignment = TVerticalAlignment::Center;
    master.objects = {day, start, hours, amount};

    TBand detail = Band(TBandKind::DetailData, 4.25);
    detail.beforePrint = "SetParam(<frxDBDataset1.\"EmployeeID\">)";
    // A text with an embedded newline checks that line breaks inside element content survive the
    // round trip.
    detail.objects = {Text("[frxDBDataset2.\"Description\"]\nsecond line", 10)};

    TBand projectFooter = Band(TBandKind::GroupFooter, 6);
    projectFooter.objects = {Text("[SUM(<frxDBDataset1.\"Hours\">)]", 150)};
    TBand clientFooter = Band(TBandKind::GroupFooter, 6);
    clientFooter.name = "ClientFooter";

    TBand summary = Band(TBandKind::ReportSummary, 60);
    // Both chart kinds appear, each on a different data set, so the data set number and the kind
    // are both checked.
    summary.objects = {
        TChartObject{{0, 0, 120, 55},
                     1,
                     "[frxDBDataset1.\"ClientName\"]",
                     "[frxDBDataset1.\"Hours\"]",
                     TChartKind::Pie},
        TChartObject{
            {125, 0, 65, 55}, 2, "[frxDBDataset2.\"Type\"]", "[frxDBDataset2.\"Amount\"]", TChartKind::Bar}};
    TBand pageFooter = Band(TBandKind::PageFooter, 5);
    pageFooter.objects = {Text("Page [Page#] of [TotalPages#]", 150)};

    // The reader sorts bands by kind in page order. The list is therefore built already in that
    // order, or the parsed template could not equal this one.
    report.bands = {title,  pageHeader,    columnHeader, client,  project,   master,
                    detail, projectFooter, clientFooter, summary, pageFooter};
    return report;
}

TEST(ReportTemplateFile, RoundTripKeepsEveryBandAndObject)
{
    const TReportTemplate original = FullTemplate();
    const QByteArray written = SerializeReportTemplate(original);

    TReportTemplate read = ParseReportTemplate(written);

    // Equality after parsing shows nothing was lost or changed. On failure the written XML is
    // printed to show what went wrong.
    EXPECT_EQ(read, original) << written.toStdString();
    // Writing the parsed template again must give the same bytes, so the output depends only on
    // the model.
    EXPECT_EQ(SerializeReportTemplate(read), written);
}

TEST(ReportTemplateFile, RoundTripThroughAFile)
{
    QTemporaryDir folder;
    // The file name holds spaces, so the file write and read must handle such a path.
    const QString fileName = folder.filePath("Hours by Client.fr3");

    WriteReportTemplate(FullTemplate(), fileName);

    EXPECT_EQ(ReadReportTemplate(fileName), FullTemplate());
}

TEST(ReportTemplateFile, FileCutAnywhereIsAnErrorNeverAPartialTemplate)
{
    const QByteArray written = SerializeReportTemplate(FullTemplate());
    // complete is the length up to and including "</report>", a tag of 9 characters. Every shorter
    // cut, in steps of 3 from length 0, must throw instead of returning part of a template.
    const qsizetype complete = written.lastIndexOf("</report>") + 9;

    for (qsizetype length = 0; length < complete; length += 3)
        EXPECT_THROW(ParseReportTemplate(written.left(length)), TTemplateFileError) << "cut after " << length;
}

TEST(ReportTemplateFile, TextAFileCannotHoldIsRefusedAndTheOldFileKept)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath("Hours.fr3");
    WriteReportTemplate(FullTemplate(), fileName);
    TReportTemplate withControl = FullTemplate();
    // The control character 0x1b cannot appear in an XML 1.0 document, so writing must refuse it.
    withControl.SetVariable("SQL", QStringLiteral("SELECT 1") + QChar(0x1b));

    EXPECT_THROW(WriteReportTemplate(withControl, fileName), TError);

    // The refused write must leave the earlier file readable and unchanged.
    EXPECT_EQ(ReadReportTemplate(fileName), FullTemplate());
}

TEST(ReportTemplateFile, MissingFileIsAnError)
{
    QTemporaryDir folder;
    EXPECT_THROW(ReadReportTemplate(folder.filePath("none.fr3")), TError);
}

TEST(ReportTemplateFile, OmittedAttributesTakeTheirDefaults)
{
    // Only required attributes are given: a bare page, data sets with just a number, and objects
    // with just their geometry and the chart's data set, category and value.
    const QByteArray xml = R"(<?xml version="1.0"?>
<report>
  <page/>
  <datasets><dataset number="1"/><dataset number="2"/></datasets>
  <bands>
    <band kind="master-data" height="5">
      <text left="1" top="2" width="30" height="4">[x]</text>
      <line left="0" top="0" width="10" height="0"/>
      <rectangle left="0" top="0" width="10" height="5"/>
      <chart left="0" top="0" width="50" height="40" dataset="1" category="[a]" value="[b]"/>
    </band>
  </bands>
</report>)";

    TReportTemplate report = ParseReportTemplate(xml);

    // A bare page equals the default page, which is 210 by 297 mm.
    EXPECT_EQ(report.page, TReportPage());
    EXPECT_EQ(report.page.width, 210);
    EXPECT_EQ(report.page.height, 297);
    // A data set with only a number gets an empty name, and its query variable follows from that
    // number: SQL for 1 and SubSQL for 2.
    EXPECT_EQ(report.dataSets, (std::vector<TReportDataSet>{{1, "", "SQL"}, {2, "", "SubSQL"}}));
    ASSERT_EQ(report.bands.size(), 1u);
    const TBand& band = report.bands.front();
    EXPECT_FALSE(band.stretch || band.pageBreakBefore || band.pageBreakAfter || band.keepTogether ||
                 band.repeatOnNewPage);
    ASSERT_EQ(band.objects.size(), 4u);
    TTextObject text;
    text.geometry = {1, 2, 30, 4};
    text.text = "[x]";
    // A text with only geometry and content must equal a default text object given the same two
    // fields.
    EXPECT_EQ(std::get<TTextObject>(band.objects[0]), text);
    // An omitted line width and colour default to 0.2 and #000000. A rectangle also defaults to no
    // fill, and a chart to a bar chart.
    EXPECT_EQ(std::get<TLineObject>(band.objects[1]), (TLineObject{{0, 0, 10, 0}, 0.2, "#000000"}));
    EXPECT_EQ(std::get<TRectangleObject>(band.objects[2]),
              (TRectangleObject{{0, 0, 10, 5}, 0.2, "#000000", ""}));
    EXPECT_EQ(std::get<TChartObject>(band.objects[3]),
              (TChartObject{{0, 0, 50, 40}, 1, "[a]", "[b]", TChartKind::Bar}));
}

TEST(ReportTemplateFile, ExampleOfTheFormatReferenceReads)
{
    QFile reference(TALLYHOUR_SOURCE_DIR "/docs/report-templates.md");
    ASSERT_TRUE(reference.open(QIODevice::ReadOnly));
    const QByteArray text = reference.readAll();
    // The example is the first xml code block in the reference. It starts right after the
    // 7-character opening fence line and ends at the next fence.
    const qsizetype start = text.indexOf("```xml\n") + 7;
    const QByteArray example = text.mid(start, text.indexOf("```", start) - start);

    TReportTemplate report = ParseReportTemplate(example);

    // The example must hold six bands and come through a write and a read unchanged.
    EXPECT_EQ(report.bands.size(), 6u);
    EXPECT_EQ(ParseReportTemplate(SerializeReportTemplate(report)), report);
}

TEST(ReportTemplateFile, NamedPaperSizeGivesItsMillimetres)
{
    TReportTemplate report =
        ParseReportTemplate(R"(<report><page size="Letter" orientation="landscape"/></report>)");

    EXPECT_EQ(report.page.sizeName, "Letter");
    // Letter's millimetres are given in portrait order even though the orientation is landscape,
    // which is kept in its own field.
    EXPECT_DOUBLE_EQ(report.page.width, 215.9);
    EXPECT_DOUBLE_EQ(report.page.height, 279.4);
    EXPECT_EQ(report.page.orientation, TPageOrientation::Landscape);
}

TEST(ReportTemplateFile, UnknownAttributesAndElementsAreIgnored)
{
    // Unknown attributes, an unknown element inside page, unknown sections, an unknown variable
    // child and a barcode object must all be skipped. Of the footer's two objects only the text
    // remains, and the group element is not read as a band.
    const QByteArray xml = R"(<report version="7" author="someone">
  <page size="A5" watermark="yes"><future/></page>
  <scripts><script>begin end.</script></scripts>
  <variables><variable name="SQL" encoding="x">SELECT 1</variable><comment>n</comment></variables>
  <bands>
    <band kind="page-footer" height="5" colour-scheme="dark">
      <barcode left="0" top="0" width="10" height="5"/>
      <text left="0" top="0" width="10" height="5" shadow="true">t</text>
    </band>
    <group/>
  </bands>
</report>)";

    TReportTemplate report = ParseReportTemplate(xml);

    EXPECT_EQ(report.page.sizeName, "A5");
    EXPECT_EQ(report.Variable("SQL"), "SELECT 1");
    ASSERT_EQ(report.bands.size(), 1u);
    ASSERT_EQ(report.bands.front().objects.size(), 1u);
    EXPECT_EQ(std::get<TTextObject>(report.bands.front().objects.front()).text, "t");
}

TEST(ReportTemplateFile, BandsAreKeptInPageOrderAndGroupsInFileOrder)
{
    // The bands arrive out of order. The reader puts them in page order by kind, but keeps the two
    // group headers in file order, outer before inner.
    const QByteArray xml = R"(<report><page/><bands>
  <band kind="page-footer" height="5"/>
  <band kind="master-data" height="5"/>
  <band kind="group-header" height="5" condition="[outer]"/>
  <band kind="report-title" height="5"/>
  <band kind="group-header" height="5" condition="[inner]"/>
</bands></report>)";

    TReportTemplate report = ParseReportTemplate(xml);

    ASSERT_EQ(report.bands.size(), 5u);
    EXPECT_EQ(report.bands[0].kind, TBandKind::ReportTitle);
    EXPECT_EQ(report.bands[1].condition, "[outer]");
    EXPECT_EQ(report.bands[2].condition, "[inner]");
    EXPECT_EQ(report.bands[3].kind, TBandKind::MasterData);
    EXPECT_EQ(report.bands[4].kind, TBandKind::PageFooter);
}

// One malformed input holds its test name, the XML, the line the error must name, and text the
// message must contain. An empty text checks only the line.
struct TMalformedCase
{
    const char* name;
    QByteArray xml;
    qint64 line;
    const char* messagePart;
};

const QByteArray kGoodStart = "<?xml version=\"1.0\"?>\n<report>\n<page/>\n<bands>\n";

std::vector<TMalformedCase> MalformedCases()
{
    return {
        {"Empty", "", 1, "Premature end"},
        {"NotXml", "SELECT * FROM Clients\n", 1, ""},
        {"Truncated", kGoodStart + "<band kind=\"master-data\" height=\"5\">\n<text left=\"0\" top", 6, ""},
        {"UnclosedRoot", kGoodStart + "<band kind=\"master-data\" height=\"5\"/>\n", 6, "Premature end"},
        {"WrongRoot", "<?xml version=\"1.0\"?>\n<html><body/></html>", 2, "not a report template"},
        {"NoPage", "<report>\n<bands/>\n</report>", 3, "no <page>"},
        {"UnknownPaper", "<report>\n<page size=\"B17\"/>\n</report>", 2, "B17"},
        {"UnknownBandKind", kGoodStart + "<band kind=\"sidebar\" height=\"5\"/>\n</bands></report>", 5,
         "sidebar"},
        {"BandWithoutKind", kGoodStart + "<band height=\"5\"/>\n</bands></report>", 5, "kind"},
        {"BandWithoutHeight", kGoodStart + "<band kind=\"page-header\"/>\n</bands></report>", 5, "height"},
        {"GroupWithoutCondition",
         kGoodStart + "<band kind=\"group-header\" height=\"5\"/>\n</bands></report>", 5, "condition"},
        {"NonNumericSize",
         kGoodStart + "<band kind=\"master-data\" height=\"5\">\n<text left=\"0\" top=\"0\" width=\"wide\" "
                      "height=\"5\">x</text>\n</band></bands></report>",
         6, "wide"},
        {"NegativeSize", kGoodStart + "<band kind=\"master-data\" height=\"-5\"/>\n</bands></report>", 5,
         "negative"},
        {"BadBoolean",
         kGoodStart + "<band kind=\"master-data\" height=\"5\" stretch=\"yes\"/>\n</bands></report>", 5,
         "true or false"},
        {"BadBase64",
         kGoodStart + "<band kind=\"master-data\" height=\"5\">\n<picture left=\"0\" top=\"0\" width=\"5\" "
                      "height=\"5\">iVBOR*w0KGgo=</picture>\n</band></bands></report>",
         6, "base64"},
        {"PictureNotAnImage",
         kGoodStart + "<band kind=\"master-data\" height=\"5\">\n<picture left=\"0\" top=\"0\" width=\"5\" "
                      "height=\"5\">aGVsbG8gd29ybGQ=</picture>\n</band></bands></report>",
         6, "neither a PNG nor a JPEG"},
        {"ChartOfUnknownDataSet",
         kGoodStart + "<band kind=\"report-summary\" height=\"5\">\n<chart left=\"0\" top=\"0\" width=\"5\" "
                      "height=\"5\" dataset=\"3\" category=\"[a]\" value=\"[b]\"/>\n</band></bands></report>",
         6, "data set 3"},
        {"DataSetTwice",
         "<report>\n<page/>\n<datasets>\n<dataset number=\"1\"/>\n<dataset "
         "number=\"1\"/>\n</datasets></report>",
         5, "twice"},
        {"MismatchedTags", kGoodStart + "<band kind=\"master-data\" height=\"5\">\n</bands>\n</report>", 6,
         ""},
    };
}

// A template beyond reason in bands, objects or bytes is refused with the limit named, before it
// costs minutes and gigabytes.
TEST(ReportTemplateFile, SizeBeyondTheLimitsIsRefused)
{
    const QByteArray band = "<band kind=\"master-data\" height=\"5\"/>\n";
    const QByteArray line = "<line left=\"0\" top=\"0\" width=\"5\" height=\"0\"/>";
    const QByteArray end = "</bands></report>\n";
    struct TSizeCase
    {
        const char* name;
        QByteArray xml;
        const char* messagePart; // empty: read
    };
    // Bands and objects exactly at their limits must still read, and one more must be refused. The
    // extra object case splits the objects across two bands, each within the limit, so the limit
    // counts objects over the whole template. The byte case pads a valid template with spaces past
    // kMaxTemplateBytes, so only its size is at fault.
    const TSizeCase cases[] = {
        {"bands at the limit", kGoodStart + band.repeated(kMaxTemplateBands) + end, ""},
        {"one band too many", kGoodStart + band.repeated(kMaxTemplateBands + 1) + end, "bands"},
        {"objects at the limit",
         kGoodStart + "<band kind=\"master-data\" height=\"5\">" + line.repeated(kMaxTemplateObjects) +
             "</band>" + end,
         ""},
        {"one object too many",
         kGoodStart + "<band kind=\"master-data\" height=\"5\">" + line.repeated(kMaxTemplateObjects / 2) +
             "</band><band kind=\"page-footer\" height=\"5\">" + line.repeated(kMaxTemplateObjects / 2 + 1) +
             "</band>" + end,
         "objects"},
        {"too many bytes", kGoodStart + end + QByteArray(kMaxTemplateBytes, ' '), "MB"},
    };
    for (const TSizeCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const TReportTemplate report = ParseReportTemplate(c.xml, "Huge.fr3");
            // An empty messagePart means the template must read. Its first character is 0 only
            // when the text is empty.
            EXPECT_EQ(*c.messagePart, 0) << "read";
        } catch (const TTemplateFileError& error) {
            EXPECT_NE(*c.messagePart, 0) << error.Message().toStdString();
            // A size error starts with the file name the caller passed, followed by ", ", and
            // names the limit that was passed.
            EXPECT_TRUE(error.Message().startsWith(QLatin1String("Huge.fr3, ")) &&
                        error.Message().contains(QLatin1String(c.messagePart)))
                << error.Message().toStdString();
        }
    }
}

// Each TMalformedCase runs as a separate test.
class MalformedTemplate : public testing::TestWithParam<TMalformedCase>
{
};

TEST_P(MalformedTemplate, GivesAnErrorNamingTheLine)
{
    const TMalformedCase& bad = GetParam();
    try {
        ParseReportTemplate(bad.xml, "Broken.fr3");
        FAIL() << "no error for " << bad.name;
    } catch (const TTemplateFileError& error) {
        // The line the error reports must match the expected line both in Line() and at the start
        // of the message.
        EXPECT_EQ(error.Line(), bad.line) << error.Message().toStdString();
        EXPECT_TRUE(error.Message().startsWith(QStringLiteral("Broken.fr3, line %1").arg(bad.line)))
            << error.Message().toStdString();
        EXPECT_TRUE(error.Message().contains(QLatin1String(bad.messagePart)))
            << error.Message().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MalformedTemplate, testing::ValuesIn(MalformedCases()),
                         [](const testing::TestParamInfo<TMalformedCase>& info) { return info.param.name; });

} // namespace
