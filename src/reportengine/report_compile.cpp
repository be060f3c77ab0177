/*
 * Turns a template into the compiled form the layout runs. TSlotTable turns each name an
 * expression uses into a numbered slot, and TCompiler compiles every band's condition,
 * before-print expression, texts and charts against it. CompileReport then numbers the group bands
 * and collects one feed per aggregate. Slots are created while compiling and cached by lower-cased
 * name. Feeds point into the accumulators owned by the compiled bands' objects, so those bands
 * must stay where they are once FeedsOf has run. During layout, TLayoutContext answers the
 * compiled expressions' reads from the current rows, the page counters and the accumulators of the
 * piece being evaluated.
 */
#include "reportengine/report_compile.h"

namespace {

// Takes the template's name for data set 1 or 2. An unnamed or absent data set falls back to the
// default name with its number appended, so number 2 gives "frxDBDataset2".
QString DataSetName(const TReportTemplate& report, int number)
{
    for (const TReportDataSet& dataSet : report.dataSets)
        if (dataSet.number == number && !dataSet.name.isEmpty())
            return dataSet.name;
    return QStringLiteral("frxDBDataset%1").arg(number);
}

// Resolves no names: a variable's value may use literals, operators and functions only.
class TNoNames : public TNameResolver
{
public:
    std::optional<int> SlotOf(const QString&) const override { return std::nullopt; }
};

// The context for evaluating a variable's value once, while names are resolved: there is no row,
// page or aggregate yet, so every read answers null.
class TNoContext : public TEvalContext
{
public:
    TValue SlotValue(int) const override { return {}; }
    TValue SystemValue(TSystemValue) const override { return {}; }
    TValue AggregateValue(int) const override { return {}; }
};

// Gives the readable kind used in error messages; the final return covers a value outside the
// enum.
QString BandKindName(TBandKind kind)
{
    switch (kind) {
    case TBandKind::ReportTitle:
        return QStringLiteral("Report title");
    case TBandKind::PageHeader:
        return QStringLiteral("Page header");
    case TBandKind::ColumnHeader:
        return QStringLiteral("Column header");
    case TBandKind::GroupHeader:
        return QStringLiteral("Group header");
    case TBandKind::MasterData:
        return QStringLiteral("Master data");
    case TBandKind::DetailData:
        return QStringLiteral("Detail data");
    case TBandKind::GroupFooter:
        return QStringLiteral("Group footer");
    case TBandKind::ReportSummary:
        return QStringLiteral("Report summary");
    case TBandKind::PageFooter:
        return QStringLiteral("Page footer");
    }
    return {};
}

// A master data band named "MasterData1" reads: Master data band "MasterData1". An unnamed one
// reads only: Master data band.
QString BandDescription(const TBand& band)
{
    QString description = BandKindName(band.kind) + QStringLiteral(" band");
    if (!band.name.isEmpty())
        description += QStringLiteral(" \"%1\"").arg(band.name);
    return description;
}

// Adds one to Position(), so an error at Position() 11 is reported as position 12.
[[noreturn]] void ThrowCompileError(const TBand& band, const QString& what, const EExpressionError& error)
{
    throw EReportError(QStringLiteral("%1, %2: position %3: %4")
                           .arg(BandDescription(band), what)
                           .arg(error.Position() + 1)
                           .arg(error.Problem()));
}

// Aggregates in group headers and footers restart with each group, those in page headers and
// footers with each page, and those in every other band run over the whole report.
TAggregateScope ScopeOf(TBandKind kind)
{
    switch (kind) {
    case TBandKind::GroupHeader:
    case TBandKind::GroupFooter:
        return TAggregateScope::Group;
    case TBandKind::PageHeader:
    case TBandKind::PageFooter:
        return TAggregateScope::Page;
    default:
        return TAggregateScope::Report;
    }
}

// Compiles one band at a time against the slot table. While it does so, it raises usesTotalPages
// for any text or expression that mentions TotalPages.
class TCompiler
{
public:
    TCompiler(const TSlotTable& slotTable, const TFunctionRegistry& functions)
        : slotTable_(slotTable), functions_(functions)
    {
    }

