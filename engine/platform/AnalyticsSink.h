#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

// Where analytics events go. Nothing here talks to a network: an event is a JSON object that a sink
// keeps. Write returns false when the event could not be kept, with the reason in `error`.
class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    virtual bool Write(const nlohmann::json& event, std::string& error) = 0;
};

// One JSON object a line, appended to a file and flushed after every event, so a crash loses none
// that were reported. The file is opened on the first event; a write that fails is retried with a
// fresh open on the next one.
class JsonLinesAnalyticsSink : public AnalyticsSink {
  public:
    explicit JsonLinesAnalyticsSink(std::filesystem::path file) : file_(std::move(file)) {}

    bool Write(const nlohmann::json& event, std::string& error) override;
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    std::ofstream out_;
};

}  // namespace engine
