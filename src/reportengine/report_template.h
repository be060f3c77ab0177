#pragma once
// The model of a report template: page, report variables, data sets, bands and the objects printed on
// them. Plain values without widgets; the template file reads and writes it, layout reads it.
// Every position and size is in millimetres. Expressions are kept as the text the designer typed.

#include <QByteArray>
#include <QString>
#include <variant>
#include <vector>

enum class TPageOrientation
{
    Portrait,
    Landscape
};

struct TPageMargins
{
    double left = 10;
    double top = 10;
    double right = 10;
    double bottom = 10;
    bool operator==(const TPageMargins&) const = default;
};

// The paper: a named size (its millimetres looked up) or, with an empty name, the width and height given.
// Width and height are those of the portrait sheet; the orientation turns it.
struct TReportPage
{
    QString sizeName = QStringLiteral("A4");
    double width = 210;
    double height = 297;
    TPageOrientation orientation = TPageOrientation::Portrait;
    TPageMargins margins;
    bool operator==(const TReportPage&) const = default;
};

// Width and height in millimetres of a paper size name (A3, A4, A5, Letter, Legal); false for other names.
bool PaperSizeMillimetres(const QString& sizeName, double& width, double& height);

// A report variable; its value is read as text (the program's variables hold quoted strings or numbers).
struct TReportVariable
{
    QString name;
    QString value;
    bool operator==(const TReportVariable&) const = default;
};

// Data set 1 is the master, data set 2 the detail; each names the variable holding its SELECT.
struct TReportDataSet
{
    int number = 1;
    QString name;
    QString sqlVariable;
    bool operator==(const TReportDataSet&) const = default;
};

// Band kinds in the order a page shows them; a template's bands are kept in this order.
enum class TBandKind
{
    ReportTitle,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    MasterData,
    DetailData,
    GroupFooter,
    ReportSummary,
    PageFooter
};

struct TObjectGeometry
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    bool operator==(const TObjectGeometry&) const = default;
};

enum class TDisplayFormatKind
{
    None,
    Number,
    Currency,
    Date,
    Time
};

struct TDisplayFormat
{
    TDisplayFormatKind kind = TDisplayFormatKind::None;
    QString pattern;
    bool operator==(const TDisplayFormat&) const = default;
};

enum class THorizontalAlignment
{
    Left,
    Center,
    Right,
    Justify
};

enum class TVerticalAlignment
{
    Top,
    Center,
    Bottom
};

struct TTextFont
{
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TTextFont&) const = default;
};

// Colours are "#rrggbb" texts; an empty fill means none.
struct TFrame
{
    bool left = false;
    bool top = false;
    bool right = false;
    bool bottom = false;
    double width = 0.2;
    QString color = QStringLiteral("#000000");
    bool operator==(const TFrame&) const = default;
};

// Text with [expression] parts.
struct TTextObject
{
    TObjectGeometry geometry;
    QString name;
    QString text;
    TDisplayFormat format;
    THorizontalAlignment horizontalAlignment = THorizontalAlignment::Left;
    TVerticalAlignment verticalAlignment = TVerticalAlignment::Top;
    TTextFont font;
    QString color = QStringLiteral("#000000");
    bool wordWrap = true;
    bool stretch = false;
    TFrame frame;
    QString fill;
    bool operator==(const TTextObject&) const = default;
};

// A line from the top-left to the bottom-right corner of its box (zero height: horizontal).
struct TLineObject
{
    TObjectGeometry geometry;
    double lineWidth = 0.2;
    QString color = QStringLiteral("#000000");
    bool operator==(const TLineObject&) const = default;
};

struct TRectangleObject
{
    TObjectGeometry geometry;
    double lineWidth = 0.2;
    QString color = QStringLiteral("#000000");
    QString fill;
    bool operator==(const TRectangleObject&) const = default;
};

// An embedded PNG or JPEG image.
struct TPictureObject
{
    TObjectGeometry geometry;
    QByteArray image;
    bool keepAspectRatio = true;
    bool operator==(const TPictureObject&) const = default;
};

enum class TChartKind
{
    Bar,
    Pie
};

// A chart over all rows of a data set: one category and one value per row.
struct TChartObject
{
    TObjectGeometry geometry;
    int dataSet = 1;
    QString categoryExpression;
    QString valueExpression;
    TChartKind kind = TChartKind::Bar;
    bool operator==(const TChartObject&) const = default;
};

using TReportObject = std::variant<TTextObject, TLineObject, TRectangleObject, TPictureObject, TChartObject>;

struct TBand
{
    TBandKind kind = TBandKind::MasterData;
    QString name;
    double height = 0;
    bool stretch = false;
    bool pageBreakBefore = false;
    bool pageBreakAfter = false;
    // Group headers: a new group starts when the condition's value changes; groups nest in band order.
    QString condition;
    bool keepTogether = false;
    bool repeatOnNewPage = false;
    // Detail data: evaluated before each master row's details, e.g. SetParam(...).
    QString beforePrint;
    std::vector<TReportObject> objects;
    bool operator==(const TBand&) const = default;
};

struct TReportTemplate
{
    TReportPage page;
    std::vector<TReportVariable> variables;
    std::vector<TReportDataSet> dataSets;
    std::vector<TBand> bands;

    // The variable's text; empty when the template does not declare it.
    QString Variable(const QString& name) const;
    // Changes a declared variable or appends a new one.
    void SetVariable(const QString& name, const QString& value);

    bool operator==(const TReportTemplate&) const = default;
};
