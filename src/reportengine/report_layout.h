#pragma once
// Lays a compiled report's bands out into pages. One pass gives the pages; a report that shows the
// total number of pages is laid out twice, the first pass only counting pages (no items are made).

#include "reportengine/display_format.h"
#include "reportengine/report_compile.h"

class TReportLayout
{
public:
    TReportLayout(const TReportInput& input, TSlotTable& slotTable, TCompiledReport& compiled);

    // buildItems false: only count the pages.
    TPreparedReport Run(bool buildItems, int totalPages);

private:
    struct TOpenGroup
    {
        TValue value;
        bool open = false;
    };
    // Where a keep-together group started, so that it can move to the next page as a whole.
    struct TKeepTogether
    {
        int level = -1;
        int page = -1;
        size_t firstItem = 0;
        double top = 0;
    };

    void PrintRows();
    int FirstChangedGroup(int row);
    void CloseGroups(int fromLevel);
    void OpenGroups(int fromLevel);
    double PlainGroupHeight(int level);
    double PageBodyHeight() const;
    void PrintDetails();
    void Feed(bool detailRows);
    void ResetFeeds(TAggregateScope scope, int fromGroupLevel = 0);

    void StartPage(int repeatGroupsBelow);
    void EndPage();
    void NewPage(int repeatGroupsBelow);
    void BreakPage();
    bool MoveKeptGroupToNextPage();

    void EmitColumnHeaders();
    double ColumnHeadersHeight();
    void MakeRoomFor(const TCompiledBand& band);
    void PrintBody(const TCompiledBand* band);
    void PrintAll(TBandKind kind);
    double Emit(const TCompiledBand& band, double top);
    double BandHeight(const TCompiledBand& band);
    void EvaluateTexts(const TCompiledBand& band);
    QString EvaluateText(const TCompiledObject& object);
    TPreparedItem Item(const TCompiledBand& band, size_t index, double bandTop);
    int Chart(const TCompiledObject& object);

    const TReportInput& input_;
    TSlotTable& slotTable_;
    TCompiledReport& compiled_;
    TDisplayFormatter formatter_;
    TLayoutContext context_;

    const TCompiledBand* master_ = nullptr;
    const TCompiledBand* detail_ = nullptr;
    std::vector<const TCompiledBand*> groupHeaders_;
    std::vector<const TCompiledBand*> groupFooters_; // by group level; null where a group has none
    std::vector<TOpenGroup> groups_;

    QSizeF pageSize_;
    double left_ = 0;
    double contentTop_ = 0;
    double pageFooterTop_ = 0;
    double y_ = 0;
    double bodyTop_ = 0; // below the page's headers: a group starting there is not moved to keep it together
    bool columnHeadersPending_ = false;
    bool bodyPrinted_ = false; // any band below the page's headers
    bool dataPrinted_ = false; // any such band but the report title: a break before a band waits for it
    bool breakPending_ = false;
    TKeepTogether keep_;

    bool buildItems_ = true;
    TPreparedReport report_;
    // The band being laid out, by object: the texts and, in a stretching band, their heights.
    std::vector<QString> texts_;
    std::vector<double> textHeights_;
};
