/*
 * Tests the download window and the two helpers it relies on. JudgeDownload turns a finished
 * transfer's facts into a verdict, and IsDownloadAddress accepts only https addresses with a host;
 * both are checked with tables of cases. The DownloadWindow fixture runs downloads against a local
 * HTTPS server. It records every status text and progress-bar value through signal connections and
 * saves one picture of the window mid-transfer. The window cases cover known and unknown sizes, a
 * refused status, a cut connection, closing mid-transfer, a size limit, an untrusted certificate
 * and plain http.
 */
#include "update/download_dialog.h"
#include "update/download_progress.h"

#include "https_test_server.h"
#include "support/help_fixture.h"
#include "support/window_picture.h"

#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

TEST(DownloadVerdict, OnlyAWholeBodyWithStatus200MayReplaceTheFile)
{
    using V = TDownloadVerdict;
    // Going by the case labels, each row gives: whether the transfer ended without an error, the
    // status and reason, the announced size (-1 when unknown), the bytes received, and whether the
    // window refused. Only status 200 with every announced byte received, no error and no refusal
    // is Complete. Any other nonzero status, even 204 without an error, is StatusRefused, and
    // status 0 is Failed. Example: 200 with 10 announced and 4 received fails although no error
    // was reported.
    const struct
    {
        const char* what;
        TDownloadAnswer answer;
        V verdict;
    } cases[] = {
        {"whole, size announced", {true, 200, "OK", 10, 10, false}, V::Complete},
        {"whole, size unknown", {true, 200, "OK", -1, 10, false}, V::Complete},
        {"empty body", {true, 200, "OK", 0, 0, false}, V::Complete},
        {"cut short without an error", {true, 200, "OK", 10, 4, false}, V::Failed},
        {"cut short with an error", {false, 200, "OK", 10, 4, false}, V::Failed},
        {"refused by the window", {true, 200, "OK", 10, 10, true}, V::Failed},
        {"no answer at all", {false, 0, "", -1, 0, false}, V::Failed},
        {"not found", {false, 404, "Not Found", 9, 0, false}, V::StatusRefused},
        {"server error", {false, 500, "Internal Server Error", -1, 0, false}, V::StatusRefused},
        {"no content", {true, 204, "No Content", -1, 0, false}, V::StatusRefused},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JudgeDownload(c.answer), c.verdict) << c.what;
    // The status and reason are joined with a space; with an empty reason the number stands alone.
    EXPECT_EQ(StatusWarningText(404, "Not Found"), "404 Not Found");
    EXPECT_EQ(StatusWarningText(502, ""), "502");
}

TEST(DownloadAddress, OnlyHttpsIsFetched)
{
    EXPECT_TRUE(IsDownloadAddress(QUrl("https://www.quorvane.example/tallyhour/versions.ini")));
    EXPECT_TRUE(IsDownloadAddress(QUrl("HTTPS://127.0.0.1:4443/x")));
    for (const char* refused : {"http://www.quorvane.example/versions.ini", "ftp://host/x",
                                "file:///etc/passwd", "versions.ini", "https:///nohost", ""})
        EXPECT_FALSE(IsDownloadAddress(QUrl(refused))) << refused;
}

