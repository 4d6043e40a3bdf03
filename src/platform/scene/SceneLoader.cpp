// Scene documents -> element trees. Every key is checked: a typo in a scene
// is an error naming the element, never a silently ignored field.
#include "platform/scene/SceneLoader.h"

#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/input/Input.h"

namespace tw {

namespace {

using nlohmann::json;

// Walks the document recursively and builds one Element for each JSON object. The first fault
// throws out of the whole walk, so a caller gets a complete tree or none. The helpers check a
// value's shape before converting it, so errors name the element and key.
class Parser {
  public:
    // Keeps only a view of the name, so the string behind it must outlive the parser.
    explicit Parser(std::string_view source) : source_(source) {}

    // Builds one element and, through "children", everything below it. An empty parentPath marks
    // the root. Paths join names with slashes: a child "Title" under "Menu" is reported as
    // "Menu/Title". The half-built tree is owned by unique_ptr, so a throw from deep inside
    // releases it.
    std::unique_ptr<Element> element(const json& j, const std::string& parentPath) {
        if (!j.is_object())
            fail(parentPath.empty() ? "(root)" : parentPath + "/?", "an element must be an object");
        auto nameIt = j.find("name");
        // The name has not been read yet, so an unnamed child of "Menu" is reported as "Menu/?".
        const std::string where = parentPath.empty() ? "(root)" : parentPath + "/?";
        if (nameIt == j.end() || !nameIt->is_string()) fail(where, "missing \"name\"");
        const std::string name = nameIt->get<std::string>();
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;

        auto e = std::make_unique<Element>(name);
        // With nlohmann's default object type the keys come out sorted, not in the order they were
        // written. "children" is therefore handled before "position", and no branch may count on
        // another having run first, apart from the name read above.
        for (const auto& [key, v] : j.items()) {
            // Already used above; the empty branch keeps it from reaching the unknown-key error.
            if (key == "name") {
            } else if (key == "active") {
                e->setActive(boolean(v, path, key));
            } else if (key == "position") {
                e->setLocalPosition(vec3(v, path, key, 0));
            } else if (key == "scale") {
                // A missing z becomes 1 here, where position and rotation take 0: [2, 2] gives (2,
                // 2, 1), leaving depth unscaled.
                e->setLocalScale(vec3(v, path, key, 1));
            } else if (key == "rotation") {
                e->setLocalRotation(vec3(v, path, key, 0));
            } else if (key == "sortingOrder") {
                e->setSortingOrder(integer(v, path, key));
            } else if (key == "alpha") {
                e->setAlpha(number(v, path, key));
            } else if (key == "sprite") {
                e->setSprite(sprite(v, path));
            } else if (key == "text") {
                e->setText(text(v, path));
            } else if (key == "hitBox") {
                e->setHitBox(hitBox(v, path));
            } else if (key == "rect") {
                e->setRect(rect(v, path));
            } else if (key == "raycastTarget") {
                e->setRaycastTarget(boolean(v, path, key));
            } else if (key == "button") {
                // false is accepted and attaches nothing; a value that is not a boolean is still
                // an error.
                if (boolean(v, path, key)) e->addBehaviour<Button>();
            } else if (key == "children") {
                if (!v.is_array()) fail(path, "\"children\" must be an array");
                // Recursion passes this element's path down as the parent path. Children are added
                // in array order, which the draw list later uses to decide what covers what.
                for (const auto& c : v) e->addChild(element(c, path));
            } else {
                fail(path, "unknown key \"" + key + "\"");
            }
        }
        return e;
    }

  private:
    // Being noreturn, it lets each check stand as a single line with the conversion right after
    // it. A message reads like: menu.json: Menu/Title: unknown key "colour".
    [[noreturn]] void fail(const std::string& path, const std::string& what) const {
        throw SceneError(std::string(source_) + ": " + path + ": " + what);
    }

    // Guards a nested object before its fields are read. The readers below look only for keys they
    // know, so without this pass a misspelt one would go unnoticed. "colour" inside a sprite is
    // reported as "sprite.colour".
    void object(const json& v, const std::string& path, const std::string& key,
                std::initializer_list<const char*> allowed) const {
        if (!v.is_object()) fail(path, "\"" + key + "\" must be an object");
        for (const auto& [k, unused] : v.items()) {
            bool known = false;
            // k is a std::string, so this compares characters and not pointers.
            for (const char* a : allowed) known = known || k == a;
            if (!known) fail(path, "unknown key \"" + key + "." + k + "\"");
        }
    }

