/*
 * Checks the INI reader and writer that option and language files go through. Text is parsed into
 * sections and keys whose names compare without case. Values are read back as strings or typed
 * values that fall back to a default, edited in place, and written out with CR LF. Most tests
 * parse text with SetText or FromText and query the result. The file tests write raw bytes into a
 * TempHome folder and load them through the file-name constructor, or Save and read back. One test
 * changes the process-wide default QLocale and puts the old one back before it ends.
 */
#include "platform/ini_file.h"
#include "util/errors.h"

#include "support/temp_home.h"

#include <QFile>
#include <QLocale>
#include <QStringEncoder>
#include <gtest/gtest.h>

namespace {

// Uses EXPECT rather than ASSERT because gtest's fatal assertions compile only in functions
// returning void; if the open fails, the read yields an empty array and the caller's checks fail.
QByteArray ReadBytes(const QString& fileName)
{
    QFile file(fileName);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return file.readAll();
}

// A failed ASSERT here returns from this helper only, not from the calling test, which goes on and
// fails at its own checks.
void WriteBytes(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
    file.write(bytes);
}

// Returns the parsed file by value so tests can bind it to a const local.
TIniFile FromText(const QString& text)
{
    TIniFile ini;
    ini.SetText(text);
    return ini;
}

} // namespace

TEST(IniFile, NamesIgnoreCaseAndValuesStayVerbatimAfterTheFirstEquals)
{
    // Lines end in CR LF, so the CR must not stay in names or values; the trailing blanks of
    // Spaced are kept up to that CR.
    const TIniFile ini = FromText("[Options]\r\nProtocol=postgresql\r\n"
                                  "Conn=host=a;user=b\r\n"
                                  "Spaced=  two  blanks  \r\n");
    EXPECT_EQ(ini.ReadString("OPTIONS", "protocol", "x"), "postgresql");
    // Only the first equals sign splits a line: the value keeps any later ones.
    EXPECT_EQ(ini.ReadString("options", "CONN", "x"), "host=a;user=b");
    EXPECT_EQ(ini.ReadString("Options", "Spaced", "x"), "  two  blanks  ");
}

TEST(IniFile, MalformedLinesAreIgnoredAndTheFirstDuplicateWins)
{
    // A key line before any section header belongs to no section and is dropped, as are lines
    // without an equals sign and lines with an empty key.
    const TIniFile ini = FromText("orphan=before any section\n"
                                  "[A]\n"
                                  "no equals sign here\n"
                                  "=value without key\n"
                                  "key=first\n"
                                  "KEY=second\n"
                                  "[b]\n"
                                  "other=1\n"
                                  "[a]\n"
                                  "more=yes\n");
    EXPECT_FALSE(ini.ValueExists("", "orphan"));
    EXPECT_EQ(ini.ReadString("A", "key", ""), "first");
    EXPECT_EQ(ini.ReadString("A", "more", ""), "yes") << "a repeated section continues the first";
    // Section names keep the case of their first header, and the later [a] adds no second entry.
    EXPECT_EQ(ini.Sections(), QStringList({"A", "b"}));
    // Keys of the repeated section follow the first section's keys in file order; KEY adds nothing
    // because key already exists.
    EXPECT_EQ(ini.Keys("a"), QStringList({"key", "more"}));
}

TEST(IniFile, BinaryBytesAndAHugeLineDoNotBreakReading)
{
    // All 256 byte values, including NUL and bare CR and LF, form junk lines between S and T. A 1
    // MiB value follows, then one more key to show that parsing got past it.
    QByteArray bytes("[S]\nk=v\n");
    for (int i = 0; i < 256; ++i)
        bytes.append(char(i));
    bytes.append("\n[T]\nlong=");
    bytes.append(QByteArray(1024 * 1024, 'x'));
    bytes.append("\nafter=ok\n");
    TIniFile ini;
    ini.SetText(TIniFile::DecodeText(bytes));
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
    // 1024 * 1024 = 1048576 characters must come back whole, with no limit on line length.
    EXPECT_EQ(ini.ReadString("T", "long", "").size(), 1024 * 1024);
    EXPECT_EQ(ini.ReadString("T", "after", ""), "ok");
}

