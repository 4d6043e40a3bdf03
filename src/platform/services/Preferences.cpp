// Preferences kept as one JSON object in a file, written atomically on flush.
#include "platform/services/Preferences.h"

#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/services/Files.h"
#include "platform/services/Log.h"

namespace tw {

// Reads the file once; from then on the getters work from memory. Loading does not set dirty_, so
// a run that changes nothing leaves the file untouched. Entries ignored below are absent from the
// next file that flush() writes.
FilePreferences::FilePreferences(std::filesystem::path file) : file_(std::move(file)) {
    const auto text = readFile(file_);
    if (!text) return;  // first start
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        // Keep the damaged file for a post-mortem and start over: losing the
        // settings beats refusing to start.
        const std::filesystem::path bad = file_.string() + ".bad";
        // With an error code the rename does not throw; a failure only adds its reason to the log
        // line.
        std::error_code ec;
        std::filesystem::rename(file_, bad, ec);
        log::error("preferences file " + file_.string() + " is corrupt; kept as " + bad.string() +
                   (ec ? " (could not move it: " + ec.message() + ")" : std::string()) +
                   ", starting with none");
        return;
    }
    for (const auto& [key, v] : doc.items()) {
        // The range test comes before the narrowing cast: 3000000000 is above INT32_MAX and is
        // ignored with a warning rather than cut to fit. A fraction, a boolean or a nested object
        // ends there too.
        if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN &&
            v.get<int64_t>() <= INT32_MAX) {
            values_[key] = static_cast<int>(v.get<int64_t>());
        } else if (v.is_string()) {
            values_[key] = v.get<std::string>();
        } else {
            log::warning("preferences: ignoring \"" + key + "\" in " + file_.string() +
                         ": not an int or a string");
        }
    }
}

// Saves changes that no explicit flush() has written yet.
FilePreferences::~FilePreferences() { flush(); }

int FilePreferences::getInt(const std::string& key, int defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    // There is no conversion between the two types: a key holding the string "5" gives the default
    // here, as if it were absent.
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return defaultValue;
}

void FilePreferences::setInt(const std::string& key, int value) {
    // Replaces the old value whatever its type, so a string key becomes an integer key.
    values_[key] = value;
    dirty_ = true;
}

std::string FilePreferences::getString(const std::string& key,
                                       const std::string& defaultValue) const {
    auto it = values_.find(key);
    if (it == values_.end()) return defaultValue;
    if (const std::string* s = std::get_if<std::string>(&it->second)) return *s;
    return defaultValue;
}

void FilePreferences::setString(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}

bool FilePreferences::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void FilePreferences::deleteKey(const std::string& key) {
    // Removing an absent key changes nothing and must not cause a write.
    if (values_.erase(key)) dirty_ = true;
}

void FilePreferences::deleteAll() {
    // Tested before the clear, after which the map would look empty in every case.
    if (!values_.empty()) dirty_ = true;
    values_.clear();
}

void FilePreferences::flush() {
    if (!dirty_) return;
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, v] : values_) {
        if (const int* i = std::get_if<int>(&v))
            doc[key] = *i;
        else
            doc[key] = std::get<std::string>(v);
    }
    // Bytes that are not UTF-8 must not make the write throw.
    const std::string text =
        doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    // A failure to create the directory is not examined; the result of the write decides.
    std::error_code ec;
    if (!file_.parent_path().empty()) std::filesystem::create_directories(file_.parent_path(), ec);
    // After a failed write the store stays dirty, so the next flush() tries again.
    if (writeFileAtomically(file_, text)) dirty_ = false;
}

}  // namespace tw
