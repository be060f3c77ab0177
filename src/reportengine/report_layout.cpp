/*
 * Walks the compiled bands over the data and places them on pages. Run resets the walk, prints the
 * report title, then each master row with its group headers and footers, detail rows and aggregate
 * feeding, then the summary. Each page ends with its page footers. The methods share the vertical
 * position y_, the open groups, the pending break, the keep-together mark and the evaluated texts.
 * MakeRoomFor decides page breaks before each body band, and Emit measures the band and records
 * it. With buildItems false, the same walk runs without recording items, so the counting pass
 * breaks pages at the same bands as the drawing pass.
 */
#include "reportengine/report_layout.h"

#include "reportengine/report_text.h"

#include <QHash>

namespace {

// Design heights only, without stretching; the page footers' space is reserved from this sum.
double BandsHeight(const std::vector<const TCompiledBand*>& bands)
{
    double height = 0;
    for (const TCompiledBand* band : bands)
        height += band->band->height;
    return height;
}

} // namespace

// Only the first master data band and the first detail data band are used.
TReportLayout::TReportLayout(const TReportInput& input, TSlotTable& slotTable, TCompiledReport& compiled)
    : input_(input), slotTable_(slotTable), compiled_(compiled), formatter_(input.display)
{
    context_.slotTable = &slotTable_;
    context_.master = input.master;
    context_.detail = input.detail;
    context_.now = input.now;
    const auto masters = compiled_.BandsOf(TBandKind::MasterData);
    const auto details = compiled_.BandsOf(TBandKind::DetailData);
    master_ = masters.empty() ? nullptr : masters.front();
    detail_ = details.empty() ? nullptr : details.front();
    groupHeaders_ = compiled_.BandsOf(TBandKind::GroupHeader);
    // Footers are indexed by groupLevel. A group without a footer keeps nullptr, which PrintBody
    // skips; a footer whose level has no header is dropped.
    groupFooters_.assign(groupHeaders_.size(), nullptr);
    for (const TCompiledBand* footer : compiled_.BandsOf(TBandKind::GroupFooter))
        if (size_t(footer->groupLevel) < groupFooters_.size())
            groupFooters_[size_t(footer->groupLevel)] = footer;

    const TReportTemplate& report = *input.reportTemplate;
    double width = report.page.width;
    double height = report.page.height;
    // Landscape swaps the sides, so 210×297 becomes 297×210.
    if (report.page.orientation == TPageOrientation::Landscape)
        std::swap(width, height);
    pageSize_ = QSizeF(width, height);
    left_ = report.page.margins.left;
    contentTop_ = report.page.margins.top;
    // The footers stack up from the bottom margin: with a page 297 high, a bottom margin of 10 and
    // 15 of footers, the body must end by 272.
    pageFooterTop_ =
        height - report.page.margins.bottom - BandsHeight(compiled_.BandsOf(TBandKind::PageFooter));
}

// Resets the pages, groups, keep mark, pending break and every accumulator, so the drawing pass
// starts from the same state the counting pass did.
TPreparedReport TReportLayout::Run(bool buildItems, int totalPages)
{
    buildItems_ = buildItems;
    context_.totalPages = totalPages;
    context_.page = 0;
    report_ = TPreparedReport();
    report_.source = input_.reportTemplate;
    report_.pageSize = pageSize_;
    groups_.assign(groupHeaders_.size(), {});
    keep_ = {};
    breakPending_ = false;
    // A Report-scope reset clears every feed, whatever its scope.
    ResetFeeds(TAggregateScope::Report);

    StartPage(0);
    PrintAll(TBandKind::ReportTitle);
    PrintRows();
    PrintAll(TBandKind::ReportSummary);
    EndPage();
    return std::move(report_);
}

// ---- rows and groups ----

void TReportLayout::PrintRows()
{
    // Nothing is printed without a master source, or when there is neither a master band nor a
    // group header.
    const TReportDataSource* master = input_.master;
    if (!master || (!master_ && groupHeaders_.empty()))
        return;
    const int rows = master->RowCount();
    for (int row = 0; row < rows; ++row) {
        context_.masterRow = row;
        const int changed = FirstChangedGroup(row);
        // Footers are printed with the previous row current, so they show the values of the group
        // they end. Row 0 has no group to close.
        if (row > 0 && changed < int(groups_.size())) {
            context_.masterRow = row - 1;
            CloseGroups(changed);
            context_.masterRow = row;
        }
        OpenGroups(changed);
        // Line counts master rows from 1; PrintDetails then counts each master row's detail rows
        // from 1 again.
        context_.line = row + 1;
        context_.detailRow = -1;
        PrintBody(master_);
        // Master rows are fed after the master band is printed, so a running aggregate in that
        // band does not yet include its own row; footers printed later include every row.
        Feed(false);
        PrintDetails();
    }
    // Closes all remaining groups with the last row current. With no rows, masterRow is -1 and no
    // group is open, so no footer is printed.
    context_.masterRow = rows - 1;
    CloseGroups(0);
}

