// tallyhour_file_bench: the files the program reads while it runs, timed without a database:
// message and window translation with a complete language file, reading a large INI file, and the
// default timesheet file as an empty week loads it. Takes Google Benchmark's own flags.
#include "config/default_timesheet.h"
#include "config/localizer.h"
#include "platform/ini_file.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

// A complete language file: every window key of the benchmark window plus the program's messages.
constexpr int kLanguageEntries = 4000;
// About the options window, the program's largest: labels, edits, check boxes, lists and a menu.
constexpr int kWindowControls = 300;
constexpr int kWindowMenuItems = 40;
// 4000 - 2 × 300 - 40 leaves 3360 message entries.
constexpr int kMessages = kLanguageEntries - 2 * kWindowControls - kWindowMenuItems;

QTemporaryDir& Folder()
{
    // One folder lives for the whole process, so files written by one benchmark stay for the next.
    static QTemporaryDir folder;
    return folder;
}

void WriteFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    // qFatal ends the process, so a benchmark never runs on a missing or short file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("Cannot write %s", qPrintable(fileName));
}

QString MessageText(int i)
{
    return QStringLiteral("Message number %1 that the program shows in a box").arg(i);
}

QString ControlName(int i)
{
    return QStringLiteral("ctl%1").arg(i);
}

QString LanguageFile()
{
    // The file is written once, on the first call, and its path is reused afterwards.
    static const QString fileName = [] {
        QString text = QStringLiteral("[Translations]\r\nfrmBench.Caption=Fenêtre\r\n");
        for (int i = 0; i < kWindowControls; ++i) {
            // Two keys per control, Caption and Hint, give 600 window keys. With 40 menu captions
            // and the window's own caption, the window part has 641 entries.
            text += QStringLiteral("frmBench.%1.Caption=Libellé %2\r\n").arg(ControlName(i)).arg(i);
            text += QStringLiteral("frmBench.%1.Hint=Bulle d'aide %2\r\n").arg(ControlName(i)).arg(i);
        }
        for (int i = 0; i < kWindowMenuItems; ++i)
            text += QStringLiteral("frmBench.mnu%1.Caption=Menu %1\r\n").arg(i);
        text += QStringLiteral("\r\n[Messages]\r\n");
        for (int i = 0; i < kMessages; ++i)
            text += MessageText(i) + QStringLiteral("=Message numéro %1 que le programme affiche\r\n").arg(i);
        const QString name = Folder().filePath(QStringLiteral("French.lng"));
        WriteFile(name, text.toUtf8());
        return name;
    }();
    return fileName;
}

std::unique_ptr<QWidget> BenchWindow()
{
    auto window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("frmBench"));
    // The layout, menu bar and controls are all children of the window, so the unique_ptr deletes
    // them with it.
    auto* layout = new QVBoxLayout(window.get());
    auto* menuBar = new QMenuBar(window.get());
    QMenu* menu = menuBar->addMenu(QStringLiteral("File"));
    for (int i = 0; i < kWindowMenuItems; ++i)
        menu->addAction(QStringLiteral("Item %1").arg(i))->setObjectName(QStringLiteral("mnu%1").arg(i));
    for (int i = 0; i < kWindowControls; ++i) {
        QWidget* control = nullptr;
        // Controls cycle through label, button, check box and combo box by i % 4, 75 of each.
        switch (i % 4) {
        case 0:
            control = new QLabel(QStringLiteral("Label"));
            break;
        case 1:
            control = new QPushButton(QStringLiteral("Button"));
            break;
        case 2:
            control = new QCheckBox(QStringLiteral("Check"));
            break;
        default:
            control = new QComboBox;
            break;
        }
        control->setObjectName(ControlName(i));
        layout->addWidget(control);
    }
    return window;
}

void TranslateOneMessage(benchmark::State& state)
{
    TLocalizer localizer;
    localizer.LanguageFile = LanguageFile();
    // The last message is looked up, the last entry of the file.
    const QString message = MessageText(kMessages - 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(localizer.TranslateText(message));
}
BENCHMARK(TranslateOneMessage)->Unit(benchmark::kMicrosecond);

void TranslateWholeWindow(benchmark::State& state)
{
    TLocalizer localizer;
    localizer.LanguageFile = LanguageFile();
    const std::unique_ptr<QWidget> window = BenchWindow();
    for (auto _ : state)
        localizer.TranslateForm(window.get());
    state.counters["controls"] = kWindowControls;
}
BENCHMARK(TranslateWholeWindow)->Unit(benchmark::kMillisecond);

// About 1.5 MB of "Key=Value" lines, spread over state.range(0) sections.
QByteArray LargeIniText(int sections)
{
    constexpr int kLines = 30000;
    QByteArray text;
    for (int s = 0; s < sections; ++s) {
        text += "[Section" + QByteArray::number(s) + "]\r\n";
        // Each section gets 30000 / sections lines: 30000 in one section, or 30 in each of 1000.
        for (int k = 0; k < kLines / sections; ++k)
            text += "KeyNumber" + QByteArray::number(k) + "=a value of about thirty characters\r\n";
    }
    return text;
}

void ReadLargeIni(benchmark::State& state)
{
    const QString fileName = Folder().filePath(QStringLiteral("large.ini"));
    const QByteArray text = LargeIniText(static_cast<int>(state.range(0)));
    WriteFile(fileName, text);
    for (auto _ : state) {
        // A fresh TIniFile is constructed on every iteration, so each timed pass starts from the
        // file.
        const TIniFile ini(fileName);
        benchmark::DoNotOptimize(
            ini.ReadString(QStringLiteral("Section0"), QStringLiteral("KeyNumber7"), {}));
    }
    state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(ReadLargeIni)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

// What an empty week's load does with the default timesheet file: read it for the grid's rows.
void LoadDefaultTimeSheet(benchmark::State& state)
{
    const QString fileName = Folder().filePath(QStringLiteral("DefaultTimeSheet%1.csv").arg(state.range(0)));
    QList<TDefaultTimeSheetRow> rows;
    // state.range(0) rows are written, 10 or 1000.
    for (int i = 0; i < state.range(0); ++i)
        rows.append({QStringLiteral("C%1").arg(i), QStringLiteral("P%1").arg(i), QStringLiteral("T%1").arg(i),
                     QStringLiteral("the usual comment of row %1").arg(i)});
    WriteDefaultTimeSheet(fileName, rows);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadDefaultTimeSheet(fileName));
    // Reports the file's size, so the timings can be read per byte.
    state.counters["bytes"] = double(QFile(fileName).size());
}
BENCHMARK(LoadDefaultTimeSheet)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A file grown far beyond any grid, as a runaway script might leave it: about 50 MB.
void LoadHugeDefaultTimeSheet(benchmark::State& state)
{
    const QString fileName = Folder().filePath(QStringLiteral("HugeDefaultTimeSheet.csv"));
    const QByteArray line = QStringLiteral("C1;P1;T1;a comment long enough to make fifty bytes\r\n").toUtf8();
    QByteArray bytes("\xEF\xBB\xBF");
    // Whole lines are appended until the size reaches 50,000,000 bytes, so the file ends just past
    // that size.
    while (bytes.size() < 50'000'000)
        bytes += line;
    WriteFile(fileName, bytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadDefaultTimeSheet(fileName));
}
BENCHMARK(LoadHugeDefaultTimeSheet)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
