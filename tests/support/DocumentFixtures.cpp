#include "support/DocumentFixtures.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include <memory>

QString DocumentFixture(const QString& name)
{
    static const std::unique_ptr<QTemporaryDir> folder = [] {
        auto made = std::make_unique<QTemporaryDir>();
        const int status = QProcess::execute(QStringLiteral("python3"),
                                             {QStringLiteral(VAREMO_DOCUMENT_FIXTURE_SCRIPT), made->path()});
        EXPECT_EQ(status, 0) << "make-documents.py failed";
        return made;
    }();
    return folder->filePath(name);
}
