// Commands of the main window that open other windows and act on what they changed.

#include "shell/main_window.h"

#include "config/config.h"
#include "config/localizer.h"
#include "config/options_window.h"
#include "data/data_module.h"
#include "platform/help.h"
#include "shell/about_window.h"
#include "shell/tips_window.h"
#include "timesheet/timesheet_view.h"
#include "update/version_check.h"

#include <QApplication>

void TfrmTimeSheet::Options1Click()
{
    if (!OfferToSaveModified(
            QStringLiteral("Time sheet has been modified and changes may be lost, save now?")))
        return;
    TOptionsHooks hooks;
    hooks.LangExec = [this] { LangExec(); };
    // The save was offered before the options opened: the reloads they cause ask no more.
    hooks.ReloadForStartOfWeek = [this] {
        view_->RefreshPeriodColumns();
        view_->ReloadShownTimesheet();
    };
    const TOptionsOutcome outcome = ShowOptions(this, hooks);
    if (!outcome.OK || !DM)
        return;
    if (!DM->Connected() && !DM->ConnectToDB())
        return;
    RefreshControls();
    view_->FillAccountLists();
    view_->RefillSubjectLists();
    if (outcome.ReLoadTimeSheet)
        view_->ReloadShownTimesheet();
}

void TfrmTimeSheet::Contents1Click()
{
    ShowHelpContents();
}

void TfrmTimeSheet::Keywordsearch1Click()
{
    ShowHelpSearch();
}

void TfrmTimeSheet::Tipoftheday1Click()
{
    ShowTipOfTheDay(this);
}

void TfrmTimeSheet::Tallyhourwebpage1Click()
{
    OpenProductPage();
}

void TfrmTimeSheet::CheckforNewVersion1Click()
{
    if (CheckForNewVersion(this))
        close();
}

void TfrmTimeSheet::Quorvanewebsite1Click()
{
    OpenOnlineHelp();
}

void TfrmTimeSheet::Emailfeedback1Click()
{
    EmailFeedback();
}

void TfrmTimeSheet::OtherQuorvanesoftware1Click()
{
    OpenOtherSoftware();
}

void TfrmTimeSheet::AboutTallyhour1Click()
{
    ShowAboutBox(this);
}

// Reminders switched on while the program runs: one check now, and the timer from now on.
void TfrmTimeSheet::StartRemindersWhenSwitchedOn()
{
    if (!DM || !DM->RemindersArmed() || DM->TimerCheckForUnsubmittedTimesheets.isActive() ||
        !Config->SendEmailReminders)
        return;
    DM->TimerCheckForUnsubmittedTimesheets.start();
    DM->RunReminderCheck();
}

void TfrmTimeSheet::LangExec()
{
    Config->PointTranslatorAtLanguage();
    Config->Localizer->TranslateForm(this);
    const bool rightToLeft =
        Config->Language == QLatin1String("Arabic") || Config->Language == QLatin1String("Hebrew");
    QApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}
