// The main window's timesheet commands, done by the timesheet view, and what the view reports shown
// on the status bar, the commands and the grid's pop-up menu.

#include "shell/main_window.h"

#include "data/data_module.h"
#include "timesheet/timesheet_view.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPoint>
#include <QStatusBar>

void TfrmTimeSheet::ConnectView()
{
    // The view and the status panels must exist before this runs; the view's signals only ever
    // reach the window through these connections.
    connect(view_, &TTimesheetView::StatusChanged, StatusPanel1, &QLabel::setText);
    connect(view_, &TTimesheetView::GrandTotalChanged, StatusPanel2, &QLabel::setText);
    connect(view_, &TTimesheetView::NoticeShown, statusBar(), &QStatusBar::showMessage);
    // The view reports the event, and every command is worked out again with it.
    connect(view_, &TTimesheetView::CommandsMayChange, this,
            [this](TCommandEvent event) { ApplyCommandRules(event); });
    // The pop-up menu opens where the view asks for it.
    connect(view_, &TTimesheetView::GridMenuRequested, this,
            [this](const QPoint& position) { PopupMenu1->popup(position); });
}

bool TfrmTimeSheet::LoadTimeSheet(int billingType)
{
    // False means the grid was kept, because the hours typed could not be saved first.
    return view_->LoadTimeSheet(billingType);
}

void TfrmTimeSheet::Savetimesheet1Click()
{
    view_->Savetimesheet1Click();
}

void TfrmTimeSheet::btnSubmitClick()
{
    view_->btnSubmitClick();
}

void TfrmTimeSheet::Approvetimesheet1Click()
{
    view_->Approvetimesheet1Click();
}

void TfrmTimeSheet::Rejecttimesheet1Click()
{
    view_->Rejecttimesheet1Click();
}

void TfrmTimeSheet::Approveprojects1Click()
{
    // The click has checked or unchecked the menu item already.
    const bool wanted = Command(QStringLiteral("Approveprojects1"))->isChecked();
    // When the database is not ready, applying the rules again sets the check mark back to the
    // state they give, undoing the click.
    if (!DatabaseReady()) {
        ApplyCommandRules();
        return;
    }
    // Otherwise the view switches mode. The check mark and the other commands follow when the view
    // reports the change.
    view_->SetProjectApprovalMode(wanted);
}

void TfrmTimeSheet::Cleartimesheet1Click()
{
    view_->Cleartimesheet1Click();
}

void TfrmTimeSheet::Deletetimesheet1Click()
{
    view_->Deletetimesheet1Click();
}

void TfrmTimeSheet::Addrow1Click()
{
    view_->Addrow1Click();
}

void TfrmTimeSheet::Deleterow1Click()
{
    view_->Deleterow1Click();
}

void TfrmTimeSheet::Copyrow1Click()
{
    view_->Copyrow1Click();
}

void TfrmTimeSheet::Pasterow1Click()
{
    view_->Pasterow1Click();
}

void TfrmTimeSheet::Addcomment1Click()
{
    view_->Addcomment1Click();
}
