/*
 * Turns what a run reports into message texts. failureText picks a text by the kind of failure,
 * documentText and limitReachedText give document failures their own wording, and RunErrorText
 * then adjusts the text for the stage that failed.
 */
#include "document/RunTexts.h"

#include "framework/StringTable.h"

namespace {

// Content errors keep the length of the message buffer they once filled.
constexpr qsizetype CONTENT_MESSAGE_LIMIT = 999;

int limitTextId(ExtractLimit limit)
{
    switch (limit) {
    case ExtractLimit::None:
    // None and TextSize leave the switch and get the text-size string returned below, as does any
    // value the switch does not list.
    case ExtractLimit::TextSize: break;
    case ExtractLimit::Members: return IDS_LIMIT_MEMBERS;
    case ExtractLimit::InflatedSize: return IDS_LIMIT_INFLATED;
    case ExtractLimit::Ratio: return IDS_LIMIT_RATIO;
    case ExtractLimit::Nesting: return IDS_LIMIT_NESTING;
    case ExtractLimit::Memory: return IDS_LIMIT_MEMORY;
    case ExtractLimit::CpuTime: return IDS_LIMIT_CPU_TIME;
    case ExtractLimit::WallClock: return IDS_LIMIT_WALL_CLOCK;
    }
    return IDS_LIMIT_TEXT_SIZE;
}

// The limit goes in first: a "%2" in the path stays as it is.
QString limitReachedText(ExtractLimit limit, const QString& path)
{
    QString text = LoadString(IDS_DOCUMENT_LIMIT);
    text.replace(QLatin1String("%2"), LoadString(limitTextId(limit)));
    // The path goes in at the position of the first %1 rather than through a further
    // search-and-replace, so the text it brings is never scanned again.
    const qsizetype at = text.indexOf(QLatin1String("%1"));
    return text.replace(at, 2, path);
}

QString documentText(const ReadFailure& failure, const QString& path)
{
    switch (failure.document) {
    case DocumentFailure::None:
    // None and HelperCrashed both end at the helper-crashed text below, which also covers any
    // value not listed.
    case DocumentFailure::HelperCrashed: break;
    case DocumentFailure::Encrypted: return FormatString(IDS_DOCUMENT_ENCRYPTED, path);
    case DocumentFailure::Damaged: return FormatString(IDS_DOCUMENT_DAMAGED, path);
    case DocumentFailure::NotDocument: return FormatString(IDS_DOCUMENT_UNKNOWN, path);
    case DocumentFailure::LimitReached: return limitReachedText(failure.limit, path);
    case DocumentFailure::HelperMissing: return FormatString(IDS_HELPER_MISSING, path);
    // An unreadable document carries an OS error number; it is mapped to a file error cause and
    // reported with the usual file message.
    case DocumentFailure::Unreadable: return FileErrorMessage(FileErrorCauseFromErrno(failure.osError), path);
    }
    return FormatString(IDS_HELPER_CRASHED, path);
}

QString failureText(const ReadFailure& failure, const QString& path)
{
    switch (failure.kind) {
    case ReadFailure::Kind::None: return {};
    case ReadFailure::Kind::File: return FileErrorMessage(failure.cause, path);
    case ReadFailure::Kind::ShortRead: return LoadString(IDS_READ_ERROR);
    case ReadFailure::Kind::OutOfMemory: return LoadString(IDS_OUT_OF_MEMORY);
    case ReadFailure::Kind::DataAtSizeZero: return FormatString(IDS_EMPTY_FILE_YIELDS_DATA, path);
    case ReadFailure::Kind::Document: return documentText(failure, path);
    case ReadFailure::Kind::PatternLimit: return FormatString(IDS_PATTERN_LIMIT, path);
    }
    return {};
}

}  // namespace

QString RunErrorText(const RunError& error)
{
    QString reason = failureText(error.failure, error.path);
    switch (error.stage) {
    case RunError::Stage::Walk: return reason;
    case RunError::Stage::Content:
        // Only file errors met while reading content are cut to 999 characters; other content
        // failures keep their full text.
        return error.failure.kind == ReadFailure::Kind::File ? reason.left(CONTENT_MESSAGE_LIMIT) : reason;
    case RunError::Stage::Checksum:
        // A checksum error always names the checksum failure, followed by ": " and the reason when
        // there is one.
        return reason.isEmpty() ? LoadString(IDS_CHECKSUM_FAILED)
                                : LoadString(IDS_CHECKSUM_FAILED) + QStringLiteral(": ") + reason;
    }
    return reason;
}

int PhaseCaptionId(RunPhase phase)
{
    // Every phase other than Reading gets the duplicate-test caption.
    return phase == RunPhase::Reading ? IDS_READING_FILE : IDS_DUPLICATE_TEST;
}
