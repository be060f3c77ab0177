/*
 * Tests how TLocalizer::TranslateForm rewrites the texts of a Qt window from a language file. The
 * file holds entries keyed as window name, object name and property. The fixture builds a
 * QMainWindow named frmTest with one named control of each translated kind, plus a menu and a tool
 * bar. It then points the localizer at a file in a temporary home and writes the French entries
 * there before each test. Each test calls TranslateForm and reads back titles, texts, tool tips,
 * status tips and item lists. Other tests cover skipped subtrees, missing or malformed files,
 * re-reading an edited file and four text encodings.
 */
#include "config/localizer.h"
#include "support/temp_home.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Only the [Translations] section applies to forms. The [Messages] entry for lblEmpty shows that a
// key there is not used, and the empty value under [Translations] keeps the English text. Items
// are separated by semicolons, and double quotes keep an item with a blank whole. The window's own
// hint is keyed frmTest.frmTest.Hint, while its caption is keyed frmTest.Caption.
const char* const kFrenchTranslations = R"([Translations]
frmTest.Caption=Fenêtre d'essai
frmTest.frmTest.Hint=Fenêtre pour les essais
frmTest.lblName.Caption=Nom :
frmTest.btnOK.Caption=Valider
frmTest.btnOK.Hint=Enregistre et ferme
frmTest.chkActive.Caption=Actif
frmTest.grpOptions.Caption=Options générales
frmTest.rgBillingType.Items=Normales;"Jours fériés";Maladie
frmTest.cboKind.Items=one;"two words";three
frmTest.lstDays.Items=a;b c
frmTest.tabGeneral.Caption=Général
frmTest.tabGeneral.Hint=Réglages généraux
frmTest.lblInPage.Caption=Dans la page
frmTest.pnlKeep.Hint=Ne doit pas apparaître
frmTest.lblKeep.Caption=Ne doit pas apparaître
frmTest.lblEmpty.Caption=
frmTest.File1.Caption=&Fichier
frmTest.Savetimesheet1.Caption=&Enregistrer la feuille de temps
frmTest.Savetimesheet1.Hint=Enregistre la feuille affichée
frmTest.btnPrint.Caption=Imprimer
frmTest.btnSubmit.Caption=Soumettre
frmTest.btnSubmit.Hint=Soumet la feuille de temps

[Messages]
frmTest.lblEmpty.Caption=Wrong section
)";

