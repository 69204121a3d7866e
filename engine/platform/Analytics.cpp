/*
 * Turns game events into JSON objects, stamps each with the frame and time, offers it to the sink
 * and keeps it in memory. Both event calls end in Report, where counting, writing and storing
 * happen together. Initialize need not come first: it sets a flag and reports an event of its own.
 */
#include "engine/platform/Analytics.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

Analytics::Analytics(Engine& engine) : engine_(&engine) {}

void Analytics::SetSink(std::unique_ptr<AnalyticsSink> sink) {
    sink_ = std::move(sink);
    // A new sink may log its own first failure.
    failureLogged_ = false;
}

const char* Analytics::StatusName(ProgressionStatus status) {
    switch (status) {
        case ProgressionStatus::Start:
            return "start";
        case ProgressionStatus::Complete:
            return "complete";
        case ProgressionStatus::Fail:
            return "fail";
    }
    return "start";
}

void Analytics::Initialize() {
    initialized_ = true;
    Report({{"event", "initialize"}});
}

void Analytics::ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                                 const std::string& progression02, const std::string& progression03,
                                 std::optional<int> score) {
    nlohmann::json event{{"event", "progression"}, {"status", StatusName(status)}};
    nlohmann::json names = nlohmann::json::array({progression01});
    // An empty second name is kept when a third follows, so places hold: "a", "", "c" gives
    // ["a","","c"], but "a", "", "" gives ["a"].
    if (!progression02.empty() || !progression03.empty()) names.push_back(progression02);
    if (!progression03.empty()) names.push_back(progression03);
    event["progression"] = std::move(names);
    if (score) event["score"] = *score;
    Report(std::move(event));
}

void Analytics::Report(nlohmann::json event) {
    event["frame"] = engine_->time().frameCount;
    event["time"] = engine_->time().time;
    ++total_;
    if (sink_) {
        std::string error;
        // Write stands before the flag test, so a sink that has failed is still offered each
        // event.
        if (!sink_->Write(event, error) && !failureLogged_) {
            failureLogged_ = true;
            Log::Error("analytics: " + error + "; events are kept in memory only");
        }
    }
    // After 1025 events, events_ holds the last 1024 while total_ says 1025.
    if (events_.size() == kKeptEvents) events_.erase(events_.begin());
    events_.push_back(std::move(event));
}

nlohmann::json Analytics::Describe() const {
    return {{"initialized", initialized_}, {"totalEvents", total_}, {"events", events_}};
}

}  // namespace engine
