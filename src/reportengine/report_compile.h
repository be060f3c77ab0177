#pragma once
// A template compiled for one run: names resolved to slotTable, every expression compiled once, each
// aggregate given its accumulator and the rows that feed it. Used by the layout only.

#include "reportengine/expression_text.h"
#include "reportengine/report_engine.h"

#include <QHash>

enum class TSlotKind
{
    Master,
    Detail,
    Variable,
    Null // a field of a data set that is not open
};

struct TSlot
{
    TSlotKind kind = TSlotKind::Null;
    QString field;
    int index = -1; // the field's index in its data set
    TValue value;   // variables
};

// Resolves the names expressions use: "DataSet.Field", a variable, or a bare field of data set 1 or 2.
class TSlotTable : public TNameResolver
{
public:
    TSlotTable(const TReportInput& input, const TFunctionRegistry& functions);

    std::optional<int> SlotOf(const QString& name) const override;
    const TSlot& Slot(int slot) const { return entries_[size_t(slot)]; }

    // Finds data set 2's fields again after it was reopened.
    void RemapDetail(const TReportDataSource* detail);

private:
    std::optional<TSlot> Resolve(const QString& name) const;
    std::optional<TSlot> FieldSlot(const TReportDataSource* source, TSlotKind kind, const QString& field,
                                   bool byDataSetName) const;
    TValue VariableValue(const QString& text) const;

    const TReportInput& input_;
    const TFunctionRegistry& functions_;
    QString masterName_;
    QString detailName_;
    mutable std::vector<TSlot> entries_;
    mutable QHash<QString, int> slotByKey_;
};

// The rows a band's aggregates count: the group the band belongs to, the page, or the whole report.
enum class TAggregateScope
{
    Group,
    Page,
    Report
};

struct TCompiledObject
{
    const TReportObject* object = nullptr;
    const TTextObject* text = nullptr; // for text objects
    std::optional<TExpressionText> expression;
    // One set of accumulators per piece of the text, one accumulator per aggregate of that piece.
    std::vector<std::vector<TAggregateAccumulator>> accumulators;
    // Charts
    const TChartObject* chart = nullptr;
    std::optional<TCompiledExpression> category;
    std::optional<TCompiledExpression> value;
};

struct TCompiledBand
{
    const TBand* band = nullptr;
    std::vector<TCompiledObject> objects;
    std::optional<TCompiledExpression> condition;
    std::optional<TCompiledExpression> beforePrint;
    bool stretches = false;
    TAggregateScope scope = TAggregateScope::Report;
    int groupLevel = -1; // group headers and footers: 0 is the outermost group
};

// An accumulator and the rows it adds up.
struct TAggregateFeed
{
    TAggregateAccumulator* accumulator = nullptr;
    const TAggregateRef* aggregate = nullptr;
    TAggregateScope scope = TAggregateScope::Report;
    int groupLevel = -1;
    bool detailRows = false;
};

struct TCompiledReport
{
    std::vector<TCompiledBand> bands;
    std::vector<TAggregateFeed> feeds;
    bool usesTotalPages = false;

    // The bands of one kind in template order.
    std::vector<const TCompiledBand*> BandsOf(TBandKind kind) const;
};

// Throws EReportError naming the band and object of an expression that does not compile.
TCompiledReport CompileReport(const TReportTemplate& report, const TSlotTable& slotTable,
                              const TFunctionRegistry& functions);

// What the expressions of a band read while the band is laid out.
class TLayoutContext : public TEvalContext
{
public:
    TValue SlotValue(int slot) const override;
    TValue SystemValue(TSystemValue which) const override;
    TValue AggregateValue(int index) const override;

    const TSlotTable* slotTable = nullptr;
    const TReportDataSource* master = nullptr;
    const TReportDataSource* detail = nullptr;
    int masterRow = -1;
    int detailRow = -1;
    int page = 0;
    int totalPages = 0;
    int line = 0;
    QDateTime now;
    const std::vector<TAggregateAccumulator>* aggregates = nullptr;
};
