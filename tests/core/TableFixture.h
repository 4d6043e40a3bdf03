// A whole game on the headless front end, with its data in a fresh
// temporary directory and its analytics recorded.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <set>

#include <sstream>

#include "app/GameApp.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/headless/ScriptDriver.h"

namespace tw::test {

inline std::filesystem::path freshTempDir(const std::string& tag) {
    std::random_device rd;
    auto dir = std::filesystem::temp_directory_path() /
               ("tarnwell-" + tag + "-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(dir);
    return dir;
}

struct Table {
    std::filesystem::path dataDir;
    RecordingAnalytics* analytics = nullptr;
    std::unique_ptr<GameApp> app;
    std::unique_ptr<HeadlessRunner> runner;

    explicit Table(AppOptions options = {}, bool startNow = true) {
        dataDir = freshTempDir("table");
        options.dataDir = dataDir;
        if (!options.seed) options.seed = 7;
        if (options.width == AppOptions{}.width && options.height == AppOptions{}.height) {
            options.width = 1080;  // a phone's screen: high-definition cards
            options.height = 1920;
        }
        options.assetDirs = {TW_SOURCE_ASSETS, TW_BUILD_ASSETS};
        options.headless = true;  // offline: no request leaves the machine
        auto rec = std::make_unique<RecordingAnalytics>();
        analytics = rec.get();
        app = std::make_unique<GameApp>(options, std::move(rec));
        runner = std::make_unique<HeadlessRunner>(app->engine());
        if (startNow) app->start();
    }
    ~Table() {
        app.reset();
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }

    GameScript& game() { return app->game(); }
    Engine& engine() { return app->engine(); }
    void run(double seconds) { runner->advance(seconds); }
    // Plays driver commands ("tap 2_12\nwait 0.5"); fails the test on an error.
    void play(const std::string& script) {
        std::istringstream in(script);
        std::ostringstream out, err;
        const int code = runScript(in, *app, *runner, out, err);
        ASSERT_EQ(code, 0) << err.str();
    }
    RecordingSound& sound() { return static_cast<RecordingSound&>(app->sound()); }

    // Lays out a position: the named piles get these cards bottom first
    // ("1_5u" face up, "2_9d" face down); every other card goes face down
    // onto the stock unless named in `stock`. No animation; the history is
    // emptied.
    void arrange(const std::vector<std::pair<std::string, std::vector<std::string>>>& piles) {
        GameScript& g = game();
        run(2);  // let the deal end
        for (Pile* p : g.pileList) p->Clear();
        std::set<Card*> placed;
        auto put = [&](Pile& pile, const std::string& name) {
            Card& c = card(name.substr(0, name.size() - 1));
            const bool up = name.back() == 'u';
            if (c.frontVisible != up) c.flipWithoutAnimation();
            pile.addCard(&c);
            placed.insert(&c);
        };
        for (const auto& [name, cards] : piles) {
            Pile* pile = g.getPile(name);
            ASSERT_NE(pile, nullptr) << name;
            for (const auto& name : cards) put(*pile, name);
        }
        for (Card* c : g.cardList) {
            if (placed.count(c)) continue;
            if (c->frontVisible) c->flipWithoutAnimation();
            g.deckPile->addCard(c);
        }
        g.moveList.clear();
        g.nbHiddenCards = 0;
        for (const pileTable* p : g.tablePile) {
            for (const Card* c : p->cards) g.nbHiddenCards += c->frontVisible ? 0 : 1;
        }
        g.nbVisibleCardOnWaste = std::min(g.wastePile->count(), g.cardsToDraw);
        for (Pile* p : g.pileList) p->initDraw();  // consistent depths
        g.updateCardsAndPiles(g.landscape);
        run(0.1);
    }
    Card& card(const std::string& name) {
        Card* c = game().getCard(name);
        EXPECT_NE(c, nullptr) << name;
        return *c;
    }
    std::vector<std::string> pile(const std::string& name) {
        std::vector<std::string> out;
        for (const Card* c : game().getPile(name)->cards) {
            out.push_back(c->stringId + (c->frontVisible ? "u" : "d"));
        }
        return out;
    }
};

}  // namespace tw::test
