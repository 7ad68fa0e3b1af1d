/*
 * Checks how CDocument keeps its list of attached views and delivers the initial update.
 * RecordingView appends its name to a shared log when OnInitialUpdate runs and can then run an
 * extra callback. Through that callback a test can change the document's views while an update is
 * in progress.
 */
#include "framework/CDocument.h"
#include "framework/CView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class RecordingView : public CView
{
public:
    // log is held by reference; because log is declared first in CDocumentTest, it outlives every
    // view that writes to it.
    RecordingView(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void OnInitialUpdate() override
    {
        m_log.push_back(m_name);
        if (onUpdate)
            onUpdate();
    }

    std::function<void()> onUpdate;

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

class CDocumentTest : public ::testing::Test
{
protected:
    std::vector<std::string> log;
    RecordingView first {"first", log};
    RecordingView second {"second", log};
    RecordingView third {"third", log};
    // Declared last, so the document is destroyed before the views it points to.
    CDocument document;
};

TEST_F(CDocumentTest, InitialUpdateReachesViewsInAttachOrder)
{
    document.AddView(&third);
    document.AddView(&first);
    document.AddView(&second);

    document.SendInitialUpdate();

    EXPECT_EQ(log, (std::vector<std::string> {"third", "first", "second"}));
}

TEST_F(CDocumentTest, ViewsAttachOnceAndCanBeRemoved)
{
    document.AddView(&first);
    document.AddView(&second);
    // Adding first a second time is ignored, so it receives only one update.
    document.AddView(&first);
    document.RemoveView(&second);
    EXPECT_EQ(document.views(), std::vector<CView*> {&first});

    document.SendInitialUpdate();
    EXPECT_EQ(log, std::vector<std::string> {"first"});
}

TEST_F(CDocumentTest, ViewDetachingDuringTheInitialUpdateDoesNotDisturbIt)
{
    document.AddView(&first);
    document.AddView(&second);
    document.AddView(&third);
    first.onUpdate = [&] { document.RemoveView(&second); };

    document.SendInitialUpdate();

    // The update runs over the views attached when it began.
    EXPECT_EQ(log, (std::vector<std::string> {"first", "second", "third"}));
    EXPECT_EQ(document.views(), (std::vector<CView*> {&first, &third}));
}

}  // namespace
