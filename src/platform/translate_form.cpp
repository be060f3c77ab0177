// The window side of TLocalizer: walks a window's widgets and its menu items and applies the
// [Translations] section of the language file to them.

#include "config/localizer.h"

#include "platform/ini_file.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>
#include <QWidget>

namespace {

const QString kTranslationsSection = QStringLiteral("Translations");

// The language file of one translation and the window it is applied to.
struct TFormTranslation
{
    const TIniFile& ini;
    QString FormName;

    // The translation of FormName.ControlName.<suffix>, empty when there is none. Objects without
    // a name have no key.
    QString Read(const QString& controlName, const QString& suffix) const
    {
        if (controlName.isEmpty())
            return QString();
        return ini.ReadString(kTranslationsSection,
                              FormName + QLatin1Char('.') + controlName + QLatin1Char('.') + suffix,
                              QString());
    }

    // The window's own caption is keyed FormName.Caption.
    QString ReadCaption(const QString& controlName, bool isForm) const
    {
        if (isForm)
            return ini.ReadString(kTranslationsSection, FormName + QStringLiteral(".Caption"), QString());
        return Read(controlName, QStringLiteral("Caption"));
    }
};

// The tab widget showing this widget as one of its pages, if any.
QTabWidget* OwningTabWidget(QWidget* page)
{
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    if (!stack)
        return nullptr;
    auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget());
    return tabs && tabs->indexOf(page) >= 0 ? tabs : nullptr;
}

// A tool button showing a command takes its texts from the command whenever the command changes:
// its translation goes to the command.
QAction* CommandOfToolButton(QWidget* control)
{
    auto* button = qobject_cast<QToolButton*>(control);
    return button ? button->defaultAction() : nullptr;
}

void SetCaption(QWidget* control, bool isForm, const QString& caption)
{
    if (isForm) {
        control->setWindowTitle(caption);
    } else if (QAction* command = CommandOfToolButton(control)) {
        command->setIconText(caption);
    } else if (QTabWidget* tabs = OwningTabWidget(control)) {
        tabs->setTabText(tabs->indexOf(control), caption);
    } else if (auto* label = qobject_cast<QLabel*>(control)) {
        label->setText(caption);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        button->setText(caption);
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
        group->setTitle(caption);
    } else if (auto* menu = qobject_cast<QMenu*>(control)) {
        menu->setTitle(caption);
    }
}

void SetHint(QWidget* control, const QString& hint)
{
    if (QAction* command = CommandOfToolButton(control)) {
        command->setToolTip(hint);
        command->setStatusTip(hint);
    }
    control->setToolTip(hint);
    if (QTabWidget* tabs = OwningTabWidget(control))
        tabs->setTabToolTip(tabs->indexOf(control), hint);
}

// The list keeps its current row where the new list still has it. Signals stay blocked, as a
// translation is no choice of the user's.
void ReplaceComboItems(QComboBox* combo, const QStringList& items)
{
    const QSignalBlocker blocker(combo);
    const int current = combo->currentIndex();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(current < combo->count() ? current : -1);
}

void ReplaceListItems(QListWidget* list, const QStringList& items)
{
    const QSignalBlocker blocker(list);
    const int current = list->currentRow();
    list->clear();
    list->addItems(items);
    list->setCurrentRow(current < list->count() ? current : -1);
}

// A radio group's buttons take the items in order; surplus items or buttons are left alone.
void ReplaceRadioItems(QGroupBox* group, const QStringList& items)
{
    const QList<QRadioButton*> buttons = group->findChildren<QRadioButton*>();
    for (qsizetype i = 0; i < buttons.size() && i < items.size(); ++i)
        buttons[i]->setText(items[i]);
}

void SetItems(QWidget* control, const QString& value)
{
    if (auto* combo = qobject_cast<QComboBox*>(control))
        ReplaceComboItems(combo, TLocalizer::ParseItems(value));
    else if (auto* list = qobject_cast<QListWidget*>(control))
        ReplaceListItems(list, TLocalizer::ParseItems(TLocalizer::QuoteListItems(value)));
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        ReplaceRadioItems(group, TLocalizer::ParseItems(value));
}

// Containers marked with tag -1 keep their English texts, and so does everything inside them.
bool IsExcluded(const QWidget* control)
{
    const QVariant tag = control->property("tag");
    return tag.isValid() && tag.toInt() == -1;
}

void TranslateControl(const TFormTranslation& form, QWidget* control, bool isForm)
{
    const QString name = control->objectName();
    if (const QString caption = form.ReadCaption(name, isForm); !caption.isEmpty())
        SetCaption(control, isForm, caption);
    if (const QString hint = form.Read(name, QStringLiteral("Hint")); !hint.isEmpty())
        SetHint(control, hint);
    if (const QString items = form.Read(name, QStringLiteral("Items")); !items.isEmpty())
        SetItems(control, items);

    const QList<QWidget*> children = control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (QWidget* child : children)
        if (!IsExcluded(child))
            TranslateControl(form, child, false);
}

void TranslateMenuItems(const TFormTranslation& form, QObject* component)
{
    const QString name = component->objectName();
    if (auto* action = qobject_cast<QAction*>(component)) {
        if (const QString caption = form.Read(name, QStringLiteral("Caption")); !caption.isEmpty())
            action->setText(caption);
        if (const QString hint = form.Read(name, QStringLiteral("Hint")); !hint.isEmpty()) {
            action->setToolTip(hint);
            action->setStatusTip(hint);
        }
    } else if (auto* menu = qobject_cast<QMenu*>(component)) {
        if (const QString caption = form.Read(name, QStringLiteral("Caption")); !caption.isEmpty())
            menu->setTitle(caption);
    }
    for (QObject* child : component->children())
        TranslateMenuItems(form, child);
}

} // namespace

void TLocalizer::TranslateForm(QWidget* frm)
{
    if (!frm || frm->objectName().isEmpty())
        return;
    const std::shared_ptr<const TIniFile> ini = LanguageIni();
    if (!ini)
        return;
    const TFormTranslation form{*ini, frm->objectName()};
    TranslateControl(form, frm, true);
    TranslateMenuItems(form, frm);
}