    TCompiledBand Band(const TBand& band)
    {
        TCompiledBand compiled;
        compiled.band = &band;
        compiled.scope = ScopeOf(band.kind);
        // An empty condition or before-print text gives std::nullopt, which the layout treats as
        // no expression.
        compiled.condition = Expression(band, QStringLiteral("condition"), band.condition);
        compiled.beforePrint = Expression(band, QStringLiteral("before-print"), band.beforePrint);
        // Objects are counted from 1 in band order; an unnamed object is named by this number in
        // error messages.
        int number = 0;
        for (const TReportObject& object : band.objects)
            compiled.objects.push_back(Object(band, object, ++number));
        compiled.stretches = band.stretch;
        return compiled;
    }

    // Set by a case-insensitive substring search of the raw text, so the word inside a literal
    // also sets it. That only costs PrepareReport an extra counting pass.
    bool usesTotalPages = false;

private:
    std::optional<TCompiledExpression> Expression(const TBand& band, const QString& what, const QString& text)
    {
        // Blank or whitespace-only text means there is no expression. The catch ends in a
        // [[noreturn]] call, so the function never runs off its end.
        if (text.trimmed().isEmpty())
            return std::nullopt;
        NoteTotalPages(text);
        try {
            return TCompiledExpression::Compile(text, slotTable_, functions_);
        } catch (const EExpressionError& error) {
            ThrowCompileError(band, what, error);
        }
    }

    // Objects that are neither texts nor charts (lines, pictures) keep only their template
    // pointer.
    TCompiledObject Object(const TBand& band, const TReportObject& object, int number)
    {
        TCompiledObject compiled;
        compiled.object = &object;
        if (const auto* text = std::get_if<TTextObject>(&object))
            CompileText(band, *text, number, compiled);
        else if (const auto* chart = std::get_if<TChartObject>(&object))
            CompileChart(band, *chart, number, compiled);
        return compiled;
    }

    void CompileText(const TBand& band, const TTextObject& text, int number, TCompiledObject& compiled)
    {
        compiled.text = &text;
        NoteTotalPages(text.text);
        try {
            compiled.expression = TExpressionText::Compile(text.text, slotTable_, functions_);
        } catch (const EExpressionError& error) {
            ThrowCompileError(band, ObjectDescription(QStringLiteral("text"), text.name, number), error);
        }
        // Every piece gets its own vector, even a literal piece, which gets an empty one, so
        // accumulators[i] always lines up with Pieces()[i] for FeedsOf and EvaluateText. A
        // literal, then an expression with one aggregate, then a literal give sizes 0, 1 and 0.
        for (const TExpressionText::TPiece& piece : compiled.expression->Pieces()) {
            std::vector<TAggregateAccumulator> accumulators;
            if (piece.expression)
                for (const TAggregateRef& aggregate : piece.expression->Aggregates())
                    accumulators.emplace_back(aggregate.kind);
            compiled.accumulators.push_back(std::move(accumulators));
        }
    }

    // Category and value are compiled in separate try blocks, so the error says which of the two
    // failed.
    void CompileChart(const TBand& band, const TChartObject& chart, int number, TCompiledObject& compiled)
    {
        compiled.chart = &chart;
        const QString what = ObjectDescription(QStringLiteral("chart"), QString(), number);
        try {
            compiled.category =
                TCompiledExpression::Compile(chart.categoryExpression, slotTable_, functions_);
        } catch (const EExpressionError& error) {
            ThrowCompileError(band, what + QStringLiteral(" category"), error);
        }
        try {
            compiled.value = TCompiledExpression::Compile(chart.valueExpression, slotTable_, functions_);
        } catch (const EExpressionError& error) {
            ThrowCompileError(band, what + QStringLiteral(" value"), error);
        }
    }

    // A named object reads as text "Memo1"; the third object, unnamed, reads as chart 3.
    static QString ObjectDescription(const QString& kind, const QString& name, int number)
    {
        if (!name.isEmpty())
            return QStringLiteral("%1 \"%2\"").arg(kind, name);
        return QStringLiteral("%1 %2").arg(kind).arg(number);
    }

    void NoteTotalPages(const QString& text)
    {
        if (text.contains(QLatin1String("TotalPages"), Qt::CaseInsensitive))
            usesTotalPages = true;
    }