    // Strict about type: 0, 1 and "true" are refused.
    bool boolean(const json& v, const std::string& path, const std::string& key) const {
        if (!v.is_boolean()) fail(path, "\"" + key + "\" must be true or false");
        return v.get<bool>();
    }

    // Accepts whole numbers as well as fractions, so 1 and 1.0 both work.
    float number(const json& v, const std::string& path, const std::string& key) const {
        if (!v.is_number()) fail(path, "\"" + key + "\" must be a number");
        return v.get<float>();
    }

    // The literal must be written as an integer: 3 passes, while 3.0 is stored as a floating-point
    // value and refused.
    int integer(const json& v, const std::string& path, const std::string& key) const {
        if (!v.is_number_integer()) fail(path, "\"" + key + "\" must be an integer");
        // Read at 64 bits so that the limits are compared before narrowing: 3000000000 is above
        // 2147483647 and is reported instead of wrapping to a negative order.
        const auto n = v.get<int64_t>();
        if (n < INT32_MIN || n > INT32_MAX) fail(path, "\"" + key + "\" is out of range");
        return static_cast<int>(n);
    }

    std::string string(const json& v, const std::string& path, const std::string& key) const {
        if (!v.is_string()) fail(path, "\"" + key + "\" must be a string");
        return v.get<std::string>();
    }

    // [x, y] or [x, y, z]; a missing z takes `z`.
    Vec3 vec3(const json& v, const std::string& path, const std::string& key, float z) const {
        if (!v.is_array() || v.size() < 2 || v.size() > 3) {
            fail(path, "\"" + key + "\" must be [x, y] or [x, y, z]");
        }
        for (const auto& n : v) {
            if (!n.is_number()) fail(path, "\"" + key + "\" must hold numbers");
        }
        return {v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : z};
    }

    // Takes exactly two numbers. The size test has to come first, since indexing a const array
    // past its end is not checked by the library.
    Vec2 vec2(const json& v, const std::string& path, const std::string& key) const {
        if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
            fail(path, "\"" + key + "\" must be [x, y]");
        }
        return {v[0].get<float>(), v[1].get<float>()};
    }

    // [r, g, b, a] bytes; alpha may be left out (opaque).
    Color color(const json& v, const std::string& path, const std::string& key) const {
        if (!v.is_array() || v.size() < 3 || v.size() > 4) {
            fail(path, "\"" + key + "\" must be [r, g, b, a] in 0..255");
        }
        // Starting from 255 supplies the missing alpha: [255, 0, 0] fills three slots and leaves
        // the fourth opaque.
        int c[4] = {255, 255, 255, 255};
        for (size_t i = 0; i < v.size(); ++i) {
            // The type test comes first so that 12.5 is refused and not truncated to 12. The range
            // is tested at 64 bits, because 4294967296 narrowed to int would pass as 0.
            if (!v[i].is_number_integer() || v[i].get<int64_t>() < 0 || v[i].get<int64_t>() > 255) {
                fail(path, "\"" + key + "\" must be [r, g, b, a] in 0..255");
            }
            c[i] = v[i].get<int>();
        }
        return Color::bytes(c[0], c[1], c[2], c[3]);
    }

    // Fields absent from the document keep the defaults of Sprite; an empty object is therefore
    // valid.
    Sprite sprite(const json& v, const std::string& path) const {
        object(v, path, "sprite", {"texture", "tint", "size", "side"});
        Sprite s;
        // contains() must precede the lookup: operator[] on a const object may not be used with an
        // absent key.
        if (v.contains("texture")) s.texture = string(v["texture"], path, "sprite.texture");
        if (v.contains("tint")) s.tint = color(v["tint"], path, "sprite.tint");
        if (v.contains("size")) s.size = vec2(v["size"], path, "sprite.size");
        if (v.contains("side")) {
            // Matching is exact and case-sensitive; any other word is an error, so it cannot fall
            // back to the default side.
            const std::string side = string(v["side"], path, "sprite.side");
            if (side == "both")
                s.side = SpriteSide::Both;
            else if (side == "front")
                s.side = SpriteSide::Front;
            else if (side == "turned")
                s.side = SpriteSide::Turned;
            else
                fail(path, "\"sprite.side\" must be \"front\", \"turned\" or \"both\", not \"" +
                               side + "\"");
        }
        return s;
    }

