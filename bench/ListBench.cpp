// The result list under a million rows: appends the rows of the tree that
// make-million.py builds (1,000 folders of 1,000 "fileNNNN.txt"), folders in
// a shuffled order as a walk meets them, in pieces of 2,000 as the search
// controller does, and lets the event loop turn every 10,000 rows. Prints the
// fill time, the longest single event-loop turn and append, the final sort and a header
// click (both in the background: the time until the order is in, and the
// longest turn meanwhile), scrolling and the memory per row.
//
//   QT_QPA_PLATFORM=offscreen build/bench/varemo_listbench [rows] [screenshot.png]

#include "document/CVaremoDoc.h"
#include "model/CSearchErgebnis.h"
#include "model/SortKey.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <unistd.h>

namespace {

constexpr int TURN_EVERY = 10'000;
constexpr int PIECE = 2'000;

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double millis(const QElapsedTimer& clock)
{
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Sorts in the background and turns the event loop until the order is in;
// returns the time, and the longest turn meanwhile in longestTurn.
double sortAndWait(ResultListView& view, const std::function<void()>& sort, double& longestTurn)
{
    QElapsedTimer clock;
    clock.start();
    sort();
    longestTurn = 0;
    while (view.Rows().isSorting()) {
        QElapsedTimer turn;
        turn.start();
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longestTurn = std::max(longestTurn, millis(turn));
    }
    view.viewport()->repaint();
    return millis(clock);
}

// Paints the viewport now, as a scroll would.
double paintAfter(ResultListView& view, int value)
{
    QElapsedTimer clock;
    clock.start();
    view.verticalScrollBar()->setValue(value);
    view.viewport()->repaint();
    return millis(clock);
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 1'000'000;
    const int folders = std::max(1, rows / 1000);
    CVaremoDoc doc;
    ResultListView view(doc);
    view.resize(1200, 700);
    view.show();
    QApplication::processEvents();
    const double baseMiB = residentMiB();

    std::vector<int> order(static_cast<std::size_t>(folders));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(20261213));

    QElapsedTimer clock;
    clock.start();
    double longestTurn = 0;
    double longestAppend = 0;  // one piece into the list (the store's growth shows here)
    CSearchErgebnis record;
    record.m_dtModified = COleDateTime(2026, 12, 13, 4, 5, 6);
    std::vector<ResultRow> piece;
    int announced = 0;
    for (int folder : order) {
        record.m_strFolder = QStringLiteral("/tmp/varemo-bench/million/dir%1/").arg(folder, 4, 10, QLatin1Char('0'));
        for (int file = 0; file < 1000 && announced < rows; ++file, ++announced) {
            record.m_strName = QStringLiteral("file%1.txt").arg(999 - file, 4, 10, QLatin1Char('0'));
            record.m_nSize = static_cast<std::uint64_t>(file) * 37;
            piece.push_back(ResultRow::fromRecord(record));
            if (piece.size() == PIECE) {
                QElapsedTimer append;
                append.start();
                view.Rows().AppendRows(std::exchange(piece, {}));
                longestAppend = std::max(longestAppend, millis(append));
            }
            if ((announced + 1) % TURN_EVERY == 0) {
                QElapsedTimer turn;
                turn.start();
                QApplication::processEvents();
                longestTurn = std::max(longestTurn, millis(turn));
                if (qEnvironmentVariableIsSet("LISTBENCH_TURNS"))
                    std::printf("turn %d %.0f ms\n", announced + 1, millis(turn));
            }
        }
    }
    view.Rows().AppendRows(std::exchange(piece, {}));
    QApplication::processEvents();
    const double fillMs = millis(clock);
    const double rowsMiB = residentMiB() - baseMiB;

    const SortKey endOfRun[] = {{COL_DIRECTORY, 1}, {COL_FILENAME, 1}, {COL_EXTENSION, 1}, {SORT_END, 1}};
    double sortTurn = 0;
    const double sortMs = sortAndWait(
        view, [&] { view.SortBy(endOfRun); }, sortTurn);
    double clickTurn = 0;
    const double clickMs = sortAndWait(
        view, [&] { emit view.horizontalHeader()->sectionClicked(COL_SIZE); }, clickTurn);

    double slowestScroll = 0;
    double scrollTotal = 0;
    const int maximum = view.verticalScrollBar()->maximum();
    for (int step = 0; step <= 100; ++step) {
        const double ms = paintAfter(view, static_cast<int>(static_cast<long long>(maximum) * step / 100));
        slowestScroll = std::max(slowestScroll, ms);
        scrollTotal += ms;
    }

    std::printf("rows %d (in view %d)\n", rows, view.Rows().RowCount());
    std::printf("fill %.0f ms, longest event-loop turn %.0f ms, longest append of %d rows %.1f ms\n", fillMs,
                longestTurn, PIECE, longestAppend);
    std::printf("final sort (folder, name, extension) %.0f ms, longest event-loop turn meanwhile %.0f ms\n", sortMs,
                sortTurn);
    std::printf("header click (size) %.0f ms, longest event-loop turn meanwhile %.0f ms\n", clickMs, clickTurn);
    std::printf("scroll: 101 jumps, mean %.1f ms, slowest %.1f ms\n", scrollTotal / 101, slowestScroll);
    std::printf("memory of the rows %.0f MiB, %.0f bytes per row\n", rowsMiB, rowsMiB * 1024 * 1024 / rows);

    if (argc > 2) {
        view.verticalScrollBar()->setValue(0);
        view.grab().save(QString::fromLocal8Bit(argv[2]));
    }
    return 0;
}
