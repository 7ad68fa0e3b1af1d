// How long the main window goes without answering while it searches, sorts
// and cancels. A 5 ms timer stands for the user: every stall of the window's
// thread shows as a late tick, so the longest gap between two ticks is the
// longest time a click or a key would have waited. Run under xvfb-run or with
// QT_QPA_PLATFORM=offscreen:
//
//     varemo_window_responsiveness gaps DIR     names, content and duplicate
//                                               searches, then sorting the
//                                               names rows by a header click
//                                               and by the dialog's keys
//     varemo_window_responsiveness cancel DIR   ten runs each cancelled after
//                                               300 ms (names *) and 1 s
//                                               (content): time to the run's
//                                               end
//     varemo_window_responsiveness names DIR    only the names search `*`,
//                                               three times: time, the window
//                                               thread's processor time, and
//                                               a digest of the sorted list
#include "document/CVaremoDoc.h"
#include "framework/CRecentFileList.h"
#include "model/SortKey.h"
#include "ui/CMainFrame.h"
#include "ui/CMyStatusBar.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"
#include "ui/SearchController.h"
#include "ui/SearchForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int HEARTBEAT_MS = 5;

struct Scenario
{
    const char* name;
    const char* patterns;
    const char* strings;
    bool duplicates;
};

// The longest gap between two ticks of a 5 ms timer while work() runs and
// until done() holds.
struct Stall
{
    qint64 total = 0;
    qint64 longestGap = 0;
    qint64 ticks = 0;
    qint64 windowCpu = 0;  // the window thread's processor time, ms
};

qint64 ThreadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

Stall Watch(const std::function<void()>& work, const std::function<bool()>& done)
{
    Stall stall;
    QElapsedTimer clock;
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(HEARTBEAT_MS);
    qint64 last = 0;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        stall.longestGap = std::max(stall.longestGap, now - last);
        last = now;
        ++stall.ticks;
    });
    const qint64 cpuBefore = ThreadCpuMs();
    clock.start();
    heartbeat.start();
    work();
    // Waits for events (the heartbeat comes every 5 ms): with a time limit
    // processEvents returns at once and the loop would spin, taking a core
    // from the run.
    while (!done())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    stall.total = clock.elapsed();
    stall.windowCpu = ThreadCpuMs() - cpuBefore;
    stall.longestGap = std::max(stall.longestGap, stall.total - last);
    return stall;
}

class Bench
{
public:
    Bench()
    {
        m_doc.SetFrame(&m_frame);
        m_doc.NewDocument();
        m_frame.show();
        QApplication::processEvents();
    }

    void Fill(const QString& dir, const Scenario& scenario)
    {
        SearchForm* form = m_frame.GetSearchForm();
        static_cast<QLineEdit*>(form->Control(SearchForm::IDC_DIRECTORY))->setText(dir);
        static_cast<QLineEdit*>(form->Control(SearchForm::IDC_FILE_NAMES))
            ->setText(QString::fromUtf8(scenario.patterns));
        static_cast<QLineEdit*>(form->Control(SearchForm::IDC_SEARCH_STRINGS))
            ->setText(QString::fromUtf8(scenario.strings));
        static_cast<QCheckBox*>(form->Control(SearchForm::IDC_DUPLICATES))->setChecked(scenario.duplicates);
        m_doc.SetModifiedFlag(false);
    }
    // Until the run has ended and its rows are sorted.
    bool isIdle() const { return !m_frame.Controller().isBusy() && !Rows().isSorting(); }
    const ResultTableModel& Rows() const { return m_frame.GetResultList()->Rows(); }

    void Gaps(const QString& dir)
    {
        const Scenario scenarios[] = {
            {"names `*`", "*", "", false},
            {"content `*`, strings Demo,Test", "*", "Demo,Test", false},
            {"duplicates `*`", "*", "", true},
        };
        std::printf("| work | rows | time | timer ticks | longest gap |\n|---|---|---|---|---|\n");
        for (const Scenario& scenario : scenarios) {
            Fill(dir, scenario);
            Print(scenario.name, Watch([this] { m_frame.OnStartSearch(); }, [this] { return isIdle(); }));
        }
        Fill(dir, scenarios[0]);
        Watch([this] { m_frame.OnStartSearch(); }, [this] { return isIdle(); });
        ResultListView* list = m_frame.GetResultList();
        Print("sort by a header click (size)",
              Watch([list] { emit list->horizontalHeader()->sectionClicked(COL_SIZE); }, [this] { return isIdle(); }));
        const SortKey dialogKeys[] = {{COL_EXTENSION, 1}, {COL_FILENAME, -1}, {COL_DIRECTORY, 1}, {SORT_END, 1}};
        Print("sort by the dialog's keys (extension, name down, folder)",
              Watch([list, &dialogKeys] { list->SortBy(dialogKeys); }, [this] { return isIdle(); }));
    }

