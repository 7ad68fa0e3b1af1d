#pragma once

#include "platform/ExtractProtocol.h"

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

// What the helper made of one document.
struct DocumentText
{
    std::string text;  // UTF-8; for plain text inside gzip, its bytes
    DocumentFailure failure = DocumentFailure::None;
    ExtractLimit limit = ExtractLimit::None;  // for LimitReached
    int osError = 0;  // for Unreadable and HelperMissing
    bool cancelled = false;

    bool isFailed() const { return failure != DocumentFailure::None; }
};

// One varemo-extract process serving the documents of one thread: started
// on the first document, reused for the next ones, started again after it
// died. It runs from the folder of the running program, never from PATH.
// A document that takes longer than the time limit, or whose run is
// cancelled, ends the process (the next document starts a new one).
class DocumentHelper
{
public:
    using CancelCheck = std::function<bool()>;

    static constexpr std::chrono::milliseconds TIME_LIMIT{15000};
    // How often a wait for the helper asks whether to stop.
    static constexpr std::chrono::milliseconds CANCEL_POLL{50};

    // program: the helper to start (tests start others); empty: the
    // varemo-extract beside the running program.
    explicit DocumentHelper(std::string program = {}, std::chrono::milliseconds timeLimit = TIME_LIMIT);
    DocumentHelper(const DocumentHelper&) = delete;
    DocumentHelper& operator=(const DocumentHelper&) = delete;
    ~DocumentHelper();

    // The text of the document open as fd (the caller keeps it open; the
    // helper reads it from its start). Never throws.
    DocumentText Extract(int fd, const CancelCheck& isCancelled);

    // The running helper's process id, 0 when none runs.
    pid_t processId() const { return m_pid; }

    // varemo-extract in the folder of the running program.
    static std::string DefaultProgram();

private:
    // 0, or the errno of the failed start.
    int start();
    // Ends the process and collects its status; the status or -1.
    int stop(bool kill);
    // Drops a process that has ended since the last request.
    void forgetIfEnded();
    bool sendRequest(int fd);
    DocumentText receive(const CancelCheck& isCancelled);
    DocumentText ended(DocumentText outcome, bool kill);

    std::string m_program;
    std::chrono::milliseconds m_timeLimit;
    pid_t m_pid = 0;
    int m_socket = -1;
};
