// Analytics: named events with string parameters. On desktop they go to a
// JSON-lines file in the data directory; tests record them.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace tw {

using EventParams = std::vector<std::pair<std::string, std::string>>;

struct AnalyticsEvent {
    std::string name;
    EventParams params;
    std::string param(const std::string& key) const {
        for (const auto& [k, v] : params) {
            if (k == key) return v;
        }
        return {};
    }
};

class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void send(const std::string& name, const EventParams& params = {}) = 0;
};

inline std::string boolParam(bool b) { return b ? "True" : "False"; }

class JsonLinesAnalytics final : public AnalyticsSink {
public:
    explicit JsonLinesAnalytics(const std::filesystem::path& file);
    void send(const std::string& name, const EventParams& params = {}) override;

private:
    std::ofstream out_;
};

class RecordingAnalytics final : public AnalyticsSink {
public:
    void send(const std::string& name, const EventParams& params = {}) override {
        events.push_back({name, params});
    }
    std::vector<AnalyticsEvent> events;
    // Events of that name, in order.
    std::vector<AnalyticsEvent> named(const std::string& name) const;
    size_t count(const std::string& name) const { return named(name).size(); }
};

}  // namespace tw
