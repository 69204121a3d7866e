#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace engine {
namespace {

// A curve sampled along a run of times with one kept note gives, to the bit, what a fresh search
// gives at each time: the note only saves the search.
TEST(AnimationCurve, KeptNoteSamplesAsAFreshSearch) {
    AnimationCurve curve;
    // Two keys at 1: the value jumps there.
    curve.vectorKeys = {
        {0.25f, {0, 0, 0}}, {0.5f, {1, 3, 0}}, {1, {2, 1, 5}}, {1, {7, 7, 7}}, {1.75f, {0, 9, 1}}};
    struct Case {
        const char* run;
        std::vector<float> times;
    };
    const Case cases[] = {
        {"forward in small steps", {0, 0.1f, 0.3f, 0.31f, 0.49f, 0.5f, 0.7f, 0.99f, 1, 1.2f, 1.75f, 1.8f}},
        {"wrapping back to the start", {0.9f, 1.3f, 0, 0.3f, 1.9f, 0.26f}},
        {"jumping over segments both ways", {0.3f, 1.5f, 0.4f, 2.5f, 0.1f, 1}},
        {"staying put", {0.6f, 0.6f, 0.6f}},
        {"before, on and after the end keys", {0.25f, 0.2f, 1.75f, 3, 0.25f}},
        {"not a number", {0.6f, std::nanf(""), 0.6f, std::nanf(""), 1.8f}},
    };
    auto same = [](const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        std::size_t kept = 0;
        for (float t : c.times) {
            std::size_t fresh = 0;
            const Vector3 expected = curve.Sample(t, fresh);
            const Vector3 got = curve.Sample(t, kept);
            EXPECT_TRUE(same(got, expected)) << "t = " << t;
            EXPECT_EQ(kept, fresh) << "t = " << t;
        }
    }
}

}  // namespace
}  // namespace engine
