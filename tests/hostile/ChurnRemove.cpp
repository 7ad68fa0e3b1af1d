// The deletion phase of churn.py: one real search of a tree that a writer
// keeps changing, then the removal of every row it found (in a shuffled
// order, after a pause) through the same removal the window's delete uses.
//
//   varemo-churn-remove [--strings TEXT] [--pause-ms N] [--seed N] DIRECTORY
//
// Prints one line per row: outcome, errno, device and inode the search saw,
// path (tab-separated); a count per outcome goes to stderr. Exit 0 unless the
// search did not run.

#include "engine/CSearchRun.h"
#include "engine/OrderedWorkers.h"
#include "engine/RunSink.h"
#include "engine/SearchQuery.h"
#include "model/CFormValues.h"
#include "model/CSearchErgebnis.h"
#include "model/ResultRow.h"
#include "platform/OpenFileLimit.h"
#include "platform/RemoveFoundFile.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {

// Keeps what the result list keeps: the run's start directory and the rows.
class RowCollector : public RunSink
{
public:
    void onStarted(const RunStart& start) override { m_root = start.root; }
    void onResults(std::span<const CSearchErgebnis> results) override
    {
        for (const CSearchErgebnis& record : results)
            m_rows.push_back(ResultRow::fromRecord(record));
    }
    void onErrors(std::span<const RunError>) override {}
    void onStatus(const QString&) override {}
    void onEntryCount(int) override {}
    void onPhaseStarted(RunPhase, int) override {}
    void onProgress(int, int) override {}
    void onPhaseEnded() override {}
    void onFinished(const RunSummary&) override {}

    SearchRoot m_root;
    std::vector<ResultRow> m_rows;
};

struct Options
{
    QString strings;
    int pauseMs = 0;
    unsigned seed = 1;
    QByteArray directory;
};

bool parse(int argc, char* argv[], Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--strings") == 0 && hasValue)
            options.strings = QString::fromUtf8(argv[++i]);
        else if (std::strcmp(argv[i], "--pause-ms") == 0 && hasValue)
            options.pauseMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--seed") == 0 && hasValue)
            options.seed = static_cast<unsigned>(std::atoi(argv[++i]));
        else
            options.directory = argv[i];
    }
    return !options.directory.isEmpty();
}

const char* outcomeName(Removal::Outcome outcome)
{
    switch (outcome) {
    case Removal::Outcome::Removed: return "removed";
    case Removal::Outcome::ChangedSinceSearch: return "changed";
    case Removal::Outcome::NotResolvable: return "unresolvable";
    case Removal::Outcome::ContentChanged: return "content changed";
    case Removal::Outcome::NoTrash: return "no trash";
    case Removal::Outcome::Failed: break;
    }
    return "failed";
}

void removeRows(const SearchRoot& root, std::vector<ResultRow>& rows, unsigned seed)
{
    std::shuffle(rows.begin(), rows.end(), std::mt19937(seed));
    std::map<std::string, int> counts;
    for (const ResultRow& row : rows) {
        const QByteArray path = row.NativePath();
        const Removal removal = RemoveFoundFile(root, path, row.m_identity, row.m_nSize);
        const char* name = outcomeName(removal.outcome);
        ++counts[name];
        std::printf("%s\t%d\t%llu\t%llu\t%s\n", name, removal.osError,
                    static_cast<unsigned long long>(row.m_identity.device),
                    static_cast<unsigned long long>(row.m_identity.inode), path.constData());
    }
    for (const auto& [name, count] : counts)
        std::fprintf(stderr, "%s %d\n", name.c_str(), count);
}

}  // namespace

int main(int argc, char* argv[])
{
    RaiseOpenFileLimit();
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs("usage: varemo-churn-remove [--strings TEXT] [--pause-ms N] [--seed N] DIRECTORY\n", stderr);
        return 2;
    }
    CFormValues values;
    values.m_strDirectory = QFile::decodeName(options.directory);
    values.m_strFileNames = QStringLiteral("*");
    values.m_strSuchstrings = options.strings;
    QueryError invalid;
    const std::optional<SearchQuery> query = SearchQuery::FromForm(values, options.directory, invalid);
    if (!query) {
        std::fprintf(stderr, "message %d %s\n", invalid.messageId, invalid.argument.toUtf8().constData());
        return 1;
    }
    RowCollector collector;
    CSearchRun run(collector);
    run.setWorkerThreads(DefaultWorkerThreads());
    run.Run(*query);
    std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMs));
    removeRows(collector.m_root, collector.m_rows, options.seed);
    return 0;
}
