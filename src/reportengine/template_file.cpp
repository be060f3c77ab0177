/*
 * Reads report templates from XML and writes them back. ParseReportTemplate caps the input size
 * and hands it to a TTemplateReader, which walks the element tree with one QXmlStreamReader, fills
 * a TReportTemplate and throws TTemplateFileError carrying source name, line and column at the
 * first bad element or attribute. Unknown elements are skipped. Enum values pass through the same
 * name tables in both directions, so a value the writer stores reads back as the same value.
 * SerializeReportTemplate runs TTemplateWriter into a byte array, and WriteReportTemplate hands
 * those bytes to QSaveFile, which replaces the target only on a successful commit.
 */
#include "reportengine/template_file.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// Name of the root element; Read rejects any other root, and Write emits it.
const QString kRootElement = QStringLiteral("report");
// Written as the root's version attribute; the reader does not look at that attribute.
constexpr int kFormatVersion = 1;

// One enum value and its spelling in the file; the tables below are searched linearly in both
// directions, and the first matching entry wins.
template <typename Enum> struct TNamed
{
    Enum value;
    const char* name;
};

// The order of this table only affects lookup, not band order: ReadReport sorts bands by the
// enum's own order.
constexpr TNamed<TBandKind> kBandKinds[] = {
    {TBandKind::ReportTitle, "report-title"},   {TBandKind::PageHeader, "page-header"},
    {TBandKind::ColumnHeader, "column-header"}, {TBandKind::GroupHeader, "group-header"},
    {TBandKind::MasterData, "master-data"},     {TBandKind::DetailData, "detail-data"},
    {TBandKind::GroupFooter, "group-footer"},   {TBandKind::ReportSummary, "report-summary"},
    {TBandKind::PageFooter, "page-footer"},
};
constexpr TNamed<TPageOrientation> kOrientations[] = {
    {TPageOrientation::Portrait, "portrait"},
    {TPageOrientation::Landscape, "landscape"},
};
constexpr TNamed<TDisplayFormatKind> kFormatKinds[] = {
    {TDisplayFormatKind::None, "none"},         {TDisplayFormatKind::Number, "number"},
    {TDisplayFormatKind::Currency, "currency"}, {TDisplayFormatKind::Date, "date"},
    {TDisplayFormatKind::Time, "time"},
};
constexpr TNamed<THorizontalAlignment> kHorizontalAlignments[] = {
    {THorizontalAlignment::Left, "left"},
    {THorizontalAlignment::Center, "center"},
    {THorizontalAlignment::Right, "right"},
    {THorizontalAlignment::Justify, "justify"},
};
constexpr TNamed<TVerticalAlignment> kVerticalAlignments[] = {
    {TVerticalAlignment::Top, "top"},
    {TVerticalAlignment::Center, "center"},
    {TVerticalAlignment::Bottom, "bottom"},
};
constexpr TNamed<TChartKind> kChartKinds[] = {
    {TChartKind::Bar, "bar"},
    {TChartKind::Pie, "pie"},
};

// Returns an empty string for a value missing from the table; the writer would store that empty
// name, and EnumOr would then reject it on reading, so every enum value must appear in its table
// to round-trip.
template <typename Enum, std::size_t N> QString NameOf(const TNamed<Enum> (&table)[N], Enum value)
{
    for (const auto& entry : table)
        if (entry.value == value)
            return QLatin1String(entry.name);
    return {};
}