// The outermost group whose condition changes at this row; the number of groups when none does.
int TReportLayout::FirstChangedGroup(int row)
{
    int changed = int(groups_.size());
    for (size_t level = 0; level < groups_.size(); ++level) {
        const auto& condition = groupHeaders_[level]->condition;
        // Every level is evaluated on every row, even after a change is found, so each group's
        // stored value stays current. Values (A,X) then (A,Y) give 1; then (B,Y) gives 0; an
        // unchanged row gives the number of groups. A group without a condition evaluates to null
        // and so changes only at row 0.
        TValue value = condition ? condition->Evaluate(context_) : TValue();
        if (changed == int(groups_.size()) &&
            (row == 0 || !groups_[level].open || !(value == groups_[level].value)))
            changed = int(level);
        groups_[level].value = std::move(value);
    }
    return changed;
}

// Innermost groups close first; a group that is not open prints no footer.
void TReportLayout::CloseGroups(int fromLevel)
{
    for (int level = int(groups_.size()) - 1; level >= fromLevel; --level) {
        if (!groups_[size_t(level)].open)
            continue;
        PrintBody(groupFooters_[size_t(level)]);
        groups_[size_t(level)].open = false;
        // Once its footer is printed, a kept group is complete and its mark is dropped.
        if (keep_.level == level)
            keep_ = {};
    }
}

// ResetFeeds clears this level's group aggregates and every inner one's before the header prints.
void TReportLayout::OpenGroups(int fromLevel)
{
    for (int level = fromLevel; level < int(groups_.size()); ++level) {
        ResetFeeds(TAggregateScope::Group, level);
        const TCompiledBand* header = groupHeaders_[size_t(level)];
        // A mark is set only when no other group is being kept, so an outer kept group takes
        // precedence, and only when the group's plain height fits in an empty page body.
        if (header->band->keepTogether && keep_.level < 0 && PlainGroupHeight(level) <= PageBodyHeight()) {
            // Page breaks and column headers before the header come first: the group starts below them.
            MakeRoomFor(*header);
            // Records the page, the first item of the group and its top, so
            // MoveKeptGroupToNextPage can cut the group's items out and move them.
            keep_ = {level, int(report_.pages.size()) - 1, report_.pages.back().items.size(), y_};
        }
        PrintBody(header);
        groups_[size_t(level)].open = true;
    }
}

// The height of the group that starts at the current row without stretching texts and detail rows:
// enough to tell a group that could never fit on one page, which is not kept together.
double TReportLayout::PlainGroupHeight(int level)
{
    const auto bandHeight = [](const TCompiledBand* band) { return band ? band->band->height : 0.0; };
    const auto conditionValue = [this](int groupLevel, const TLayoutContext& context) {
        const auto& condition = groupHeaders_[size_t(groupLevel)]->condition;
        return condition ? condition->Evaluate(context) : TValue();
    };
    // Works on a copy of the context, so looking ahead over rows leaves the current row unchanged.
    // A header of 10, a footer of 5 and three master rows of 6 with no inner group give 15 + 18 =
    // 33.
    TLayoutContext rows = context_;
    const TValue groupValue = groups_[size_t(level)].value;
    std::vector<TValue> innerValues(groups_.size());
    double height = bandHeight(groupHeaders_[size_t(level)]) + bandHeight(groupFooters_[size_t(level)]);
    for (int row = context_.masterRow; row < input_.master->RowCount(); ++row) {
        rows.masterRow = row;
        // The group ends at the first row whose condition differs from the group's value.
        if (row > context_.masterRow && !(conditionValue(level, rows) == groupValue))
            break;
        for (int inner = level + 1; inner < int(groups_.size()); ++inner) {
            TValue value = conditionValue(inner, rows);
            if (row == context_.masterRow || !(value == innerValues[size_t(inner)]))
                height += bandHeight(groupHeaders_[size_t(inner)]) + bandHeight(groupFooters_[size_t(inner)]);
            innerValues[size_t(inner)] = std::move(value);
        }
        height += bandHeight(master_);
    }
    return height;
}

