/*
 * Checks preferences, file helpers, the log and analytics against real files, each test in a
 * TempDir of its own. What was written is read back through a second object or as raw bytes, so a
 * value that was merely held in memory would not pass. Failures are expected as false or empty
 * results along with a log line, which log::Capture collects while it is in scope.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TempDir.h"
#include "platform/services/Analytics.h"
#include "platform/services/Files.h"
#include "platform/services/Log.h"
#include "platform/services/Preferences.h"

namespace tw {
namespace {

using test::TempDir;

TEST(Preferences, RoundTripThroughTheFile) {
    TempDir dir;
    const auto file = dir / "prefs.json";
    {
        // The inner block ends this object's life before q opens the same file, so q can know the
        // values from disk alone.
        FilePreferences p(file);
        EXPECT_FALSE(p.hasKey("freeMagic"));
        EXPECT_EQ(p.getInt("freeMagic", 3), 3);
        p.setInt("freeMagic", 2);
        p.setInt("videoAdsDecount", -5);
        p.setString("currentLanguage", "fr");
        // The byte 0xff is not valid UTF-8, which the JSON library refuses to write by default.
        // The flush has to cope with it and still save the other keys; below, just the key's
        // presence is checked.
        p.setString("weird", "quote \" and \xff byte");
        p.setInt("gone", 1);
        p.deleteKey("gone");
        p.flush();
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
            names.push_back(e.path().filename().string());
        }
        EXPECT_EQ(names, std::vector<std::string>{"prefs.json"});  // no temporary left
    }  // and once more on destruction: nothing changed, nothing written
    FilePreferences q(file);
    EXPECT_EQ(q.getInt("freeMagic"), 2);
    EXPECT_EQ(q.getInt("videoAdsDecount"), -5);
    EXPECT_EQ(q.getString("currentLanguage"), "fr");
    EXPECT_FALSE(q.hasKey("gone"));
    EXPECT_TRUE(q.hasKey("weird"));
    // The wrong type reads as the default, as an absent key would.
    EXPECT_EQ(q.getInt("currentLanguage", 7), 7);
    EXPECT_EQ(q.getString("freeMagic", "x"), "x");
    q.deleteAll();
    // q is still alive when the next object opens the file, so the deletion has to be written out
    // here.
    q.flush();
    EXPECT_FALSE(FilePreferences(file).hasKey("freeMagic"));
}

TEST(Preferences, CorruptFileIsKeptAsideAndStartsEmpty) {
    TempDir dir;
    const auto file = dir / "prefs.json";
    // Among these are JSON cut short and JSON that is valid but not an object. The passes share
    // one folder, so the copy set aside has to be replaced by the newest one each time.
    for (const char* bad : {"{\"freeMagic\": 2", "[1, 2]", "\x00\x01garbage"}) {
        std::ofstream(file) << bad;
        // Has to exist before the preferences do, because the complaint is logged while they are
        // constructed.
        log::Capture capture;
        FilePreferences p(file);
        EXPECT_FALSE(p.hasKey("freeMagic"));
        EXPECT_TRUE(capture.contains("corrupt")) << capture.text();
        EXPECT_EQ(readFile(dir / "prefs.json.bad"), std::string(bad));
        // The bad file is moved away, not copied, so the flush below starts a new one.
        EXPECT_FALSE(std::filesystem::exists(file));
        p.setInt("freeMagic", 1);
        p.flush();
        EXPECT_EQ(FilePreferences(file).getInt("freeMagic"), 1);
    }
}

TEST(Files, AtomicWriteReplacesAndLeavesNoTemporary) {
    TempDir dir;
    const auto file = dir / "gameData.dat";
    ASSERT_TRUE(writeFileAtomically(file, "old"));
    // The length of 9 keeps the zero byte: 3 letters, the zero, 5 letters. The third argument
    // names the temporary, which has to be gone afterwards like the default one.
    ASSERT_TRUE(writeFileAtomically(file, std::string("new\0bytes", 9), dir / "gameData.tmp"));
    EXPECT_EQ(readFile(file), std::string("new\0bytes", 9));
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(e.path().filename().string());
    }
    EXPECT_EQ(names, std::vector<std::string>{"gameData.dat"});

    // A target that cannot be written: false, logged, the old file untouched.
    log::Capture capture;
    EXPECT_FALSE(writeFileAtomically(dir / "missing" / "x.dat", "data"));
    EXPECT_FALSE(capture.text().empty());
    // A directory in the target's place makes the replacement fail; the directory has to survive
    // and the temporary must not stay behind.
    std::filesystem::create_directory(dir / "adir");
    EXPECT_FALSE(writeFileAtomically(dir / "adir", "data"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "adir"));
    EXPECT_FALSE(std::filesystem::exists(dir / "adir.tmp"));
    // A missing file and, below, a directory both read as no value, which is distinct from an
    // empty file.
    EXPECT_FALSE(readFile(dir / "nothing"));
    EXPECT_FALSE(readFile(dir.path()));
}

// Puts an environment variable back when the test ends, however it ends. The environment belongs
// to the whole process, so a changed HOME would leak into later tests.
struct EnvGuard {
    std::string name;
    std::optional<std::string> old;
    explicit EnvGuard(std::string n) : name(std::move(n)) {
        // Copied into a string, since a later setenv may invalidate the pointer. A variable that
        // was not set leaves old empty and is unset again, not set to "".
        if (const char* v = getenv(name.c_str())) old = v;
    }
    ~EnvGuard() {
        if (old)
            setenv(name.c_str(), old->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
};

TEST(Files, DataDirectoryOrder) {
    TempDir dir;
    // Must come before the first setenv, or the guards would remember the test's own values.
    EnvGuard xdg("XDG_DATA_HOME"), home("HOME");
    setenv("HOME", (dir / "home").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir / "xdg").c_str(), 1);
    // A given folder wins over both variables and is used as it is, with no subfolder added.
    EXPECT_EQ(resolveDataDir(dir / "given"), dir / "given");
    EXPECT_EQ(resolveDataDir(std::nullopt), dir / "xdg" / "tarnwell");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(resolveDataDir(std::nullopt), dir / "home" / ".local" / "share" / "tarnwell");
    // The test made none of these folders itself, so resolving a path also creates it, parents
    // included.
    for (const char* d : {"given", "xdg/tarnwell", "home/.local/share/tarnwell"}) {
        EXPECT_TRUE(std::filesystem::is_directory(dir / d)) << d;
    }
}

TEST(Log, LinesCarryTheLevelAndStayOneLine) {
    TempDir dir;
    log::setFile(dir / "tarnwell.log");
    {
        log::Capture capture;
        log::warning("WWWVERSION ERROR timeout");
        log::error("two\nlines");
        // The line break inside the message comes out as a backslash and an n, so one entry stays
        // one line.
        EXPECT_EQ(capture.text(), "[WARN] WWWVERSION ERROR timeout\n[ERROR] two\\nlines\n");
        {
            // Captures nest: the line reaches the inner one and the outer one alike.
            log::Capture inner;
            log::info("both");
            EXPECT_EQ(inner.text(), "[INFO] both\n");
        }
        EXPECT_TRUE(capture.contains("[INFO] both"));
    }
    log::Capture after;
    log::debug("after");
    // Takes the log off the file before it is read, and before TempDir deletes it.
    log::setFile({});
    const auto text = readFile(dir / "tarnwell.log");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("[WARN] WWWVERSION ERROR timeout\n"), std::string::npos);
    EXPECT_NE(text->find("[DEBUG] after\n"), std::string::npos);
}

TEST(Analytics, OneJsonObjectPerLine) {
    TempDir dir;
    const auto file = dir / "analytics.jsonl";
    {
        JsonLinesAnalytics sink(file);
        sink.send("NEW_GAME_RANDOM");
        // The quotes in the value have to be escaped for the line to parse again.
        sink.send("SET_DRAW", {{"BOOLVALUE", boolParam(true)}, {"FROM", "settings \"menu\""}});
        // Flushed at once: readable before the sink goes.
        EXPECT_EQ(readFile(file)->back(), '\n');
    }
    std::istringstream lines(*readFile(file));
    std::string line;
    std::vector<nlohmann::json> docs;
    while (std::getline(lines, line)) docs.push_back(nlohmann::json::parse(line));
    // ASSERT and not EXPECT, because docs[0] and docs[1] are read next.
    ASSERT_EQ(docs.size(), 2u);
    // An event without parameters still carries an empty params object.
    EXPECT_EQ(docs[0], nlohmann::json::parse(R"({"event":"NEW_GAME_RANDOM","params":{}})"));
    EXPECT_EQ(
        docs[1],
        nlohmann::json::parse(
            R"({"event":"SET_DRAW","params":{"BOOLVALUE":"True","FROM":"settings \"menu\""}})"));

    RecordingAnalytics rec;
    rec.send("A", {{"K", "1"}});
    rec.send("B");
    rec.send("A", {{"K", "2"}});
    ASSERT_EQ(rec.count("A"), 2u);
    EXPECT_EQ(rec.named("A")[1].param("K"), "2");
    // A parameter that was not sent reads as an empty string.
    EXPECT_EQ(rec.named("B")[0].param("K"), "");
}

}  // namespace
}  // namespace tw