TEST(IniFile, TypedReadsFallBackToTheDefault)
{
    struct Case
    {
        const char* value;
        int asInteger;
        bool asBool;
    };
    // Integer reads trim blanks (" 12 " gives 12). Empty, non-numeric, fractional and out-of-range
    // text gives the default; 99999999999 exceeds 2147483647. Bools follow the integer: 0 is
    // false, any other integer is true, and text that does not parse gives the default, here true.
    const Case cases[] = {
        {"0", 0, false}, {"1", 1, true},    {"-7", -7, true},  {" 12 ", 12, true},
        {"", 42, true},  {"abc", 42, true}, {"1.5", 42, true}, {"99999999999", 42, true},
    };
    for (const Case& c : cases) {
        const TIniFile ini = FromText(QString("[S]\nv=%1\n").arg(c.value));
        EXPECT_EQ(ini.ReadInteger("S", "v", 42), c.asInteger) << c.value;
        EXPECT_EQ(ini.ReadBool("S", "v", true), c.asBool) << c.value;
    }
    // With no content, each read returns its default untouched, including a false bool default.
    const TIniFile empty;
    EXPECT_EQ(empty.ReadInteger("S", "v", 5), 5);
    EXPECT_FALSE(empty.ReadBool("S", "v", false));
    EXPECT_DOUBLE_EQ(empty.ReadFloat("S", "v", 0.001), 0.001);
}

TEST(IniFile, RealsAreWrittenWithAPointAndReadInEitherForm)
{
    // QLocale::setDefault is process-wide, so the starting default is kept and restored at the
    // end; failing EXPECTs do not abort, so they do not skip the restore.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TIniFile ini;
    // A German default locale would format 7.5 with a comma; WriteFloat must still write a point.
    ini.WriteFloat("Options", "HoursPerDay", 7.5);
    EXPECT_EQ(ini.ReadString("Options", "HoursPerDay", ""), "7.5");
    ini.WriteString("Options", "Comma", "0,25");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "HoursPerDay", 0), 7.5);
    // Under the German default, a comma is accepted as the decimal mark, so 0,25 reads as 0.25.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Comma", 0), 0.25);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Missing", 1.25), 1.25);
    QLocale::setDefault(QLocale::c());
    // In the C locale a comma is neither a decimal mark nor a grouping mark, so 0,001 is rejected
    // rather than read as 1 or as 0.001.
    ini.WriteString("Options", "Round", "0,001");
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Round", 9), 9) << "a comma is no thousands separator here";
    // Non-finite text, an exponent beyond double range and grouped numbers all give the default.
    for (const char* bad : {"nan", "inf", "1e400", "1,000.5"}) {
        ini.WriteString("Options", "Bad", bad);
        EXPECT_DOUBLE_EQ(ini.ReadFloat("Options", "Bad", 3), 3) << bad;
    }
    QLocale::setDefault(previous);
}

TEST(IniFile, WritingReplacesInPlaceAndKeepsLinesWhole)
{
    // The input uses LF, but Text() writes CR LF, adds a blank line after each section, and keeps
    // names in the case they were first written.
    TIniFile ini = FromText("[Options]\nA=1\nB=2\n");
    ini.WriteString("options", "a", "new");
    // Each line break in a value becomes one blank, with CR LF counting as one, so a value cannot
    // start a new line in the file.
    ini.WriteString("Other", "Text", "line one\r\nline two\nthree");
    EXPECT_EQ(ini.Text(), "[Options]\r\nA=new\r\nB=2\r\n\r\n[Other]\r\nText=line one line two three\r\n\r\n");
    // Deleting a key and erasing a whole section leave no trace of either in Text().
    ini.DeleteKey("OPTIONS", "b");
    ini.EraseSection("other");
    EXPECT_EQ(ini.Text(), "[Options]\r\nA=new\r\n\r\n");
}

