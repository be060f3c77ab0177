/*
 * Reads and writes the program's INI texts, keeping sections and entries in their file order. Each
 * list has a hash index by case-folded name beside it. Every lookup and insert goes through
 * FoldedName, so names match regardless of case while keeping their first spelling. Removals shift
 * positions, so they rebuild the affected index. Load decodes bytes and hands the text to SetText,
 * and Save writes what Text produces. Typed reads parse the stored string and fall back to the
 * caller's default.
 */
#include "platform/ini_file.h"

#include "util/errors.h"

#include <QFile>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <cmath>

namespace {

// The form under which names are indexed: each code point case-folded, exactly as
// QString::compare(..., Qt::CaseInsensitive) compares them, so that the index finds what a
// comparison would.
QString FoldedName(QStringView name)
{
    QString folded;
    folded.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        // ASCII takes a fast path where only A-Z change, so "Key" and "KEY" both fold to "key".
        if (unit < 0x80) {
            folded += QLatin1Char(unit >= u'A' && unit <= u'Z' ? char(unit - u'A' + u'a') : char(unit));
            continue;
        }
        // A surrogate pair is joined into one code point before folding. A lone surrogate folds as
        // the replacement character.
        char32_t codePoint = unit;
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() && name[i + 1].isLowSurrogate())
            codePoint = QChar::surrogateToUcs4(unit, name[++i].unicode());
        else if (QChar::isSurrogate(unit))
            codePoint = QChar::ReplacementCharacter;
        folded += QChar::fromUcs4(QChar::toCaseFolded(codePoint));
    }
    return folded;
}

QString DecodeWithoutBom(const QByteArray& bytes)
{
    // The decoder is stateless, so an incomplete sequence at the end of the buffer also sets
    // hasError and selects the fallback.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text;
    // A Qt build without this codec makes the decoder invalid. Latin-1 is then the last resort,
    // and it accepts every byte.
    QStringDecoder windows1252("windows-1252");
    if (windows1252.isValid())
        return windows1252.decode(bytes);
    return QString::fromLatin1(bytes);
}

// The next line of text from pos on; a line ends at CR LF, CR or LF. Moves pos past the line end.
QStringView NextLine(QStringView text, qsizetype& pos)
{
    const qsizetype start = pos;
    while (pos < text.size() && text[pos] != u'\r' && text[pos] != u'\n')
        ++pos;
    const QStringView line = text.sliced(start, pos - start);
    if (pos < text.size()) {
        // A CR directly followed by LF counts as one line end. For "a\r\nb", the calls return "a"
        // and then "b", with pos moving 0→3→4.
        const bool crLf = text[pos] == u'\r' && pos + 1 < text.size() && text[pos + 1] == u'\n';
        pos += crLf ? 2 : 1;
    }
    return line;
}

} // namespace

TIniFile::TIniFile(const QString& fileName)
{
    Load(fileName);
}

QString TIniFile::DecodeText(const QByteArray& bytes)
{
    // The byte-order mark is stripped before decoding. Otherwise it would stay in the first line
    // and keep a "[...]" header there from being recognised.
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
    // The name is kept even when reading fails, so a later UpdateFile still writes to it.
    fileName_ = fileName;
    Clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    SetText(DecodeText(file.readAll()));
    return true;
}

void TIniFile::Save(const QString& fileName, bool ownerOnly) const
{
    // QSaveFile writes to a temporary file and replaces the target only on commit. A throw before
    // commit leaves the old file as it was.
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
    Clear();
    Section* current = nullptr;
    for (qsizetype pos = 0; pos < text.size();) {
        const QStringView line = NextLine(text, pos);
        // Headers are recognised on the trimmed line, and the name inside the brackets is trimmed
        // too, so "  [ Main ]  " opens section "Main".
        const QStringView trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            current = &SectionFor(trimmed.sliced(1, trimmed.size() - 2).trimmed().toString());
            continue;
        }
        // The "=" is found in the untrimmed line and only the key is trimmed. So "k = v" stores
        // key "k" and value " v", leading blank included.
        const qsizetype equals = line.indexOf(u'=');
        if (!current || equals < 0)
            continue;
        const QStringView key = line.first(equals).trimmed();
        // A line such as "=value" has an empty key and is skipped.
        if (!key.isEmpty())
            current->Add(key.toString(), line.sliced(equals + 1).toString());
    }
}

void TIniFile::Clear()
{
    sections_.clear();
    sectionIndex_.clear();
}

QString TIniFile::Text() const
{
    QString text;
    for (const Section& section : sections_) {
        // Each section is followed by an empty line. CR LF is written whatever line ends the text
        // was read with.
        text += QLatin1Char('[') + section.Name + QStringLiteral("]\r\n");
        for (const Entry& entry : section.Entries)
            text += entry.Key + QLatin1Char('=') + entry.Value + QStringLiteral("\r\n");
        text += QStringLiteral("\r\n");
    }
    return text;
}

