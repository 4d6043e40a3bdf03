/*
 * Paints a list of quads in the order given, filling caches for pictures, fonts and rendered texts
 * as items first need them. Each draw advances a frame counter that stamps the texts it uses, and
 * stale ones are dropped after the last item. Pictures and fonts stay until destruction. The
 * cached objects belong to the SDL renderer and SDL_ttf, so both must still be running when this
 * object is destroyed.
 */
#include "platform/sdl/SceneRenderer.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/services/Log.h"

namespace tw {

namespace {

// Texts not drawn for this many frames are dropped once the cache is big:
// a ticking clock makes a new text every second.
constexpr uint64_t kTextKeepDraws = 120;
// Not a hard cap: texts used recently stay even when there are more than this.
constexpr size_t kTextCacheSoftLimit = 256;
// Halving stops here: below it plain filtering does well enough.
constexpr int kSmallestLevel = 16;

// Clamping first keeps an overshooting tween from wrapping around in eight bits: 1.2 gives 255,
// and 0.5 rounds to 128.
Uint8 channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// argb must hold w * h pixels; a row is w * 4 bytes. Returns null on failure, which the callers
// allow for.
SDL_Texture* makeTexture(SDL_Renderer* r, int w, int h, const std::vector<Uint32>& argb) {
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, argb.data(), w * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return t;
}

// Appends the suffix without replacing one, so "card.v2" becomes card.v2.png and "card.png" stays
// as it is.
std::filesystem::path texturePath(const std::filesystem::path& dir, const std::string& resource) {
    std::filesystem::path p = dir / resource;
    if (p.extension() != ".png") p += ".png";
    return p;
}

}  // namespace

// The first directory holding the file wins: the asset folders, then the environment variable,
// then the path compiled in, then the system data directories. An environment variable that is set
// but empty counts as unset.
std::filesystem::path findFont(bool bold, const std::vector<std::filesystem::path>& assetDirs) {
    const char* file = bold ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
    std::vector<std::filesystem::path> dirs;
    for (const auto& d : assetDirs) dirs.push_back(d / "Fonts");
    if (const char* env = std::getenv("TW_FONT_DIR"); env && *env) dirs.emplace_back(env);
    if (std::string(TW_FONT_DIR).size()) dirs.emplace_back(TW_FONT_DIR);
    // The XDG data directories, with their standard default.
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    std::stringstream data(xdg && *xdg ? xdg : "/usr/local/share:/usr/share");
    for (std::string d; std::getline(data, d, ':');) {
        if (!d.empty()) dirs.push_back(std::filesystem::path(d) / "fonts/truetype/dejavu");
    }
    for (const auto& d : dirs) {
        // With an error code, a directory that cannot be examined counts as not found instead of
        // throwing.
        std::error_code ec;
        if (std::filesystem::is_regular_file(d / file, ec)) return d / file;
    }
    return {};
}

SceneRenderer::SceneRenderer(SDL_Renderer* renderer, std::vector<std::filesystem::path> assetDirs)
    : renderer_(renderer), assetDirs_(std::move(assetDirs)) {
    // One white pixel, stretched and tinted, serves for rects of any size and colour.
    white_ = makeTexture(renderer_, 1, 1, {0xFFFFFFFFu});
    // Magenta and black squares: nobody mistakes a missing picture for a design.
    std::vector<Uint32> checker(16 * 16);
    // Squares are four pixels wide: (0, 0) gives 0 and magenta, (4, 0) gives 1 and black.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x)
            checker[y * 16 + x] = ((x / 4 + y / 4) % 2) ? 0xFF000000u : 0xFFFF00FFu;
    }
    placeholder_ = makeTexture(renderer_, 16, 16, checker);
    if (placeholder_) SDL_SetTextureScaleMode(placeholder_, SDL_ScaleModeNearest);
}

SceneRenderer::~SceneRenderer() {
    for (auto& [name, t] : textures_) {
        for (SDL_Texture* level : t.levels) SDL_DestroyTexture(level);
    }
    for (auto& [key, e] : texts_) SDL_DestroyTexture(e.texture);
    // A null font records a failed attempt, so there is nothing to close.
    for (auto& [key, f] : fonts_) {
        if (f) TTF_CloseFont(f);
    }
    if (white_) SDL_DestroyTexture(white_);
    if (placeholder_) SDL_DestroyTexture(placeholder_);
}

