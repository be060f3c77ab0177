#include "shell/main_window.h"

#include "config/config.h"
#include "shell/localizer.h"

#include <QApplication>

TfrmTimeSheet* frmTimeSheet = nullptr;

TfrmTimeSheet::TfrmTimeSheet(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmTimeSheet"));
    setWindowTitle(QStringLiteral("Timesheet entry screen"));
    resize(900, 600);
    FormCreate();
}

TfrmTimeSheet::~TfrmTimeSheet()
{
    FormDestroy();
}

void TfrmTimeSheet::FormCreate()
{
    Config = new TConfig();
    Config->Initialize();
    ApplyConfiguredFont();
    TranslateWhenNotEnglish();
}

void TfrmTimeSheet::FormDestroy()
{
    TConfig* config = Config;
    Config = nullptr;
    delete config;
}

void TfrmTimeSheet::ApplyConfiguredFont()
{
    if (Config->Font.Name.isEmpty())
        return;
    QFont font(Config->Font.Name);
    if (Config->Font.Size > 0)
        font.setPointSize(Config->Font.Size);
    setFont(font);
}

void TfrmTimeSheet::TranslateWhenNotEnglish()
{
    if (Config->Language == QLatin1String("English"))
        return;
    Config->Localizer->LanguageFile =
        Config->DataPath + QStringLiteral("Languages/") + Config->Language + QStringLiteral(".lng");
    Config->Localizer->TranslateForm(this);
}
