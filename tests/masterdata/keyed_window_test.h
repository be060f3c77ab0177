#pragma once
// What the tests of the keyed record windows share: a fixture that opens a window the way the main
// window does, and helpers that work it as a user does (click, type, leave a field with Tab).

#include "config/config.h"
#include "data/data_module.h"
#include "masterdata/record_window.h"
#include "platform/lookup_combo.h"

#include "support/database_test.h"
#include "support/recording_prompter.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

class KeyedWindowTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Config->LoginID = QStringLiteral("Administrator");
        Config->SecurityLevel = u'A';
    }

    void TearDown() override
    {
        // Nothing unsaved may ask on the way out.
        if (window_)
            window_->btnSave->setEnabled(false);
        window_.reset();
        DatabaseTest::TearDown();
    }

    template <class TWindow> TWindow* OpenWindow()
    {
        auto window = std::make_unique<TWindow>();
        TWindow* shown = window.get();
        window_ = std::move(window);
        window_->show();
        QApplication::setActiveWindow(window_.get());
        return shown;
    }

    TRecordWindow& Window() const { return *window_; }

    // Types text into the key edit and leaves it with Tab, as a user does.
    void TypeKey(const QString& key) const
    {
        QLineEdit* edit = window_->KeyEdit();
        edit->setFocus();
        edit->selectAll();
        // QTest types ASCII only; the edit takes the rest as typed text.
        edit->insert(key);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    void SetText(const QString& column, const QString& text) const
    {
        auto* edit = qobject_cast<QLineEdit*>(window_->FieldControl(column));
        ASSERT_NE(edit, nullptr) << column.toStdString();
        edit->setText(text);
    }

    QString Text(const QString& column) const
    {
        auto* edit = qobject_cast<QLineEdit*>(window_->FieldControl(column));
        return edit ? edit->text() : QString();
    }

    // The column of the row whose key is key, read back from the database.
    QVariant Stored(const QString& column, const QString& key) const
    {
        const TRecordTable& table = window_->Descriptor().Table;
        TRows rows = ::Open(
            DM->qry1,
            QStringLiteral("SELECT %1 FROM %2 WHERE %3=:key").arg(column, table.Table, table.KeyColumn),
            {{QStringLiteral(":key"), key}});
        return rows.Next() ? rows.Value(column) : QVariant();
    }

    bool StoredExists(const QString& key) const
    {
        return Stored(window_->Descriptor().Table.KeyColumn, key).isValid();
    }

    TRecordingPrompter prompter_;
    std::unique_ptr<TRecordWindow> window_;
};
