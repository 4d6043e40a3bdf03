/*
 * Converts node graphs to JSON text and JSON back to graphs. Rendering walks the graph depth first
 * and appends to one string; it needs no schema, because the class metadata in the nodes says what
 * to print and when a "$type" is required. Parsing goes the other way under a Schema: the declared
 * type of each field decides which JSON is accepted, and a path such as $.a[2] is carried along
 * for error messages. Numbers are printed with the fewest digits that read back to the same value.
 */
#include "persistence/nrbf/Json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tw::nrbf {
namespace {

// .NET's "G<p>" format of a number: the value is first taken to `precision`
// significant digits (7 or 9 for a float, 15 or 17 for a double), those are
// rounded half-up to p digits, trailing zeros dropped; scientific notation with
// a two-digit exponent unless the exponent lies in -4 .. p-1. The two roundings
// are the runtime's, and its output is what the sidecars hold.
std::string formatG(double v, int p, int precision) {
    char buf[64];
    // The e format prints one digit before the point, hence precision - 1 after it. The value must
    // be finite and callers deal with zero themselves: NaN and infinity print without the exponent
    // that is looked up next.
    std::snprintf(buf, sizeof buf, "%.*e", precision - 1, v);
    std::string s(buf);
    std::string sign;
    if (s[0] == '-') {
        sign = "-";
        s.erase(0, 1);
    }
    const std::size_t e = s.find('e');
    int exp = std::atoi(s.c_str() + e + 1);
    std::string digits;
    for (std::size_t i = 0; i < e; ++i) {
        if (s[i] != '.') digits += s[i];
    }
    // Rounds on the decimal digits, so a tie goes up: 2.5 with p = 1 has the digits 2500000, the
    // first dropped one is 5, and the result is 3, where printf's own rounding to one digit would
    // usually give 2.
    if (static_cast<int>(digits.size()) > p) {
        const bool up = digits[static_cast<std::size_t>(p)] >= '5';
        digits.resize(static_cast<std::size_t>(p));
        if (up) {
            int i = p - 1;
            // Carries through trailing nines. For 9.996 and p = 3 the digits 999 all turn to 0 and
            // i reaches -1; a 1 is then put in front, the last 0 dropped and the exponent raised,
            // giving 100 with exponent 1, which is 10.
            while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9') {
                digits[static_cast<std::size_t>(i)] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[static_cast<std::size_t>(i)];
            } else {
                digits.insert(digits.begin(), '1');
                digits.pop_back();
                ++exp;
            }
        }
    }
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    std::string out;
    if (exp > -5 && exp < p) {
        if (exp >= 0) {
            const auto intLen = static_cast<std::size_t>(exp) + 1;
            // The zeros trimmed above may belong to the integer part and are put back here: 100.25
            // at p = 3 is reduced to the digit 1 with exponent 2, and two zeros restore 100.
            if (digits.size() <= intLen) {
                out = digits + std::string(intLen - digits.size(), '0');
            } else {
                out = digits.substr(0, intLen) + "." + digits.substr(intLen);
            }
        } else {
            // An exponent of -2 needs one zero after the point, so the digit 5 becomes 0.05.
            out = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
        }
    } else {
        out = digits.substr(0, 1);
        if (digits.size() > 1) out += "." + digits.substr(1);
        char ex[16];
        std::snprintf(ex, sizeof ex, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
        out += ex;
    }
    return sign + out;
}

// Keeps whole numbers recognisable as floating point: 105 becomes 105.0, while 1E+02 already has
// an exponent and stays as it is.
std::string decimalize(std::string s) {
    if (s.find('.') == std::string::npos && s.find('E') == std::string::npos) s += ".0";
    return s;
}

// Decodes the UTF-8 and writes a quoted JSON string in pure ASCII, with everything outside the
// printable ASCII range escaped. Malformed bytes do not throw; they come out as U+FFFD.
void appendEscaped(std::string& out, const std::string& utf8) {
    out += '"';
    // Takes one UTF-16 code unit, not a code point. Values above 0xFFFF must be split by the
    // caller, since the escape has four hex digits and buf is sized for that.
    auto unit = [&out](std::uint32_t c) {
        switch (c) {
            case '"':
                out += "\\\"";
                return;
            case '\\':
                out += "\\\\";
                return;
            case '\b':
                out += "\\b";
                return;
            case '\f':
                out += "\\f";
                return;
            case '\n':
                out += "\\n";
                return;
            case '\r':
                out += "\\r";
                return;
            case '\t':
                out += "\\t";
                return;
            default:
                break;
        }
        if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    };
    const auto* s = reinterpret_cast<const unsigned char*>(utf8.data());
    const std::size_t n = utf8.size();
    for (std::size_t i = 0; i < n;) {
        std::uint32_t c = s[i];
        std::size_t len = 1;
        std::uint32_t min = 0;
        // The lead byte sets the sequence length, the payload bits to keep, and min, the smallest
        // code point that needs this length. C0, C1 and F5 upwards are no valid lead bytes and end
        // in the last branch with len 0.
        if (c >= 0xF0 && c < 0xF5) {
            len = 4, c &= 0x07, min = 0x10000;
        } else if (c >= 0xE0 && c < 0xF0) {
            len = 3, c &= 0x0F, min = 0x800;
        } else if (c >= 0xC2 && c < 0xE0) {
            len = 2, c &= 0x1F, min = 0x80;
        } else if (c >= 0x80) {
            len = 0;  // not a lead byte
        }
        // The length test comes first so that the loop does not read past the end of a string cut
        // off inside a sequence.
        bool ok = len > 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) ok = false;
            c = (c << 6) | (s[i + k] & 0x3F);
        }
        // Refuses overlong forms, values beyond Unicode and encoded surrogates. E0 80 80 decodes
        // to 0, which is below the 0x800 a three-byte sequence must reach.
        if (ok && (c < min || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))) ok = false;
        if (!ok) {
            unit(0xFFFD);  // what a UTF-8 decoder makes of a bad sequence
            // Only one byte is skipped, so the bytes after it are examined afresh and a valid
            // character there is kept. A string ending in the cut-off pair E2 82 therefore yields
            // two replacement characters.
            ++i;
            continue;
        }
        i += len;
        if (c >= 0x10000) {
            // JSON escapes carry UTF-16, so code points above 0xFFFF become a surrogate pair:
            // U+1F600 leaves 0xF600, whose upper bits give D83D and whose lower ten bits give
            // DE00.
            c -= 0x10000;
            unit(0xD800 + (c >> 10));
            unit(0xDC00 + (c & 0x3FF));
        } else {
            unit(c);
        }
    }
    out += '"';
}

