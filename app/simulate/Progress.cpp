/*
 * Prints how far a run has come, from the simulated minutes passed to Update and the real time
 * since the object was built. Whether the stream is a terminal is settled once, in the
 * constructor, and selects between the redrawn bar and the plain lines. Finish reports the full
 * total and ends the bar's line.
 */
#include "app/simulate/Progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace app::simulate {

Progress::Progress(double totalMinutes, std::FILE* out)
    : total_(totalMinutes), out_(out), terminal_(isatty(fileno(out))) {}

void Progress::Update(double done) {
    const auto now = std::chrono::steady_clock::now();
    const double real = std::chrono::duration<double>(now - started_).count();
    // Ten simulated minutes in 20 real seconds give a speed of 30; with 60 minutes in total, the
    // remaining 50 take 50 * 60 / 30 = 100 seconds, shown as 1:40.
    const double speed = real > 0 ? done * 60 / real : 0;
    const double left = speed > 0 ? (total_ - done) * 60 / speed : 0;
    // The clamp keeps both bar lengths below from going negative when done passes the total.
    const double fraction = total_ > 0 ? std::clamp(done / total_, 0.0, 1.0) : 1;
    char text[160];
    const int leftSeconds = static_cast<int>(std::lround(left));
    if (terminal_) {
        // Redraws at most every 200 ms, except that a finished run is drawn regardless of the
        // interval.
        if (now - lastDrawn_ < std::chrono::milliseconds(200) && done < total_) return;
        lastDrawn_ = now;
        constexpr int kWidth = 30;
        const int filled = static_cast<int>(fraction * kWidth);
        const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '-');
        std::snprintf(text, sizeof text, "\rsimulate [%s] %.1f of %.0f min  %.0fx real time  %d:%02d left ",
                      bar.c_str(), done, total_, speed, leftSeconds / 60, leftSeconds % 60);
        std::fputs(text, out_);
    } else {
        const int tenth = static_cast<int>(fraction * 10);
        // A jump from 10% to 35% prints one line, and nothing is printed before the first tenth.
        if (tenth <= lastTenth_) return;
        lastTenth_ = tenth;
        std::snprintf(text, sizeof text,
                      "simulate: %.1f of %.0f simulated minutes, %.0fx real time, %d:%02d left\n", done,
                      total_, speed, leftSeconds / 60, leftSeconds % 60);
        std::fputs(text, out_);
    }
    std::fflush(out_);
}

void Progress::Finish() {
    Update(total_);
    if (terminal_) std::fputc('\n', out_);
    std::fflush(out_);
}

}  // namespace app::simulate
