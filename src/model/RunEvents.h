#pragma once

#include "model/SortKey.h"
#include "platform/ExtractProtocol.h"
#include "platform/FileError.h"
#include "platform/FileIdentity.h"
#include "platform/RemoveFoundFile.h"

#include <QByteArray>
#include <QString>

// Plain data of what a search run reports besides its results. The engine
// fills them and words nothing; the front ends phrase them (RunTexts).

// Why reading a file failed.
struct ReadFailure
{
    enum class Kind : unsigned char {
        None,
        File,  // the file layer failed: cause and osError
        ShortRead,  // fewer bytes than the size seen (the file changed)
        OutOfMemory,
        DataAtSizeZero,  // a file of size 0 (a pseudo-file) that yields data
        Document,  // the document helper gave no text: document and limit
        PatternLimit,  // the regular expression hit a limit of its engine
    };

    Kind kind = Kind::None;
    FileErrorCause cause = FileErrorCause::None;
    int osError = 0;
    DocumentFailure document = DocumentFailure::None;
    ExtractLimit limit = ExtractLimit::None;

    bool isFailed() const { return kind != Kind::None; }
    static ReadFailure fromException(const CFileException& failure)
    {
        return {Kind::File, failure.cause(), failure.osError()};
    }
    static ReadFailure fromErrno(int error) { return {Kind::File, FileErrorCauseFromErrno(error), error}; }
    static ReadFailure fromDocument(DocumentFailure document, ExtractLimit limit = ExtractLimit::None)
    {
        return {Kind::Document, FileErrorCause::None, 0, document, limit};
    }
    bool operator==(const ReadFailure&) const = default;
};

// One row of the error list: a path the run could not search.
struct RunError
{
    enum class Stage : unsigned char {
        Walk,  // listing a directory or statting an entry
        Content,  // reading a file for the search strings
        Checksum,  // forming a duplicate's digest; failure may be None (no reason known)
    };

    QString path;
    QByteArray nativePath;  // empty when the bytes are those of path encoded
    Stage stage = Stage::Walk;
    ReadFailure failure;
};

// The phases that show a progress bar with a caption.
enum class RunPhase : unsigned char {
    Reading,  // the content phase
    DuplicateTest,  // the duplicate pass
};

// Where a run that passed validation starts: the start directory it walks.
struct RunStart
{
    SearchRoot root;
};

// How a run ended; it always ends with this, cancelled or not.
struct RunSummary
{
    bool cancelled = false;
    // The order the lists take after the run (a SORT_END-terminated list).
    const SortKey* sortKeys = nullptr;
};
