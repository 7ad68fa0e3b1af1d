/*
 * Tests how exclusions and skipping hidden names change which files varemo-cli lists. A temporary
 * tree holds a plain file, a backup, a hidden file, files inside .git and node_modules, and two C
 * sources. A saved document whose form excludes keep.txt is written beside the tree. Each table
 * row runs the program on the tree root with its own arguments and compares the sorted file names
 * of the output.
 */
#include "CliProcess.h"

#include "document/CVaremoDoc.h"
#include "model/CFormValues.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>

#include <string>

namespace {

// The file names of the output lines (name and extension columns), sorted.
std::string namesOf(const QByteArray& out)
{
    // Lines with fewer than three tab-separated cells are skipped, such as the empty piece after
    // the last newline. Cells 1 and 2 are joined, so a row for x.txt gives "x" + ".txt".
    QStringList names;
    for (const QByteArray& line : out.split('\n')) {
        const QList<QByteArray> cells = line.split('\t');
        if (cells.size() > 2)
            names << QString::fromUtf8(cells[1] + cells[2]);
    }
    names.sort();
    return names.join(u' ').toStdString();
}

TEST(ExcludeCliTest, ExclusionsAndHiddenNamesFromOptionsAndDocument)
{
    TempTree tree;
    for (const char* path : {"keep.txt", "a.bak", ".env", ".git/HEAD", "node_modules/m.js", "src/gen/g.c", "src/s.c"})
        tree.file(QString::fromLatin1(path));
    CVaremoDoc document;
    CFormValues form;
    form.m_strDirectory = tree.root();
    form.m_strExclude = QStringLiteral("keep.txt");
    document.SetForm(form);
    // The document path is the root plus ".vrx", a sibling of the tree and not inside it, so it
    // never appears as a row.
    const QByteArray saved = QFile::encodeName(tree.root() + ".vrx");
    ASSERT_TRUE(document.OnSaveDocument(QFile::decodeName(saved)));

    const struct {
        const char* name;
        QList<QByteArray> args;
        QStringList names;
    } rows[] = {
        {"nothing left out", {}, {".env", "HEAD", "a.bak", "g.c", "keep.txt", "m.js", "s.c"}},
        {"repeated -E", {"-E", ".git", "--exclude=node_modules,*.bak"}, {".env", "g.c", "keep.txt", "s.c"}},
        {"path below the start", {"-E", "src/gen"}, {".env", "HEAD", "a.bak", "keep.txt", "m.js", "s.c"}},
        {"hidden", {"--skip-hidden"}, {"a.bak", "g.c", "keep.txt", "m.js", "s.c"}},
        {"from the document", {"--open", saved}, {".env", "HEAD", "a.bak", "g.c", "m.js", "s.c"}},
        {"-E replaces the document's list", {"--open", saved, "-E", "*.c"}, {".env", "HEAD", "a.bak", "keep.txt", "m.js"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The root comes first and the row's options follow it.
        const CliOutcome run = RunCli(QList<QByteArray> {tree.nativeRoot()} + row.args);
        EXPECT_EQ(run.exitCode, 0) << run.err.constData();
        EXPECT_EQ(namesOf(run.out), row.names.join(u' ').toStdString());
    }
    // The saved document lies outside the TempTree, so it has to be removed here.
    QFile::remove(QFile::decodeName(saved));
}

}  // namespace