// The room for bands between a page's headers and its footers.
double TReportLayout::PageBodyHeight() const
{
    // Design heights of page headers and column headers, taken from the room between the top
    // margin and the footers.
    double headers = 0;
    for (const TBandKind kind : {TBandKind::PageHeader, TBandKind::ColumnHeader})
        for (const TCompiledBand* band : compiled_.BandsOf(kind))
            headers += band->band->height;
    return pageFooterTop_ - contentTop_ - headers;
}

void TReportLayout::PrintDetails()
{
    if (!detail_)
        return;
    // The before-print expression runs once per master row and may refill the detail source
    // through SetParam. RemapDetail then finds the fields again, and RowCount is read only
    // afterwards.
    if (detail_->beforePrint) {
        detail_->beforePrint->Evaluate(context_);
        slotTable_.RemapDetail(input_.detail);
    }
    const int rows = input_.detail ? input_.detail->RowCount() : 0;
    for (int row = 0; row < rows; ++row) {
        context_.detailRow = row;
        context_.line = row + 1;
        PrintBody(detail_);
        Feed(true);
    }
    // Cleared so that what is printed after the details does not read a detail row.
    context_.detailRow = -1;
}

// Master-row feeds and detail-row feeds are kept apart, so an aggregate over a detail field adds
// each detail row once and is not fed again by its master row.
void TReportLayout::Feed(bool detailRows)
{
    for (TAggregateFeed& feed : compiled_.feeds)
        if (feed.detailRows == detailRows)
            feed.accumulator->Add(feed.aggregate->RowValue(context_));
}

// Report clears every feed; Page clears page-scope feeds; Group clears group-scope feeds at
// fromGroupLevel and deeper. Opening level 1 thus clears levels 1 and 2 but not 0.
void TReportLayout::ResetFeeds(TAggregateScope scope, int fromGroupLevel)
{
    for (TAggregateFeed& feed : compiled_.feeds)
        if (scope == TAggregateScope::Report ||
            (feed.scope == scope && (scope != TAggregateScope::Group || feed.groupLevel >= fromGroupLevel)))
            feed.accumulator->Reset();
}

// ---- pages ----

// Repeats the headers of the open groups above the given level that ask for it.
void TReportLayout::StartPage(int repeatGroupsBelow)
{
    // Pages are numbered from 1 by their count.
    report_.pages.emplace_back();
    context_.page = int(report_.pages.size());
    y_ = contentTop_;
    bodyPrinted_ = false;
    dataPrinted_ = false;
    ResetFeeds(TAggregateScope::Page);
    for (const TCompiledBand* band : compiled_.BandsOf(TBandKind::PageHeader))
        y_ += Emit(*band, y_);
    columnHeadersPending_ = true;
    // Each repeated group header is preceded by the column headers, which EmitColumnHeaders prints
    // at most once per page.
    for (int level = 0; level < repeatGroupsBelow && level < int(groups_.size()); ++level)
        if (groups_[size_t(level)].open && groupHeaders_[size_t(level)]->band->repeatOnNewPage) {
            EmitColumnHeaders();
            y_ += Emit(*groupHeaders_[size_t(level)], y_);
        }
    // bodyTop_ marks where the page's body begins; MoveKeptGroupToNextPage uses it to tell whether
    // a group already starts at the top.
    bodyTop_ = y_;
}

// Column headers stand above the first band of the data area on a page, so that a page holding only
// the report title or summary has none.
void TReportLayout::EmitColumnHeaders()
{
    if (!columnHeadersPending_)
        return;
    columnHeadersPending_ = false;
    for (const TCompiledBand* band : compiled_.BandsOf(TBandKind::ColumnHeader))
        y_ += Emit(*band, y_);
    // Until data is printed, the body top moves below the column headers, so a kept group starting
    // right under them counts as being at the top.
    if (!dataPrinted_)
        bodyTop_ = y_;
}

// Uses BandHeight, so stretching column headers are evaluated and measured to reserve their room.
double TReportLayout::ColumnHeadersHeight()
{
    double height = 0;
    for (const TCompiledBand* band : compiled_.BandsOf(TBandKind::ColumnHeader))
        height += BandHeight(*band);
    return height;
}

