#include "model/CSearchErgebnisArray.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// Counts how often each record is destroyed.
class CountingRecord : public CSearchErgebnis
{
public:
    CountingRecord(int id, std::map<int, int>& deaths) : m_id(id), m_deaths(deaths) {}
    ~CountingRecord() override { ++m_deaths[m_id]; }

private:
    int m_id;
    std::map<int, int>& m_deaths;
};

TEST(CSearchErgebnisArrayTest, DestructionDeletesRemainingRecordsOnce)
{
    std::map<int, int> deaths;
    std::unique_ptr<CountingRecord> removed;
    {
        CSearchErgebnisArray results;
        for (int id = 0; id < 5; ++id)
            results.Add(new CountingRecord(id, deaths));
        removed.reset(static_cast<CountingRecord*>(results.GetAt(1)));
        results.RemoveAt(1);
        delete results.GetAt(2);  // the record with id 3
        results.RemoveAt(2);
        EXPECT_EQ(results.GetCount(), 3);
        EXPECT_EQ(deaths, (std::map<int, int>{{3, 1}}));
    }
    EXPECT_EQ(deaths, (std::map<int, int>{{0, 1}, {2, 1}, {3, 1}, {4, 1}}));
    removed.reset();
    EXPECT_EQ(deaths[1], 1);
}

TEST(CSearchErgebnisArrayTest, EmptySetAndEmptySlots)
{
    { CSearchErgebnisArray empty; }
    std::map<int, int> deaths;
    {
        CSearchErgebnisArray results;
        results.Add(nullptr);
        results.Add(new CountingRecord(7, deaths));
        EXPECT_EQ(results.GetCount(), 2);
    }
    EXPECT_EQ(deaths, (std::map<int, int>{{7, 1}}));
}

} // namespace
