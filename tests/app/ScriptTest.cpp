/*
 * Tests two readers of text: ParseScript with its file form LoadScript, which turn lines of frame,
 * verb and arguments into events, and ParsePrefAssignment, which splits key=type:value. Good input
 * is checked field by field, bad input by the exception it raises. A bad script line gives a
 * ScriptError whose text begins with the source name and line number; a bad pref gives
 * std::invalid_argument. Tables of parameters hold the many small forms, so a new form is a new
 * row.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Script.h"

namespace app {
namespace {

using Verb = ScriptEvent::Verb;

TEST(ScriptTest, ReadsEveryVerb) {
    const auto events = ParseScript(
        "0 tap 540 960.5\n"
        "1 tap-at Arena/Worker Slot 3\n"
        "2 click UI/Canvas/Add Button\n"
        "3 key Space\n"
        "4 dump out/state 4.json\n"
        "5 quit\n",
        "run.script");
    // ASSERT stops the test here on a wrong count, before the indexing below could run past the
    // end.
    ASSERT_EQ(events.size(), 6u);
    EXPECT_EQ(events[0].verb, Verb::Tap);
    EXPECT_EQ(events[0].frame, 0);
    EXPECT_FLOAT_EQ(events[0].point.x, 540);
    EXPECT_FLOAT_EQ(events[0].point.y, 960.5f);
    EXPECT_EQ(events[1].verb, Verb::TapAt);
    EXPECT_EQ(events[1].argument, "Arena/Worker Slot 3") << "a path may hold spaces";
    EXPECT_EQ(events[2].verb, Verb::Click);
    EXPECT_EQ(events[2].argument, "UI/Canvas/Add Button");
    EXPECT_EQ(events[3].verb, Verb::Key);
    EXPECT_EQ(events[3].argument, "space") << "key names are lower-case";
    EXPECT_EQ(events[4].verb, Verb::Dump);
    EXPECT_EQ(events[4].argument, "out/state 4.json");
    EXPECT_EQ(events[5].verb, Verb::Quit);
    EXPECT_EQ(events[5].frame, 5);
    for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].line, static_cast<int>(i) + 1);
}

TEST(ScriptTest, ReadsTheMouseButtonsAndTheWheel) {
    const auto events = ParseScript("1 mouse right\n2 mouse middle\n3 scroll -1.5\n", "run.script");
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].verb, Verb::Mouse);
    // Right is 1 and middle 2. The left button has no case here because the parser refuses it, as
    // the table of bad lines shows.
    EXPECT_EQ(events[0].button, 1);
    EXPECT_EQ(events[1].button, 2);
    EXPECT_EQ(events[2].verb, Verb::Scroll);
    EXPECT_FLOAT_EQ(events[2].notches, -1.5f);
}

TEST(ScriptTest, SkipsCommentsAndBlankLinesButCountsThem) {
    const auto events = ParseScript(
        "# a bot run\n"
        "\n"
        "   \t\n"
        "   # indented comment\n"
        "  7   key   l  \r\n"
        "9 quit\r\n",
        "run.script");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].frame, 7);
    EXPECT_EQ(events[0].argument, "l");
    EXPECT_EQ(events[0].line, 5);
    EXPECT_EQ(events[1].line, 6);
    EXPECT_TRUE(ParseScript("", "empty").empty());
}

TEST(ScriptTest, EventsComeInFrameOrderAndInFileOrderWithinAFrame) {
    const auto events = ParseScript(
        "30 quit\n"
        "10 key a\n"
        "20 tap 1 1\n"
        "10 key d\n"
        "10 key c\n",
        "run.script");
    std::vector<std::pair<long long, int>> order;
    for (const auto& e : events) order.emplace_back(e.frame, e.line);
    EXPECT_EQ(order, (std::vector<std::pair<long long, int>>{{10, 2}, {10, 4}, {10, 5}, {20, 3}, {30, 1}}));
}

// The reason is only a part of the message, so the wording round it may change.
struct BadLine {
    const char* line;
    const char* reason;
};

class BadScriptLine : public ::testing::TestWithParam<BadLine> {};

// One bad line refuses the whole script, though the lines before and after it are good.
TEST_P(BadScriptLine, IsRefusedWithItsLineNumber) {
    const BadLine& c = GetParam();
    // The bad line is the fourth: after a comment, a blank line and a good line.
    const std::string text = std::string("# header\n\n5 key a\n") + c.line + "\n9 quit\n";
    try {
        ParseScript(text, "bot.script");
        FAIL() << "accepted: " << c.line;
    } catch (const ScriptError& e) {
        const std::string message = e.what();
        EXPECT_TRUE(message.starts_with("bot.script:4: ")) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
}

// The frame must be a whole number of 0 or more followed by a blank, so "10tap" fails as well.
// Twenty nines exceed the largest 64-bit integer, 9223372036854775807, and must be refused, not
// wrapped. Verbs are case-sensitive while key names are not, and nan and inf do not count as
// numbers.
INSTANTIATE_TEST_SUITE_P(
    Lines, BadScriptLine,
    ::testing::Values(
        BadLine{"x tap 1 2", "frame number"}, BadLine{"-1 quit", "frame number"},
        BadLine{"1.5 quit", "frame number"}, BadLine{"10tap 1 2", "frame number"},
        BadLine{"99999999999999999999 quit", "frame number"}, BadLine{"10", "a verb must follow"},
        BadLine{"10 jump", "unknown verb 'jump'"}, BadLine{"10 TAP 1 2", "unknown verb 'TAP'"},
        BadLine{"10 tap 1", "tap takes two numbers"}, BadLine{"10 tap", "tap takes two numbers"},
        BadLine{"10 tap 1 2 3", "tap takes two numbers"}, BadLine{"10 tap a b", "tap takes two numbers"},
        BadLine{"10 tap nan 1", "tap takes two numbers"}, BadLine{"10 tap 1 inf", "tap takes two numbers"},
        BadLine{"10 tap-at", "needs an object path"}, BadLine{"10 click   ", "needs an object path"},
        BadLine{"10 key", "key takes one key name"}, BadLine{"10 key a b", "key takes one key name"},
        BadLine{"10 dump", "dump needs a file name"}, BadLine{"10 quit now", "quit takes nothing"},
        BadLine{"10 mouse left", "right or middle"}, BadLine{"10 mouse", "right or middle"},
        BadLine{"10 scroll", "wheel notches"}, BadLine{"10 scroll 1 2", "wheel notches"},
        BadLine{"10 scroll nan", "wheel notches"}));

TEST(ScriptTest, AMissingFileIsRefused) {
    // The process id keeps test runs side by side from using the same name.
    const auto missing =
        std::filesystem::temp_directory_path() / ("ra-no-script-" + std::to_string(::getpid()));
    EXPECT_THROW(LoadScript(missing), ScriptError);
}

TEST(ScriptTest, LoadsAFile) {
    const auto file = std::filesystem::temp_directory_path() / ("ra-script-" + std::to_string(::getpid()));
    {
        std::FILE* out = std::fopen(file.c_str(), "w");
        ASSERT_NE(out, nullptr);
        std::fputs("3 key q\nbroken\n", out);
        // Closing flushes the buffered text; LoadScript could otherwise find an empty file.
        std::fclose(out);
    }
    try {
        LoadScript(file);
        FAIL() << "accepted";
    } catch (const ScriptError& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with(file.string() + ":2: ")) << e.what();
    }
    std::filesystem::remove(file);
}

// Only the value field that matches the type is compared; the other two are fillers.
struct GoodPref {
    const char* text;
    const char* key;
    PrefAssignment::Type type;
    int i;
    float f;
    const char* s;
};

class GoodPrefAssignment : public ::testing::TestWithParam<GoodPref> {};

TEST_P(GoodPrefAssignment, IsRead) {
    const GoodPref& c = GetParam();
    const PrefAssignment p = ParsePrefAssignment(c.text);
    EXPECT_EQ(p.key, c.key);
    EXPECT_EQ(p.type, c.type);
    switch (c.type) {
        case PrefAssignment::Type::Int:
            EXPECT_EQ(p.i, c.i);
            break;
        case PrefAssignment::Type::Float:
            EXPECT_FLOAT_EQ(p.f, c.f);
            break;
        case PrefAssignment::Type::String:
            EXPECT_EQ(p.s, c.s);
            break;
    }
}

using T = PrefAssignment::Type;
// The key ends at the first '=' and the type at the ':' after it; the rest is taken as it is, so
// "Eq=string:a=b:c" has the value "a=b:c". The lowest int is written -2147483647 - 1 because
// 2147483648 on its own does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Forms, GoodPrefAssignment,
    ::testing::Values(GoodPref{"Money=int:5", "Money", T::Int, 5, 0, ""},
                      GoodPref{"Neg=int:-7", "Neg", T::Int, -7, 0, ""},
                      GoodPref{"Max=int:2147483647", "Max", T::Int, 2147483647, 0, ""},
                      GoodPref{"Min=int:-2147483648", "Min", T::Int, -2147483647 - 1, 0, ""},
                      GoodPref{"Ratio=float:1.5", "Ratio", T::Float, 0, 1.5f, ""},
                      GoodPref{"Tiny=float:-0.25", "Tiny", T::Float, 0, -0.25f, ""},
                      GoodPref{"Big=float:1e3", "Big", T::Float, 0, 1000, ""},
                      GoodPref{"MainTotalMoney=float:3", "MainTotalMoney", T::Float, 0, 3, ""},
                      GoodPref{"Name=string:hello world", "Name", T::String, 0, 0, "hello world"},
                      GoodPref{"Empty=string:", "Empty", T::String, 0, 0, ""},
                      GoodPref{"Data=string:{\"a\":1}", "Data", T::String, 0, 0, "{\"a\":1}"},
                      GoodPref{"Eq=string:a=b:c", "Eq", T::String, 0, 0, "a=b:c"}));

class BadPrefAssignment : public ::testing::TestWithParam<const char*> {};

TEST_P(BadPrefAssignment, IsRefused) {
    EXPECT_THROW(ParsePrefAssignment(GetParam()), std::invalid_argument);
}

// The whole value must be a number, so "5x", " 5" and "1.5f" fail. 2147483648 is one above the
// largest int and 1e39 exceeds the largest float, about 3.4e38; both are refused, not clipped.
INSTANTIATE_TEST_SUITE_P(Forms, BadPrefAssignment,
                         ::testing::Values("", "=int:5", "Money", "Money=", "Money=5", "Money=long:5",
                                           "Money=int", "Money=int:", "Money=int:5x", "Money=int: 5",
                                           "Money=int:2147483648", "Money=int:1.5",
                                           "Ratio=float:", "Ratio=float:abc", "Ratio=float:inf",
                                           "Ratio=float:nan", "Ratio=float:1e39", "Ratio=float:1.5f"));

}  // namespace
}  // namespace app
