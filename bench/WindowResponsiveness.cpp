// How long the main window goes without an event-loop turn while a search
// runs: the longest gap between two wake-ups of the event dispatcher during a
// name search, a content search and a duplicate search over one tree. Run
// under xvfb-run or with QT_QPA_PLATFORM=offscreen:
//     varemo_window_responsiveness DIR
#include "framework/CRecentFileList.h"
#include "document/CVaremoDoc.h"
#include "ui/CMainFrame.h"
#include "ui/CMyStatusBar.h"
#include "ui/CTextView.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdio>

namespace {

struct Scenario
{
    const char* name;
    const char* patterns;
    const char* strings;
    bool duplicates;
};

struct Gaps
{
    qint64 longest = 0;
    qint64 turns = 0;
    qint64 total = 0;
};

Gaps Measure(CMainFrame& frame, CVaremoDoc& doc, const QString& dir, const Scenario& scenario)
{
    CTextView* form = frame.GetTextView();
    static_cast<QLineEdit*>(form->Control(CTextView::IDC_DIRECTORY))->setText(dir);
    static_cast<QLineEdit*>(form->Control(CTextView::IDC_FILE_NAMES))->setText(QString::fromUtf8(scenario.patterns));
    static_cast<QLineEdit*>(form->Control(CTextView::IDC_SEARCH_STRINGS))->setText(QString::fromUtf8(scenario.strings));
    static_cast<QCheckBox*>(form->Control(CTextView::IDC_DUPLICATES))->setChecked(scenario.duplicates);
    doc.SetModifiedFlag(false);

    Gaps gaps;
    QElapsedTimer clock;
    qint64 last = 0;
    const auto connection = QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake,
                                             [&] {
                                                 const qint64 now = clock.elapsed();
                                                 gaps.longest = std::max(gaps.longest, now - last);
                                                 last = now;
                                                 ++gaps.turns;
                                             });
    clock.start();
    frame.OnStartSearch();
    gaps.total = clock.elapsed();
    gaps.longest = std::max(gaps.longest, gaps.total - last);
    QObject::disconnect(connection);
    return gaps;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    CRecentFileList recent;
    CVaremoDoc doc;
    CMainFrame frame(doc, recent);
    doc.SetFrame(&frame);
    doc.NewDocument();
    frame.show();
    QApplication::processEvents();

    const Scenario scenarios[] = {
        {"name search *.txt", "*.txt", "", false},
        {"content search Demo,Test", "*", "Demo,Test", false},
        {"duplicate search", "*", "", true},
    };
    std::printf("| search | run | file-count pane at the end | event-loop turns | longest gap |\n|---|---|---|---|---|\n");
    for (const Scenario& scenario : scenarios) {
        const Gaps gaps = Measure(frame, doc, QString::fromLocal8Bit(argv[1]), scenario);
        std::printf("| %s | %lld ms | %s | %lld | %lld ms |\n", scenario.name, static_cast<long long>(gaps.total),
                    frame.GetStatusBar()->GetPaneText(1).toUtf8().constData(),
                    static_cast<long long>(gaps.turns), static_cast<long long>(gaps.longest));
    }
    return 0;
}
