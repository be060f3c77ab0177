#include "config/localizer.h"

#include "config/config.h"
#include "platform/file_stamp.h"
#include "platform/ini_file.h"

#include <QGuiApplication>

namespace {

const QString kMessagesSection = QStringLiteral("Messages");
const QChar kDelimiter = QLatin1Char(';');
const QChar kQuote = QLatin1Char('"');

// Blanks and control characters end an unquoted item and are skipped between items.
bool IsBlank(QChar c)
{
    return c.unicode() <= u' ';
}

qsizetype SkipBlanks(const QString& text, qsizetype pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

// Reads a quoted item starting at the opening quote; a doubled quote stands for one quote, and a
// missing closing quote takes the rest of the text. Returns the position after the item.
qsizetype ReadQuotedItem(const QString& text, qsizetype pos, QString& item)
{
    item.clear();
    ++pos;
    while (pos < text.size()) {
        if (text[pos] != kQuote) {
            item += text[pos++];
        } else if (pos + 1 < text.size() && text[pos + 1] == kQuote) {
            item += kQuote;
            pos += 2;
        } else {
            return pos + 1;
        }
    }
    return pos;
}

qsizetype ReadPlainItem(const QString& text, qsizetype pos, QString& item)
{
    const qsizetype start = pos;
    while (pos < text.size() && !IsBlank(text[pos]) && text[pos] != kDelimiter)
        ++pos;
    item = text.mid(start, pos - start);
    return pos;
}

QString LeadingBlanks(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text[n].isSpace())
        ++n;
    return text.left(n);
}

QString TrailingBlanks(const QString& text)
{
    qsizetype n = 0;
    while (n < text.size() && text[text.size() - 1 - n].isSpace())
        ++n;
    return text.right(n);
}

} // namespace

struct TLocalizer::TLoadedFile
{
    TFileStamp Stamp;
    TIniFile Ini;
};

std::shared_ptr<const TIniFile> TLocalizer::LanguageIni() const
{
    const QFileInfo info(LanguageFile);
    if (LanguageFile.isEmpty() || !info.isFile()) {
        loaded_.reset();
        return nullptr;
    }
    const TFileStamp stamp = TFileStamp::Of(info);
    if (!loaded_ || loaded_->Stamp != stamp) {
        auto fresh = std::make_shared<TLoadedFile>();
        fresh->Stamp = stamp;
        fresh->Ini.Load(LanguageFile);
        loaded_ = std::move(fresh);
    }
    // Shares ownership with the loaded file, so a caller's copy outlives a reload.
    return {loaded_, &loaded_->Ini};
}

QString TLocalizer::TranslateText(const QString& sText) const
{
    const std::shared_ptr<const TIniFile> ini = LanguageIni();
    if (!ini)
        return sText;
    // INI keys cannot begin or end with blanks, yet messages such as "Could not access " are
    // followed by a file name; such a message is looked up without its outer blanks and keeps them.
    const QString key = sText.trimmed();
    const QString value = ini->ReadString(kMessagesSection, key, QString());
    if (value.isEmpty())
        return sText;
    if (key == sText)
        return value;
    return LeadingBlanks(sText) + value.trimmed() + TrailingBlanks(sText);
}

QString TLocalizer::QuoteListItems(const QString& items)
{
    const QString quotedDelimiter = QStringLiteral("\";\"");
    if (items.contains(quotedDelimiter))
        return items;
    // Quotes inside an item are doubled so they survive as part of the item.
    QString body = items;
    body.replace(QString(kQuote), QStringLiteral("\"\""));
    body.replace(kDelimiter, quotedDelimiter);
    return kQuote + body + kQuote;
}

QStringList TLocalizer::ParseItems(const QString& items)
{
    QStringList result;
    qsizetype pos = SkipBlanks(items, 0);
    while (pos < items.size()) {
        QString item;
        pos = items[pos] == kQuote ? ReadQuotedItem(items, pos, item) : ReadPlainItem(items, pos, item);
        result.append(item);
        pos = SkipBlanks(items, pos);
        if (pos < items.size() && items[pos] == kDelimiter) {
            // A delimiter at the very end stands for a last, empty item.
            if (pos + 1 == items.size())
                result.append(QString());
            pos = SkipBlanks(items, pos + 1);
        }
    }
    return result;
}

QString TranslateMsg(const QString& text)
{
    if (Config == nullptr || Config->Language == QLatin1String("English"))
        return text;
    return Config->Localizer->TranslateText(text);
}

void ApplyLayoutDirection(const QString& language)
{
    const bool rightToLeft = language == QLatin1String("Arabic") || language == QLatin1String("Hebrew");
    QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
}
