// Per-frame costs of the engine layer with a table's worth of elements: a
// deal's 52 card moves, pointer hit tests over the table and a popup, and a
// frame with nothing to do.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/engine/Engine.h"

namespace {

using namespace tw;

// 52 cards on the table and a popup of 200 interface elements.
void populate(Engine& engine) {
    for (int i = 0; i < 52; ++i) {
        Element* c = engine.world().createChild(std::to_string(i));
        // Seven columns one unit apart, rows 0.3 apart: card 10 is in column 3, row 1, at (0,
        // -0.3, -0.1). The z step gives each card its own depth.
        c->setLocalPosition(
            {static_cast<float>(i % 7) - 3, -0.3f * static_cast<float>(i / 7), -0.01f * i});
        // The 1.4 extent is larger than the 0.3 row step, so boxes in a column overlap and one
        // point can fall inside several.
        c->setHitBox(HitBox{{0, 0}, {1, 1.4f}});
        c->createChild("Back")->setTexture("back");
        c->createChild("Face")->setTexture("face");
    }
    Element* popup = engine.canvas().createChild("Popup");
    popup->editRect().sizeDelta = {900, 1400};
    for (int i = 0; i < 200; ++i) {
        Element* cell = popup->createChild("Cell" + std::to_string(i));
        // The grid is symmetric about the anchor: x runs from -360 to 360, y from -560 in row 0 to
        // 560 in row 28, which holds the last cells.
        cell->editRect().anchoredPosition = {static_cast<float>(i % 7) * 120 - 360,
                                             static_cast<float>(i / 7) * 40 - 560};
        cell->editRect().sizeDelta = {110, 36};
        cell->setString(std::to_string(i));
        // Cells 0, 3, up to 198, so 67 of the 200 carry a button.
        if (i % 3 == 0) cell->addBehaviour<Button>();
    }
}

void BM_TweensDeal(benchmark::State& state) {
    Engine engine(1080, 1920);
    populate(engine);
    for (auto _ : state) {
        for (const auto& c : engine.world().children()) {
            engine.tweens.move(*c, {0, 0, 0}, 0.5f).ease(Ease::easeOutQuint);
        }
        // Thirty steps of 1/60 s add up to the 0.5 s duration, so each pass covers the whole
        // slide.
        for (int f = 0; f < 30; ++f) engine.tweens.update(1.f / 60, 1.f / 60);
    }
    // One item is one card in one frame; 52 and 30 must follow populate() and the loop above.
    state.SetItemsProcessed(state.iterations() * 52 * 30);
}
BENCHMARK(BM_TweensDeal);

void BM_RaycastWorld(benchmark::State& state) {
    Engine engine(1080, 1920);
    populate(engine);
    for (auto _ : state) benchmark::DoNotOptimize(engine.input.raycastWorld({0.1f, -0.5f}));
}
BENCHMARK(BM_RaycastWorld);

void BM_RaycastUi(benchmark::State& state) {
    Engine engine(1080, 1920);
    populate(engine);
    for (auto _ : state) benchmark::DoNotOptimize(engine.input.raycastUi({540, 960}));
}
BENCHMARK(BM_RaycastUi);

void BM_IdleFrame(benchmark::State& state) {
    Engine engine(1080, 1920);
    populate(engine);
    // Simulated time, advanced by a 60 Hz step per frame, so the wall clock does not influence
    // what a frame does.
    double now = 0;
    for (auto _ : state) {
        engine.frame(now);
        now += 1.0 / 60;
    }
}
BENCHMARK(BM_IdleFrame);

}  // namespace

BENCHMARK_MAIN();
