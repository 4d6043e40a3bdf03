/*
 * Reads a node graph through typed lookups that either give what was asked for or throw NrbfError.
 * A member name is turned into a position by the object's ClassInfo, that position picks the
 * Value, and the typed getters then check which alternative it holds. List and dictionary objects
 * are recognised by class name, and their elements are copied out of the members that store them.
 * Graph makes the nodes and keeps them for its own lifetime, so the pointers held in Values, and
 * those returned here, must not outlive it.
 */
#include "persistence/nrbf/Graph.h"

namespace tw::nrbf {

// Linear search in which the first match wins if a name occurs twice. The result indexes
// ObjectNode::values as well, because the two vectors run in parallel.
int ClassInfo::memberIndex(std::string_view member) const {
    for (std::size_t i = 0; i < memberNames.size(); ++i) {
        if (memberNames[i] == member) return static_cast<int>(i);
    }
    return -1;
}

bool isNull(const Value& v) { return std::holds_alternative<Null>(v); }

const Node* nodeOf(const Value& v) {
    const Node* const* n = std::get_if<Node*>(&v);
    return n ? *n : nullptr;
}

const StringNode* asString(const Value& v) {
    const Node* n = nodeOf(v);
    return n && n->kind() == NodeKind::String ? static_cast<const StringNode*>(n) : nullptr;
}

const ObjectNode* asObject(const Value& v) {
    const Node* n = nodeOf(v);
    return n && n->kind() == NodeKind::Object ? static_cast<const ObjectNode*>(n) : nullptr;
}

const ArrayNode* asArray(const Value& v) {
    const Node* n = nodeOf(v);
    return n && n->kind() == NodeKind::Array ? static_cast<const ArrayNode*>(n) : nullptr;
}

// std::as_const selects the const overload; without it the call would resolve to this function
// again and never end. Dropping const is sound because the caller passed a mutable Value.
ObjectNode* asObject(Value& v) { return const_cast<ObjectNode*>(asObject(std::as_const(v))); }
ArrayNode* asArray(Value& v) { return const_cast<ArrayNode*>(asArray(std::as_const(v))); }

std::string describe(const Value& v) {
    // Indexed by the variant's alternative number, so the order must follow Value exactly: Null is
    // 0 and DateTimeValue is 15. Node* is 16, equal to the array's size, and so falls through to
    // the switch on node kind.
    static const char* const kNames[] = {
        "null",   "bool",  "byte",   "sbyte",  "char",   "int16",   "uint16",   "int32",
        "uint32", "int64", "uint64", "single", "double", "decimal", "TimeSpan", "DateTime"};
    if (v.index() < std::size(kNames)) return kNames[v.index()];
    const Node* n = nodeOf(v);
    switch (n->kind()) {
        case NodeKind::String:
            return "string";
        case NodeKind::Array:
            return "array";
        case NodeKind::Object:
            return "object of class " + static_cast<const ObjectNode*>(n)->className();
    }
    return "value";
}

namespace {

// The stored alternative must be exactly T and nothing is converted: an int16 member read with
// getInt throws, although its value would fit.
template <typename T>
T want(const ObjectNode& o, std::string_view member, const char* what) {
    const Value& v = o.get(member);
    if (const T* p = std::get_if<T>(&v)) return *p;
    throw NrbfError(o.className() + "." + std::string(member) + " holds " + describe(v) + ", not " +
                    what);
}

}  // namespace

const Value& ObjectNode::get(std::string_view member) const {
    int i = cls->memberIndex(member);
    if (i < 0) throw NrbfError("class " + cls->name + " has no member " + std::string(member));
    return values[static_cast<std::size_t>(i)];
}

// Delegates to the const lookup so that the missing-member check exists once. The reference points
// into this object's values, which is what lets set() assign through it.
Value& ObjectNode::get(std::string_view member) {
    return const_cast<Value&>(std::as_const(*this).get(member));
}

bool ObjectNode::getBool(std::string_view m) const { return want<bool>(*this, m, "bool"); }
std::int32_t ObjectNode::getInt(std::string_view m) const {
    return want<std::int32_t>(*this, m, "int32");
}
std::int64_t ObjectNode::getLong(std::string_view m) const {
    return want<std::int64_t>(*this, m, "int64");
}
float ObjectNode::getFloat(std::string_view m) const { return want<float>(*this, m, "single"); }
double ObjectNode::getDouble(std::string_view m) const { return want<double>(*this, m, "double"); }
DateTimeValue ObjectNode::getDateTime(std::string_view m) const {
    return want<DateTimeValue>(*this, m, "DateTime");
}

std::optional<std::string> ObjectNode::getString(std::string_view member) const {
    const Value& v = get(member);
    if (isNull(v)) return std::nullopt;
    if (const StringNode* s = asString(v)) return s->value;
    throw NrbfError(className() + "." + std::string(member) + " holds " + describe(v) +
                    ", not a string");
}

const ObjectNode* ObjectNode::getObject(std::string_view member) const {
    const Value& v = get(member);
    if (isNull(v)) return nullptr;
    if (const ObjectNode* o = asObject(v)) return o;
    throw NrbfError(className() + "." + std::string(member) + " holds " + describe(v) +
                    ", not an object");
}

const ArrayNode* ObjectNode::getArray(std::string_view member) const {
    const Value& v = get(member);
    if (isNull(v)) return nullptr;
    if (const ArrayNode* a = asArray(v)) return a;
    throw NrbfError(className() + "." + std::string(member) + " holds " + describe(v) +
                    ", not an array");
}

// A null member throws here, unlike in getObject, since an enumeration has no null form to return.
std::int32_t ObjectNode::getEnum(std::string_view member) const {
    const ObjectNode* e = getObject(member);
    if (!e || !isEnumObject(*e)) {
        throw NrbfError(className() + "." + std::string(member) + " is not an enumeration value");
    }
    return e->getInt("value__");
}

namespace {

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

// Both tests count: a class of the same name from a named library is not taken for the system one,
// and the "[[" in the prefix demands a type argument list.
bool isListClass(const ClassInfo& c) {
    return c.library.empty() && startsWith(c.name, "System.Collections.Generic.List`1[[");
}

bool isDictionaryClass(const ClassInfo& c) {
    return c.library.empty() && startsWith(c.name, "System.Collections.Generic.Dictionary`2[[");
}

// The member count is tested first, so values[0] exists when it is read. Only an int32 "value__"
// qualifies; an enumeration stored in another integer type is treated as an ordinary object.
bool isEnumObject(const ObjectNode& o) {
    return o.cls->memberNames.size() == 1 && o.cls->memberNames[0] == "value__" &&
           std::holds_alternative<std::int32_t>(o.values[0]);
}

// Returns copies of the Values, yet node pointers among them still refer to the graph's own nodes.
// For a list, _items may have spare slots: with 4 slots and a _size of 3, the first three are
// returned.
std::vector<Value> listElements(const Value& v) {
    if (isNull(v)) return {};
    if (const ArrayNode* a = asArray(v)) return a->elements;
    const ObjectNode* o = asObject(v);
    if (!o || !isListClass(*o->cls)) throw NrbfError(describe(v) + " is not a list");
    std::int32_t size = o->getInt("_size");
    const ArrayNode* items = o->getArray("_items");
    // A null _items counts as zero slots, so it passes the check below only together with a _size
    // of 0.
    std::size_t have = items ? items->elements.size() : 0;
    if (size < 0 || static_cast<std::size_t>(size) > have) {
        throw NrbfError("list of " + std::to_string(size) + " elements holds only " +
                        std::to_string(have) + " slots");
    }
    // Must come before items is dereferenced, as items may still be null when the size is 0.
    if (size == 0) return {};
    return {items->elements.begin(), items->elements.begin() + size};
}

std::vector<std::pair<Value, Value>> dictionaryEntries(const Value& v) {
    std::vector<std::pair<Value, Value>> out;
    if (isNull(v)) return out;
    const ObjectNode* o = asObject(v);
    if (!o || !isDictionaryClass(*o->cls)) throw NrbfError(describe(v) + " is not a dictionary");
    if (o->getInt("HashSize") == 0) return out;  // the pairs are ignored then, as .NET does
    const ArrayNode* pairs = o->getArray("KeyValuePairs");
    if (!pairs) throw NrbfError("dictionary without its KeyValuePairs");
    out.reserve(pairs->elements.size());
    for (const Value& e : pairs->elements) {
        // asObject gives nullptr for a null entry too, so a null pair is an error and is not
        // skipped.
        const ObjectNode* kv = asObject(e);
        if (!kv || !kv->has("key") || !kv->has("value")) {
            throw NrbfError("dictionary entry is " + describe(e) + ", not a key-value pair");
        }
        out.emplace_back(kv->get("key"), kv->get("value"));
    }
    return out;
}

const ObjectNode* Graph::rootObject() const {
    if (!root || root->kind() != NodeKind::Object) throw NrbfError("the root is not an object");
    return static_cast<const ObjectNode*>(root);
}

StringNode* Graph::newString(std::string v) {
    // Each node has its own heap allocation, so the returned pointer stays valid when nodes_ grows
    // or the Graph is moved.
    nodes_.push_back(std::make_unique<StringNode>(std::move(v)));
    return static_cast<StringNode*>(nodes_.back().get());
}

// cls must not be null, as the node's constructor reads its member count to size values. All
// members start as Null until the caller fills them.
ObjectNode* Graph::newObject(std::shared_ptr<const ClassInfo> cls) {
    nodes_.push_back(std::make_unique<ObjectNode>(std::move(cls)));
    return static_cast<ObjectNode*>(nodes_.back().get());
}

ArrayNode* Graph::newArray() {
    nodes_.push_back(std::make_unique<ArrayNode>());
    return static_cast<ArrayNode*>(nodes_.back().get());
}

}  // namespace tw::nrbf
