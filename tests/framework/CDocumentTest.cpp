#include "framework/CDocument.h"
#include "framework/CObject.h"
#include "framework/CView.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

struct Delivery
{
    std::string view;
    CView* sender;
    int code;
    CObject* hint;

    bool operator==(const Delivery&) const = default;
};

class RecordingView : public CView
{
public:
    RecordingView(std::string name, std::vector<Delivery>& log) : m_name(std::move(name)), m_log(log) {}

    void OnUpdate(CView* sender, int code, CObject* hint) override
    {
        m_log.push_back({m_name, sender, code, hint});
        if (onUpdate)
            onUpdate();
    }

    std::function<void()> onUpdate;

private:
    std::string m_name;
    std::vector<Delivery>& m_log;
};

class CDocumentTest : public ::testing::Test
{
protected:
    std::vector<Delivery> log;
    RecordingView first{"first", log};
    RecordingView second{"second", log};
    RecordingView third{"third", log};
    CDocument document;
};

TEST_F(CDocumentTest, BroadcastReachesViewsInAttachOrderExceptTheSender)
{
    document.AddView(&third);
    document.AddView(&first);
    document.AddView(&second);
    CObject hint;

    document.UpdateAllViews(nullptr, 7, &hint);
    document.UpdateAllViews(&first, 1, nullptr);

    const std::vector<Delivery> expected = {
        {"third", nullptr, 7, &hint},
        {"first", nullptr, 7, &hint},
        {"second", nullptr, 7, &hint},
        {"third", &first, 1, nullptr},
        {"second", &first, 1, nullptr},
    };
    EXPECT_EQ(log, expected);
}

TEST_F(CDocumentTest, ViewsAttachOnceAndCanBeRemoved)
{
    document.AddView(&first);
    document.AddView(&second);
    document.AddView(&first);
    document.RemoveView(&second);
    EXPECT_EQ(document.views(), std::vector<CView*>{&first});

    document.UpdateAllViews(nullptr, 3);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].view, "first");
}

TEST_F(CDocumentTest, ViewDetachingDuringABroadcastDoesNotDisturbIt)
{
    document.AddView(&first);
    document.AddView(&second);
    document.AddView(&third);
    first.onUpdate = [&] { document.RemoveView(&second); };

    document.UpdateAllViews(nullptr, 4);

    // The broadcast runs over the views attached when it began.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].view, "second");
    EXPECT_EQ(document.views(), (std::vector<CView*>{&first, &third}));
}

} // namespace
