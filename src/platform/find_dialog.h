#pragma once
// The small non-modal dialogs that ask what to find and what to put in its place. They only ask:
// the window that shows them does the search when they send findNext, replace or replaceAll, and
// keeps them open until the user closes them.
//
//     auto* dialog = new TFindDialog(this);
//     connect(dialog, &TFindDialog::findNext, this, [=] { Search(dialog->FindText(),
//                                                               dialog->MatchCase(), dialog->SearchDown());
//                                                               });
//     dialog->show();
//
// Enter in a text field means Find Next; Escape and Cancel close the dialog. The buttons that act
// are disabled while there is nothing to find.

#include <QDialog>
#include <QString>

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QVBoxLayout;

class TFindDialog : public QDialog
{
    Q_OBJECT

public:
    explicit TFindDialog(QWidget* parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString& text);
    bool MatchCase() const;
    // Down unless the user chose Up.
    bool SearchDown() const;

signals:
    void findNext();

protected:
    // Fields go in the grid at the left (label, field), buttons in the column at the right.
    QGridLayout* Fields() const { return fields_; }
    QVBoxLayout* Buttons() const { return buttons_; }
    QLineEdit* FindEdit() const { return findEdit_; }
    QPushButton* AddButton(const QString& objectName, const QString& text);
    virtual void UpdateButtons();

private:
    QLineEdit* findEdit_ = nullptr;
    QCheckBox* matchCase_ = nullptr;
    QGroupBox* direction_ = nullptr;
    QRadioButton* up_ = nullptr;
    QRadioButton* down_ = nullptr;
    QPushButton* findNextButton_ = nullptr;
    QGridLayout* fields_ = nullptr;
    QVBoxLayout* buttons_ = nullptr;
};

class TReplaceDialog : public TFindDialog
{
    Q_OBJECT

public:
    explicit TReplaceDialog(QWidget* parent = nullptr);

    QString ReplaceText() const;
    void SetReplaceText(const QString& text);

signals:
    void replace();
    // Every match at once; the direction does not matter.
    void replaceAll();

protected:
    void UpdateButtons() override;

private:
    QLineEdit* replaceEdit_ = nullptr;
    QPushButton* replaceButton_ = nullptr;
    QPushButton* replaceAllButton_ = nullptr;
};
