#pragma once

namespace game {

// The names of the events raised through EventCenter.
struct EventCode {
    EventCode() = delete;

    static constexpr const char* Win = "Win";
    static constexpr const char* OnClickScreen = "OnClickScreen";
};

}  // namespace game