const char* kindName(int kind) {
    switch (kind) {
        case 0:
            return "Unspecified";
        case 1:
            return "Utc";
        default:
            return "Local";  // 3 is the formatter's ambiguous-local flag
    }
}

// The type arguments are cut off first, because they may contain dots of their own: "A.B`1[[C.D]]"
// is reduced to "A.B`1" and then to "B`1".
std::string simpleName(const std::string& cls) {
    std::string s = cls.substr(0, cls.find('['));
    const std::size_t dot = s.rfind('.');
    return dot == std::string::npos ? s : s.substr(dot + 1);
}

class Renderer {
  public:
    // Keeps a reference to the options, which must outlive the renderer.
    explicit Renderer(const RenderOptions& o) : o_(o) {}

    // The root has no declared type, so it never gets a "$type"; whoever reads the JSON back has
    // to know the root class.
    std::string run(const Graph& g) {
        if (!g.root) throw NrbfError("the graph has no root");
        value(Value(g.root), nullptr, 0);
        out_ += '\n';
        // Moves the text out of the member to avoid a copy, which makes a Renderer good for one
        // run.
        return std::move(out_);
    }

  private:
    void indent(int level) { out_.append(static_cast<std::size_t>(level) * 2, ' '); }

    // A node is written out again at each place that refers to it, so sharing can blow up the
    // output: 30 levels that each refer twice to the next would give about 2^30 copies. The test
    // runs on entry to each value, so the text may pass the limit by a piece before the next value
    // throws.
    void grow() {
        if (out_.size() > o_.maxBytes) {
            throw NrbfError("the rendering exceeds " + std::to_string(o_.maxBytes) +
                            " bytes (objects shared many times over?)");
        }
    }

