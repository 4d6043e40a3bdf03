// Texts shown to the player, by key, in the selected language with a
// fallback language: the "Translations" table, one JSON document
// {"en": {"SCORE": "Score", ...}, "fr": {...}}.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tw {

class Localization {
public:
    static constexpr const char* kFallback = "en";

    // A broken document is logged and leaves the table empty (keys show as themselves).
    void loadJson(const std::string& document);
    void setLanguage(const std::string& code) { language_ = code; }
    const std::string& language() const { return language_; }
    std::vector<std::string> languages() const;

    // The text of `key` in the language, else in the fallback, else the key.
    std::string get(const std::string& key) const;
    bool has(const std::string& language, const std::string& key) const;

private:
    std::map<std::string, std::map<std::string, std::string>> tables_;
    std::string language_ = kFallback;
};

}  // namespace tw
