#pragma once
// A mail sender set up as the configuration leaves it, writing its log into a temporary data folder,
// with a prompter that fails the test on any unexpected box.

#include "mail/mail.h"
#include "support/recording_prompter.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class MailFixture : public ::testing::Test
{
protected:
    MailFixture()
    {
        mail.MachineDataPath = machineFolder.path() + u'/';
        QDir().mkpath(DataFolder());
        mail.HostAddress = QStringLiteral("127.0.0.1");
        mail.From = QStringLiteral("office@example.org");
        mail.Too = QStringLiteral("ann@example.org");
        mail.Subject = QStringLiteral("Timesheet approved");
        mail.Body = QStringLiteral("Your timesheet has been approved.");
        mail.Translate = [](const QString& text) { return QStringLiteral("~") + text; };
    }

    QString DataFolder() const { return machineFolder.filePath(QStringLiteral("Tallyhour")); }
    QString MailLog() const { return DataFolder() + QStringLiteral("/QvMail.log"); }

    QByteArray MailLogBytes() const
    {
        QFile file(MailLog());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The log's lines; the file is UTF-16 little-endian with a byte-order mark and CR LF line ends.
    QStringList MailLogLines() const
    {
        const QByteArray bytes = MailLogBytes();
        if (bytes.isEmpty())
            return {};
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE"));
        QStringDecoder decoder(QStringConverter::Utf16LE, QStringConverter::Flag::ConvertInitialBom);
        QString text = decoder(bytes.mid(2));
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n")));
        text.chop(2);
        return text.split(QStringLiteral("\r\n"));
    }

    QString FileInData(const QString& name, const QByteArray& content) const
    {
        const QString path = machineFolder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    QTemporaryDir machineFolder;
    TRecordingPrompter prompter;
    TMail mail;
};