// Returns the cached entry, loading it on the first request. The reference stays good while more
// textures are added, because an unordered_map does not move its elements and none are erased
// before destruction.
const SceneRenderer::TextureEntry& SceneRenderer::texture(const std::string& resource) {
    if (auto it = textures_.find(resource); it != textures_.end()) return it->second;
    TextureEntry entry;
    for (const auto& dir : assetDirs_) {
        const auto path = texturePath(dir, resource);
        std::error_code ec;
        // Directories are tried in order, so an earlier one overrides a later one. A file that
        // exists but cannot be decoded is logged, and the search goes on.
        if (!std::filesystem::is_regular_file(path, ec)) continue;
        SDL_Surface* loaded = IMG_Load(path.string().c_str());
        SDL_Surface* s =
            loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
        // The conversion made a separate surface, so the loaded one is done with whether or not
        // that succeeded.
        if (loaded) SDL_FreeSurface(loaded);
        if (!s) {
            log::warning("SDL: cannot read texture " + path.filename().string() + ": " +
                         IMG_GetError());
            continue;
        }
        entry.w = s->w;
        entry.h = s->h;
        // Each level is the previous one halved (a 2x2 average), down to a small size.
        for (SDL_Surface* level = s; level;) {
            if (SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, level)) {
                SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
                entry.levels.push_back(t);
            }
            SDL_Surface* next = nullptr;
            // Both sides must stay at 16 or more after halving: 100x40 gives 50x20 and then stops,
            // because 20 is below 32.
            if (level->w >= 2 * kSmallestLevel && level->h >= 2 * kSmallestLevel) {
                next = SDL_CreateRGBSurfaceWithFormat(0, level->w / 2, level->h / 2, 32,
                                                      SDL_PIXELFORMAT_ARGB8888);
                // If shrinking fails the chain ends here, and the levels made so far are still
                // used.
                if (next && SDL_SoftStretchLinear(level, nullptr, next, nullptr) != 0) {
                    SDL_FreeSurface(next);
                    next = nullptr;
                }
            }
            // Released only after the next level has been made from it. The first pass releases s
            // itself, so s must not be touched after the loop.
            SDL_FreeSurface(level);
            level = next;
        }
        if (!entry.levels.empty()) break;
    }
    // Remembered either way, so a missing texture is logged once, not every frame.
    if (entry.levels.empty()) log::warning("SDL: missing texture '" + resource + "'");
    return textures_.emplace(resource, std::move(entry)).first->second;
}

SDL_Texture* SceneRenderer::levelFor(const TextureEntry& t, float w, float h) const {
    size_t i = 0;
    int lw = t.w, lh = t.h;
    // Steps down while the next level still covers the target in both directions, so a level is
    // shrunk and not enlarged. A 512x512 picture drawn at 100x140 stops at 256, since 128 is less
    // than 140. The halving must match the integer division used when loading.
    while (i + 1 < t.levels.size() && lw / 2 >= w && lh / 2 >= h) {
        lw /= 2;
        lh /= 2;
        ++i;
    }
    // Needs at least one level; drawSprite tests for that first.
    return t.levels[i];
}

TTF_Font* SceneRenderer::font(int pixelSize, bool bold) {
    const auto key = std::make_pair(pixelSize, bold);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* f = nullptr;
    const auto file = findFont(bold, assetDirs_);
    if (!file.empty()) f = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!f && !fontMissingLogged_) {
        log::warning(std::string("SDL: no DejaVu Sans font, texts are not drawn") +
                     (file.empty() ? "" : std::string(": ") + TTF_GetError()));
        fontMissingLogged_ = true;
    }
    // A failure is cached as null too, so the directories are not searched again for that size and
    // weight on every frame.
    fonts_.emplace(key, f);
    return f;
}

