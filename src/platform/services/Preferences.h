// The key-value preferences store: integers and strings by key, written to
// disk on flush (atomically: a crash leaves the old file or the new one).
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <variant>

namespace tw {

class Preferences {
public:
    virtual ~Preferences() = default;
    virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
    virtual void setInt(const std::string& key, int value) = 0;
    virtual std::string getString(const std::string& key, const std::string& defaultValue = "") const = 0;
    virtual void setString(const std::string& key, const std::string& value) = 0;
    virtual bool hasKey(const std::string& key) const = 0;
    virtual void deleteKey(const std::string& key) = 0;
    virtual void deleteAll() = 0;
    virtual void flush() = 0;
};

// A JSON file in the data directory. A missing or corrupt file starts empty
// (the corrupt one is logged and kept aside as <file>.bad).
class FilePreferences final : public Preferences {
public:
    explicit FilePreferences(std::filesystem::path file);
    ~FilePreferences() override;  // flushes

    int getInt(const std::string& key, int defaultValue = 0) const override;
    void setInt(const std::string& key, int value) override;
    std::string getString(const std::string& key, const std::string& defaultValue = "") const override;
    void setString(const std::string& key, const std::string& value) override;
    bool hasKey(const std::string& key) const override;
    void deleteKey(const std::string& key) override;
    void deleteAll() override;
    void flush() override;

    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::map<std::string, std::variant<int, std::string>> values_;
    bool dirty_ = false;
};

}  // namespace tw
