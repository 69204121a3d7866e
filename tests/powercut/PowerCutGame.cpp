// The game on a real store, for the power-cut test: the session the executables open, played frame
// after frame until the process is killed, as fast as it goes or (--paced) at 60 frames a second as
// the window plays. It says on stdout what the store held
// at the start and every change of the balance with the time it was made, before the frame hands it
// to the store's writer, so nothing can reach the disk before it was said:
//   loaded <balance>
//   money <steady clock ns> <balance>
// (an empty balance: none stored).
//   power_cut_game DATA_DIR [--paced] [KEY=int:V ...]   the assignments as --set-pref takes them
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <iostream>
#include <string>
#include <thread>

#include "app/Options.h"
#include "app/Session.h"
#include "engine/core/Engine.h"
#include "engine/prefs/Prefs.h"

namespace {

constexpr const char* kMoneyKey = "MainTotalMoneyExact";

void Say(const std::string& line) {
    // Unbuffered: the process is killed without warning.
    const std::string text = line + "\n";
    if (::write(STDOUT_FILENO, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(1);
}

// Late in the frame, after everything that pays and before the frame's end hands the store's changes
// over.
class BalanceReport : public engine::Behaviour {
  public:
    void OnLateFrame() override {
        std::string money = scene().engine().prefs().GetString(kMoneyKey, "");
        if (money == said_) return;
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        Say("money " + std::to_string(std::chrono::nanoseconds(now).count()) + " " + money);
        said_ = std::move(money);
    }
    std::string said_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: power_cut_game DATA_DIR [--paced] [KEY=int:V ...]\n";
        return 2;
    }
    app::Options options;
    options.dataDir = argv[1];
    const bool paced = argc > 2 && std::string(argv[2]) == "--paced";
    try {
        for (int i = paced ? 3 : 2; i < argc; ++i) options.prefs.push_back(app::ParsePrefAssignment(argv[i]));
    } catch (const std::exception& e) {
        std::cerr << "power_cut_game: " << e.what() << '\n';
        return 2;
    }
    auto engine = app::OpenSessionOrSayWhy(options, app::FindAssets(argv[0]));
    if (!engine) return 2;
    const std::string loaded = engine->prefs().GetString(kMoneyKey, "");
    Say("loaded " + loaded);
    engine->scene().CreateObject("PowerCutReport").AddComponent<BalanceReport>().said_ = loaded;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    auto next = std::chrono::steady_clock::now();
    for (;;) {
        engine->Frame(1.0f / 60.0f);
        next += kFrame;
        if (paced) std::this_thread::sleep_until(next);
    }
}