    void Names(const QString& dir)
    {
        const Scenario names {"names `*`", "*", "", false};
        std::printf("| work | rows | time | window thread's cpu | longest gap |\n|---|---|---|---|---|\n");
        Fill(dir, names);
        for (int round = 0; round < 3; ++round) {
            const Stall stall = Watch([this] { m_frame.OnStartSearch(); }, [this] { return isIdle(); });
            std::printf("| %s | %d | %lld ms | %lld ms | %lld ms |\n", names.name, Rows().RowCount(),
                        static_cast<long long>(stall.total), static_cast<long long>(stall.windowCpu),
                        static_cast<long long>(stall.longestGap));
            std::fflush(stdout);
        }
        std::printf("list after the final sort: md5 %s\n", ListDigest().constData());
    }

    void Cancel(const QString& dir)
    {
        const Scenario scenarios[] = {
            {"names `*`, cancelled after 300 ms", "*", "", false},
            {"content `*`, strings absent, cancelled after 1 s", "*", "absent", false},
        };
        const int after[] = {300, 1000};
        std::printf("| run | median to the run's end | slowest | rows left |\n|---|---|---|---|\n");
        for (int s = 0; s < 2; ++s) {
            Fill(dir, scenarios[s]);
            std::vector<qint64> times;
            for (int round = 0; round < 10; ++round)
                times.push_back(CancelAfter(after[s]));
            std::sort(times.begin(), times.end());
            std::printf("| %s | %lld ms | %lld ms | %d |\n", scenarios[s].name, static_cast<long long>(times[5]),
                        static_cast<long long>(times.back()), Rows().RowCount());
        }
    }

private:
    // The time from the cancel (what "Abbrechen ?" answered with Yes does)
    // to the end of the run in the window.
    qint64 CancelAfter(int ms)
    {
        m_frame.OnStartSearch();
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        clock.restart();
        m_frame.Controller().Cancel();
        while (m_frame.Controller().isBusy())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        const qint64 ended = clock.elapsed();
        while (!isIdle())
            QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return ended;
    }

    // Every cell and path of the list in its order, to compare two builds.
    QByteArray ListDigest() const
    {
        QCryptographicHash hash(QCryptographicHash::Md5);
        for (int row = 0; row < Rows().RowCount(); ++row) {
            for (int column = 0; column < LIST_COLUMN_COUNT; ++column)
                hash.addData(QByteArray(Rows().CellText(row, column).toUtf8() + '\t'));
            hash.addData(QByteArray(Rows().Row(row).NativePath() + '\n'));
        }
        return hash.result().toHex();
    }

    void Print(const char* name, const Stall& stall) const
    {
        std::printf("| %s | %d | %lld ms | %lld | %lld ms |\n", name, Rows().RowCount(),
                    static_cast<long long>(stall.total), static_cast<long long>(stall.ticks),
                    static_cast<long long>(stall.longestGap));
        std::fflush(stdout);
    }

    CRecentFileList m_recent;
    CVaremoDoc m_doc;
    CMainFrame m_frame {m_doc, m_recent};
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QStringList modes = {QStringLiteral("gaps"), QStringLiteral("cancel"), QStringLiteral("names")};
    if (argc < 3 || !modes.contains(mode)) {
        std::fprintf(stderr, "usage: %s gaps|cancel|names DIR\n", argv[0]);
        return 2;
    }
    Bench bench;
    const QString dir = QString::fromLocal8Bit(argv[2]);
    if (mode == QLatin1String("gaps"))
        bench.Gaps(dir);
    else if (mode == QLatin1String("names"))
        bench.Names(dir);
    else
        bench.Cancel(dir);
    return 0;
}
