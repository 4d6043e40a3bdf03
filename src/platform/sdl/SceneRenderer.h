// Draws a DrawList with an SDL renderer: textures loaded once by resource
// path, texts rendered once per string and size, both kept while in use.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/DrawList.h"

namespace tw {

class SceneRenderer {
  public:
    SceneRenderer(SDL_Renderer* renderer, std::vector<std::filesystem::path> assetDirs);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    void draw(const std::vector<DrawItem>& items);

    size_t cachedTextures() const { return textures_.size(); }
    size_t cachedTexts() const { return texts_.size(); }

  private:
    struct TextEntry {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        uint64_t lastUsed = 0;
    };

    // A picture and its halvings, so a card drawn at a quarter of its size
    // is filtered from a quarter-size copy instead of sparkling.
    struct TextureEntry {
        std::vector<SDL_Texture*> levels;  // empty: missing
        int w = 0, h = 0;
    };

    const TextureEntry& texture(const std::string& resource);
    SDL_Texture* levelFor(const TextureEntry& t, float w, float h) const;
    TTF_Font* font(int pixelSize, bool bold);  // nullptr: no font
    const TextEntry* text(const DrawItem& d);
    void drawSprite(const DrawItem& d);
    void drawText(const DrawItem& d);
    void evictTexts();

    SDL_Renderer* renderer_;
    std::vector<std::filesystem::path> assetDirs_;
    SDL_Texture* white_ = nullptr;        // plain rects
    SDL_Texture* placeholder_ = nullptr;  // textures that were not found
    std::unordered_map<std::string, TextureEntry> textures_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::unordered_map<std::string, TextEntry> texts_;
    bool fontMissingLogged_ = false;
    uint64_t drawNumber_ = 0;
};

// The DejaVu Sans file to use (bold or regular), or empty when none is found.
std::filesystem::path findFont(bool bold, const std::vector<std::filesystem::path>& assetDirs);

}  // namespace tw