    // Works like sprite(): key check first, then only the fields present overwrite the defaults of
    // Text.
    Text text(const json& v, const std::string& path) const {
        object(v, path, "text", {"text", "size", "color", "align", "bold"});
        Text t;
        if (v.contains("text")) t.text = string(v["text"], path, "text.text");
        if (v.contains("size")) t.size = number(v["size"], path, "text.size");
        if (v.contains("color")) t.color = color(v["color"], path, "text.color");
        if (v.contains("bold")) t.bold = boolean(v["bold"], path, "text.bold");
        if (v.contains("align")) {
            const std::string a = string(v["align"], path, "text.align");
            if (a == "left")
                t.align = TextAlign::Left;
            else if (a == "center")
                t.align = TextAlign::Center;
            else if (a == "right")
                t.align = TextAlign::Right;
            else
                fail(path,
                     "\"text.align\" must be \"left\", \"center\" or \"right\", not \"" + a + "\"");
        }
        return t;
    }

    HitBox hitBox(const json& v, const std::string& path) const {
        object(v, path, "hitBox", {"center", "size"});
        HitBox h;
        if (v.contains("center")) h.center = vec2(v["center"], path, "hitBox.center");
        if (v.contains("size")) h.size = vec2(v["size"], path, "hitBox.size");
        return h;
    }

    CanvasRect rect(const json& v, const std::string& path) const {
        object(v, path, "rect",
               {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta", "offsetMin",
                "offsetMax"});
        // Filled field by field before the offset setters run, because those work on the rect as
        // it stands at that moment.
        CanvasRect r;
        if (v.contains("anchorMin")) r.anchorMin = vec2(v["anchorMin"], path, "rect.anchorMin");
        if (v.contains("anchorMax")) r.anchorMax = vec2(v["anchorMax"], path, "rect.anchorMax");
        if (v.contains("pivot")) r.pivot = vec2(v["pivot"], path, "rect.pivot");
        if (v.contains("anchoredPosition")) {
            r.anchoredPosition = vec2(v["anchoredPosition"], path, "rect.anchoredPosition");
        }
        if (v.contains("sizeDelta")) r.sizeDelta = vec2(v["sizeDelta"], path, "rect.sizeDelta");
        // Offsets are applied last, over whatever position and size came before.
        if (v.contains("offsetMin")) r.setOffsetMin(vec2(v["offsetMin"], path, "rect.offsetMin"));
        if (v.contains("offsetMax")) r.setOffsetMax(vec2(v["offsetMax"], path, "rect.offsetMax"));
        return r;
    }

    // Not owned; see the constructor.
    std::string_view source_;
};

}  // namespace

// The entry point for a document already parsed. Faults found by the Parser's own checks pass
// through as SceneError with an element path.
std::unique_ptr<Element> parseScene(const nlohmann::json& doc, std::string_view sourceName) {
    try {
        return Parser(sourceName).element(doc, "");
    } catch (const nlohmann::json::exception& e) {
        // An exception raised inside the JSON library knows no element path, so only the source
        // name is put in front. Callers then have one exception type to handle for faults in a
        // document.
        throw SceneError(std::string(sourceName) + ": " + e.what());
    }
}

std::unique_ptr<Element> loadSceneFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw SceneError("scene file \"" + file.string() + "\" is missing or unreadable");
    std::stringstream buf;
    // Copies the whole file into memory. An empty file yields an empty string, which the parse
    // below rejects as invalid JSON.
    buf << in.rdbuf();
    if (in.bad()) throw SceneError("scene file \"" + file.string() + "\" could not be read");
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(buf.str());
    } catch (const nlohmann::json::exception& e) {
        throw SceneError("scene file \"" + file.string() + "\" is not valid JSON: " + e.what());
    }
    // The temporary string lives until the call returns, which is as long as the parser needs its
    // view of it.
    return parseScene(doc, file.string());
}

// The suffix is appended, not substituted, so dots in a name survive: "level.1" becomes
// level.1.json.
std::unique_ptr<Element> SceneAssets::load(std::string_view sceneName) const {
    return loadSceneFile(dir_ / (std::string(sceneName) + ".json"));
}

}  // namespace tw