class DownloadWindow : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        target = folder.filePath("file.bin");
    }

    // Downloads path into target through a window shown as the openers show it.
    bool Download(const QByteArray& path, qint64 limit = kDefaultDownloadLimit)
    {
        // The window is created with new and never deleted by the test. The first window test
        // shows that it frees itself once closed, which turns the QPointer opened null.
        auto* window = new TfrmDownloadDialog;
        opened = window;
        window->SetSizeLimit(limit);
        QObject::connect(window, &TfrmDownloadDialog::StatusTextChanged,
                         [this](const QString& text) { statusTexts.append(text); });
        QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                         [this](int value) { barValues.append(value); });
        // The picture is taken at the first progress text, and again at later ones only while
        // saving has not yet succeeded.
        QObject::connect(window, &TfrmDownloadDialog::StatusTextChanged, [this, window](const QString& text) {
            if (text.contains(" bytes of ") && !pictureTaken)
                pictureTaken = SaveWindowPicture(*window);
        });
        window->show();
        EXPECT_FALSE(window->ProgressBar1->isVisible()) << "the bar shows only while loading";
        // DownloadFile runs the whole transfer before returning, so the tests inspect everything
        // afterwards.
        return window->DownloadFile(server.Url(path), target);
    }

    void WriteOldTarget() const
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the good old file");
    }

    QByteArray TargetBytes() const
    {
        QFile file(target);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // The texts from the start of the transfer on.
    QStringList TransferTexts() const
    {
        // The "Loading" texts before the transfer are dropped. The result is empty when no
        // "Transfering: " text appears, as happens without an announced size.
        const qsizetype start = statusTexts.indexOf(QRegularExpression("^Transfering: .*"));
        return start < 0 ? QStringList() : statusTexts.mid(start);
    }

    // Held in an optional so a test can drop the trust with reset(); it is constructed in place,
    // before the server.
    std::optional<TTrustTestCertificate> trust{std::in_place};
    THttpsTestServer server;
    QTemporaryDir folder;
    QString target;
    QPointer<TfrmDownloadDialog> opened;
    QStringList statusTexts;
    QList<int> barValues;
    bool pictureTaken = false;
};

TEST_F(DownloadWindow, ShowsTheTransferOfAKnownSizeAndClosesAndFreesItself)
{
    const QByteArray body(300000, 'x');
    // Six pieces of 50000 bytes give several progress texts: "Transfering: 300000", then rising
    // counts ending at "300000 bytes of 300000 bytes.", then "Done".
    server.Serve("/manual.zip", {.Body = body, .Pieces = 6});

    EXPECT_TRUE(Download("/manual.zip"));

    EXPECT_EQ(TargetBytes(), body);
    ASSERT_FALSE(statusTexts.isEmpty());
    EXPECT_EQ(statusTexts.first(), "Loading");
    const QStringList transfer = TransferTexts();
    ASSERT_GE(transfer.size(), 3) << statusTexts.join(" | ").toStdString();
    EXPECT_EQ(transfer.first(), "Transfering: 300000");
    EXPECT_EQ(transfer.at(transfer.size() - 2), "300000 bytes of 300000 bytes.");
    EXPECT_EQ(transfer.last(), "Done");
    qint64 before = 0;
    const QRegularExpression progress("^(\\d+) bytes of 300000 bytes\\.$");
    for (const QString& text : transfer.mid(1, transfer.size() - 2)) {
        const QRegularExpressionMatch match = progress.match(text);
        ASSERT_TRUE(match.hasMatch()) << text.toStdString();
        EXPECT_GT(match.captured(1).toLongLong(), before);
        before = match.captured(1).toLongLong();
    }
    ASSERT_FALSE(barValues.isEmpty());
    EXPECT_EQ(barValues.last(), 0) << "the bar returns to 0 at the end";
    EXPECT_TRUE(barValues.contains(300000));

    ASSERT_FALSE(opened.isNull());
    EXPECT_FALSE(opened->isVisible());
    // The window's deferred deletion runs only when posted DeferredDelete events are processed, so
    // the test forces them here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(opened.isNull()) << "the window frees itself when it closes";
}

TEST_F(DownloadWindow, WithoutAnnouncedSizeCountsTheBytesAlone)
{
    // Without Content-Length there is no "Transfering" text, and progress shows the bytes received
    // with no total, such as "5000 bytes.".
    server.Serve("/versions.ini", {.Body = QByteArray(5000, 'v'), .AnnounceLength = false, .Pieces = 2});

    EXPECT_TRUE(Download("/versions.ini"));

    EXPECT_EQ(TargetBytes(), QByteArray(5000, 'v'));
    EXPECT_FALSE(statusTexts.contains(QRegularExpression("^Transfering")));
    EXPECT_TRUE(statusTexts.contains("5000 bytes."));
    EXPECT_EQ(statusTexts.last(), "Done");
}