    // The recursive step for each value. declared is the type the surrounding member or array
    // states for it, or nullptr when none is known; it serves only to decide on a "$type". Strings
    // return before the path is touched, so they do not count towards the nesting depth.
    void value(const Value& v, const MemberType* declared, int level) {
        grow();
        const Node* n = nodeOf(v);
        if (!n) {
            scalar(v, level);
            return;
        }
        if (n->kind() == NodeKind::String) {
            appendEscaped(out_, static_cast<const StringNode*>(n)->value);
            return;
        }
        // path_ holds only the nodes still open above this one. A node met twice side by side is
        // therefore fine and is written twice; only one that contains itself is refused, as it
        // would recurse without end.
        if (std::find(path_.begin(), path_.end(), n) != path_.end()) {
            throw NrbfError("cycle in the object graph at " + describe(v), n->sourceOffset);
        }
        if (static_cast<int>(path_.size()) >= o_.maxDepth) {
            throw NrbfError("object graph nested deeper than " + std::to_string(o_.maxDepth),
                            n->sourceOffset);
        }
        path_.push_back(n);
        if (n->kind() == NodeKind::Array) {
            const auto* a = static_cast<const ArrayNode*>(n);
            // Elements are judged by the array's own element type; the type declared for the array
            // as a whole plays no part.
            list(a->elements, &a->elementType, level);
        } else {
            object(*static_cast<const ObjectNode*>(n), declared, level);
        }
        path_.pop_back();
    }

