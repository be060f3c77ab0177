#include "platform/ini_file.h"

#include "util/errors.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>

namespace {

bool SameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString DecodeWithoutBom(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    QStringDecoder windows1252("windows-1252");
    if (windows1252.isValid())
        return windows1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

} // namespace

TIniFile::TIniFile(const QString& fileName)
{
    Load(fileName);
}

QString TIniFile::DecodeText(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    return DecodeWithoutBom(bytes);
}

bool TIniFile::Load(const QString& fileName)
{
    fileName_ = fileName;
    sections_.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    SetText(DecodeText(file.readAll()));
    return true;
}

void TIniFile::Save(const QString& fileName, bool ownerOnly) const
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw TError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    if (ownerOnly)
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(Text().toUtf8());
    if (!file.commit())
        throw TError(QStringLiteral("Cannot write file \"%1\". %2").arg(fileName, file.errorString()));
}

void TIniFile::SetText(const QString& text)
{
    sections_.clear();
    Section* current = nullptr;
    const QStringList lines = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            current = &SectionFor(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!current || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty())
            continue;
        const bool known = std::any_of(current->Entries.cbegin(), current->Entries.cend(),
                                       [&](const Entry& e) { return SameName(e.Key, key); });
        if (!known)
            current->Entries.append({key, line.mid(equals + 1)});
    }
}

QString TIniFile::Text() const
{
    QString text;
    for (const Section& section : sections_) {
        text += QLatin1Char('[') + section.Name + QStringLiteral("]\r\n");
        for (const Entry& entry : section.Entries)
            text += entry.Key + QLatin1Char('=') + entry.Value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return text;
}

const TIniFile::Section* TIniFile::FindSection(const QString& name) const
{
    for (const Section& section : sections_)
        if (SameName(section.Name, name))
            return &section;
    return nullptr;
}

TIniFile::Section& TIniFile::SectionFor(const QString& name)
{
    for (Section& section : sections_)
        if (SameName(section.Name, name))
            return section;
    sections_.append({name, {}});
    return sections_.last();
}

const TIniFile::Entry* TIniFile::FindEntry(const QString& section, const QString& key) const
{
    const Section* found = FindSection(section);
    if (!found)
        return nullptr;
    for (const Entry& entry : found->Entries)
        if (SameName(entry.Key, key))
            return &entry;
    return nullptr;
}

bool TIniFile::SectionExists(const QString& section) const
{
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const
{
    return FindEntry(section, key) != nullptr;
}

QStringList TIniFile::Sections() const
{
    QStringList names;
    for (const Section& section : sections_)
        names.append(section.Name);
    return names;
}

QStringList TIniFile::Keys(const QString& section) const
{
    QStringList keys;
    if (const Section* found = FindSection(section))
        for (const Entry& entry : found->Entries)
            keys.append(entry.Key);
    return keys;
}

void TIniFile::EraseSection(const QString& section)
{
    sections_.removeIf([&](const Section& s) { return SameName(s.Name, section); });
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    for (Section& s : sections_)
        if (SameName(s.Name, section))
            s.Entries.removeIf([&](const Entry& e) { return SameName(e.Key, key); });
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Entry* entry = FindEntry(section, key);
    return entry ? entry->Value : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    const int value = ReadString(section, key, QString()).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    const QString text = ReadString(section, key, QString()).trimmed();
    for (QLocale locale : {QLocale::c(), QLocale()}) {
        // "0,001" must never read as 1 through a thousands separator.
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = locale.toDouble(text, &ok);
        if (ok && std::isfinite(value))
            return value;
    }
    return defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QString oneLine = value;
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section& target = SectionFor(section);
    for (Entry& entry : target.Entries)
        if (SameName(entry.Key, key)) {
            entry.Value = oneLine;
            return;
        }
    target.Entries.append({key, oneLine});
}

void TIniFile::WriteInteger(const QString& section, const QString& key, int value)
{
    WriteString(section, key, QString::number(value));
}

void TIniFile::WriteBool(const QString& section, const QString& key, bool value)
{
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void TIniFile::WriteFloat(const QString& section, const QString& key, double value)
{
    WriteString(section, key, QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest));
}
