/*
 * Tests TLocalizer and the program-wide helpers built on it. It covers splitting and quoting item
 * lists, looking up messages in the [Messages] section of a language file, and switching the
 * application to right-to-left layout. Message tests write language files into a temporary home
 * folder and point LanguageFile at them, or use fixture files of several encodings and the French
 * file shipped with the program. TranslateMsg tests also set the global Config pointer, which is
 * cleared again at teardown.
 */
#include "config/config.h"
#include "config/localizer.h"
#include "support/temp_home.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// Joins the fixtures folder fixed at build time with a file under languages.
QString FixtureFile(const char* name)
{
    return QStringLiteral(TALLYHOUR_FIXTURES_DIR "/languages/") + QLatin1String(name);
}

// Replaces the file with the text as UTF-8. A failed open ends only this helper.
void WriteUtf8File(const QString& fileName, const QString& text)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
}

// Moves the modification time one second forward, so an edit that keeps the same size still shows
// as a change.
void SetModifiedLater(const QString& fileName)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    const QDateTime modified = file.fileTime(QFileDevice::FileModificationTime);
    ASSERT_TRUE(file.setFileTime(modified.addSecs(1), QFileDevice::FileModificationTime));
}

// ---------------------------------------------------------------------------------------------
// Item lists

struct ItemsCase
{
    const char* value;
    QStringList expected;
};

class ParseItemsTest : public testing::TestWithParam<ItemsCase>
{
};

// Each case pairs raw list text with the items ParseItems must return.
TEST_P(ParseItemsTest, SplitsAtDelimitersQuotesAndBlanks)
{
    EXPECT_EQ(TLocalizer::ParseItems(QString::fromUtf8(GetParam().value)), GetParam().expected);
}

