#include "document/RunTexts.h"

#include "framework/StringTable.h"

namespace {

// Content errors keep the length of the message buffer they once filled.
constexpr qsizetype CONTENT_MESSAGE_LIMIT = 999;

QString failureText(const ReadFailure& failure, const QString& path)
{
    switch (failure.kind) {
    case ReadFailure::Kind::None: return {};
    case ReadFailure::Kind::File: return FileErrorMessage(failure.cause, path);
    case ReadFailure::Kind::ShortRead: return LoadString(IDS_READ_ERROR);
    case ReadFailure::Kind::OutOfMemory: return LoadString(IDS_OUT_OF_MEMORY);
    case ReadFailure::Kind::DataAtSizeZero: return FormatString(IDS_EMPTY_FILE_YIELDS_DATA, path);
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
        return error.failure.kind == ReadFailure::Kind::File ? reason.left(CONTENT_MESSAGE_LIMIT) : reason;
    case RunError::Stage::Checksum:
        return reason.isEmpty() ? LoadString(IDS_CHECKSUM_FAILED)
                                : LoadString(IDS_CHECKSUM_FAILED) + QStringLiteral(": ") + reason;
    }
    return reason;
}

int PhaseCaptionId(RunPhase phase)
{
    return phase == RunPhase::Reading ? IDS_READING_FILE : IDS_DUPLICATE_TEST;
}