    void scalar(const Value& v, int level) {
        // The bool test has to precede the integral one, since bool is an integral type and would
        // print as 1 or 0. The 8-bit integers are promoted by std::to_string and print as numbers,
        // not characters. Node pointers match no branch, as value() has dealt with them.
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, Null>) {
                    out_ += "null";
                } else if constexpr (std::is_same_v<T, bool>) {
                    out_ += x ? "true" : "false";
                } else if constexpr (std::is_same_v<T, float>) {
                    out_ += formatFloat(x);
                } else if constexpr (std::is_same_v<T, double>) {
                    out_ += formatDouble(x);
                } else if constexpr (std::is_integral_v<T>) {
                    out_ += std::to_string(x);
                } else if constexpr (std::is_same_v<T, DateTimeValue>) {
                    out_ += "{\n";
                    indent(level + 1);
                    out_ += "\"ticks\": " + std::to_string(x.ticks()) + ",\n";
                    indent(level + 1);
                    out_ += std::string("\"kind\": \"") + kindName(x.kind()) + "\"\n";
                    indent(level);
                    out_ += '}';
                } else if constexpr (std::is_same_v<T, TimeSpanValue>) {
                    out_ += "{\n";
                    indent(level + 1);
                    out_ += "\"_ticks\": " + std::to_string(x.ticks) + "\n";
                    indent(level);
                    out_ += '}';
                } else if constexpr (std::is_same_v<T, DecimalValue>) {
                    // Written as a string, so the stored digits are kept exactly and no reader
                    // takes them through a double.
                    appendEscaped(out_, x.text);
                } else if constexpr (std::is_same_v<T, CharValue>) {
                    appendEscaped(out_, x.utf8);
                }
            },
            v);
    }

    void list(const std::vector<Value>& elements, const MemberType* declared, int level,
              std::size_t count = std::numeric_limits<std::size_t>::max()) {
        // Caps count at the elements present. A list whose _size exceeds its slots is thus printed
        // with what it has, whereas listElements throws for it.
        count = std::min(count, elements.size());
        if (count == 0) {
            out_ += "[]";
            return;
        }
        out_ += "[\n";
        for (std::size_t i = 0; i < count; ++i) {
            indent(level + 1);
            value(elements[i], declared, level + 1);
            out_ += i + 1 < count ? ",\n" : "\n";
        }
        indent(level);
        out_ += ']';
    }

    // Enumerations, lists and dictionaries are tried first and take a shorter form: a bare number
    // or an array, with no "$type". Anything else becomes a JSON object with its members in class
    // order.
    void object(const ObjectNode& o, const MemberType* declared, int level) {
        const ClassInfo& c = *o.cls;
        if (isEnumObject(o)) {
            out_ += std::to_string(std::get<std::int32_t>(o.values[0]));
            return;
        }
        if (isListClass(c) && o.has("_items") && o.has("_size")) {
            const ArrayNode* items = o.getArray("_items");
            const std::int32_t size = o.getInt("_size");
            if (!items) {
                out_ += "[]";
                return;
            }
            // The element type comes from the backing array, and a negative _size is raised to 0
            // before the cast, which would otherwise turn it into a huge count.
            list(items->elements, &items->elementType, level,
                 static_cast<std::size_t>(std::max(size, 0)));
            return;
        }
        if (isDictionaryClass(c) && o.has("HashSize")) {
            dictionary(o, level);
            return;
        }
        // The class is named only when the declaration leaves it open: the member is declared as
        // plain object, or as a class of another name, as with a subclass instance. With no
        // declared type there is nothing to compare, and no "$type" is written.
        const bool typed = declared && (declared->binaryType == BinaryType::Object ||
                                        ((declared->binaryType == BinaryType::Class ||
                                          declared->binaryType == BinaryType::SystemClass) &&
                                         declared->className != c.name));
        const std::size_t members = c.memberNames.size();
        if (members == 0 && !typed) {
            out_ += "{}";
            return;
        }
        out_ += "{\n";
        // total includes the "$type" line, and k counts the lines written, so the comma is right
        // whether or not that line is there.
        const std::size_t total = members + (typed ? 1 : 0);
        std::size_t k = 0;
        if (typed) {
            indent(level + 1);
            out_ += "\"$type\": ";
            appendEscaped(out_, simpleName(c.name));
            out_ += ++k < total ? ",\n" : "\n";
        }
        for (std::size_t i = 0; i < members; ++i) {
            indent(level + 1);
            appendEscaped(out_, c.memberNames[i]);
            out_ += ": ";
            // The untyped record kinds have no memberTypes, so their members are rendered without
            // a declared type. Where the types exist, they must run parallel to memberNames.
            value(o.values[i], c.memberTypes ? &(*c.memberTypes)[i] : nullptr, level + 1);
            out_ += ++k < total ? ",\n" : "\n";
        }
        indent(level);
        out_ += '}';
    }

    // Writes an array of key and value objects and not a JSON object, because keys may be of any
    // type and JSON member names are strings. Entry order is kept.
    void dictionary(const ObjectNode& o, int level) {
        if (o.getInt("HashSize") == 0) {
            out_ += "[]";
            return;
        }
        const ArrayNode* pairs = o.getArray("KeyValuePairs");
        if (!pairs || pairs->elements.empty()) {
            out_ += "[]";
            return;
        }
        out_ += "[\n";
        const std::size_t n = pairs->elements.size();
        for (std::size_t i = 0; i < n; ++i) {
            // The pair array and the pair objects are read directly and not through value(), so
            // they add nothing to path_ or to the depth. A cycle through them is still caught,
            // because the dictionary itself, or the second visit to a pair, is on the path.
            const ObjectNode* kv = asObject(pairs->elements[i]);
            if (!kv || !kv->has("key") || !kv->has("value")) {
                throw NrbfError("dictionary entry is " + describe(pairs->elements[i]) +
                                ", not a key-value pair");
            }
            // Null for untyped pair records; the key and value are then rendered without a
            // declared type.
            const auto* types = kv->cls->memberTypes ? &*kv->cls->memberTypes : nullptr;
            const int ki = kv->cls->memberIndex("key");
            const int vi = kv->cls->memberIndex("value");
            indent(level + 1);
            out_ += "{\n";
            indent(level + 2);
            out_ += "\"key\": ";
            value(kv->values[static_cast<std::size_t>(ki)],
                  types ? &(*types)[static_cast<std::size_t>(ki)] : nullptr, level + 2);
            out_ += ",\n";
            indent(level + 2);
            out_ += "\"value\": ";
            value(kv->values[static_cast<std::size_t>(vi)],
                  types ? &(*types)[static_cast<std::size_t>(vi)] : nullptr, level + 2);
            out_ += '\n';
            indent(level + 1);
            out_ += '}';
            out_ += i + 1 < n ? ",\n" : "\n";
        }
        indent(level);
        out_ += ']';
    }

    const RenderOptions& o_;
    std::string out_;
    std::vector<const Node*> path_;
};

