#pragma once
// The preview of a prepared report: one page at a time at a chosen zoom, page thumbnails, finding a
// text, printing and saving as PDF. Not modal; the window deletes itself when closed.

#include "reportengine/prepared_report.h"

#include <QMainWindow>
#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QScrollArea;
class QSpinBox;
class QToolButton;
class TReportPageWidget;

class TReportPreviewWindow : public QMainWindow
{
    Q_OBJECT

public:
    // Asks for the name of the PDF file to write, starting from a suggested name; empty when cancelled.
    using TSaveFileNameChooser = std::function<QString(QWidget* parent, const QString& suggestedName)>;

    explicit TReportPreviewWindow(TPreparedReport report, const QString& title = QString(),
                                  QWidget* parent = nullptr);

    // Pages count from 0.
    int CurrentPage() const { return page_; }
    void ShowPage(int page);
    // Replaces the file dialog of Export PDF (tests give the name without a dialog).
    void SetSaveFileNameChooser(TSaveFileNameChooser chooser) { chooseSaveFileName_ = std::move(chooser); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class TZoomMode
    {
        FitPage,
        FitWidth,
        Percent
    };
    struct THit
    {
        int page;
        QRectF box;
    };

    void CreateControls();
    void CreateShortcuts();
    QToolButton* AddButton(const QString& name, const QString& caption,
                           void (TReportPreviewWindow::*handler)());
    void ApplyZoom();
    void ZoomBy(int steps);
    void ShowHit(int hit);
    void FindHits();
    void MakeVisibleThumbnails();

    void btnFirstPageClick();
    void btnPreviousPageClick();
    void btnNextPageClick();
    void btnLastPageClick();
    void spnPageNumberChange(int pageNumber);
    void cmbZoomChange(int index);
    void btnFindNextClick();
    void btnFindPreviousClick();
    void edtFindChange();
    void lstThumbnailsClick();
    void btnPrintClick();
    void btnExportPdfClick();

    TPreparedReport report_;
    QString title_;
    int page_ = 0;
    TZoomMode zoomMode_ = TZoomMode::FitWidth;
    int zoomPercent_ = 100;
    std::vector<THit> hits_;
    int hit_ = -1;
    std::vector<bool> thumbnailMade_;
    TSaveFileNameChooser chooseSaveFileName_;

    QSpinBox* spnPageNumber = nullptr;
    QComboBox* cmbZoom = nullptr;
    QLineEdit* edtFind = nullptr;
    QListWidget* lstThumbnails = nullptr;
    QScrollArea* scrPage = nullptr;
    TReportPageWidget* pnlPage = nullptr;
};
