/*
 * Tests the --documents option end to end. A temporary tree gets document fixtures (two of them
 * broken) and one plain text file. varemo-cli runs once with the option and once without it on the
 * same strings, and the test compares the number of output rows and error rows and their key
 * contents.
 */
#include "CliProcess.h"

#include "support/DocumentFixtures.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

// If the fixture cannot be opened, readAll returns an empty array, and the tree file is then
// created empty.
QByteArray contentOf(const char* fixture)
{
    QFile file(DocumentFixture(QString::fromLatin1(fixture)));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The option end to end: rows from the text of documents, one error row per
// bad document, and without it the bytes as always.
TEST(DocumentsCliTest, FindsInDocumentsAndReportsEachBadOne)
{
    TempTree tree;
    for (const char* name : {"letter.docx", "text.pdf", "book.epub", "encrypted.pdf", "damaged.odt"})
        tree.file(QString::fromLatin1(name), contentOf(name));
    tree.file(QStringLiteral("plain.txt"), "Frau Müller schreibt");
    const QByteArray root = tree.nativeRoot();

    // Three rows are expected: Müller in the letter and the plain file, Bär in the book. The
    // encrypted and the damaged file each add one error row.
    const CliOutcome with = RunCli({"--documents", "-s", "Müller,Bär", root});
    EXPECT_EQ(with.exitCode, 0);
    EXPECT_EQ(with.out.count('\n'), 3) << with.out.constData();
    EXPECT_TRUE(with.out.contains("\tletter\t.docx\t\tMüller\t"));
    EXPECT_TRUE(with.out.contains("\tbook\t.epub\t\tBär\t"));
    EXPECT_TRUE(with.out.contains("\tplain\t.txt\t\tMüller\t"));
    EXPECT_EQ(with.err.count('\n'), 2) << with.err.constData();
    EXPECT_TRUE(with.err.contains("encrypted.pdf ist verschlüsselt"));
    EXPECT_TRUE(with.err.contains("damaged.odt ist beschädigt"));

    // Without the option, the same search must give a single row and write nothing to standard
    // error.
    const CliOutcome without = RunCli({"-s", "Müller,Bär", root});
    EXPECT_EQ(without.exitCode, 0);
    EXPECT_EQ(without.out.count('\n'), 1) << without.out.constData();
    EXPECT_TRUE(without.err.isEmpty());
}

}  // namespace
