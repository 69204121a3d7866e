#pragma once
#include <chrono>
#include <cstdio>

namespace app::simulate {

// Simulated minutes done, speed against real time and time left: a bar redrawn in place on a
// terminal, a plain line at every tenth of the way otherwise.
class Progress {
  public:
    Progress(double totalMinutes, std::FILE* out);
    void Update(double minutesDone);
    void Finish();

  private:
    double total_;
    std::FILE* out_;
    bool terminal_;
    int lastTenth_ = 0;
    std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn_{};
};

}  // namespace app::simulate