// Returns the rendered text, or null when it cannot be made. The pointer refers into the cache and
// is good only until evictTexts runs at the end of the frame.
const SceneRenderer::TextEntry* SceneRenderer::text(const DrawItem& d) {
    const int px = std::max(1, static_cast<int>(std::lround(d.pixelSize)));
    std::string key = d.text;
    key += '\x1f';
    // The key holds what changes the rendered pixels: size, weight, wrap width and alignment.
    // Colour and scale are left out because they are applied when drawing.
    key += std::to_string(px) + (d.bold ? "b" : "r") + std::to_string(d.wrapWidth) + "a" +
           std::to_string(static_cast<int>(d.align));
    if (auto it = texts_.find(key); it != texts_.end()) {
        it->second.lastUsed = drawNumber_;
        return &it->second;
    }
    TTF_Font* f = font(px, d.bold);
    if (!f) return nullptr;
    const int wrapAlign = d.align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                          : d.align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                        : TTF_WRAPPED_ALIGN_CENTER;
    // The font object is shared by texts of different alignment, so this must be set before each
    // rendering.
    TTF_SetFontWrappedAlign(f, wrapAlign);
    // Rendered white and tinted when drawn, so a colour tween reuses the texture.
    const SDL_Color white{255, 255, 255, 255};
    const Uint32 wrap = d.wrapWidth > 0 ? static_cast<Uint32>(d.wrapWidth) : 0;
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, d.text.c_str(), white, wrap);
    if (!s) return nullptr;
    TextEntry e;
    e.texture = SDL_CreateTextureFromSurface(renderer_, s);
    e.w = s->w;
    e.h = s->h;
    e.lastUsed = drawNumber_;
    SDL_FreeSurface(s);
    // Nothing is cached on failure, so the next frame tries again.
    if (!e.texture) return nullptr;
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    return &texts_.emplace(std::move(key), e).first->second;
}

void SceneRenderer::drawSprite(const DrawItem& d) {
    SDL_Texture* t = white_;
    Color c = d.color;
    if (!d.texture.empty()) {
        const TextureEntry& entry = texture(d.texture);
        if (!entry.levels.empty()) {
            t = levelFor(entry, d.w, d.h);
        } else {
            t = placeholder_;
            // The text or tint colour would disguise the checker pattern, so it is replaced by
            // white; alpha is kept so that the placeholder fades with its group.
            c = {1, 1, 1, d.color.a};
        }
    }
    if (!t) return;
    // The tint is state on the texture, which many items share. It has to be set before every
    // copy, or an item would show the colour of the one drawn before it.
    SDL_SetTextureColorMod(t, channel(c.r), channel(c.g), channel(c.b));
    SDL_SetTextureAlphaMod(t, channel(c.a));
    const SDL_FRect dst{d.x, d.y, d.w, d.h};
    SDL_RenderCopyExF(renderer_, t, nullptr, &dst, d.angle, nullptr, SDL_FLIP_NONE);
}

void SceneRenderer::drawText(const DrawItem& d) {
    const TextEntry* e = text(d);
    if (!e) return;
    const float w = static_cast<float>(e->w) * d.scaleX;
    const float h = static_cast<float>(e->h) * d.scaleY;
    // Also works for a box of zero width: at x = 100 a text 80 wide starts at 60 when centred, 100
    // when left-aligned and 20 when right-aligned.
    float x = d.x + (d.w - w) / 2;
    if (d.align == TextAlign::Left) x = d.x;
    if (d.align == TextAlign::Right) x = d.x + d.w - w;
    const float y = d.y + (d.h - h) / 2;
    SDL_SetTextureColorMod(e->texture, channel(d.color.r), channel(d.color.g), channel(d.color.b));
    SDL_SetTextureAlphaMod(e->texture, channel(d.color.a));
    const SDL_FRect dst{x, y, w, h};
    SDL_RenderCopyExF(renderer_, e->texture, nullptr, &dst, d.angle, nullptr, SDL_FLIP_NONE);
}

void SceneRenderer::evictTexts() {
    if (texts_.size() <= kTextCacheSoftLimit) return;
    for (auto it = texts_.begin(); it != texts_.end();) {
        // A stamp is never ahead of the counter, so the unsigned difference cannot wrap. At draw
        // 500 a text last used at 379 goes, and one from 380 stays.
        if (drawNumber_ - it->second.lastUsed > kTextKeepDraws) {
            SDL_DestroyTexture(it->second.texture);
            it = texts_.erase(it);
        } else {
            ++it;
        }
    }
}

void SceneRenderer::draw(const std::vector<DrawItem>& items) {
    // Advanced before any item, so texts used in this frame have age 0 at the eviction below.
    ++drawNumber_;
    for (const auto& d : items) {
        if (d.kind == DrawItem::Kind::Sprite) {
            drawSprite(d);
        } else {
            drawText(d);
        }
    }
    // Runs after the loop, when no pointer from text() is still in use.
    evictTexts();
}

}  // namespace tw
