// The deletion phase of churn.py: one real search of a tree that a writer
// keeps changing, then the removal of every row it found (in a shuffled
// order, after a pause) through the same removal the window's delete uses.
//
//   varemo-churn-remove [--strings TEXT] [--pause-ms N] [--seed N] DIRECTORY
//
// Prints one line per row: outcome, errno, device and inode the search saw,
// path (tab-separated); a count per outcome goes to stderr. Exit 0 unless the
// search did not run.

#include "engine/CRunFeedback.h"
#include "engine/CSearchRun.h"
#include "engine/OrderedWorkers.h"
#include "framework/CDocument.h"
#include "framework/CView.h"
#include "model/CFormValues.h"
#include "model/CHint.h"
#include "model/HintCodes.h"
#include "model/ResultRow.h"
#include "platform/OpenFileLimit.h"
#include "platform/RemoveFoundFile.h"

#include <QByteArray>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <thread>
#include <vector>

namespace {

class SilentFeedback : public CRunFeedback
{
public:
    void SetStatusText(const QString&) override {}
    void SetFileCount(int) override {}
    void SetProgressStep(int, int) override {}
    void Progress(int, int, int) override {}
    void ShowMessage(int stringId, const QString& arg) override
    {
        std::fprintf(stderr, "message %d %s\n", stringId, arg.toUtf8().constData());
    }
};

// Keeps what the result list keeps: the run's start directory and the rows.
class RowCollector : public CView
{
public:
    void OnUpdate(CView*, int code, CObject* object) override
    {
        const auto* hint = dynamic_cast<const CHint*>(object);
        if (code == HINT_CLEAR && hint)
            m_root = {hint->m_nativePath, hint->m_identity};
        else if (code == HINT_ADD_RESULT && hint && hint->m_bValid)
            m_rows.push_back(ResultRow::fromHint(*hint));
    }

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
        const Removal removal =
            RemoveFoundFile(root, path, row.m_identity, static_cast<std::uint64_t>(row.m_nSize));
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
    SilentFeedback feedback;
    CDocument document;
    RowCollector collector;
    document.AddView(&collector);
    std::atomic<bool> busy{false};
    CSearchRun run(feedback, document, nullptr, busy);
    run.setWorkerThreads(DefaultWorkerThreads());
    if (!run.Run(values, options.directory))
        return 1;
    document.RemoveView(&collector);
    std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMs));
    removeRows(collector.m_root, collector.m_rows, options.seed);
    return 0;
}
