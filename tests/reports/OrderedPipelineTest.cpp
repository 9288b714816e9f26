#include "reports/OrderedPipeline.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace orbika;

namespace {

// Work that takes longer the smaller the number: later chunks overtake earlier ones unless the order is kept.
OrderedPipeline<int>::Work slowForSmallNumbers()
{
    return [](int &chunk, QByteArray &result) {
        std::this_thread::sleep_for(std::chrono::microseconds((chunk % 7 == 0) ? 2000 : 10));
        result = QByteArray::number(chunk) + ',';
    };
}

} // namespace

TEST(OrderedPipeline, ResultsComeInTheOrderOfTheChunks)
{
    QByteArray delivered;
    QByteArray expected;
    {
        OrderedPipeline<int> pipeline(slowForSmallNumbers, [&](const QByteArray &result) {
            delivered += result;
            return true;
        });
        for (int i = 0; i < 200; ++i) {
            ASSERT_TRUE(pipeline.submit(i));
            expected += QByteArray::number(i) + ',';
        }
        ASSERT_TRUE(pipeline.finish());
    }
    EXPECT_EQ(delivered, expected);
}

TEST(OrderedPipeline, AFailedDeliveryEndsTheWork)
{
    int deliveries = 0;
    OrderedPipeline<int> pipeline(slowForSmallNumbers, [&](const QByteArray &) { return ++deliveries < 3; });
    bool submitted = true;
    for (int i = 0; i < 100 && submitted; ++i)
        submitted = pipeline.submit(i);
    EXPECT_FALSE(submitted && pipeline.finish());
    EXPECT_EQ(deliveries, 3);
}

TEST(OrderedPipeline, AWorkerOutOfMemoryThrowsOnTheFeedingThread)
{
    OrderedPipeline<int> pipeline(
        [] {
            return [](int &chunk, QByteArray &result) {
                if (chunk == 5)
                    throw std::bad_alloc();
                result = "x";
            };
        },
        [](const QByteArray &) { return true; });
    EXPECT_THROW(
        {
            for (int i = 0; i < 50; ++i)
                pipeline.submit(i);
            pipeline.finish();
        },
        std::bad_alloc);
}

TEST(OrderedPipeline, EachChunkFindsItsResultEmpty)
{
    // Slots are used again and again; a result left from an earlier chunk would show here as a longer one.
    std::vector<int> delivered;
    {
        OrderedPipeline<int, std::vector<int>> pipeline(
            [] { return [](int &chunk, std::vector<int> &result) {
                     result.insert(result.end(), {chunk, chunk});
                 }; },
            [&](std::vector<int> &&result) {
                EXPECT_EQ(result.size(), 2u);
                delivered.insert(delivered.end(), result.begin(), result.end());
                return true;
            });
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(pipeline.submit(i));
        ASSERT_TRUE(pipeline.finish());
    }
    ASSERT_EQ(delivered.size(), 200u);
    for (int i = 0; i < 100; ++i)
        EXPECT_TRUE(delivered[std::size_t(2 * i)] == i && delivered[std::size_t(2 * i + 1)] == i) << i;
}

TEST(OrderedPipeline, AResultThatOnlyMovesIsHandedOverToKeep)
{
    std::vector<std::unique_ptr<int>> kept;
    {
        OrderedPipeline<int, std::unique_ptr<int>> pipeline(
            [] {
                return [](int &chunk, std::unique_ptr<int> &result) {
                    std::this_thread::sleep_for(std::chrono::microseconds((chunk % 7 == 0) ? 2000 : 10));
                    result = std::make_unique<int>(chunk);
                };
            },
            [&](std::unique_ptr<int> &&result) {
                kept.push_back(std::move(result));
                return true;
            });
        for (int i = 0; i < 100; ++i)
            ASSERT_TRUE(pipeline.submit(i));
        ASSERT_TRUE(pipeline.finish());
    }
    ASSERT_EQ(kept.size(), 100u);
    for (int i = 0; i < 100; ++i) {
        ASSERT_TRUE(kept[std::size_t(i)]) << i;
        EXPECT_EQ(*kept[std::size_t(i)], i);
    }
}