const TIniFile::Entry* TIniFile::Section::Find(const QString& key) const
{
    const auto found = Index.constFind(FoldedName(key));
    return found == Index.cend() ? nullptr : &Entries[*found];
}

TIniFile::Entry& TIniFile::Section::Add(const QString& key, const QString& value)
{
    const QString folded = FoldedName(key);
    // A duplicate key returns the existing entry unchanged, so reading keeps the first value.
    // WriteString overwrites through the returned reference.
    if (const auto found = Index.constFind(folded); found != Index.cend())
        return Entries[*found];
    Index.insert(folded, Entries.size());
    Entries.append({key, value});
    return Entries.last();
}

void TIniFile::Section::Reindex()
{
    Index.clear();
    for (qsizetype i = 0; i < Entries.size(); ++i)
        Index.insert(FoldedName(Entries[i].Key), i);
}

const TIniFile::Section* TIniFile::FindSection(const QString& name) const
{
    const auto found = sectionIndex_.constFind(FoldedName(name));
    return found == sectionIndex_.cend() ? nullptr : &sections_[*found];
}

TIniFile::Section* TIniFile::FindSection(const QString& name)
{
    const auto found = sectionIndex_.constFind(FoldedName(name));
    return found == sectionIndex_.cend() ? nullptr : &sections_[*found];
}

TIniFile::Section& TIniFile::SectionFor(const QString& name)
{
    const QString folded = FoldedName(name);
    if (const auto found = sectionIndex_.constFind(folded); found != sectionIndex_.cend())
        return sections_[*found];
    // The position recorded is size() before the append, which is the index the new section gets.
    sectionIndex_.insert(folded, sections_.size());
    sections_.append({name, {}, {}});
    return sections_.last();
}

const TIniFile::Entry* TIniFile::FindEntry(const QString& section, const QString& key) const
{
    const Section* found = FindSection(section);
    return found ? found->Find(key) : nullptr;
}

void TIniFile::ReindexSections()
{
    sectionIndex_.clear();
    for (qsizetype i = 0; i < sections_.size(); ++i)
        sectionIndex_.insert(FoldedName(sections_[i].Name), i);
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
    const auto found = sectionIndex_.constFind(FoldedName(section));
    if (found == sectionIndex_.cend())
        return;
    // Removing a section shifts every later one down, so the whole index is rebuilt. Erasing the
    // second of three sections moves the third from 2 to 1.
    sections_.removeAt(*found);
    ReindexSections();
}

void TIniFile::DeleteKey(const QString& section, const QString& key)
{
    Section* found = FindSection(section);
    if (!found)
        return;
    const auto position = found->Index.constFind(FoldedName(key));
    if (position == found->Index.cend())
        return;
    // Entries after the removed one shift down, so the section's index is rebuilt like
    // sectionIndex_ in EraseSection.
    found->Entries.removeAt(*position);
    found->Reindex();
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const
{
    const Entry* entry = FindEntry(section, key);
    return entry ? entry->Value : defaultValue;
}

int TIniFile::ReadInteger(const QString& section, const QString& key, int defaultValue) const
{
    bool ok = false;
    // Surrounding blanks are allowed, so " 12 " reads 12. "12a" or an empty value gives the
    // default.
    const int value = ReadString(section, key, QString()).trimmed().toInt(&ok);
    return ok ? value : defaultValue;
}

bool TIniFile::ReadBool(const QString& section, const QString& key, bool defaultValue) const
{
    // The default goes in as 1 or 0, so a missing key or "yes" returns defaultValue, and "2" reads
    // true.
    return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

double TIniFile::ReadFloat(const QString& section, const QString& key, double defaultValue) const
{
    const QString text = ReadString(section, key, QString()).trimmed();
    // The C locale is tried first, so "1.5" reads the same everywhere. Then the user's locale is
    // tried, where "1,5" reads 1.5 if that locale's decimal separator is a comma.
    for (QLocale locale : {QLocale::c(), QLocale()}) {
        // "0,001" must never read as 1 through a thousands separator.
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double value = locale.toDouble(text, &ok);
        // Infinities and NaN are rejected, so such texts fall through to the default.
        if (ok && std::isfinite(value))
            return value;
    }
    return defaultValue;
}

void TIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    QString oneLine = value;
    // CR LF is replaced first so it becomes one blank, not two: "a\r\nb" is stored as "a b".
    oneLine.replace(QStringLiteral("\r\n"), QStringLiteral(" "))
        .replace(QLatin1Char('\r'), QLatin1Char(' '))
        .replace(QLatin1Char('\n'), QLatin1Char(' '));
    // For a known key Add returns the existing entry, so this overwrites its value and keeps the
    // key's first spelling. A new key is added empty and then filled.
    SectionFor(section).Add(key, QString()).Value = oneLine;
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
    // FloatingPointShortest writes the fewest digits that read back as the same double; for
    // example, 0.1 is written as "0.1".
    WriteString(section, key, QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest));
}