TEST_F(DownloadWindow, AnotherStatusIsShownAsAWarningAndKeepsTheOldFile)
{
    WriteOldTarget();
    server.Serve("/gone", {.Status = 410, .Reason = "Gone", .Body = "<html>gone</html>"});
    prompter.AnswerButton(idOK).AnswerButton(idOK);

    EXPECT_FALSE(Download("/gone"));
    // A path that was never served gets the server's 404, so the two calls give two warning boxes.
    EXPECT_FALSE(Download("/nothing-here"));

    ASSERT_EQ(prompter.Messages().size(), 2);
    EXPECT_EQ(prompter.MessageTexts(), QStringList({"410 Gone", "404 Not Found"}));
    EXPECT_EQ(prompter.Messages().first().Caption, "Warning");
    EXPECT_EQ(prompter.Messages().first().Flags & mbIconMask, mbIconWarning);
    EXPECT_EQ(TargetBytes(), "the good old file");
}

TEST_F(DownloadWindow, ACutConnectionLeavesTheOldFileAndNoPartLying)
{
    WriteOldTarget();
    // The connection drops after 40000 of 100000 announced bytes. It must fail without a message
    // box, keep the old file and leave only file.bin in the folder.
    server.Serve("/versions.ini", {.Body = QByteArray(100000, 'n'), .CutAfter = 40000, .Pieces = 2});

    EXPECT_FALSE(Download("/versions.ini"));

    EXPECT_EQ(TargetBytes(), "the good old file");
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{"file.bin"});
    EXPECT_TRUE(prompter.Messages().isEmpty());
}

TEST_F(DownloadWindow, ClosingTheWindowStopsTheDownloadAndKeepsTheOldFile)
{
    WriteOldTarget();
    server.Serve("/manual.zip", {.Body = QByteArray(300000, 'm'), .Pieces = 6});
    // The window is built by hand so that its own status signal can close it at the first progress
    // text; DownloadFile must then return false and report "Cancelled.".
    auto* window = new TfrmDownloadDialog;
    opened = window;
    QObject::connect(window, &TfrmDownloadDialog::StatusTextChanged, [this, window](const QString& text) {
        statusTexts.append(text);
        if (text.endsWith(" bytes of 300000 bytes."))
            window->close();
    });
    window->show();

    EXPECT_FALSE(window->DownloadFile(server.Url("/manual.zip"), target));

    EXPECT_EQ(TargetBytes(), "the good old file");
    EXPECT_FALSE(opened->isVisible());
    EXPECT_TRUE(statusTexts.contains("Cancelled."));
}

TEST_F(DownloadWindow, ABodyBeyondTheLimitIsRefused)
{
    WriteOldTarget();
    server.Serve("/announced", {.Body = QByteArray(3000, 'a')});
    server.Serve("/unannounced", {.Body = QByteArray(3000, 'u'), .AnnounceLength = false});

    // A 3000-byte body against a limit of 1000, once announced by Content-Length and once found
    // only while reading.
    EXPECT_FALSE(Download("/announced", 1000));
    EXPECT_FALSE(Download("/unannounced", 1000));

    EXPECT_EQ(TargetBytes(), "the good old file");
    EXPECT_TRUE(statusTexts.contains("The file is too large."));
}

TEST_F(DownloadWindow, AnUntrustedCertificateFailsAndNothingIsWritten)
{
    server.Serve("/versions.ini", {.Body = "[Tallyhour]\r\nVersion=9\r\n"});
    // reset takes the test certificate out of the process defaults before connecting. The server
    // then records no path, because the request never goes out over the failed handshake.
    trust.reset();

    EXPECT_FALSE(Download("/versions.ini"));

    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(server.Requests().isEmpty()) << "no request goes over an unverified connection";
    EXPECT_TRUE(prompter.Messages().isEmpty());
}

TEST_F(DownloadWindow, PlainHttpIsNotFetched)
{
    server.Serve("/versions.ini", {.Body = "x"});
    auto* window = new TfrmDownloadDialog;
    window->show();
    QString address = server.Url("/versions.ini");
    // The same server and path with the http scheme are refused before any connection, so no
    // request arrives.
    address.replace("https://", "http://");

    EXPECT_FALSE(window->DownloadFile(address, target));

    EXPECT_TRUE(server.Requests().isEmpty());
    EXPECT_FALSE(QFile::exists(target));
}

} // namespace