// --- JSON to graph ---------------------------------------------------------

class Parser {
  public:
    // New nodes are made by the builder within g, so a failed parse leaves them to be freed with
    // that graph. The schema is held by reference and must outlive the parser.
    Parser(Graph& g, const Schema& s) : b_(g, s), s_(s) {}

    // Recurses by declared type, not by the look of the JSON: the same number becomes an int32 or
    // a double depending on t. Null is accepted for strings, lists, arrays, dictionaries and
    // reference classes; primitives and enumerations refuse it.
    Value value(const nlohmann::json& j, const FieldType& t, const std::string& path) {
        using K = FieldType::Kind;
        switch (t.kind) {
            case K::Primitive:
                return primitive(j, t.primitive, path);
            case K::String:
                if (j.is_null()) return Null{};
                if (!j.is_string()) fail(path, "a string or null");
                return b_.string(j.get<std::string>());
            case K::Enum:
                // Reads the bare number that the renderer writes for an enumeration.
                return b_.enumValue(t.name, int32(j, path));
            case K::Class:
                return object(j, t, path);
            case K::List:
            case K::Array: {
                if (j.is_null()) return Null{};
                if (!j.is_array()) fail(path, "an array or null");
                std::vector<Value> elements;
                elements.reserve(j.size());
                for (std::size_t i = 0; i < j.size(); ++i) {
                    elements.push_back(
                        value(j[i], t.args[0], path + "[" + std::to_string(i) + "]"));
                }
                return t.kind == K::List ? b_.list(t.args[0], std::move(elements))
                                         : b_.array(t.args[0], std::move(elements));
            }
            case K::Dictionary: {
                if (j.is_null()) return Null{};
                if (!j.is_array()) fail(path, "an array of key-value pairs or null");
                std::vector<std::pair<Value, Value>> entries;
                for (std::size_t i = 0; i < j.size(); ++i) {
                    const std::string p = path + "[" + std::to_string(i) + "]";
                    const nlohmann::json& e = j[i];
                    // A size of 2 with both names present means exactly these two members, so a
                    // misspelt or additional one is refused.
                    if (!e.is_object() || e.size() != 2 || !e.contains("key") ||
                        !e.contains("value")) {
                        fail(p, "an object of \"key\" and \"value\"");
                    }
                    entries.emplace_back(value(e["key"], t.args[0], p + ".key"),
                                         value(e["value"], t.args[1], p + ".value"));
                }
                return b_.dictionary(t.args[0], t.args[1], std::move(entries));
            }
        }
        fail(path, "a known type");
    }

  private:
    // Never returns, so the code after a failed check may rely on that check, and functions with a
    // result may end in this call.
    [[noreturn]] static void fail(const std::string& path, const std::string& expected) {
        throw NrbfError("JSON " + path + " is not " + expected);
    }