    const TSlotTable& slotTable_;
    const TFunctionRegistry& functions_;
};

// Group headers are numbered in template order, 0 being the outermost. With three headers, the
// footers get 2, 1 and 0 in order, and any further footer is clamped to 0.
void NumberGroupBands(std::vector<TCompiledBand>& bands)
{
    int headers = 0;
    for (TCompiledBand& band : bands)
        if (band.band->kind == TBandKind::GroupHeader)
            band.groupLevel = headers++;
    // Footers close groups innermost first: the first footer belongs to the innermost group.
    int footers = 0;
    for (TCompiledBand& band : bands)
        if (band.band->kind == TBandKind::GroupFooter)
            band.groupLevel = std::max(0, headers - 1 - footers++);
}

// An aggregate that reads a field of data set 2 adds up the detail rows, any other the master rows.
bool ReadsDetail(const TAggregateRef& aggregate, const TSlotTable& slotTable)
{
    return std::any_of(aggregate.readSlots.begin(), aggregate.readSlots.end(),
                       [&](int slot) { return slotTable.Slot(slot).kind == TSlotKind::Detail; });
}

// Makes one feed per aggregate of every text piece. Each feed copies its band's scope and group
// level, so ResetFeeds can pick feeds by scope, and records whether detail rows or master rows add
// to it.
std::vector<TAggregateFeed> FeedsOf(std::vector<TCompiledBand>& bands, const TSlotTable& slotTable)
{
    std::vector<TAggregateFeed> feeds;
    for (TCompiledBand& band : bands)
        for (TCompiledObject& object : band.objects) {
            if (!object.expression)
                continue;
            const auto& pieces = object.expression->Pieces();
            for (size_t piece = 0; piece < pieces.size(); ++piece) {
                if (!pieces[piece].expression)
                    continue;
                const auto& aggregates = pieces[piece].expression->Aggregates();
                for (size_t i = 0; i < aggregates.size(); ++i)
                    feeds.push_back({&object.accumulators[piece][i], &aggregates[i], band.scope,
                                     band.groupLevel, ReadsDetail(aggregates[i], slotTable)});
            }
        }
    return feeds;
}

} // namespace

// The data set names are read once here; "DataSet.Field" names are matched against these for the
// whole run.
TSlotTable::TSlotTable(const TReportInput& input, const TFunctionRegistry& functions)
    : input_(input), functions_(functions), masterName_(DataSetName(*input.reportTemplate, 1)),
      detailName_(DataSetName(*input.reportTemplate, 2))
{
}

// Const, yet it adds slots: entries_ and slotByKey_ are mutable. The lower-cased key lets "Hours"
// and "HOURS" share one slot. A name that fails to resolve is not cached and is resolved again
// each time it is asked for. Slots are only appended, so an index once given keeps pointing at the
// same slot.
std::optional<int> TSlotTable::SlotOf(const QString& name) const
{
    const QString key = name.toLower();
    if (const auto found = slotByKey_.constFind(key); found != slotByKey_.constEnd())
        return *found;
    std::optional<TSlot> slot = Resolve(name);
    if (!slot)
        return std::nullopt;
    entries_.push_back(std::move(*slot));
    const int index = int(entries_.size()) - 1;
    slotByKey_.insert(key, index);
    return index;
}

// "DataSet.Field" is a field of that data set; a bare name is a variable, else a field of data set 1,
// else one of data set 2.
std::optional<TSlot> TSlotTable::Resolve(const QString& name) const
{
    // A name that starts with a dot has dot 0 and is looked up as a plain name. "X.Qty" with an
    // unknown data set X gives std::nullopt; bare fields are not tried for it.
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot > 0) {
        const QString dataSet = name.left(dot);
        const QString field = name.mid(dot + 1);
        if (dataSet.compare(masterName_, Qt::CaseInsensitive) == 0)
            return FieldSlot(input_.master, TSlotKind::Master, field, true);
        if (dataSet.compare(detailName_, Qt::CaseInsensitive) == 0)
            return FieldSlot(input_.detail, TSlotKind::Detail, field, true);
        return std::nullopt;
    }
    for (const TReportVariable& variable : input_.reportTemplate->variables)
        if (variable.name.compare(name, Qt::CaseInsensitive) == 0)
            return TSlot{TSlotKind::Variable, name, -1, VariableValue(variable.value)};
    if (auto slot = FieldSlot(input_.master, TSlotKind::Master, name, false))
        return slot;
    return FieldSlot(input_.detail, TSlotKind::Detail, name, false);
}

