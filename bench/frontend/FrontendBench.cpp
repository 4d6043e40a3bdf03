// The cost of a changed frame in the SDL front end, on a table's worth of
// elements (52 two-sided cards, a popup of 200 texts): building the draw
// list, and drawing it into a hidden window (offscreen driver, software
// renderer, so the figure does not depend on a GPU).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/sdl/DrawList.h"
#include "platform/sdl/SdlWindow.h"

namespace {

using namespace tw;

void populate(Engine& engine) {
    for (int i = 0; i < 52; ++i) {
        Element* c = engine.world().createChild(std::to_string(i));
        c->setLocalPosition({static_cast<float>(i % 7) * 0.75f - 2.25f,
                             3 - 0.3f * static_cast<float>(i / 7), -0.01f * i});
        c->setLocalRotation({0, i % 2 ? 180.f : 0.f, 0});
        c->createChild("Back")->setSprite(
            Sprite{"", Color{0.2f, 0.3f, 0.8f, 1}, {0.7f, 1}, SpriteSide::Front});
        c->createChild("Face")->setSprite(Sprite{"", Color{}, {0.7f, 1}, SpriteSide::Turned});
    }
    Element* popup = engine.canvas().createChild("Popup");
    popup->editRect().sizeDelta = {900, 1400};
    popup->setTint(Color{0, 0, 0, 0.5f});
    for (int i = 0; i < 200; ++i) {
        Element* cell = popup->createChild("Cell" + std::to_string(i));
        cell->editRect().anchoredPosition = {static_cast<float>(i % 7) * 120 - 360,
                                             static_cast<float>(i / 7) * 40 - 560};
        cell->editRect().sizeDelta = {110, 36};
        cell->setText(Text{std::to_string(i), 28, Color{}, TextAlign::Center, false});
    }
}

void BM_BuildDrawList(benchmark::State& state) {
    Engine engine(1080, 1920);
    populate(engine);
    for (auto _ : state) benchmark::DoNotOptimize(buildDrawList(engine));
}
BENCHMARK(BM_BuildDrawList);

void BM_DrawChangedFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_RENDER_DRIVER", "software", 1);
    std::string why;
    if (!sdlVideoAvailable(&why)) {
        state.SkipWithError(("no SDL video: " + why).c_str());
        return;
    }
    Engine engine(540, 960);
    SdlOptions o;
    o.hidden = true;
    SdlWindow window(engine, o);
    populate(engine);
    window.render();  // texts rendered once; later frames reuse them
    for (auto _ : state) window.render();
}
BENCHMARK(BM_DrawChangedFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
