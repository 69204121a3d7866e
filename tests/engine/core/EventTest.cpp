/*
 * Checks that Event calls its listeners in the order they were added, logs an exception instead of
 * passing it on, and copes with a list changed during a raise.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

TEST(EventTest, ListenersRunInOrderAndAFailingOneStopsAlone) {
    Log::ClearLines();
    Event<int> event("onReceivedCoin");
    std::vector<int> heard;
    event.AddListener([&](int v) { heard.push_back(v); });
    event.AddListener([](int) { throw std::runtime_error("broken"); });
    event.AddListener([&](int v) { heard.push_back(v * 10); });
    event.Invoke(3);
    EXPECT_EQ(heard, (std::vector<int>{3, 30}));
    ASSERT_FALSE(Log::Lines().empty());
    EXPECT_EQ(Log::Lines().back().text, "onReceivedCoin: broken");
}

TEST(EventTest, ChangesMadeWhileRaisingCountFromTheNextTime) {
    Event<int> event;
    int added = 0, first = 0;
    event.AddListener([&](int) {
        ++first;
        event.AddListener([&](int) { ++added; });
    });
    event.Invoke(1);
    EXPECT_EQ(added, 0);
    event.Invoke(1);
    // The second raise reaches the listener added by the first and adds one more, which has to
    // wait in turn.
    EXPECT_EQ(added, 1);

    // A listener that clears the list finishes its own call safely.
    Event<int> clearing;
    int after = 0;
    clearing.AddListener([&](int) {
        clearing.RemoveAllListeners();
        ++after;
    });
    clearing.AddListener([&](int) { ++after; });
    clearing.Invoke(1);
    // Removal, unlike adding, acts within the running raise: the second listener is gone before
    // its turn.
    EXPECT_EQ(after, 1);
    EXPECT_EQ(clearing.listenerCount(), 0u);
}

}  // namespace
}  // namespace engine
