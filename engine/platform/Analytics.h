#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Subsystem.h"
#include "engine/platform/AnalyticsSink.h"

namespace engine {

class Engine;

enum class ProgressionStatus { Start, Complete, Fail };

// The analytics service: an initialisation and progression events (a status, up to three
// progression names, an optional score). Every event of the run is kept for the state dump and
// handed to the sink, if one is installed (the game installs one writing analytics.jsonl in its
// data folder). A sink that fails is logged once; the game goes on and later events are still
// offered to it.
class Analytics : public Subsystem {
  public:
    static constexpr const char* kFileName = "analytics.jsonl";
    // Events kept for the dump; older ones drop out so a long run stays bounded.
    static constexpr size_t kKeptEvents = 1024;

    explicit Analytics(Engine& engine);

    void SetSink(std::unique_ptr<AnalyticsSink> sink);
    AnalyticsSink* sink() const { return sink_.get(); }

    void Initialize();
    bool initialized() const { return initialized_; }
    void ProgressionEvent(ProgressionStatus status, const std::string& progression01,
                          const std::string& progression02 = "", const std::string& progression03 = "",
                          std::optional<int> score = std::nullopt);

    static const char* StatusName(ProgressionStatus status);

    // This run's events, oldest first.
    const std::vector<nlohmann::json>& events() const { return events_; }
    size_t totalEvents() const { return total_; }
    nlohmann::json Describe() const;

  private:
    void Report(nlohmann::json event);

    Engine* engine_;
    std::unique_ptr<AnalyticsSink> sink_;
    std::vector<nlohmann::json> events_;
    size_t total_ = 0;
    bool initialized_ = false;
    bool failureLogged_ = false;
};

}  // namespace engine