// Gives the shortest text that reads back as the same double, e.g. 25 gives "25" and 0.1 gives
// "0.1", so saved files stay readable and values survive a save and load unchanged.
QString Number(double value)
{
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// BoolOr accepts exactly these two lower-case spellings, so the writer must use them.
QString Bool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Only the leading signature bytes are compared; the rest of the data is not checked, so a
// truncated image still passes.
bool IsPictureData(const QByteArray& bytes)
{
    static const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    static const QByteArray jpeg("\xff\xd8\xff", 3);
    return bytes.startsWith(png) || bytes.startsWith(jpeg);
}

// XML 1.0 cannot hold control characters other than tab, line feed and carriage return; the stream
// writer would silently drop them, so writing refuses such a text instead of losing part of it.
void RequireStorable(const QString& text)
{
    for (QChar c : text) {
        // Covers U+0000 to U+001F except tab, line feed and carriage return; DEL and everything
        // above U+001F pass. For a text holding U+0001, the message shows the first 40 characters
        // and "U+0001", padded to four hex digits.
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\n' && c != u'\r')
            throw TError(
                QStringLiteral("The report template cannot be saved: the text \"%1\" holds the control "
                               "character U+%2, which a template file cannot store.")
                    .arg(text.left(40))
                    .arg(c.unicode(), 4, 16, QLatin1Char('0')));
    }
}

// ----- reading -----

class TTemplateReader
{
public:
    // The byte array is parsed by the stream reader; the source name appears only in error
    // messages.
    TTemplateReader(const QByteArray& xml, QString sourceName) : xml_(xml), sourceName_(std::move(sourceName))
    {
    }

    // Expects exactly one root element and reads it through ReadReport, which returns at the
    // root's end tag.
    TReportTemplate Read()
    {
        if (!NextChild())
            Fail(QStringLiteral("the file holds no XML element"));
        if (xml_.name() != kRootElement)
            Fail(QStringLiteral("the root element is <%1>, not <%2>: not a report template")
                     .arg(xml_.name().toString(), kRootElement));
        TReportTemplate report = ReadReport();
        // Reads the remaining tokens so that malformed content after the root end tag is still
        // reported as an XML error instead of being ignored.
        while (!xml_.atEnd())
            xml_.readNext();
        ThrowOnXmlError();
        return report;
    }

private:
    QXmlStreamReader xml_;
    QString sourceName_;
    // Counts objects across all bands together, so kMaxTemplateObjects limits the whole template
    // rather than one band.
    size_t objects_ = 0;

    // Reports the reader's current position, which is usually just past the tag being examined.
    [[noreturn]] void Fail(const QString& what) const
    {
        FailAt(xml_.lineNumber(), xml_.columnNumber(), what);
    }

    [[noreturn]] void FailAt(qint64 line, qint64 column, const QString& what) const
    {
        QString message = QStringLiteral("line %1, column %2: %3").arg(line).arg(column).arg(what);
        if (!sourceName_.isEmpty())
            message = sourceName_ + QStringLiteral(", ") + message;
        throw TTemplateFileError(message, line, column);
    }

    // Called after each reading step, so a well-formedness error is reported where it happens
    // rather than as a later, misleading semantic error.
    void ThrowOnXmlError() const
    {
        if (xml_.hasError())
            Fail(xml_.errorString());
    }

    // The next child element of the current one; false at the parent's end tag.
    bool NextChild()
    {
        // False both at the parent's end tag and on an XML error; the check below tells the two
        // apart.
        bool found = xml_.readNextStartElement();
        ThrowOnXmlError();
        return found;
    }

    QString ElementText()
    {
        // Nested elements contribute their text instead of causing an error; afterwards the reader
        // stands at the element's end tag, so the element's attributes are no longer available.
        QString text = xml_.readElementText(QXmlStreamReader::IncludeChildElements);
        ThrowOnXmlError();
        return text;
    }

    bool Has(const char* name) const { return xml_.attributes().hasAttribute(QLatin1String(name)); }

    // The fallback is used only when the attribute is absent; an attribute present but empty
    // yields an empty string.
    QString Text(const char* name, const QString& fallback = QString()) const
    {
        return Has(name) ? xml_.attributes().value(QLatin1String(name)).toString() : fallback;
    }

    QString RequiredText(const char* name) const
    {
        if (!Has(name))
            Fail(QStringLiteral("<%1> lacks the attribute \"%2\"").arg(xml_.name().toString(), name));
        return Text(name);
    }

    // Whitespace is trimmed and the number is parsed in the C locale: " 12.5 " gives 12.5, while
    // "12mm", "inf" and "nan" fail. An absent attribute reads as empty and fails too, so optional
    // callers test Has first.
    double ParseNumber(const char* name) const
    {
        bool ok = false;
        double value = xml_.attributes().value(QLatin1String(name)).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            Fail(QStringLiteral("attribute \"%1\" of <%2> is not a number: \"%3\"")
                     .arg(name, xml_.name().toString(), Text(name)));
        return value;
    }

    double NumberOr(const char* name, double fallback) const
    {
        return Has(name) ? ParseNumber(name) : fallback;
    }

    double RequiredNumber(const char* name) const
    {
        // Called only for its failure message when the attribute is missing; the returned text is
        // discarded.
        RequiredText(name);
        return ParseNumber(name);
    }

    // Zero is accepted; only negative sizes fail.
    double RequiredSize(const char* name) const
    {
        double value = RequiredNumber(name);
        if (value < 0)
            Fail(QStringLiteral("attribute \"%1\" of <%2> is negative").arg(name, xml_.name().toString()));
        return value;
    }

    // Case-sensitive: "True" or "1" fails. Fail never returns, so no return is needed after it.
    bool BoolOr(const char* name, bool fallback) const
    {
        if (!Has(name))
            return fallback;
        QString text = Text(name);
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
        Fail(QStringLiteral("attribute \"%1\" of <%2> must be true or false, not \"%3\"")
                 .arg(name, xml_.name().toString(), text));
    }

    // Exact, case-sensitive match against the table names; an absent attribute keeps the fallback,
    // and an unrecognised value fails.
    template <typename Enum, std::size_t N>
    Enum EnumOr(const char* name, const TNamed<Enum> (&table)[N], Enum fallback) const
    {
        if (!Has(name))
            return fallback;
        QString text = Text(name);
        for (const auto& entry : table)
            if (text == QLatin1String(entry.name))
                return entry.value;
        Fail(QStringLiteral("attribute \"%1\" of <%2> has the unknown value \"%3\"")
                 .arg(name, xml_.name().toString(), text));
    }

    // Repeated sections accumulate: a second <bands> appends to the bands already read, and data
    // sets are checked for duplicates across every <datasets>. A second <page> replaces the first.
    TReportTemplate ReadReport()
    {
        TReportTemplate report;
        bool pageSeen = false;
        while (NextChild()) {
            if (xml_.name() == QLatin1String("page")) {
                report.page = ReadPage();
                pageSeen = true;
            } else if (xml_.name() == QLatin1String("variables")) {
                ReadVariables(report);
            } else if (xml_.name() == QLatin1String("datasets")) {
                ReadDataSets(report);
            } else if (xml_.name() == QLatin1String("bands")) {
                ReadBands(report);
            } else {
                xml_.skipCurrentElement();
            }
        }
        if (!pageSeen)
            Fail(QStringLiteral("the report has no <page> element"));
        // Bands may be written in any order; the model keeps them in page order, groups in file order.
        std::stable_sort(report.bands.begin(), report.bands.end(),
                         [](const TBand& a, const TBand& b) { return a.kind < b.kind; });
        return report;
    }

    // Explicit width or height takes precedence, and both become required once either is present;
    // the size name is then kept only as a label. Otherwise the size name, or the model's default,
    // must be a paper size that PaperSizeMillimetres knows.
    TReportPage ReadPage()
    {
        TReportPage page;
        if (Has("width") || Has("height")) {
            page.sizeName = Text("size");
            page.width = RequiredSize("width");
            page.height = RequiredSize("height");
        } else {
            page.sizeName = Text("size", page.sizeName);
            if (!PaperSizeMillimetres(page.sizeName, page.width, page.height))
                Fail(QStringLiteral("unknown paper size \"%1\"").arg(page.sizeName));
        }
        // Attributes that are absent keep the values TReportPage starts with.
        page.orientation = EnumOr("orientation", kOrientations, page.orientation);
        page.margins.left = NumberOr("margin-left", page.margins.left);
        page.margins.top = NumberOr("margin-top", page.margins.top);
        page.margins.right = NumberOr("margin-right", page.margins.right);
        page.margins.bottom = NumberOr("margin-bottom", page.margins.bottom);
        // Consumes any children and the end tag, so the next NextChild in ReadReport sees the
        // page's next sibling.
        xml_.skipCurrentElement();
        return page;
    }

    void ReadVariables(TReportTemplate& report)
    {
        while (NextChild()) {
            if (xml_.name() != QLatin1String("variable")) {
                xml_.skipCurrentElement();
                continue;
            }
            QString name = RequiredText("name");
            if (name.isEmpty())
                Fail(QStringLiteral("a variable has an empty name"));
            // The value is the element's whole text, nested elements included; SetVariable decides
            // what a repeated name does.
            report.SetVariable(name, ElementText());
        }
    }

    void ReadDataSets(TReportTemplate& report)
    {
        while (NextChild()) {
            if (xml_.name() != QLatin1String("dataset")) {
                xml_.skipCurrentElement();
                continue;
            }
            TReportDataSet dataSet;
            // The number must be 1 or 2 and may appear only once, so a template holds at most two
            // data sets.
            dataSet.number = DataSetNumber("number");
            for (const TReportDataSet& earlier : report.dataSets)
                if (earlier.number == dataSet.number)
                    Fail(QStringLiteral("data set %1 is declared twice").arg(dataSet.number));
            dataSet.name = Text("name");
            // When the attribute is absent, data set 1 defaults to the variable SQL and data set 2
            // to SubSQL.
            dataSet.sqlVariable =
                Text("sql-variable", dataSet.number == 1 ? QStringLiteral("SQL") : QStringLiteral("SubSQL"));
            report.dataSets.push_back(dataSet);
            xml_.skipCurrentElement();
        }
    }

    int DataSetNumber(const char* name) const
    {
        // Parsed as a double, so "1", "1.0" and "2e0" are accepted while "1.5" and "3" fail.
        double number = RequiredNumber(name);
        if (number != 1 && number != 2)
            Fail(QStringLiteral("data set %1 does not exist: use 1 (master) or 2 (detail)").arg(Text(name)));
        return static_cast<int>(number);
    }

    void ReadBands(TReportTemplate& report)
    {
        while (NextChild()) {
            if (xml_.name() == QLatin1String("band")) {
                // Checked before adding, so the band beyond kMaxTemplateBands fails while the last
                // allowed one is still accepted.
                if (report.bands.size() >= kMaxTemplateBands)
                    Fail(QStringLiteral("more than %1 bands: a template holds at most %1")
                             .arg(kMaxTemplateBands));
                report.bands.push_back(ReadBand());
            } else {
                xml_.skipCurrentElement();
            }
        }
    }

    TBand ReadBand()
    {
        TBand band;
        // The kind is mandatory even though EnumOr has a fallback, so a band never silently
        // becomes the default kind.
        if (!Has("kind"))
            Fail(QStringLiteral("<band> lacks the attribute \"kind\""));
        band.kind = EnumOr("kind", kBandKinds, band.kind);
        band.name = Text("name");
        band.height = RequiredSize("height");
        band.stretch = BoolOr("stretch", band.stretch);
        band.pageBreakBefore = BoolOr("page-break-before", band.pageBreakBefore);
        band.pageBreakAfter = BoolOr("page-break-after", band.pageBreakAfter);
        band.condition = Text("condition");
        band.keepTogether = BoolOr("keep-together", band.keepTogether);
        band.repeatOnNewPage = BoolOr("repeat-on-new-page", band.repeatOnNewPage);
        band.beforePrint = Text("before-print");
        // A group header's condition is what separates its groups, so an empty one is rejected
        // here rather than at run time.
        if (band.kind == TBandKind::GroupHeader && band.condition.isEmpty())
            Fail(QStringLiteral("a group header needs a \"condition\""));
        // Every child element of the band is passed to ReadObject until the band's end tag.
        while (NextChild())
            ReadObject(band);
        return band;
    }

    void ReadObject(TBand& band)
    {
        // The count rises before the element's name is checked, so unknown, skipped elements also
        // count toward the limit.
        if (++objects_ > kMaxTemplateObjects)
            Fail(QStringLiteral("more than %1 objects: a template holds at most %1 in all its bands")
                     .arg(kMaxTemplateObjects));
        auto name = xml_.name();
        if (name == QLatin1String("text"))
            band.objects.emplace_back(ReadText());
        else if (name == QLatin1String("line"))
            band.objects.emplace_back(ReadLine());
        else if (name == QLatin1String("rectangle"))
            band.objects.emplace_back(ReadRectangle());
        else if (name == QLatin1String("picture"))
            band.objects.emplace_back(ReadPicture());
        else if (name == QLatin1String("chart"))
            band.objects.emplace_back(ReadChart());
        else
            xml_.skipCurrentElement();
    }

    // Left and top may be negative; only width and height must be zero or more.
    TObjectGeometry ReadGeometry() const
    {
        return {RequiredNumber("left"), RequiredNumber("top"), RequiredSize("width"), RequiredSize("height")};
    }

    TFrame ReadFrame() const
    {
        TFrame frame;
        // Sides are separated by spaces, so "left top" sets two sides; repeats do no harm, "all"
        // sets all four, and an empty or absent attribute leaves no sides framed.
        const QStringList sides = Text("frame").split(u' ', Qt::SkipEmptyParts);
        for (const QString& side : sides) {
            if (side == QLatin1String("left"))
                frame.left = true;
            else if (side == QLatin1String("top"))
                frame.top = true;
            else if (side == QLatin1String("right"))
                frame.right = true;
            else if (side == QLatin1String("bottom"))
                frame.bottom = true;
            else if (side == QLatin1String("all"))
                frame.left = frame.top = frame.right = frame.bottom = true;
            else
                Fail(QStringLiteral("unknown frame side \"%1\"").arg(side));
        }
        frame.width = NumberOr("frame-width", frame.width);
        frame.color = Text("frame-color", frame.color);
        return frame;
    }

    // All attributes are read before ElementText, because reading the text moves the reader to the
    // end tag, where attributes are no longer available.
    TTextObject ReadText()
    {
        TTextObject text;
        text.geometry = ReadGeometry();
        text.name = Text("name");
        text.format.kind = EnumOr("format", kFormatKinds, text.format.kind);
        text.format.pattern = Text("pattern");
        text.horizontalAlignment = EnumOr("align", kHorizontalAlignments, text.horizontalAlignment);
        text.verticalAlignment = EnumOr("valign", kVerticalAlignments, text.verticalAlignment);
        text.font.family = Text("font-family", text.font.family);
        text.font.pointSize = NumberOr("font-size", text.font.pointSize);
        text.font.bold = BoolOr("bold", text.font.bold);
        text.font.italic = BoolOr("italic", text.font.italic);
        text.font.underline = BoolOr("underline", text.font.underline);
        text.color = Text("color", text.color);
        text.wordWrap = BoolOr("word-wrap", text.wordWrap);
        text.stretch = BoolOr("stretch", text.stretch);
        text.frame = ReadFrame();
        text.fill = Text("fill");
        text.text = ElementText();
        return text;
    }

    TLineObject ReadLine()
    {
        TLineObject line;
        line.geometry = ReadGeometry();
        line.lineWidth = NumberOr("line-width", line.lineWidth);
        line.color = Text("color", line.color);
        // Moves past the end tag so that the band's NextChild finds the next object.
        xml_.skipCurrentElement();
        return line;
    }

    TRectangleObject ReadRectangle()
    {
        TRectangleObject rectangle;
        rectangle.geometry = ReadGeometry();
        rectangle.lineWidth = NumberOr("line-width", rectangle.lineWidth);
        rectangle.color = Text("color", rectangle.color);
        rectangle.fill = Text("fill");
        xml_.skipCurrentElement();
        return rectangle;
    }

    TPictureObject ReadPicture()
    {
        TPictureObject picture;
        picture.geometry = ReadGeometry();
        picture.keepAspectRatio = BoolOr("keep-aspect-ratio", picture.keepAspectRatio);
        // The position is captured before the text is read, because reading moves the reader to
        // the end tag; errors then point at the picture itself.
        const qint64 line = xml_.lineNumber();
        const qint64 column = xml_.columnNumber();
        QByteArray encoded = ElementText().toLatin1();
        // Base64 decoding with AbortOnBase64DecodingErrors rejects whitespace, so line breaks and
        // indentation in a wrapped or hand-edited file are removed first.
        encoded.removeIf([](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; });
        auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            FailAt(line, column, QStringLiteral("the picture's base64 text is damaged"));
        if (!IsPictureData(*decoded))
            FailAt(line, column, QStringLiteral("the picture is neither a PNG nor a JPEG image"));
        picture.image = *decoded;
        return picture;
    }

    TChartObject ReadChart()
    {
        TChartObject chart;
        chart.geometry = ReadGeometry();
        // Like a data set declaration, a chart accepts only data set 1 or 2; category and value
        // expressions are mandatory.
        chart.dataSet = DataSetNumber("dataset");
        chart.categoryExpression = RequiredText("category");
        chart.valueExpression = RequiredText("value");
        chart.kind = EnumOr("kind", kChartKinds, chart.kind);
        xml_.skipCurrentElement();
        return chart;
    }
};

// ----- writing -----

class TTemplateWriter
{
public:
    // Writes into the caller's byte array, which must outlive the writer; auto-formatting indents
    // nested elements.
    explicit TTemplateWriter(QByteArray& out) : xml_(&out) { xml_.setAutoFormatting(true); }

    // Sections are always written in the order page, variables, data sets, bands; empty lists
    // still produce their empty container elements.
    void Write(const TReportTemplate& report)
    {
        xml_.writeStartDocument();
        xml_.writeStartElement(kRootElement);
        xml_.writeAttribute(QStringLiteral("version"), QString::number(kFormatVersion));
        WritePage(report.page);
        WriteVariables(report.variables);
        WriteDataSets(report.dataSets);
        xml_.writeStartElement(QStringLiteral("bands"));
        for (const TBand& band : report.bands)
            WriteBand(band);
        xml_.writeEndElement();
        xml_.writeEndElement();
        xml_.writeEndDocument();
    }

private:
    QXmlStreamWriter xml_;

    // An XML reader turns a carriage return in text into a line feed; a character reference keeps it.
    void Characters(const QString& text)
    {
        RequireStorable(text);
        // For "a\rb" this writes "a", the reference &#13; and "b", so the carriage return survives
        // reading.
        const QStringList parts = text.split(u'\r');
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0)
                xml_.writeEntityReference(QStringLiteral("#13"));
            xml_.writeCharacters(parts[i]);
        }
    }

    void Attribute(const char* name, const QString& value)
    {
        xml_.writeAttribute(QLatin1String(name), value);
    }
    // Numbers go through Number so they read back exactly, and booleans through Bool so BoolOr
    // accepts them.
    void Attribute(const char* name, double value) { Attribute(name, Number(value)); }
    void Attribute(const char* name, bool value) { Attribute(name, Bool(value)); }
    void Attribute(const char* name, const char* value) { Attribute(name, QLatin1String(value)); }

    void WritePage(const TReportPage& page)
    {
        xml_.writeStartElement(QStringLiteral("page"));
        if (!page.sizeName.isEmpty())
            Attribute("size", page.sizeName);
        double namedWidth = 0;
        double namedHeight = 0;
        // Width and height are written only when the size has no known name or its dimensions
        // differ from the named size by any amount; the reader then takes them over the name.
        bool named = PaperSizeMillimetres(page.sizeName, namedWidth, namedHeight);
        if (!named || namedWidth != page.width || namedHeight != page.height) {
            Attribute("width", page.width);
            Attribute("height", page.height);
        }
        Attribute("orientation", NameOf(kOrientations, page.orientation));
        Attribute("margin-left", page.margins.left);
        Attribute("margin-top", page.margins.top);
        Attribute("margin-right", page.margins.right);
        Attribute("margin-bottom", page.margins.bottom);
        xml_.writeEndElement();
    }

    void WriteVariables(const std::vector<TReportVariable>& variables)
    {
        xml_.writeStartElement(QStringLiteral("variables"));
        for (const TReportVariable& variable : variables) {
            xml_.writeStartElement(QStringLiteral("variable"));
            Attribute("name", variable.name);
            Characters(variable.value);
            xml_.writeEndElement();
        }
        xml_.writeEndElement();
    }

    void WriteDataSets(const std::vector<TReportDataSet>& dataSets)
    {
        xml_.writeStartElement(QStringLiteral("datasets"));
        for (const TReportDataSet& dataSet : dataSets) {
            // The attributes below belong to this empty element, because QXmlStreamWriter adds
            // attributes to the element started most recently.
            xml_.writeEmptyElement(QStringLiteral("dataset"));
            Attribute("number", QString::number(dataSet.number));
            Attribute("name", dataSet.name);
            Attribute("sql-variable", dataSet.sqlVariable);
        }
        xml_.writeEndElement();
    }

    void WriteBand(const TBand& band)
    {
        xml_.writeStartElement(QStringLiteral("band"));
        Attribute("kind", NameOf(kBandKinds, band.kind));
        // Optional attributes are omitted when empty; the reader treats an absent name, condition
        // or before-print as an empty one.
        if (!band.name.isEmpty())
            Attribute("name", band.name);
        Attribute("height", band.height);
        Attribute("stretch", band.stretch);
        Attribute("page-break-before", band.pageBreakBefore);
        Attribute("page-break-after", band.pageBreakAfter);
        if (!band.condition.isEmpty())
            Attribute("condition", band.condition);
        Attribute("keep-together", band.keepTogether);
        Attribute("repeat-on-new-page", band.repeatOnNewPage);
        if (!band.beforePrint.isEmpty())
            Attribute("before-print", band.beforePrint);
        for (const TReportObject& object : band.objects)
            std::visit([this](const auto& item) { WriteObject(item); }, object);
        xml_.writeEndElement();
    }

    void WriteGeometry(const TObjectGeometry& geometry)
    {
        Attribute("left", geometry.left);
        Attribute("top", geometry.top);
        Attribute("width", geometry.width);
        Attribute("height", geometry.height);
    }

    void WriteFrame(const TFrame& frame)
    {
        QStringList sides;
        if (frame.left)
            sides << QStringLiteral("left");
        if (frame.top)
            sides << QStringLiteral("top");
        if (frame.right)
            sides << QStringLiteral("right");
        if (frame.bottom)
            sides << QStringLiteral("bottom");
        // With no side set this writes an empty frame attribute, which ReadFrame splits into
        // nothing.
        Attribute("frame", sides.join(u' '));
        Attribute("frame-width", frame.width);
        Attribute("frame-color", frame.color);
    }

    void WriteObject(const TTextObject& text)
    {
        xml_.writeStartElement(QStringLiteral("text"));
        WriteGeometry(text.geometry);
        if (!text.name.isEmpty())
            Attribute("name", text.name);
        Attribute("format", NameOf(kFormatKinds, text.format.kind));
        if (!text.format.pattern.isEmpty())
            Attribute("pattern", text.format.pattern);
        Attribute("align", NameOf(kHorizontalAlignments, text.horizontalAlignment));
        Attribute("valign", NameOf(kVerticalAlignments, text.verticalAlignment));
        Attribute("font-family", text.font.family);
        Attribute("font-size", text.font.pointSize);
        Attribute("bold", text.font.bold);
        Attribute("italic", text.font.italic);
        Attribute("underline", text.font.underline);
        Attribute("color", text.color);
        Attribute("word-wrap", text.wordWrap);
        Attribute("stretch", text.stretch);
        WriteFrame(text.frame);
        if (!text.fill.isEmpty())
            Attribute("fill", text.fill);
        // The text comes after all attributes because writing characters closes the start tag.
        Characters(text.text);
        xml_.writeEndElement();
    }

    void WriteObject(const TLineObject& line)
    {
        xml_.writeEmptyElement(QStringLiteral("line"));
        WriteGeometry(line.geometry);
        Attribute("line-width", line.lineWidth);
        Attribute("color", line.color);
    }

    void WriteObject(const TRectangleObject& rectangle)
    {
        xml_.writeEmptyElement(QStringLiteral("rectangle"));
        WriteGeometry(rectangle.geometry);
        Attribute("line-width", rectangle.lineWidth);
        Attribute("color", rectangle.color);
        if (!rectangle.fill.isEmpty())
            Attribute("fill", rectangle.fill);
    }

    void WriteObject(const TPictureObject& picture)
    {
        xml_.writeStartElement(QStringLiteral("picture"));
        WriteGeometry(picture.geometry);
        Attribute("keep-aspect-ratio", picture.keepAspectRatio);
        // Written as one base64 run without line breaks; IsPictureData is not applied on writing.
        xml_.writeCharacters(QString::fromLatin1(picture.image.toBase64()));
        xml_.writeEndElement();
    }

    void WriteObject(const TChartObject& chart)
    {
        xml_.writeEmptyElement(QStringLiteral("chart"));
        WriteGeometry(chart.geometry);
        Attribute("dataset", QString::number(chart.dataSet));
        Attribute("category", chart.categoryExpression);
        Attribute("value", chart.valueExpression);
        Attribute("kind", NameOf(kChartKinds, chart.kind));
    }
};

} // namespace