// The footers stack downward from pageFooterTop_ in template order.
void TReportLayout::EndPage()
{
    double top = pageFooterTop_;
    for (const TCompiledBand* band : compiled_.BandsOf(TBandKind::PageFooter))
        top += Emit(*band, top);
}

void TReportLayout::NewPage(int repeatGroupsBelow)
{
    EndPage();
    StartPage(repeatGroupsBelow);
    // The break that PrintBody deferred has now happened.
    breakPending_ = false;
}

// A plain break repeats the headers of every open group that asks for it.
void TReportLayout::BreakPage()
{
    if (!MoveKeptGroupToNextPage())
        NewPage(int(groups_.size()));
}

// A keep-together group that does not fit on the rest of its page starts on the next one, unless it
// began at the top of a page already (then it is longer than a page and breaks where it must).
bool TReportLayout::MoveKeptGroupToNextPage()
{
    // The 0.001 absorbs rounding in sums of millimetres. No move happens without a mark, when the
    // group started on an earlier page, or when it starts at the body top.
    if (keep_.level < 0 || keep_.page != int(report_.pages.size()) - 1 || keep_.top <= bodyTop_ + 0.001)
        return false;
    // The mark is cleared before NewPage, so this group is never moved twice.
    const TKeepTogether kept = keep_;
    keep_ = {};
    std::vector<TPreparedItem>& items = report_.pages.back().items;
    std::vector<TPreparedItem> moved(std::make_move_iterator(items.begin() + qsizetype(kept.firstItem)),
                                     std::make_move_iterator(items.end()));
    items.erase(items.begin() + qsizetype(kept.firstItem), items.end());
    const double groupHeight = y_ - kept.top;
    y_ = kept.top;
    NewPage(kept.level);
    EmitColumnHeaders();
    // Only the headers of groups outside the kept one are repeated, then the column headers. If
    // the group began at 200 and the new body starts at 40, every moved box shifts by -160.
    const double shift = y_ - kept.top;
    for (TPreparedItem& item : moved) {
        item.box.translate(0, shift);
        report_.pages.back().items.push_back(std::move(item));
    }
    // The walk continues below the moved group; the caller then places the band that did not fit.
    y_ += groupHeight;
    // The moved group counts as data printed, so the next band may break the page or honour
    // pageBreakBefore.
    bodyPrinted_ = true;
    dataPrinted_ = true;
    return true;
}

// ---- bands ----

void TReportLayout::PrintAll(TBandKind kind)
{
    for (const TCompiledBand* band : compiled_.BandsOf(kind))
        PrintBody(band);
}

// A band of the page's body: starts a new page first when asked to or when it does not fit.
void TReportLayout::PrintBody(const TCompiledBand* band)
{
    if (!band)
        return;
    MakeRoomFor(*band);
    y_ += Emit(*band, y_);
    bodyPrinted_ = true;
    // Any band but the report title counts as data, so pageBreakBefore is ignored on a page that
    // holds only the title. bodyPrinted_ lets the first band on a page stay there even when it is
    // too tall, rather than break again onto another empty page.
    dataPrinted_ = dataPrinted_ || band->band->kind != TBandKind::ReportTitle;
    // The break after is deferred to the next body band, so a break after the last band adds no
    // empty page.
    if (band->band->pageBreakAfter)
        breakPending_ = true;
}

// Starts a new page when the band asks for one or does not fit, and prints the column headers above the
// first band of the data area on the page.
void TReportLayout::MakeRoomFor(const TCompiledBand& band)
{
    if (breakPending_ || (band.band->pageBreakBefore && dataPrinted_))
        NewPage(int(groups_.size()));
    const TBandKind kind = band.band->kind;
    const bool dataArea = kind != TBandKind::ReportTitle && kind != TBandKind::ReportSummary;
    // The column headers count when they would be printed first, so a band is never left on a page
    // apart from them. At y 250, with headers of 8, a band of 20 and footers starting at 272, 278
    // exceeds 272 and the page breaks.
    const double headers = dataArea && columnHeadersPending_ ? ColumnHeadersHeight() : 0;
    if (bodyPrinted_ && y_ + headers + BandHeight(band) > pageFooterTop_ + 0.001)
        BreakPage();
    if (dataArea)
        EmitColumnHeaders();
}

