/*
 * Checks that InlineFunction owns its callable properly: it moves it, calls it, destroys it once
 * and reports when it holds nothing. Tracked counts its living instances, which makes a leaked or
 * doubly destroyed capture visible as a wrong number.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

#include "engine/tween/InlineFunction.h"

namespace engine::tween_test {
namespace {

// Counts live copies of itself, to catch a capture destroyed twice or never.
struct Tracked {
    static inline int alive = 0;
    int* calls;
    explicit Tracked(int* c) : calls(c) { ++alive; }
    // A moved-from object still counts until its destructor runs, so a source left undestroyed
    // would keep alive at 2. Declaring this constructor also rules out copying.
    Tracked(Tracked&& o) noexcept : calls(o.calls) { ++alive; }
    ~Tracked() { --alive; }
    void operator()() { ++*calls; }
};

TEST(InlineFunction, CallsAndMovesItsCaptureWithoutLosingOrDoublingIt) {
    int calls = 0;
    {
        InlineFunction<void()> a{Tracked(&calls)};
        EXPECT_EQ(Tracked::alive, 1);
        InlineFunction<void()> b = std::move(a);
        EXPECT_FALSE(a);
        ASSERT_TRUE(b);
        b();
        InlineFunction<void()> c;
        c = std::move(b);
        c();
        EXPECT_EQ(Tracked::alive, 1);
        // Assigning null must destroy the capture at once. If leaving the block destroyed it
        // again, alive would end at -1.
        c = nullptr;
        EXPECT_EQ(Tracked::alive, 0);
    }
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(InlineFunction, HoldsMoveOnlyCapturesAndStdFunctions) {
    auto owned = std::make_unique<int>(41);
    // The unique_ptr makes this lambda move-only, which std::function could not store.
    InlineFunction<int(int)> add{[p = std::move(owned)](int x) { return *p + x; }};
    EXPECT_EQ(add(1), 42);

    int hits = 0;
    std::function<void()> action = [&hits] { ++hits; };
    InlineFunction<void()> wrapped{action};
    wrapped();
    EXPECT_EQ(hits, 1);
}

TEST(InlineFunction, EmptySourcesMakeEmptyCallbacks) {
    // Both sources are valid objects that cannot be called, so the wrapper has to test them when
    // it is built, not merely store them.
    std::function<void()> none;
    void (*nothing)() = nullptr;
    EXPECT_FALSE(InlineFunction<void()>{none});
    EXPECT_FALSE(InlineFunction<void()>{nothing});
    InlineFunction<void()> empty;
    EXPECT_THROW(empty(), std::bad_function_call);
}

}  // namespace
}  // namespace engine::tween_test