// Outside quotes, blanks split items and are trimmed. Empty items between or after delimiters
// stay, and a doubled quote inside quotes becomes one quote. An unclosed quote runs to the end,
// delimiters included, and text of only blanks gives no items.
INSTANTIATE_TEST_SUITE_P(Lists, ParseItemsTest,
                         testing::Values(ItemsCase{R"(one;"two words";three)", {"one", "two words", "three"}},
                                         ItemsCase{"one;two words;three", {"one", "two", "words", "three"}},
                                         ItemsCase{"  a ;  b  ", {"a", "b"}},
                                         ItemsCase{"a;;b", {"a", "", "b"}}, ItemsCase{"a;", {"a", ""}},
                                         ItemsCase{R"("say ""hi""";x)", {R"(say "hi")", "x"}},
                                         ItemsCase{R"("not closed;x)", {"not closed;x"}},
                                         ItemsCase{"été;Ωρες", {"été", "Ωρες"}}, ItemsCase{"", {}},
                                         ItemsCase{"   ", {}}));

struct QuoteCase
{
    const char* value;
    QStringList expected;
};

class QuoteListItemsTest : public testing::TestWithParam<QuoteCase>
{
};

// List-box items may hold blanks without quotes: the quoting keeps each item whole.
TEST_P(QuoteListItemsTest, KeepsEveryListBoxItemWhole)
{
    // The quoted text is checked by parsing it back rather than by its exact form, so any quoting
    // that keeps the items whole passes.
    const QString quoted = TLocalizer::QuoteListItems(QString::fromUtf8(GetParam().value));
    EXPECT_EQ(TLocalizer::ParseItems(quoted), GetParam().expected) << quoted.toStdString();
}

// Items already quoted are not quoted twice, and a quote inside an unquoted item survives.
INSTANTIATE_TEST_SUITE_P(Lists, QuoteListItemsTest,
                         testing::Values(QuoteCase{"a;b c", {"a", "b c"}},
                                         QuoteCase{"single item", {"single item"}},
                                         QuoteCase{R"("a";"b c")", {"a", "b c"}},
                                         QuoteCase{R"(say "hi";b)", {R"(say "hi")", "b"}}));

// ---------------------------------------------------------------------------------------------
// Messages

class TranslateTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets its own French file in a temporary home.
        localizer.LanguageFile = home.File("French.lng");
        // Missing folder has an empty translation, and Could not launch has a value ending in a
        // blank.
        WriteLanguage("Write error=Erreur d'écriture\n"
                      "Missing folder=\n"
                      "Could not access=Impossible d'accéder à\n"
                      "Could not launch=Impossible de lancer \n");
    }

    void WriteLanguage(const QString& messages)
    {
        // A [Translations] section with the same key comes first, so a lookup that searched it
        // would return Wrong section.
        WriteUtf8File(localizer.LanguageFile,
                      "[Translations]\nWrite error=Wrong section\n[Messages]\n" + messages);
    }

    TempHome home;
    TLocalizer localizer;
};

TEST_F(TranslateTextTest, ReturnsTheTranslation)
{
    EXPECT_EQ(localizer.TranslateText("Write error"), "Erreur d'écriture");
}

TEST_F(TranslateTextTest, KeepsTheEnglishTextWithoutTranslation)
{
    // An empty translation and a key absent from the file both give the English text back.
    EXPECT_EQ(localizer.TranslateText("Missing folder"), "Missing folder");
    EXPECT_EQ(localizer.TranslateText("Launch Error"), "Launch Error");
}

TEST_F(TranslateTextTest, KeepsTheEnglishTextWithoutFile)
{
    // A file that does not exist and an empty file name both give the English text.
    localizer.LanguageFile = home.File("Missing.lng");
    EXPECT_EQ(localizer.TranslateText("Write error"), "Write error");
    localizer.LanguageFile.clear();
    EXPECT_EQ(localizer.TranslateText("Write error"), "Write error");
}

// A message followed by a file name ends in a blank, which an INI key cannot keep.
TEST_F(TranslateTextTest, KeepsTheOuterBlanksOfAMessage)
{
    // The key is matched without its outer blanks, and those blanks are put back around the
    // translation. Where the stored value also ends in a blank, the result still holds only one.
    EXPECT_EQ(localizer.TranslateText("Could not access "), "Impossible d'accéder à ");
    EXPECT_EQ(localizer.TranslateText("Could not launch "), "Impossible de lancer ");
    EXPECT_EQ(localizer.TranslateText(" Write error"), " Erreur d'écriture");
}

// The file is kept between translations; every kind of change on disk must still show.
TEST_F(TranslateTextTest, FollowsTheFileOnDisk)
{
    ASSERT_EQ(localizer.TranslateText("Write error"), "Erreur d'écriture");

    WriteLanguage("Write error=Écriture impossible\n");
    EXPECT_EQ(localizer.TranslateText("Write error"), "Écriture impossible") << "edited, other size";

    // Same size as before: only the time stamp tells the edit, a second later as a user would save.
    WriteLanguage("Write error=Écriture IMPOSSIBLE\n");
    SetModifiedLater(localizer.LanguageFile);
    EXPECT_EQ(localizer.TranslateText("Write error"), "Écriture IMPOSSIBLE") << "edited, same size";

    // After removal the English text returns, and writing the file again brings translations back.
    ASSERT_TRUE(QFile::remove(localizer.LanguageFile));
    EXPECT_EQ(localizer.TranslateText("Write error"), "Write error") << "removed";

    WriteLanguage("Write error=De retour\n");
    EXPECT_EQ(localizer.TranslateText("Write error"), "De retour") << "written again";
}

TEST_F(TranslateTextTest, FollowsTheLanguageFileNamed)
{
    const QString french = localizer.LanguageFile;
    const QString german = home.File("German.lng");
    WriteUtf8File(german, "[Messages]\nWrite error=Schreibfehler\n");
    // Two rounds of switching, so a translation kept from one file never answers for the other.
    for (int round = 0; round < 2; ++round) {
        localizer.LanguageFile = german;
        EXPECT_EQ(localizer.TranslateText("Write error"), "Schreibfehler");
        localizer.LanguageFile = french;
        EXPECT_EQ(localizer.TranslateText("Write error"), "Erreur d'écriture");
    }
}

// A complete language file holds thousands of messages; each must be found, whatever the case of
// the key, and the first of two spellings of one key wins.
TEST_F(TranslateTextTest, FindsEveryMessageOfALargeFile)
{
    // Writes 5000 messages and checks every seventh one. Then a mixed-case key must find the first
    // spelling rather than the upper-case line written later.
    constexpr int kMessages = 5000;
    QString messages;
    for (int i = 0; i < kMessages; ++i)
        messages += QStringLiteral("Message %1 of the program=Message %1 du programme\n").arg(i);
    messages += "MESSAGE 7 OF THE PROGRAM=second spelling\n";
    WriteLanguage(messages);
    for (int i = 0; i < kMessages; i += 7)
        ASSERT_EQ(localizer.TranslateText(QStringLiteral("Message %1 of the program").arg(i)),
                  QStringLiteral("Message %1 du programme").arg(i));
    EXPECT_EQ(localizer.TranslateText("message 7 OF the Program"), "Message 7 du programme");
}

struct EncodingCase
{
    const char* file;
    const char* expected;
};

class LanguageFileEncodingTest : public testing::TestWithParam<EncodingCase>
{
};

TEST_P(LanguageFileEncodingTest, TranslatesMessages)
{
    TLocalizer localizer;
    localizer.LanguageFile = FixtureFile(GetParam().file);
    EXPECT_EQ(localizer.TranslateText("Write error"), QString::fromUtf8(GetParam().expected));
}

// The same Greek and Cyrillic text is read from UTF-16 with a byte order mark and from UTF-8 with
// and without one. The Windows-1252 file holds accented Latin.
INSTANTIATE_TEST_SUITE_P(Files, LanguageFileEncodingTest,
                         testing::Values(EncodingCase{"utf16le_bom.lng", "Σφάλμα εγγραφής, ошибка записи"},
                                         EncodingCase{"utf8_bom.lng", "Σφάλμα εγγραφής, ошибка записи"},
                                         EncodingCase{"utf8_no_bom.lng", "Σφάλμα εγγραφής, ошибка записи"},
                                         EncodingCase{"windows1252.lng", "Erreur d'écriture"},
                                         // No section header and binary noise: nothing is translated.
                                         EncodingCase{"malformed.lng", "Write error"}));

// Reads the French file shipped with the program rather than a fixture. It checks that a message
// meant to precede a path keeps its trailing blank.
TEST(ShippedFrenchLanguage, TranslatesTheMainWindowAndTheMessages)
{
    TLocalizer localizer;
    localizer.LanguageFile = QStringLiteral(TALLYHOUR_SOURCE_DIR "/resources/languages/French.lng");
    ASSERT_TRUE(QFile::exists(localizer.LanguageFile));
    EXPECT_EQ(localizer.TranslateText("Write error"), "Erreur d'écriture");
    EXPECT_EQ(localizer.TranslateText("Time sheet has been modified, save now?"),
              "La feuille de temps a été modifiée. Voulez-vous l'enregistrer maintenant ?");
    EXPECT_EQ(localizer.TranslateText("Could not access ") + "/tmp/x", "Impossible d'accéder à /tmp/x");
}

// ---------------------------------------------------------------------------------------------
// The program-wide message translation

class TranslateMsgTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Language files live under Languages in the temporary home.
        QDir(home.Path()).mkpath("Languages");
        WriteLanguageFile("French", "Write error=Erreur d'écriture\nMissing folder=\n");
        // A file for the English setting must never be consulted.
        WriteLanguageFile("English", "Write error=Something else\n");
        // Config is the global pointer TranslateMsg reads, so it is pointed at this fixture's
        // TConfig.
        config = std::make_unique<TConfig>();
        Config = config.get();
    }

    // Cleared so that no later test sees a pointer to the TConfig destroyed with the fixture.
    void TearDown() override { Config = nullptr; }

    void WriteLanguageFile(const QString& language, const QString& messages)
    {
        WriteUtf8File(LanguageFile(language), "[Messages]\n" + messages);
    }

    QString LanguageFile(const QString& language) const
    {
        return home.File("Languages/" + language + ".lng");
    }

    // Sets both the language name, which decides whether TranslateMsg translates at all, and the
    // file it would read.
    void UseLanguage(const QString& language)
    {
        config->Language = language;
        config->Localizer->LanguageFile = LanguageFile(language);
    }

    TempHome home;
    std::unique_ptr<TConfig> config;
};

TEST_F(TranslateMsgTest, TranslatesForAnyLanguageButEnglish)
{
    UseLanguage("French");
    EXPECT_EQ(TranslateMsg("Write error"), "Erreur d'écriture");
}

TEST_F(TranslateMsgTest, EnglishTranslatesNothingEvenWithAnEnglishFile)
{
    UseLanguage("English");
    // The English file holds a different text, so any lookup in it would show in the result.
    EXPECT_EQ(TranslateMsg("Write error"), "Write error");
}

TEST_F(TranslateMsgTest, AnEmptyTranslationKeepsTheEnglishText)
{
    UseLanguage("French");
    // The empty value in the French file leaves the English text.
    EXPECT_EQ(TranslateMsg("Missing folder"), "Missing folder");
}

TEST_F(TranslateMsgTest, WithoutConfigurationReturnsTheText)
{
    UseLanguage("French");
    // With the global Config null, the text comes back unchanged.
    Config = nullptr;
    EXPECT_EQ(TranslateMsg("Write error"), "Write error");
}

// ---------------------------------------------------------------------------------------------
// Right-to-left layout

class LayoutDirectionTest : public testing::Test
{
protected:
    // Restores left-to-right so the application-wide direction does not carry over into other
    // tests.
    void TearDown() override { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

TEST_F(LayoutDirectionTest, ArabicAndHebrewReadFromRightToLeft)
{
    // Each language starts from left-to-right, so the result shows that ApplyLayoutDirection
    // itself switched the direction.
    for (const char* language : {"Arabic", "Hebrew"}) {
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
        ApplyLayoutDirection(language);
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft) << language;
    }
}

TEST_F(LayoutDirectionTest, AnyOtherLanguageClearsRightToLeft)
{
    // Each case starts from right-to-left set by Arabic. Only the exact names switch it on, so
    // lower-case arabic, Hebrew2 and empty text all give left-to-right.
    for (const char* language : {"French", "English", "arabic", "Hebrew2", ""}) {
        ApplyLayoutDirection("Arabic");
        ApplyLayoutDirection(language);
        EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight) << language;
    }
}

} // namespace
