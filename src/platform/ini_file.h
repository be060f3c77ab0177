#pragma once
// The program's INI files: option files, language files and the shared option record's text.
//
// The rules are the option files' own, which QSettings does not keep (it escapes keys and values):
// - section and key names are compared without regard to case and keep the spelling first written;
// - a value is everything after the first "=" on its line, verbatim;
// - lines outside any section and lines without "=" are ignored; of duplicate keys the first wins,
//   and a repeated section continues the first one;
// - on reading, a byte-order mark selects UTF-8, UTF-16 LE or UTF-16 BE; without one the text is
//   UTF-8, or Windows-1252 when it is not valid UTF-8;
// - the text is written with CR LF line ends, as UTF-8 without byte-order mark.
// The same class serves in memory (SetText/Text) and on disk (Load/Save). Sections and keys are
// indexed, so reading a file and looking a value up take time in proportion to the text, never to
// the square of its number of keys.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TIniFile
{
public:
    TIniFile() = default;
    // Reads the file when it exists; a missing or unreadable file gives an empty INI.
    explicit TIniFile(const QString& fileName);

    const QString& FileName() const { return fileName_; }
    void SetFileName(const QString& fileName) { fileName_ = fileName; }

    // Replaces the whole content with the file's; false when the file cannot be read (content
    // then empty).
    bool Load(const QString& fileName);
    // Writes the whole content to the file atomically (a crash never leaves half a file).
    // With ownerOnly the file is readable and writable by its owner alone (files holding a
    // password). Throws TError naming the file when it cannot be written.
    void Save(const QString& fileName, bool ownerOnly = false) const;
    // Saves to FileName().
    void UpdateFile(bool ownerOnly = false) const { Save(fileName_, ownerOnly); }

    void SetText(const QString& text);
    QString Text() const;
    // Decodes a file's bytes by the rules above.
    static QString DecodeText(const QByteArray& bytes);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    QStringList Sections() const;
    QStringList Keys(const QString& section) const;
    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& key);
    void Clear();

    QString ReadString(const QString& section, const QString& key, const QString& defaultValue) const;
    // Decimal integer; a missing key or a text that is no integer gives the default.
    int ReadInteger(const QString& section, const QString& key, int defaultValue) const;
    // "0" is false, any other integer true; a missing key or a non-integer gives the default.
    bool ReadBool(const QString& section, const QString& key, bool defaultValue) const;
    // Accepts "." and the user's decimal separator; anything else gives the default.
    double ReadFloat(const QString& section, const QString& key, double defaultValue) const;

    // A value holding a line break could not be read back; such breaks are written as blanks.
    void WriteString(const QString& section, const QString& key, const QString& value);
    void WriteInteger(const QString& section, const QString& key, int value);
    void WriteBool(const QString& section, const QString& key, bool value);
    // Always with "." as decimal separator, so a file written under one locale reads the same
    // under every other.
    void WriteFloat(const QString& section, const QString& key, double value);

private:
    struct Entry
    {
        QString Key;
        QString Value;
    };
    struct Section
    {
        QString Name;
        QList<Entry> Entries;
        // Position in Entries by the key's case-folded name.
        QHash<QString, qsizetype> Index;

        const Entry* Find(const QString& key) const;
        // Appends the entry unless the section already holds the key: the first one wins.
        Entry& Add(const QString& key, const QString& value);
        void Reindex();
    };

    const Section* FindSection(const QString& name) const;
    Section* FindSection(const QString& name);
    Section& SectionFor(const QString& name);
    const Entry* FindEntry(const QString& section, const QString& key) const;
    void ReindexSections();

    QString fileName_;
    QList<Section> sections_;
    // Position in sections_ by the section's case-folded name.
    QHash<QString, qsizetype> sectionIndex_;
};
