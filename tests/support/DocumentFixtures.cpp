#include "support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Writes the corpus beside its final place and moves it there in one
// rename, so test processes that start together never read half of it; the
// first rename wins, the others drop their copy.
QString makeCorpus()
{
    const QString folder = QStringLiteral(VAREMO_DOCUMENT_FIXTURE_DIR);
    if (QDir(folder).exists())
        return folder;
    QTemporaryDir made(folder + QStringLiteral("-XXXXXX"));
    const int status =
        QProcess::execute(QStringLiteral("python3"), {QStringLiteral(VAREMO_DOCUMENT_FIXTURE_SCRIPT), made.path()});
    EXPECT_EQ(status, 0) << "make-documents.py failed";
    if (std::rename(QFile::encodeName(made.path()).constData(), QFile::encodeName(folder).constData()) == 0)
        made.setAutoRemove(false);
    return folder;
}

}  // namespace

QString DocumentFixture(const QString& name)
{
    static const QString folder = makeCorpus();
    return folder + u'/' + name;
}