// A field of a data set. A data set that is not open (no fields: its statement failed or there is none)
// answers null for every field it is asked for by its name, so the rest of the report still prints.
std::optional<TSlot> TSlotTable::FieldSlot(const TReportDataSource* source, TSlotKind kind,
                                           const QString& field, bool byDataSetName) const
{
    // A closed data set asked for a bare name answers std::nullopt, so Resolve can go on to data
    // set 2. Asked through its data set name, it answers a Null slot.
    const bool open = source && !source->FieldNames().isEmpty();
    if (!open)
        return byDataSetName ? std::optional<TSlot>(TSlot{TSlotKind::Null, field, -1, {}}) : std::nullopt;
    const std::optional<int> index = source->FieldIndex(field);
    if (!index)
        return std::nullopt;
    return TSlot{kind, field, *index, {}};
}

// Compiles with no names and evaluates with an empty context, so only literals, operators and the
// registered functions give a value. Text that does not compile, such as unquoted words, is kept
// as the text itself.
TValue TSlotTable::VariableValue(const QString& text) const
{
    try {
        return TCompiledExpression::Compile(text, TNoNames(), functions_).Evaluate(TNoContext());
    } catch (const EExpressionError&) {
        return text;
    }
}

// A reopened data set may hold its fields at other indexes. A field it no longer has gets -1, and
// so does every field when there is no detail source; SlotValue reads -1 as null.
void TSlotTable::RemapDetail(const TReportDataSource* detail)
{
    for (TSlot& slot : entries_)
        if (slot.kind == TSlotKind::Detail)
            slot.index = detail ? detail->FieldIndex(slot.field).value_or(-1) : -1;
}

// The pointers refer into bands and stay valid only while bands is left unchanged.
std::vector<const TCompiledBand*> TCompiledReport::BandsOf(TBandKind kind) const
{
    std::vector<const TCompiledBand*> result;
    for (const TCompiledBand& band : bands)
        if (band.band->kind == kind)
            result.push_back(&band);
    return result;
}

// The order matters: group levels must be set before FeedsOf, because each feed copies its band's
// groupLevel.
TCompiledReport CompileReport(const TReportTemplate& report, const TSlotTable& slotTable,
                              const TFunctionRegistry& functions)
{
    TCompiler compiler(slotTable, functions);
    TCompiledReport compiled;
    for (const TBand& band : report.bands)
        compiled.bands.push_back(compiler.Band(band));
    NumberGroupBands(compiled.bands);
    compiled.feeds = FeedsOf(compiled.bands, slotTable);
    compiled.usesTotalPages = compiler.usesTotalPages;
    return compiled;
}

// Each row and field index is checked against its range, so row -1 (no current row) and rows past
// the end read as null.
TValue TLayoutContext::SlotValue(int slot) const
{
    const TSlot& found = slotTable->Slot(slot);
    switch (found.kind) {
    case TSlotKind::Master:
        if (masterRow >= 0 && found.index >= 0 && masterRow < master->RowCount())
            return master->Value(masterRow, found.index);
        return {};
    case TSlotKind::Detail:
        if (detail && detailRow >= 0 && found.index >= 0 && detailRow < detail->RowCount())
            return detail->Value(detailRow, found.index);
        return {};
    case TSlotKind::Variable:
        return found.value;
    case TSlotKind::Null:
        break;
    }
    return {};
}

// Date gives only the date part of now; Time gives the whole moment.
TValue TLayoutContext::SystemValue(TSystemValue which) const
{
    switch (which) {
    case TSystemValue::Page:
        return page;
    case TSystemValue::TotalPages:
        return totalPages;
    case TSystemValue::Date:
        return now.date();
    case TSystemValue::Time:
        return now;
    case TSystemValue::Line:
        return line;
    }
    return {};
}

// EvaluateText points aggregates at the current piece's accumulators. Outside that, or for an
// index out of range, the value is null.
TValue TLayoutContext::AggregateValue(int index) const
{
    if (!aggregates || index < 0 || size_t(index) >= aggregates->size())
        return {};
    return (*aggregates)[size_t(index)].Value();
}