TEST(IniFile, ByteOrderMarksSelectTheEncoding)
{
    // The value mixes Latin accents, a typographic apostrophe and dash, and Cyrillic, so it comes
    // back intact only if the whole file is decoded correctly.
    const QString text = QString::fromUtf8("[Messages]\nWrite error=Erreur d’écriture — ошибка\n");
    QStringEncoder utf16le(QStringEncoder::Utf16LE);
    QStringEncoder utf16be(QStringEncoder::Utf16BE);
    QStringEncoder windows1252("windows-1252");
    // windows-1252 cannot encode Cyrillic, so that case uses a Latin-only text it can encode.
    const QString latinText = QString::fromUtf8("[Messages]\nWrite error=Erreur d'écriture\n");
    // Three cases start with a byte-order mark, which must select UTF-8, UTF-16LE or UTF-16BE and
    // must not end up in the first section name. The two cases without a mark, plain UTF-8 and
    // windows-1252 bytes, must also decode to the expected text.
    const struct
    {
        const char* name;
        QByteArray bytes;
        QString expected;
    } cases[] = {
        {"utf-8 with bom", QByteArray("\xEF\xBB\xBF") + text.toUtf8(),
         QString::fromUtf8("Erreur d’écriture — ошибка")},
        {"utf-8 without bom", text.toUtf8(), QString::fromUtf8("Erreur d’écriture — ошибка")},
        {"utf-16 le", QByteArray("\xFF\xFE") + QByteArray(utf16le.encode(text)),
         QString::fromUtf8("Erreur d’écriture — ошибка")},
        {"utf-16 be", QByteArray("\xFE\xFF") + QByteArray(utf16be.encode(text)),
         QString::fromUtf8("Erreur d’écriture — ошибка")},
        {"windows-1252", QByteArray(windows1252.encode(latinText)), QString::fromUtf8("Erreur d'écriture")},
    };
    TempHome home;
    for (const auto& c : cases) {
        // Every case writes to the same name; opening for writing truncates, so each load sees
        // only that case's bytes.
        const QString fileName = home.File("lang.lng");
        WriteBytes(fileName, c.bytes);
        const TIniFile ini(fileName);
        EXPECT_EQ(ini.ReadString("messages", "write error", ""), c.expected) << c.name;
    }
}

