/*
 * Loading replaces the whole two-level map, language then key, and the lookups only read it. A
 * text is searched in the selected language, then in the fallback; a miss in both returns the key
 * itself, so lookups work even before a load.
 */
#include "platform/services/Localization.h"

#include <nlohmann/json.hpp>

#include "platform/services/Log.h"

namespace tw {

void Localization::loadJson(const std::string& document) {
    tables_.clear();
    nlohmann::json doc = nlohmann::json::parse(document, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        log::error("Translations: not a JSON object; texts fall back to their keys");
        return;
    }
    for (const auto& [lang, table] : doc.items()) {
        if (!table.is_object()) {
            log::warning("Translations: language \"" + lang + "\" is not an object, skipped");
            continue;
        }
        // Creates the entry even for an empty object, so languages() also lists a language without
        // texts.
        auto& out = tables_[lang];
        for (const auto& [key, text] : table.items()) {
            // A value that is not a string is dropped silently; get() then treats its key as
            // missing in this language.
            if (text.is_string()) out[key] = text.get<std::string>();
        }
    }
}

std::vector<std::string> Localization::languages() const {
    std::vector<std::string> out;
    for (const auto& [lang, _] : tables_) out.push_back(lang);
    return out;
}

bool Localization::has(const std::string& language, const std::string& key) const {
    auto t = tables_.find(language);
    return t != tables_.end() && t->second.count(key) > 0;
}

std::string Localization::get(const std::string& key) const {
    for (const std::string& lang : {language_, std::string(kFallback)}) {
        auto t = tables_.find(lang);
        if (t == tables_.end()) continue;
        auto it = t->second.find(key);
        if (it != t->second.end()) return it->second;
    }
    return key;
}

}  // namespace tw