    static std::int64_t integer(const nlohmann::json& j, const std::string& path, std::int64_t lo,
                                std::int64_t hi) {
        // The JSON library reports unsigned numbers as integers too, so they are tested first; a
        // value above INT64_MAX then fails instead of wrapping to a negative one. This branch does
        // not compare with lo, which holds as long as callers pass an lo of at most 0 and an hi
        // that is not negative. A number such as 1.0 is stored as floating point and is refused.
        if (j.is_number_unsigned()) {
            const auto u = j.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(hi)) return static_cast<std::int64_t>(u);
        } else if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if (v >= lo && v <= hi) return v;
        }
        fail(path, "an integer from " + std::to_string(lo) + " to " + std::to_string(hi));
    }

    static std::int32_t int32(const nlohmann::json& j, const std::string& path) {
        return static_cast<std::int32_t>(integer(j, path, INT32_MIN, INT32_MAX));
    }

    // Accepts the three strings that formatFloat and formatDouble produce for values JSON numbers
    // cannot express. Whole numbers are accepted as well.
    static double number(const nlohmann::json& j, const std::string& path) {
        if (j.is_number()) return j.get<double>();
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if (s == "NaN") return std::numeric_limits<double>::quiet_NaN();
            if (s == "Infinity") return std::numeric_limits<double>::infinity();
            if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
        }
        fail(path, "a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
    }

    Value primitive(const nlohmann::json& j, PrimitiveType p, const std::string& path) {
        switch (p) {
            case PrimitiveType::Boolean:
                if (!j.is_boolean()) fail(path, "a boolean");
                return Value(std::in_place_type<bool>, j.get<bool>());
            case PrimitiveType::Int32:
                return int32(j, path);
            case PrimitiveType::Int64:
                return integer(j, path, INT64_MIN, INT64_MAX);
            case PrimitiveType::Single:
                // The cast selects the float alternative. Without it the Value would hold a
                // double, and getFloat would throw on it.
                return static_cast<float>(number(j, path));
            case PrimitiveType::Double:
                return number(j, path);
            case PrimitiveType::DateTime: {
                if (!j.is_object() || j.size() != 2 || !j.contains("ticks") ||
                    !j.contains("kind")) {
                    fail(path, "an object of \"ticks\" and \"kind\"");
                }
                // DateTime.MaxValue's ticks
                const std::int64_t ticks =
                    integer(j["ticks"], path + ".ticks", 0, 3155378975999999999);
                const nlohmann::json& k = j["kind"];
                // Stays -1 for an unknown name and also for a non-string, which compares unequal
                // to all three texts.
                int kind = -1;
                if (k == "Unspecified") kind = 0;
                if (k == "Utc") kind = 1;
                if (k == "Local") kind = 2;
                if (kind < 0) fail(path + ".kind", "\"Unspecified\", \"Utc\" or \"Local\"");
                return DateTimeValue::make(ticks, kind);
            }
            // The remaining primitive types, such as Byte or Decimal, are refused here even though
            // the renderer can print them.
            default:
                break;
        }
        fail(path, "of a type the JSON form carries");
    }

    // Picks the class, creates its node, then fills the members in schema order. The match must be
    // exact: a missing member and an unknown one are both errors, which catches typing mistakes in
    // edited JSON.
    Value object(const nlohmann::json& j, const FieldType& t, const std::string& path) {
        const ClassShape& declared = s_.get(t.name);
        if (j.is_null()) {
            // A value type has no null form, so null is accepted only where the declared class is
            // a reference type.
            if (declared.valueType) fail(path, "a " + t.name + " record");
            return Null{};
        }
        if (!j.is_object()) fail(path, "an object or null");
        std::string cls = t.name;
        std::size_t expected = 0;
        if (j.contains("$type")) {
            if (!j["$type"].is_string()) fail(path + ".$type", "a class name");
            cls = j["$type"].get<std::string>();
            // The name must be known to the schema and fit the declared class; otherwise the field
            // could receive an object of an unrelated class.
            if (!s_.find(cls) || !s_.derivesFrom(cls, t.name))
                fail(path + ".$type", "a kind of " + t.name);
            expected = 1;
        }
        // Checked on the class finally chosen, so an abstract declared class is fine as long as
        // "$type" names a concrete one.
        if (s_.get(cls).isAbstract) fail(path, "of a concrete class (\"$type\" missing)");
        ObjectNode* o = b_.object(cls);
        std::size_t i = 0;
        for (const auto& [name, type] : s_.fields(cls)) {
            if (!j.contains(name)) throw NrbfError("JSON " + path + " lacks the member " + name);
            // Stores by position, so the order of fields(cls) must be the member order of the node
            // the builder made.
            o->values[i++] = value(j[name], type, path + "." + name);
        }
        expected += i;
        // All expected names were found above, so a differing size can only mean additional
        // members. With 3 fields and a "$type", expected is 4, and a size of 5 reveals one unknown
        // name, which the loop then finds for the message.
        if (j.size() != expected) {
            for (const auto& [key, _] : j.items()) {
                if (key != "$type" && o->cls->memberIndex(key) < 0) {
                    throw NrbfError("JSON " + path + " has the member " + key + ", which " + cls +
                                    " does not");
                }
            }
        }
        return static_cast<Node*>(o);
    }

    Builder b_;
    const Schema& s_;
};

}  // namespace