TEST(IniFile, SaveRoundTripsAndCanBeOwnerOnly)
{
    TempHome home;
    const QString fileName = home.File("QvTallyhour.ini");
    TIniFile ini;
    // The value carries quotes, a semicolon, an equals sign, a backslash and non-Latin letters,
    // and none of them may be altered between saving and reading back.
    ini.WriteString("Options", "DBPassword", QString::fromUtf8("O'Brien;\"quoted\"=\\ Zürich 東京"));
    // The true argument asks for owner-only permissions, which are checked below against every
    // group and other read or write bit.
    ini.Save(fileName, true);

    const QFile::Permissions permissions = QFile::permissions(fileName);
    EXPECT_TRUE(permissions.testFlags(QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_FALSE(permissions & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther));
    EXPECT_TRUE(ReadBytes(fileName).startsWith("[Options]\r\n")) << "no byte-order mark, CR LF";
    const TIniFile reread(fileName);
    EXPECT_EQ(reread.ReadString("options", "dbpassword", ""),
              QString::fromUtf8("O'Brien;\"quoted\"=\\ Zürich 東京"));
}

TEST(IniFile, SavingWhereNoFileCanBeWrittenThrowsAndLoadingAMissingFileGivesNothing)
{
    TempHome home;
    // A regular file named plainfile stands where Save would need a folder, so no path beneath it
    // can be created.
    WriteBytes(home.File("plainfile"), "not a folder");
    TIniFile ini;
    ini.WriteString("A", "b", "c");
    // Save reports the failure by throwing TError.
    EXPECT_THROW(ini.Save(home.File("plainfile/QvTallyhour.ini")), TError);

    TIniFile missing;
    // Load returns false for a missing file and leaves the content empty, yet FileName still
    // reports the name it was given.
    EXPECT_FALSE(missing.Load(home.File("nothing-here.ini")));
    EXPECT_TRUE(missing.Sections().isEmpty());
    EXPECT_EQ(missing.FileName(), home.File("nothing-here.ini"));
}

// Option and language files hold thousands of keys, and one section may be written in many
// places: every value must be found in any case, the first of duplicates winning, in file order.
TEST(IniFile, ManySectionsAndKeysAreAllFoundAndKeepTheirOrder)
{
    // 300 sections of 100 keys give 30000 values.
    constexpr int kSections = 300;
    constexpr int kKeys = 100;
    QString text;
    // Pass 0 writes Key0 to Key49 in each section. Pass 1 repeats every header and writes Key50 to
    // Key99, since k runs from 1 * 100 / 2 = 50 up to 100 / 2 + 50 - 1 = 99, and these keys must
    // join the first section of that name.
    for (int pass = 0; pass < 2; ++pass)
        for (int s = 0; s < kSections; ++s) {
            text += QStringLiteral("[Section%1]\n").arg(s);
            for (int k = pass * kKeys / 2; k < kKeys / 2 + pass * kKeys / 2; ++k)
                text += QStringLiteral("Key%1=value %2/%1\n").arg(k).arg(s);
            // Every key written again under another case later in the same section: never read.
            text += QStringLiteral("KEY%1=duplicate\n").arg(pass * kKeys / 2);
        }
    const TIniFile ini = FromText(text);

    ASSERT_EQ(ini.Sections().size(), kSections);
    // Every seventh section is checked, with the section name in upper case and the key names in
    // mixed case.
    for (int s = 0; s < kSections; s += 7) {
        const QString section = QStringLiteral("SECTION%1").arg(s);
        const QStringList keys = ini.Keys(section);
        // There are 100 keys and not 102, because KEY0 and KEY50 repeat names already present.
        ASSERT_EQ(keys.size(), kKeys) << s;
        EXPECT_EQ(keys.first(), "Key0");
        // Key99 coming last shows that the second pass was appended after the first, not sorted
        // in.
        EXPECT_EQ(keys.last(), QStringLiteral("Key%1").arg(kKeys - 1));
        for (int k = 0; k < kKeys; ++k)
            ASSERT_EQ(ini.ReadString(section, QStringLiteral("kEy%1").arg(k), ""),
                      QStringLiteral("value %1/%2").arg(s).arg(k));
    }
}

// Names are compared by Unicode case folding, not just ASCII: the lookup must agree with the
// comparison for every pair.
TEST(IniFile, NamesMatchWhenTheyCompareEqualWithoutCase)
{
    // The last pair differs only by a trailing blank, so names are not trimmed when matched.
    const struct
    {
        const char* written;
        const char* read;
    } cases[] = {
        {"Écriture", "éCRITURE"},
        {"ΣΦΆΛΜΑ", "σφάλμα"},
        {"λόγος", "ΛΌΓΟΣ"},
        {"Kelvin", "\u212Aelvin"},
        {"Straße", "STRASSE"},
        {"İstanbul", "istanbul"},
        {"𐐀𐐁", "𐐨𐐩"},
        {"ǅ", "ǆ"},
        {"Ⅻ", "ⅻ"},
        {"Key", "Key "},
    };
    for (const auto& c : cases) {
        const QString written = QString::fromUtf8(c.written);
        const QString read = QString::fromUtf8(c.read);
        // The expected result comes from QString's own case-insensitive compare, so the lookup
        // must agree with Qt on each pair, however Qt decides it.
        const bool equal = written.compare(read, Qt::CaseInsensitive) == 0;
        // The written name serves as both section and key.
        TIniFile ini = FromText("[" + written + "]\n" + written + "=found\n");
        EXPECT_EQ(ini.ReadString(read, read, "missing"), equal ? "found" : "missing") << c.written;
        EXPECT_EQ(ini.SectionExists(read), equal) << c.written;
        // Writing under the read name either updates the same entry or, when the names differ,
        // adds a second section.
        ini.WriteString(read, read, "written");
        EXPECT_EQ(ini.Sections().size(), equal ? 1 : 2) << c.written;
        EXPECT_EQ(ini.ReadString(written, written, ""), equal ? "written" : "found") << c.written;
    }
}

TEST(IniFile, KeysStayFoundAfterOthersAreDeleted)
{
    // After a key is deleted from the middle of a section and the whole first section is erased,
    // the keys behind them must still be found.
    TIniFile ini = FromText("[First]\na=1\n[Second]\nb=2\nc=3\nd=4\n[Third]\ne=5\n");
    ini.DeleteKey("second", "B");
    ini.EraseSection("FIRST");
    EXPECT_EQ(ini.ReadString("Second", "c", ""), "3");
    EXPECT_EQ(ini.ReadString("Second", "d", ""), "4");
    EXPECT_FALSE(ini.ValueExists("Second", "b"));
    EXPECT_EQ(ini.ReadString("Third", "e", ""), "5");
    // Names that are written again go to the end of their section or of the file, and take the
    // case used now, B and First.
    ini.WriteString("SECOND", "B", "new");
    ini.WriteString("First", "a", "again");
    EXPECT_EQ(ini.Keys("second"), QStringList({"c", "d", "B"}));
    EXPECT_EQ(ini.Sections(), QStringList({"Second", "Third", "First"}));
    EXPECT_EQ(ini.ReadString("first", "A", ""), "again");
}

TEST(IniFile, EveryKindOfLineEndEndsALine)
{
    for (const char* end : {"\n", "\r\n", "\r"}) {
        const QString eol = QString::fromLatin1(end);
        // The blank line between a and b must not end the section, and c has no line end at all.
        const TIniFile ini = FromText("[S]" + eol + "a=1" + eol + eol + "b= 2 " + eol + "c=3");
        EXPECT_EQ(ini.Keys("S"), QStringList({"a", "b", "c"})) << end;
        EXPECT_EQ(ini.ReadString("S", "b", ""), " 2 ") << end;
        EXPECT_EQ(ini.ReadString("S", "c", ""), "3") << end;
    }
}