// The band's height; a stretching band's texts are evaluated and measured for it.
double TReportLayout::BandHeight(const TCompiledBand& band)
{
    // Fills texts_ and textHeights_ for this band; Item reads them, so measuring and emitting must
    // happen for the same band one after the other.
    double height = band.band->height;
    if (!band.stretches)
        return height;
    EvaluateTexts(band);
    for (size_t i = 0; i < band.objects.size(); ++i) {
        const TCompiledObject& object = band.objects[i];
        if (object.text && object.text->stretch) {
            const TObjectGeometry& box = object.text->geometry;
            // A stretching text never shrinks below its design height. A text at top 2, designed 5
            // high and measured 14, makes the band at least 16.
            textHeights_[i] = std::max(box.height, TextHeightMillimetres(*object.text, texts_[i], box.width));
            height = std::max(height, box.top + textHeights_[i]);
        }
    }
    return height;
}

// Places the band at top; gives its height.
double TReportLayout::Emit(const TCompiledBand& band, double top)
{
    // Measured now, at the page the band lands on, so that [Page] in a stretching text is right.
    const double height = BandHeight(band);
    if (buildItems_) {
        // A stretching band's texts were already evaluated by BandHeight above.
        if (!band.stretches)
            EvaluateTexts(band);
        std::vector<TPreparedItem>& items = report_.pages.back().items;
        for (size_t i = 0; i < band.objects.size(); ++i)
            items.push_back(Item(band, i, top));
    }
    return height;
}

void TReportLayout::EvaluateTexts(const TCompiledBand& band)
{
    // Heights are zeroed, so only stretching texts carry a measured height.
    texts_.resize(band.objects.size());
    textHeights_.assign(band.objects.size(), 0);
    for (size_t i = 0; i < band.objects.size(); ++i)
        texts_[i] = band.objects[i].expression ? EvaluateText(band.objects[i]) : QString();
}

QString TReportLayout::EvaluateText(const TCompiledObject& object)
{
    QString text;
    const auto& pieces = object.expression->Pieces();
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!pieces[i].expression) {
            text += pieces[i].literal;
            continue;
        }
        // Lets AggregateValue(i) read the i-th aggregate of this piece; the pointer is cleared
        // afterwards, so later evaluations see no aggregates.
        context_.aggregates = &object.accumulators[i];
        text += formatter_.Format(pieces[i].expression->Evaluate(context_), object.text->format);
    }
    context_.aggregates = nullptr;
    return text;
}

TPreparedItem TReportLayout::Item(const TCompiledBand& band, size_t index, double bandTop)
{
    const TCompiledObject& object = band.objects[index];
    TPreparedItem item;
    item.object = object.object;
    // Every kind of object has a geometry; the box is offset by the left margin and the band's
    // top.
    const TObjectGeometry& box = std::visit([](const auto& drawn) { return drawn.geometry; }, *object.object);
    item.box = QRectF(left_ + box.left, bandTop + box.top, box.width, box.height);
    if (object.text) {
        item.text = texts_[index];
        // Only a stretching text in a stretching band takes its measured height.
        if (band.stretches && object.text->stretch)
            item.box.setHeight(textHeights_[index]);
    } else if (object.chart) {
        // A new summed chart is built each time the band is emitted.
        item.chart = Chart(object);
    }
    return item;
}

// Sums the chart's values by category over every row of its data set.
int TReportLayout::Chart(const TCompiledObject& object)
{
    TPreparedChart chart;
    chart.kind = object.chart->kind;
    const bool detail = object.chart->dataSet == 2;
    const TReportDataSource* source = detail ? input_.detail : input_.master;
    // Works on a copy of the context, so the current rows stay as they are; a detail chart keeps
    // the current master row. Categories A, B, A with values 1, 2, 3 give (A, 4) and (B, 2).
    TLayoutContext rows = context_;
    QHash<QString, size_t> indexOfCategory;
    for (int row = 0; source && row < source->RowCount(); ++row) {
        (detail ? rows.detailRow : rows.masterRow) = row;
        // The category is formatted with an empty display format, so equal values make equal keys.
        const QString category = formatter_.Format(object.category->Evaluate(rows), {});
        const double value = object.value->Evaluate(rows).ToNumber();
        const auto found = indexOfCategory.constFind(category);
        if (found == indexOfCategory.constEnd()) {
            indexOfCategory.insert(category, chart.values.size());
            chart.values.emplace_back(category, value);
        } else {
            chart.values[*found].second += value;
        }
    }
    report_.charts.push_back(std::move(chart));
    return int(report_.charts.size()) - 1;
}
