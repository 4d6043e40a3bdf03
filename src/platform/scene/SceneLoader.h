// Scenes are JSON documents under assets/scenes/: one element an object,
// with "name", "active", "position", "scale", "rotation", "sortingOrder",
// "alpha", "sprite", "text", "hitBox", "rect", "raycastTarget", "button" and
// "children". Colours are [r, g, b, a] bytes. Only "name" is required; an
// unknown key anywhere is an error, so a typo never passes silently.
//   "position", "scale", "rotation": [x, y] or [x, y, z]
//   "sprite": {"texture", "tint", "size": [w, h], "side": "both"|"front"|"turned"}
//   "text": {"text", "size", "color", "align": "left"|"center"|"right", "bold"}
//   "hitBox": {"center": [x, y], "size": [w, h]}
//   "rect": {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta",
//            "offsetMin", "offsetMax"} (offsets applied last)
//   "button": true attaches a Button
#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/scene/Element.h"

namespace tw {

// Throws SceneError naming the source and the element path on any fault.
std::unique_ptr<Element> parseScene(const nlohmann::json& doc, std::string_view sourceName);
// Throws SceneError naming the file when it is missing or unreadable.
std::unique_ptr<Element> loadSceneFile(const std::filesystem::path& file);

// The scene folder: load(name) reads <dir>/<name>.json.
class SceneAssets {
public:
    explicit SceneAssets(std::filesystem::path dir) : dir_(std::move(dir)) {}
    std::unique_ptr<Element> load(std::string_view sceneName) const;
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

}  // namespace tw
