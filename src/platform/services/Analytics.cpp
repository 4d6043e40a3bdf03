// The desktop analytics sink (one JSON object a line) and the test recorder.
#include "platform/services/Analytics.h"

#include <nlohmann/json.hpp>

#include "platform/services/Log.h"

namespace tw {

JsonLinesAnalytics::JsonLinesAnalytics(const std::filesystem::path& file)
    : out_(file, std::ios::app | std::ios::binary) {
    if (!out_) log::warning("analytics: cannot open " + file.string() + "; events are dropped");
}

void JsonLinesAnalytics::send(const std::string& name, const EventParams& params) {
    if (!out_) return;
    nlohmann::ordered_json params_ = nlohmann::ordered_json::object();
    for (const auto& [k, v] : params) params_[k] = v;
    nlohmann::ordered_json line;
    line["event"] = name;
    line["params"] = std::move(params_);
    out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
    out_.flush();  // a crash must not lose the events before it
}

std::vector<AnalyticsEvent> RecordingAnalytics::named(const std::string& name) const {
    std::vector<AnalyticsEvent> out;
    for (const auto& e : events) {
        if (e.name == name) out.push_back(e);
    }
    return out;
}

}  // namespace tw
