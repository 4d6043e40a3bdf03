// The sound pool on SDL's dummy audio driver: real mixing, no speakers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/SdlSound.h"
#include "platform/services/Log.h"

namespace tw {
namespace {

TEST(SdlSound, PlaysTheGamesFilesOnEightStreamsAndSkipsMissingOnes) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    SdlSound sound({TW_BUILD_ASSETS});
    if (!sound.available()) GTEST_SKIP() << "no SDL audio driver, not even the dummy one";
    log::Capture logged;
    // More sounds than streams at once: the oldest gives way, nothing fails.
    for (int i = 0; i < 3 * SoundPlayer::kStreams; ++i) sound.play(i % 2 ? "cardSlide.wav" : "cardTurn.wav");
    EXPECT_FALSE(logged.contains("cannot load")) << logged.text();
    sound.play("noSuchSound.wav");
    sound.play("noSuchSound.wav");
    EXPECT_TRUE(logged.contains("no file noSuchSound.wav"));
}

}  // namespace
}  // namespace tw
