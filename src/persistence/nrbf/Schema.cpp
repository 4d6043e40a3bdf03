/*
 * Keeps a registry of class shapes and derives from it the names, member types and class metadata
 * that stream records carry, then builds graph nodes from those. Field types are described
 * recursively, so a name such as that of a list of cards is assembled from the names of its
 * arguments. Builder asks Schema for metadata and puts nodes in the Graph it was given, filling
 * members with defaults that callers then replace. Schema caches metadata by class name, so shapes
 * should be registered before the first lookup.
 */
#include "persistence/nrbf/Schema.h"

#include "persistence/nrbf/Records.h"

namespace tw::nrbf {
namespace {

const char* const kMscorlib =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// These prefixes leave both brackets open; the functions that use them append the qualified
// arguments and the closing pair.
const char* const kList = "System.Collections.Generic.List`1[[";
const char* const kDictionary = "System.Collections.Generic.Dictionary`2[[";
const char* const kPair = "System.Collections.Generic.KeyValuePair`2[[";
const char* const kComparer = "System.Collections.Generic.GenericEqualityComparer`1[[";

}  // namespace

void Schema::add(ClassShape shape) {
    // The name is copied first because the move below empties the shape. Adding a name again
    // replaces its shape, but metadata already cached under that name stays as it was.
    std::string name = shape.name;
    classes_[name] = std::move(shape);
}

void Schema::addEnum(const std::string& name) { enums_[name] = true; }

const ClassShape* Schema::find(const std::string& name) const {
    auto it = classes_.find(name);
    // The pointer refers into the map and stays valid while the schema lives, as adding other
    // classes doesn't move map entries.
    return it == classes_.end() ? nullptr : &it->second;
}

const ClassShape& Schema::get(const std::string& name) const {
    if (const ClassShape* c = find(name)) return *c;
    throw NrbfError("no class " + name + " in the record shapes");
}

bool Schema::isEnum(const std::string& name) const { return enums_.count(name) > 0; }

// A class counts as derived from itself. An unknown class or base ends the walk with false,
// whereas fields throws in the same situation.
bool Schema::derivesFrom(const std::string& cls, const std::string& base) const {
    for (const ClassShape* c = find(cls); c; c = c->base.empty() ? nullptr : find(c->base)) {
        if (c->name == base) return true;
    }
    return false;
}

// For MoveDeck this gives nbCards and nbVisibleCards, then the four fields of Move.
std::vector<std::pair<std::string, FieldType>> Schema::fields(const std::string& cls) const {
    std::vector<std::pair<std::string, FieldType>> out;
    // The formatter lists a class's own fields before those it inherits.
    for (const ClassShape* c = &get(cls); c; c = c->base.empty() ? nullptr : &get(c->base)) {
        out.insert(out.end(), c->fields.begin(), c->fields.end());
    }
    return out;
}

bool Schema::isSystemType(const FieldType& t) const {
    switch (t.kind) {
        case FieldType::Kind::Enum:
        case FieldType::Kind::Class:
            return false;
        case FieldType::Kind::Array:
            // An array belongs where its element belongs. Lists and dictionaries count as system
            // types whatever they hold, so an array of card lists is a system type while an array
            // of cards is not.
            return isSystemType(t.args.at(0));
        default:
            return true;
    }
}

// Works together with qualifiedName, each calling the other until the innermost type is reached. A
// list of Int32 gives List`1[[System.Int32, mscorlib, ...]] behind its namespace, and an array of
// such lists adds "[]" at the end.
std::string Schema::className(const FieldType& t) const {
    switch (t.kind) {
        case FieldType::Kind::Primitive:
            return "System." + primitiveName(t.primitive);
        case FieldType::Kind::String:
            return "System.String";
        case FieldType::Kind::Enum:
        case FieldType::Kind::Class:
            return t.name;
        case FieldType::Kind::List:
            return kList + qualifiedName(t.args.at(0)) + "]]";
        case FieldType::Kind::Array:
            return className(t.args.at(0)) + "[]";
        case FieldType::Kind::Dictionary:
            return kDictionary + qualifiedName(t.args.at(0)) + "],[" + qualifiedName(t.args.at(1)) +
                   "]]";
    }
    return {};
}

std::string Schema::qualifiedName(const FieldType& t) const {
    // The library goes with the outer type: a list of cards is qualified with mscorlib, although
    // the card inside its name carries the schema's own library.
    return className(t) + ", " + (isSystemType(t) ? std::string(kMscorlib) : library_);
}

MemberType Schema::memberType(const FieldType& t) const {
    switch (t.kind) {
        case FieldType::Kind::Primitive:
            return MemberType::prim(t.primitive);
        case FieldType::Kind::String:
            return MemberType::string();
        case FieldType::Kind::Enum:
        case FieldType::Kind::Class:
            return MemberType::cls(t.name, library_);
        case FieldType::Kind::List:
        case FieldType::Kind::Dictionary:
            return MemberType::systemClass(className(t));
        // Primitive and string elements have array codes of their own and are tested first. Other
        // arrays are declared as classes whose name ends in "[]", with a library if the element
        // isn't a system type.
        case FieldType::Kind::Array: {
            const FieldType& e = t.args.at(0);
            if (e.kind == FieldType::Kind::Primitive) {
                MemberType m = MemberType::prim(e.primitive);
                // Keeps the element's primitive code and changes the kind from a single value to
                // an array.
                m.binaryType = BinaryType::PrimitiveArray;
                return m;
            }
            if (e.kind == FieldType::Kind::String) return {BinaryType::StringArray, {}, {}, {}};
            if (isSystemType(e)) return MemberType::systemClass(className(t));
            return MemberType::cls(className(t), library_);
        }
    }
    return MemberType::object();
}

std::shared_ptr<const ClassInfo> Schema::cached(ClassInfo info) const {
    // Copied before info is moved from. The first entry under a name wins, so metadata with the
    // same name but other members must not come through here.
    const std::string key = info.name;
    auto it = infos_.find(key);
    if (it != infos_.end()) return it->second;
    auto p = std::make_shared<const ClassInfo>(std::move(info));
    infos_[key] = p;
    return p;
}

std::shared_ptr<const ClassInfo> Schema::classInfo(const std::string& cls) const {
    if (auto it = infos_.find(cls); it != infos_.end()) return it->second;
    ClassInfo info;
    info.name = cls;
    info.library = library_;
    std::vector<MemberType> types;
    if (isEnum(cls)) {
        // An enumeration is described as an object with this one Int32 member.
        info.memberNames = {"value__"};
        types = {MemberType::prim(PrimitiveType::Int32)};
    } else {
        // Names and types are appended in step, so index i means the same member in both lists and
        // in an object's values.
        for (const auto& [name, type] : fields(cls)) {
            info.memberNames.push_back(name);
            types.push_back(memberType(type));
        }
    }
    info.memberTypes = std::move(types);
    return cached(std::move(info));
}

std::shared_ptr<const ClassInfo> Schema::collectionInfo(const FieldType& t) const {
    ClassInfo info;
    info.name = className(t);
    if (t.kind == FieldType::Kind::List) {
        info.memberNames = {"_items", "_size", "_version"};
        info.memberTypes = std::vector<MemberType>{memberType(FieldType::array(t.args.at(0))),
                                                   MemberType::prim(PrimitiveType::Int32),
                                                   MemberType::prim(PrimitiveType::Int32)};
        return cached(std::move(info));
    }
    if (t.kind != FieldType::Kind::Dictionary) throw NrbfError("not a collection type");
    info.memberNames = {"Version", "Comparer", "HashSize", "KeyValuePairs"};
    // The comparer and the pair array are declared by their full generic names, which therefore
    // have to match the nodes that Builder::dictionary creates.
    info.memberTypes = std::vector<MemberType>{
        MemberType::prim(PrimitiveType::Int32),
        MemberType::systemClass(comparerInfo(t.args.at(0))->name),
        MemberType::prim(PrimitiveType::Int32), MemberType::systemClass(pairInfo(t)->name + "[]")};
    return cached(std::move(info));
}

// Expects a dictionary type; with fewer than two arguments, at() throws.
std::shared_ptr<const ClassInfo> Schema::pairInfo(const FieldType& dict) const {
    ClassInfo info;
    info.name =
        kPair + qualifiedName(dict.args.at(0)) + "],[" + qualifiedName(dict.args.at(1)) + "]]";
    info.memberNames = {"key", "value"};
    info.memberTypes =
        std::vector<MemberType>{memberType(dict.args.at(0)), memberType(dict.args.at(1))};
    return cached(std::move(info));
}

std::shared_ptr<const ClassInfo> Schema::comparerInfo(const FieldType& key) const {
    ClassInfo info;
    info.name = kComparer + qualifiedName(key) + "]]";
    // Sets an empty list of types, as the comparer has no members.
    info.memberTypes = std::vector<MemberType>{};
    return cached(std::move(info));
}

// --- Builder -------------------------------------------------------------

ObjectNode* Builder::object(const std::string& cls) {
    // The indexed writes below rely on the new object having one value slot for each member.
    ObjectNode* o = g_.newObject(s_.classInfo(cls));
    if (s_.isEnum(cls)) {
        o->inlineValue = true;
        o->values[0] = std::int32_t{0};
        return o;
    }
    const ClassShape& shape = s_.get(cls);
    o->inlineValue = shape.valueType;
    std::size_t i = 0;
    // Value-type members are built recursively through defaultValue, while reference classes stop
    // at null. A value type that contained itself would never finish. A default card holds false,
    // two nulls, two 0.0f and four zeros.
    for (const auto& [name, type] : s_.fields(cls)) o->values[i++] = defaultValue(type);
    return o;
}

// Later calls with equal text return the first node, so those members refer to one string object
// in the graph.
Value Builder::string(const std::string& s) {
    auto it = strings_.find(s);
    if (it != strings_.end()) return it->second;
    Node* n = g_.newString(s);
    strings_[s] = n;
    return n;
}

Value Builder::freshString(const std::string& s) { return static_cast<Node*>(g_.newString(s)); }

Value Builder::enumValue(const std::string& enumName, std::int32_t v) {
    // Each call makes a new node, and v isn't compared with any list of named values.
    ObjectNode* o = object(enumName);
    o->values[0] = v;
    return static_cast<Node*>(o);
}

Value Builder::defaultValue(const FieldType& t) {
    switch (t.kind) {
        case FieldType::Kind::Primitive:
            switch (t.primitive) {
                case PrimitiveType::Boolean:
                    return Value(std::in_place_type<bool>, false);
                case PrimitiveType::Int32:
                    return std::int32_t{0};
                case PrimitiveType::Single:
                    return 0.0f;
                case PrimitiveType::Double:
                    return 0.0;
                case PrimitiveType::Int64:
                    return std::int64_t{0};
                case PrimitiveType::DateTime:
                    return DateTimeValue{};
                default:
                    // Types without a case here throw, so a schema that starts to use Byte, for
                    // example, needs one added.
                    throw NrbfError("no default for " + primitiveName(t.primitive));
            }
        case FieldType::Kind::Enum:
            return enumValue(t.name, 0);
        case FieldType::Kind::Class:
            if (s_.get(t.name).valueType) return static_cast<Node*>(object(t.name));
            return Null{};
        default:
            return Null{};
    }
}

std::int32_t Builder::listCapacity(std::size_t count) {
    if (count == 0) return 0;
    // Capacity starts at 4 and doubles: 1 to 4 elements give 4, 5 give 8 and 9 give 16.
    std::size_t cap = 4;
    while (cap < count) cap *= 2;
    return static_cast<std::int32_t>(cap);
}

namespace {

bool isPrime(std::size_t n) {
    if (n < 2) return false;
    if (n % 2 == 0) return n == 2;
    // Even numbers are already settled, so odd divisors up to the square root are enough.
    for (std::size_t d = 3; d * d <= n; d += 2) {
        if (n % d == 0) return false;
    }
    return true;
}

// The smallest bucket count of at least `min`, as the standard dictionary picks it.
std::size_t hashPrime(std::size_t min) {
    static const std::size_t kPrimes[] = {
        3,       7,       11,      17,      23,      29,      37,      47,      59,
        71,      89,      107,     131,     163,     197,     239,     293,     353,
        431,     521,     631,     761,     919,     1103,    1327,    1597,    1931,
        2333,    2801,    3371,    4049,    4861,    5839,    7013,    8419,    10103,
        12143,   14591,   17519,   21023,   25229,   30293,   36353,   43627,   52361,
        62851,   75431,   90523,   108631,  130363,  156437,  187751,  225307,  270371,
        324449,  389357,  467237,  560689,  672827,  807403,  968897,  1162687, 1395263,
        1674319, 2009191, 2411033, 2893249, 3471899, 4166287, 4999559, 5999471, 7199369};
    // The table must stay in ascending order, since the first entry that is large enough is taken:
    // 14 gives 17.
    for (std::size_t p : kPrimes) {
        if (p >= min) return p;
    }
    // Beyond the table, odd candidates are tried in turn. A prime that is one more than a multiple
    // of 101 is skipped.
    for (std::size_t i = min | 1;; i += 2) {
        if (isPrime(i) && (i - 1) % 101 != 0) return i;
    }
}

}  // namespace

std::int32_t Builder::dictionaryHashSize(std::size_t count) {
    if (count == 0) return 0;
    // Replays growth from the smallest size instead of choosing a prime for count directly. With 8
    // entries the size goes 3, 7, 17, although 11 would have held them.
    std::size_t size = hashPrime(0);
    while (size < count) size = hashPrime(2 * size);
    return static_cast<std::int32_t>(size);
}

Value Builder::array(const FieldType& element, std::vector<Value> elements) {
    ArrayNode* a = g_.newArray();
    if (element.kind == FieldType::Kind::Primitive) {
        a->record = ArrayRecord::SinglePrimitive;
        a->elementType = MemberType::prim(element.primitive);
    } else if (element.kind == FieldType::Kind::String) {
        a->record = ArrayRecord::SingleString;
        a->elementType = MemberType::string();
    } else {
        // Lists, nested arrays, enumerations and classes need the Binary form, which carries a
        // full element type.
        a->record = ArrayRecord::Binary;
        a->elementType = s_.memberType(element);
        if (element.kind == FieldType::Kind::Enum)
            a->elementType = MemberType::cls(element.name, s_.library());
    }
    // The length has to be read before the elements are moved away in the next statement.
    a->lengths = {static_cast<std::int32_t>(elements.size())};
    a->elements = std::move(elements);
    return static_cast<Node*>(a);
}

Value Builder::list(const FieldType& element, std::vector<Value> elements) {
    const FieldType listType = FieldType::list(element);
    ObjectNode* o = g_.newObject(s_.collectionInfo(listType));
    const std::size_t size = elements.size();
    Value items;
    if (size == 0) {
        // Every list created empty shares the one empty array of its type.
        const std::string key = s_.className(listType);
        auto it = emptyArrays_.find(key);
        if (it == emptyArrays_.end()) {
            it = emptyArrays_.emplace(key, std::get<Node*>(array(element, {}))).first;
        }
        items = it->second;
    } else {
        const auto cap = static_cast<std::size_t>(listCapacity(size));
        // Fills up to capacity as a grown list would. Five cards become eight slots, the last
        // three being separate default cards, while reference elements are padded with null.
        for (std::size_t i = size; i < cap; ++i) elements.push_back(defaultValue(element));
        items = array(element, std::move(elements));
    }
    // Size and version are equal because each added element raises both by one; the padding counts
    // in neither.
    o->values = {items, static_cast<std::int32_t>(size), static_cast<std::int32_t>(size)};
    return static_cast<Node*>(o);
}

Value Builder::dictionary(const FieldType& key, const FieldType& value,
                          std::vector<std::pair<Value, Value>> entries) {
    const FieldType dictType = FieldType::dictionary(key, value);
    const std::string comparerKey = s_.comparerInfo(key)->name;
    // One comparer node per key type is shared by the dictionaries this Builder makes.
    auto it = comparers_.find(comparerKey);
    if (it == comparers_.end()) {
        it = comparers_.emplace(comparerKey, g_.newObject(s_.comparerInfo(key))).first;
    }
    const std::size_t n = entries.size();
    if (n == 0) {
        // A dictionary that never held an entry writes no pairs at all.
        ClassInfo info = *s_.collectionInfo(dictType);
        // The member is dropped from a copy, leaving the cached metadata whole for dictionaries
        // with entries. The result bypasses the cache, where it would clash under the same class
        // name.
        info.memberNames.pop_back();
        info.memberTypes->pop_back();
        ObjectNode* o = g_.newObject(std::make_shared<const ClassInfo>(std::move(info)));
        o->values = {std::int32_t{0}, it->second, std::int32_t{0}};
        return static_cast<Node*>(o);
    }
    ObjectNode* o = g_.newObject(s_.collectionInfo(dictType));
    std::vector<Value> pairs;
    pairs.reserve(n);
    auto pair = s_.pairInfo(dictType);
    // Pairs keep the order of entries, and duplicate keys aren't checked, so callers must pass
    // distinct ones.
    for (auto& [k, v] : entries) {
        ObjectNode* kv = g_.newObject(pair);
        kv->inlineValue = true;
        kv->values = {std::move(k), std::move(v)};
        pairs.push_back(static_cast<Node*>(kv));
    }
    ArrayNode* a = g_.newArray();
    a->elementType = MemberType::systemClass(pair->name);
    a->lengths = {static_cast<std::int32_t>(n)};
    a->elements = std::move(pairs);
    // Four entries give version 4, the shared comparer, hash size 7 and an array of four pairs.
    o->values = {static_cast<std::int32_t>(n), it->second, dictionaryHashSize(n),
                 static_cast<Node*>(a)};
    return static_cast<Node*>(o);
}

}  // namespace tw::nrbf