// Collects the item texts in index order so a whole list can be compared with one EXPECT_EQ.
QStringList ItemsOf(const QComboBox* combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Same for a list widget; item(i) is never null because i stays below count().
QStringList ItemsOf(const QListWidget* list)
{
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->item(i)->text();
    return items;
}

// A window with one control of every kind the translation knows, a menu and a tool bar.
class TranslateFormTest : public testing::Test
{
protected:
    // The controls must exist before any test translates, and LanguageFile must be set before
    // WriteLanguageFile, which opens that path. Tests that need other content either rewrite the
    // file or change LanguageFile.
    void SetUp() override
    {
        BuildControls();
        BuildMenuAndToolBar();
        localizer.LanguageFile = home.File("French.lng");
        WriteLanguageFile(kFrenchTranslations);
    }

    // Truncate makes a shorter text replace the old one completely instead of leaving its tail
    // behind; the text is written as UTF-8.
    void WriteLanguageFile(const QString& text)
    {
        QFile file(localizer.LanguageFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    // Builds T from the given arguments with the central widget appended as the parent, names it
    // and adds it to the central layout. For example, Add<QLabel>("lblName", "Name:") makes new
    // QLabel("Name:", central).
    template <typename T, typename... Args> T* Add(const char* name, Args&&... args)
    {
        auto* widget = new T(std::forward<Args>(args)..., central);
        widget->setObjectName(name);
        central->layout()->addWidget(widget);
        return widget;
    }

    void BuildControls()
    {
        window.setObjectName("frmTest");
        window.setWindowTitle("Test window");
        central = new QWidget(&window); // no name: walked through, never keyed
        central->setLayout(new QVBoxLayout);
        window.setCentralWidget(central);

        lblName = Add<QLabel>("lblName", "Name:");
        btnOK = Add<QPushButton>("btnOK", "OK");
        chkActive = Add<QCheckBox>("chkActive", "Active");
        grpOptions = Add<QGroupBox>("grpOptions", "Options");
        // A group box whose radio buttons take the Items list in order while its own title stays
        // untranslated; it has no Caption entry.
        rgBillingType = Add<QGroupBox>("rgBillingType", "Billing type");
        rgBillingType->setLayout(new QVBoxLayout);
        for (const char* caption : {"Regular", "Holiday", "Sickday"})
            rgBillingType->layout()->addWidget(new QRadioButton(caption, rgBillingType));
        cboKind = Add<QComboBox>("cboKind");
        cboKind->addItems({"First", "Second"});
        lstDays = Add<QListWidget>("lstDays");
        lstDays->addItems({"Monday", "Tuesday"});
        lblEmpty = Add<QLabel>("lblEmpty", "Empty");

        // PageControl1 has no entry; the page tabGeneral does, and its Caption and Hint must land
        // on the tab's text and tab tool tip.
        tabs = Add<QTabWidget>("PageControl1");
        tabGeneral = new QWidget;
        tabGeneral->setObjectName("tabGeneral");
        lblInPage = new QLabel("In page", tabGeneral);
        lblInPage->setObjectName("lblInPage");
        tabs->addTab(tabGeneral, "General");

        // A tag of -1 marks this panel and every child of it, such as lblKeep, to stay untouched
        // even though both have entries.
        pnlKeep = Add<QWidget>("pnlKeep");
        pnlKeep->setProperty("tag", -1);
        lblKeep = new QLabel("Keep", pnlKeep);
        lblKeep->setObjectName("lblKeep");
    }

    void BuildMenuAndToolBar()
    {
        // The menu and its action are found by object name; the action's Hint is expected in its
        // status tip.
        mnuFile = window.menuBar()->addMenu("&File");
        mnuFile->setObjectName("File1");
        actSave = mnuFile->addAction("&Save timesheet");
        actSave->setObjectName("Savetimesheet1");
        // The action is named btnPrint, so the tool button that shows it must follow the
        // translated action text.
        actPrint = new QAction("Print", &window);
        actPrint->setObjectName("btnPrint");
        toolBar = window.addToolBar("Main");
        toolBar->addAction(actPrint);
        // A menu item's command shown by a tool button of its own name, as the main window does.
        actSubmit = mnuFile->addAction("Sub&mit timesheet");
        actSubmit->setObjectName("Submittimesheet1");
        actSubmit->setIconText("Submit");
        toolBar->addAction(actSubmit);
        // Naming the tool bar's widget btnSubmit gives the button its own entries, separate from
        // the Submittimesheet1 menu item that shares the action.
        toolBar->widgetForAction(actSubmit)->setObjectName("btnSubmit");
    }

    // Supplies the temporary directory; home.File builds paths inside it.
    TempHome home;
    TLocalizer localizer;
    QMainWindow window;
    QWidget* central = nullptr;
    QLabel* lblName = nullptr;
    QPushButton* btnOK = nullptr;
    QCheckBox* chkActive = nullptr;
    QGroupBox* grpOptions = nullptr;
    QGroupBox* rgBillingType = nullptr;
    QComboBox* cboKind = nullptr;
    QListWidget* lstDays = nullptr;
    QLabel* lblEmpty = nullptr;
    QTabWidget* tabs = nullptr;
    QWidget* tabGeneral = nullptr;
    QLabel* lblInPage = nullptr;
    QWidget* pnlKeep = nullptr;
    QLabel* lblKeep = nullptr;
    QMenu* mnuFile = nullptr;
    QAction* actSave = nullptr;
    QAction* actPrint = nullptr;
    QAction* actSubmit = nullptr;
    QToolBar* toolBar = nullptr;
};

TEST_F(TranslateFormTest, TranslatesTheWindowsCaptionAndHint)
{
    // The caption goes to windowTitle and the window's Hint goes to its toolTip.
    localizer.TranslateForm(&window);
    EXPECT_EQ(window.windowTitle(), "Fenêtre d'essai");
    EXPECT_EQ(window.toolTip(), "Fenêtre pour les essais");
}

TEST_F(TranslateFormTest, TranslatesCaptionsAndHintsOfControls)
{
    localizer.TranslateForm(&window);
    EXPECT_EQ(lblName->text(), "Nom :");
    EXPECT_EQ(btnOK->text(), "Valider");
    EXPECT_EQ(btnOK->toolTip(), "Enregistre et ferme");
    EXPECT_EQ(chkActive->text(), "Actif");
    // A group box's Caption is expected in its title.
    EXPECT_EQ(grpOptions->title(), "Options générales");
}

TEST_F(TranslateFormTest, TranslatesTabPagesAndWhatTheyHold)
{
    localizer.TranslateForm(&window);
    EXPECT_EQ(tabs->tabText(0), "Général");
    EXPECT_EQ(tabs->tabToolTip(0), "Réglages généraux");
    EXPECT_EQ(lblInPage->text(), "Dans la page");
}

TEST_F(TranslateFormTest, AnEmptyValueKeepsTheEnglishText)
{
    // lblEmpty has an empty value under [Translations] and a value under [Messages]; neither may
    // replace the text.
    localizer.TranslateForm(&window);
    EXPECT_EQ(lblEmpty->text(), "Empty");
}

TEST_F(TranslateFormTest, ATagOfMinusOneKeepsAControlAndItsChildrenInEnglish)
{
    localizer.TranslateForm(&window);
    // pnlKeep's Hint entry must not reach its tool tip, which was never set.
    EXPECT_EQ(pnlKeep->toolTip(), "");
    EXPECT_EQ(lblKeep->text(), "Keep");
}

TEST_F(TranslateFormTest, ReplacesComboBoxItems)
{
    const QStringList expected{"one", "two words", "three"};
    // The quoted "two words" stays one item and the three items replace the two built ones.
    localizer.TranslateForm(&window);
    EXPECT_EQ(ItemsOf(cboKind), expected);

    // Written unquoted, the same words split at the blank into four items. This also shows the
    // changed file is read again on the next call.
    WriteLanguageFile("[Translations]\nfrmTest.cboKind.Items=one;two words;three\n");
    localizer.TranslateForm(&window);
    EXPECT_EQ(ItemsOf(cboKind), QStringList({"one", "two", "words", "three"}));
}

// A translation is no choice of the user's: the selection stays and no change is signalled.
TEST_F(TranslateFormTest, ComboBoxKeepsItsSelectionSilently)
{
    // Index 1 exists both before and after translation, "Second" and then "two words", so the
    // selection can stay put.
    cboKind->setCurrentIndex(1);
    QSignalSpy changes(cboKind, &QComboBox::currentIndexChanged);
    localizer.TranslateForm(&window);
    EXPECT_EQ(cboKind->currentIndex(), 1);
    EXPECT_EQ(changes.count(), 0);
}

TEST_F(TranslateFormTest, ListBoxItemsMayHoldBlanksWithoutQuotes)
{
    localizer.TranslateForm(&window);
    // Unlike the combo box in ReplacesComboBoxItems, "b c" stays one item without quotes.
    EXPECT_EQ(ItemsOf(lstDays), QStringList({"a", "b c"}));
}

TEST_F(TranslateFormTest, RadioGroupButtonsTakeTheItemsInOrder)
{
    localizer.TranslateForm(&window);
    QStringList captions;
    // findChildren returns the buttons in the order they were created here, which is the order the
    // items are matched against.
    for (const QRadioButton* button : rgBillingType->findChildren<QRadioButton*>())
        captions << button->text();
    EXPECT_EQ(captions, QStringList({"Normales", "Jours fériés", "Maladie"}));
    EXPECT_EQ(rgBillingType->title(), "Billing type");
}

TEST_F(TranslateFormTest, TranslatesMenuItemsAndToolBarActions)
{
    localizer.TranslateForm(&window);
    EXPECT_EQ(mnuFile->title(), "&Fichier");
    EXPECT_EQ(actSave->text(), "&Enregistrer la feuille de temps");
    EXPECT_EQ(actSave->statusTip(), "Enregistre la feuille affichée");
    EXPECT_EQ(actPrint->text(), "Imprimer");
    // The tool button made for actPrint must show the action's new text.
    auto* printButton = qobject_cast<QAbstractButton*>(toolBar->widgetForAction(actPrint));
    ASSERT_NE(printButton, nullptr);
    EXPECT_EQ(printButton->text(), "Imprimer");
}

// The button takes its texts from the command again whenever the command changes.
TEST_F(TranslateFormTest, AToolButtonSharingAMenuItemsCommandKeepsItsOwnTranslation)
{
    localizer.TranslateForm(&window);
    // Disabling the action after translating changes the command and so triggers the button's
    // resync. The expected texts then come from the btnSubmit entries, while the action keeps the
    // menu caption.
    actSubmit->setEnabled(false);
    QWidget* submitButton = toolBar->widgetForAction(actSubmit);
    EXPECT_EQ(qobject_cast<QAbstractButton*>(submitButton)->text(), "Soumettre");
    EXPECT_EQ(submitButton->toolTip(), "Soumet la feuille de temps");
    EXPECT_EQ(actSubmit->text(), "Sub&mit timesheet") << "the menu item keeps its caption";
}

// The file is kept between windows: an edit on disk shows in the next window translated, even
// one that keeps the file's size.
TEST_F(TranslateFormTest, AnEditedFileShowsInTheNextTranslation)
{
    localizer.TranslateForm(&window);
    ASSERT_EQ(lblName->text(), "Nom :");
    QString edited = kFrenchTranslations;
    // "Nom" and "NOM" have the same length, so the rewritten file has the same size as before.
    edited.replace("lblName.Caption=Nom :", "lblName.Caption=NOM :");
    WriteLanguageFile(edited);
    QFile file(localizer.LanguageFile);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Moving the modification time on by one second makes the rewrite show in the file's time as
    // well. This matters even if both writes fall within the same timestamp step of the file
    // system.
    ASSERT_TRUE(file.setFileTime(file.fileTime(QFileDevice::FileModificationTime).addSecs(1),
                                 QFileDevice::FileModificationTime));
    localizer.TranslateForm(&window);
    EXPECT_EQ(lblName->text(), "NOM :");
}

TEST_F(TranslateFormTest, AMissingFileTranslatesNothing)
{
    // The missing file is not created; every text below is the one set in BuildControls.
    localizer.LanguageFile = home.File("Missing.lng");
    localizer.TranslateForm(&window);
    EXPECT_EQ(window.windowTitle(), "Test window");
    EXPECT_EQ(lblName->text(), "Name:");
    EXPECT_EQ(ItemsOf(cboKind), QStringList({"First", "Second"}));
    EXPECT_EQ(actSave->text(), "&Save timesheet");
}

TEST_F(TranslateFormTest, AMalformedFileTranslatesNothing)
{
    // TALLYHOUR_FIXTURES_DIR is a string-literal macro, so it joins with the relative path at
    // compile time.
    localizer.LanguageFile = QStringLiteral(TALLYHOUR_FIXTURES_DIR "/languages/malformed.lng");
    localizer.TranslateForm(&window);
    EXPECT_EQ(window.windowTitle(), "Test window");
    EXPECT_EQ(lblName->text(), "Name:");
    EXPECT_EQ(ItemsOf(cboKind), QStringList({"First", "Second"}));
}

// One encoding case: the fixture file under languages/ and the window title it must produce, given
// as UTF-8.
struct EncodingCase
{
    const char* file;
    const char* caption;
};

class TranslateFormEncodingTest : public testing::TestWithParam<EncodingCase>
{
};

TEST_P(TranslateFormEncodingTest, ReadsTheWindowCaption)
{
    // A plain QWidget named frmTest is enough, because only the frmTest.Caption entry is checked.
    // A fresh localizer per case keeps nothing from an earlier file.
    QWidget window;
    window.setObjectName("frmTest");
    window.setWindowTitle("Test window");
    TLocalizer localizer;
    localizer.LanguageFile = QStringLiteral(TALLYHOUR_FIXTURES_DIR "/languages/") + GetParam().file;
    localizer.TranslateForm(&window);
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8(GetParam().caption));
}

// Covers UTF-16LE with a BOM, UTF-8 with and without a BOM, and a Windows-1252 file; each must
// decode to the expected caption.
INSTANTIATE_TEST_SUITE_P(Files, TranslateFormEncodingTest,
                         testing::Values(EncodingCase{"utf16le_bom.lng", "Ώρες και Часы"},
                                         EncodingCase{"utf8_bom.lng", "Ώρες και Часы"},
                                         EncodingCase{"utf8_no_bom.lng", "Ώρες και Часы"},
                                         EncodingCase{"windows1252.lng", "Feuille d'été"}));

} // namespace