// Tries 1 to 9 significant digits and stops at the first text that reads back as the same float;
// nine digits are enough to tell any two floats apart. For 1500, p = 1 gives 2E+03, which fails,
// and p = 2 gives 1.5E+03, which is kept.
std::string formatFloat(float f) {
    if (std::isnan(f)) return "\"NaN\"";
    if (std::isinf(f)) return f > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    // Both zeros compare equal to 0.0f, so the sign bit decides; it would otherwise be lost.
    if (f == 0.0f) return std::signbit(f) ? "-0.0" : "0.0";
    std::string s;
    for (int p = 1; p <= 9; ++p) {
        s = formatG(f, p, p <= 7 ? 7 : 9);
        // The comparison must be made in float: the double nearest to 0.1 differs from 0.1f, and
        // without the cast the short text would be rejected.
        if (static_cast<float>(std::strtod(s.c_str(), nullptr)) == f) break;
    }
    return decimalize(s);
}

// The same search as formatFloat with up to 17 digits. The sum 0.1 + 0.2 needs all of them: the
// candidates up to 16 digits read back as 0.3, a different double, so the result is
// 0.30000000000000004.
std::string formatDouble(double d) {
    if (std::isnan(d)) return "\"NaN\"";
    if (std::isinf(d)) return d > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    if (d == 0.0) return std::signbit(d) ? "-0.0" : "0.0";
    std::string s;
    for (int p = 1; p <= 17; ++p) {
        s = formatG(d, p, p <= 15 ? 15 : 17);
        if (std::strtod(s.c_str(), nullptr) == d) break;
    }
    return decimalize(s);
}

std::string renderJson(const Graph& graph, const RenderOptions& options) {
    return Renderer(options).run(graph);
}

Graph graphFromJson(const nlohmann::json& json, const Schema& schema,
                    const std::string& rootClass) {
    Graph g;
    Parser p(g, schema);
    // Rules out a null root, which value() would accept for a reference class and return as Null,
    // leaving no node to take as the root below.
    if (!json.is_object()) throw NrbfError("JSON root is not an object");
    Value root = p.value(json, FieldType::cls(rootClass), "$");
    g.root = std::get<Node*>(root);
    // Moving the graph out leaves the nodes at their addresses, so root and the pointers between
    // nodes stay valid.
    return g;
}

}  // namespace tw::nrbf
