#pragma once

#include "engine/CRunFeedback.h"
#include "framework/CView.h"
#include "model/CHint.h"
#include "model/HintCodes.h"
#include "platform/COleDateTime.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <vector>

// Run feedback that records what a form shows.
class RecordingFeedback : public CRunFeedback
{
public:
    void SetStatusText(const QString&) override {}
    void SetFileCount(int) override {}
    void SetProgressStep(int, int) override {}
    void Progress(int, int, int) override {}
    void ShowMessage(int stringId, const QString& = QString()) override { messages.push_back(stringId); }

    std::vector<int> messages;
};

// Stands in for the result and error lists: counts their rows, answers the
// frame's queries with set numbers and shows the counts as the lists do.
class ListStandIn : public CView
{
public:
    void OnUpdate(CView*, int code, CObject* hint) override
    {
        auto* query = dynamic_cast<CHint*>(hint);
        switch (code) {
        case HINT_CLEAR:
            results = errors = 0;
            break;
        case HINT_ADD_RESULT:
            ++results;
            break;
        case HINT_ADD_ERROR:
            ++errors;
            break;
        case HINT_RESULT_COUNT:
            if (onResultCount)
                onResultCount(results);
            break;
        case HINT_ERROR_COUNT:
            if (onErrorCount)
                onErrorCount(errors);
            break;
        case HINT_QUERY_SELECTED:
            if (query)
                query->m_nSelectedCount = selected;
            break;
        case HINT_QUERY_ITEMS:
            if (query)
                query->m_nItemCount = items;
            break;
        default:
            break;
        }
    }

    int results = 0;
    int errors = 0;
    int selected = 0;
    int items = 0;
    std::function<void(int)> onResultCount;
    std::function<void(int)> onErrorCount;
};

// A clock for the run's throttles on which every check is due.
inline std::uint32_t EveryCallIsLate()
{
    static std::uint32_t now = 0;
    return now += 5000;
}

// Answers the next modal message box with button.
inline void AnswerNextMessageBox(QMessageBox::StandardButton button, QMessageBox::StandardButton* defaultSeen = nullptr)
{
    QTimer::singleShot(0, [button, defaultSeen] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        if (defaultSeen)
            *defaultSeen = box->standardButton(box->defaultButton());
        box->button(button)->click();
    });
}

inline COleDateTime FixedNow(int year, int month, int day)
{
    return COleDateTime(year, month, day, 14, 30, 15);
}
