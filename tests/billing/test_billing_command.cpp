// The main window's Billing command opens the billing window for the client chosen there.

#include "billing/billing_window.h"

#include "support/main_window_test.h"

#include <QAction>
#include <QApplication>
#include <gtest/gtest.h>

namespace {

class BillingCommand : public MainWindowTest
{
};

TEST_P(BillingCommand, OpensTheBillingWindowOnTheClientChosen)
{
    OpenE1Week();
    List("cboClient")->SetCurrentID("C2");
    QString clientShown;
    // Records the client only when the dialog being cancelled is the billing window; other dialogs
    // leave clientShown empty.
    BeforeCancelling = [&](QDialog& dialog) {
        if (auto* billing = qobject_cast<TfrmBilling*>(&dialog))
            clientShown = billing->cboClient->CurrentID();
    };
    QAction* command = Command("Billing1");
    ASSERT_TRUE(command->isEnabled());
    command->trigger();

    // Exactly one dialog, the billing window, must have been opened and cancelled, and it must
    // show the client chosen in the main window.
    EXPECT_EQ(CancelledDialogs, QStringList{"frmBilling"});
    EXPECT_EQ(clientShown, "C2");
}

} // namespace

TALLYHOUR_DATABASE_TESTS(BillingCommand);