// Line and column locate the error in the source; the size check passes 0, 0 because no position
// applies.
TTemplateFileError::TTemplateFileError(const QString& message, qint64 line, qint64 column)
    : TError(message), line_(line), column_(column)
{
}

TReportTemplate ParseReportTemplate(const QByteArray& xml, const QString& sourceName)
{
    // Checked before any parsing; the limit shown in the message uses integer division down to
    // whole megabytes.
    if (xml.size() > kMaxTemplateBytes)
        throw TTemplateFileError(
            (sourceName.isEmpty() ? QString() : sourceName + QStringLiteral(", ")) +
                QStringLiteral("the file is larger than %1 MB: a template holds at most that")
                    .arg(kMaxTemplateBytes / (1024 * 1024)),
            0, 0);
    return TTemplateReader(xml, sourceName).Read();
}

QByteArray SerializeReportTemplate(const TReportTemplate& report)
{
    QByteArray out;
    TTemplateWriter(out).Write(report);
    return out;
}

TReportTemplate ReadReportTemplate(const QString& fileName)
{
    QFile file(fileName);
    // Failures to open the file throw a plain TError, not TTemplateFileError, because no line or
    // column applies.
    if (!file.open(QIODevice::ReadOnly))
        throw TError(
            QStringLiteral("Cannot open the report template %1: %2").arg(fileName, file.errorString()));
    return ParseReportTemplate(file.readAll(), fileName);
}

void WriteReportTemplate(const TReportTemplate& report, const QString& fileName)
{
    QSaveFile file(fileName);
    // If open fails, nothing is written; if write returns -1, commit is not attempted; an
    // exception from serializing, such as RequireStorable's, leaves the existing file unchanged
    // because nothing is committed.
    if (!file.open(QIODevice::WriteOnly) || file.write(SerializeReportTemplate(report)) < 0 || !file.commit())
        throw TError(
            QStringLiteral("Cannot write the report template %1: %2").arg(fileName, file.errorString()));
}
