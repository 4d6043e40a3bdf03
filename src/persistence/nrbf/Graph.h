// The object graph an NRBF stream holds: primitive values, strings, objects
// (class name, library, ordered members) and arrays. Objects and arrays are
// nodes owned by their Graph; values refer to them by pointer, so a node
// reached from several places stays one node and cycles are representable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "persistence/nrbf/Error.h"

namespace tw::nrbf {

enum class PrimitiveType : std::uint8_t {
    Boolean = 1,
    Byte = 2,
    Char = 3,
    Decimal = 5,
    Double = 6,
    Int16 = 7,
    Int32 = 8,
    Int64 = 9,
    SByte = 10,
    Single = 11,
    TimeSpan = 12,
    DateTime = 13,
    UInt16 = 14,
    UInt32 = 15,
    UInt64 = 16,
    Null = 17,
    String = 18,
};

enum class BinaryType : std::uint8_t {
    Primitive = 0,
    String = 1,
    Object = 2,
    SystemClass = 3,
    Class = 4,
    ObjectArray = 5,
    StringArray = 6,
    PrimitiveArray = 7,
};

// The declared type of a member or of an array's elements.
struct MemberType {
    BinaryType binaryType = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // Primitive, PrimitiveArray
    std::string className;                           // SystemClass, Class
    std::string library;                             // Class

    static MemberType prim(PrimitiveType p) { return {BinaryType::Primitive, p, {}, {}}; }
    static MemberType string() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
    static MemberType object() { return {BinaryType::Object, PrimitiveType::Int32, {}, {}}; }
    static MemberType systemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
    }
    static MemberType cls(std::string name, std::string lib) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(lib)};
    }
    bool operator==(const MemberType&) const = default;
};

// A class's metadata as the stream records it. Objects of one class share it.
struct ClassInfo {
    std::string name;
    std::string library;  // empty for a system (mscorlib) class
    std::vector<std::string> memberNames;
    // Absent for the untyped record kinds, whose members are all records.
    std::optional<std::vector<MemberType>> memberTypes;

    bool operator==(const ClassInfo&) const = default;
    int memberIndex(std::string_view member) const;  // -1 when absent
};

// DateTime as stored: ticks (100 ns since 0001-01-01) in the low 62 bits,
// the kind (0 Unspecified, 1 Utc, 2 Local) in the top two.
struct DateTimeValue {
    std::uint64_t raw = 0;
    static constexpr std::uint64_t kTicksMask = (std::uint64_t{1} << 62) - 1;
    std::int64_t ticks() const { return static_cast<std::int64_t>(raw & kTicksMask); }
    int kind() const { return static_cast<int>(raw >> 62); }
    static DateTimeValue make(std::int64_t ticks, int kind) {
        return {(static_cast<std::uint64_t>(ticks) & kTicksMask) |
                (static_cast<std::uint64_t>(kind & 3) << 62)};
    }
    bool operator==(const DateTimeValue&) const = default;
};
struct TimeSpanValue {
    std::int64_t ticks = 0;
    bool operator==(const TimeSpanValue&) const = default;
};
struct DecimalValue {
    std::string text;  // the stream's decimal text, kept as it is
    bool operator==(const DecimalValue&) const = default;
};
struct CharValue {
    std::string utf8;  // one character, as encoded in the stream
    bool operator==(const CharValue&) const = default;
};
struct Null {
    bool operator==(const Null&) const = default;
};

class Node;
class StringNode;
class ObjectNode;
class ArrayNode;

using Value = std::variant<Null, bool, std::uint8_t, std::int8_t, CharValue, std::int16_t,
                           std::uint16_t, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t,
                           float, double, DecimalValue, TimeSpanValue, DateTimeValue, Node*>;

enum class NodeKind { String, Object, Array };

class Node {
  public:
    virtual ~Node() = default;
    NodeKind kind() const { return kind_; }
    // The id and offset the node had in the stream it was read from (0 when built).
    std::int32_t sourceId = 0;
    std::size_t sourceOffset = 0;

  protected:
    explicit Node(NodeKind k) : kind_(k) {}

  private:
    NodeKind kind_;
};

class StringNode : public Node {
  public:
    explicit StringNode(std::string v) : Node(NodeKind::String), value(std::move(v)) {}
    std::string value;  // UTF-8 bytes as stored
};

class ObjectNode : public Node {
  public:
    explicit ObjectNode(std::shared_ptr<const ClassInfo> c)
        : Node(NodeKind::Object), cls(std::move(c)), values(cls->memberNames.size()) {}

    std::shared_ptr<const ClassInfo> cls;
    std::vector<Value> values;  // one per member, in the class's member order
    // A value-type object: written in place where it is used, never shared.
    bool inlineValue = false;

    const std::string& className() const { return cls->name; }
    bool has(std::string_view member) const { return cls->memberIndex(member) >= 0; }

    // By-name access; a missing member or a value of another type throws NrbfError.
    const Value& get(std::string_view member) const;
    Value& get(std::string_view member);
    void set(std::string_view member, Value v) { get(member) = std::move(v); }

    bool getBool(std::string_view member) const;
    std::int32_t getInt(std::string_view member) const;
    std::int64_t getLong(std::string_view member) const;
    float getFloat(std::string_view member) const;
    double getDouble(std::string_view member) const;
    DateTimeValue getDateTime(std::string_view member) const;
    std::optional<std::string> getString(std::string_view member) const;  // nullopt for null
    const ObjectNode* getObject(std::string_view member) const;           // nullptr for null
    const ArrayNode* getArray(std::string_view member) const;             // nullptr for null
    // An enumeration member (an object with the single member "value__").
    std::int32_t getEnum(std::string_view member) const;
};

enum class ArrayRecord : std::uint8_t {
    Binary,           // BinaryArray
    SingleObject,     // ArraySingleObject
    SinglePrimitive,  // ArraySinglePrimitive
    SingleString,     // ArraySingleString
};

class ArrayNode : public Node {
  public:
    ArrayNode() : Node(NodeKind::Array) {}
    ArrayRecord record = ArrayRecord::Binary;
    std::uint8_t arrayType = 0;  // BinaryArrayTypeEnum, BinaryArray only
    std::vector<std::int32_t> lengths{0};
    std::vector<std::int32_t> lowerBounds;  // only for the offset array types
    MemberType elementType;
    std::vector<Value> elements;  // all elements, row-major
};

// Helpers on values.
bool isNull(const Value& v);
const Node* nodeOf(const Value& v);  // nullptr unless a node
const StringNode* asString(const Value& v);
const ObjectNode* asObject(const Value& v);
const ArrayNode* asArray(const Value& v);
ObjectNode* asObject(Value& v);
ArrayNode* asArray(Value& v);
std::string describe(const Value& v);  // a short name of the value's type, for messages

// The generic collections the standard formatter writes.
bool isListClass(const ClassInfo& c);        // System.Collections.Generic.List`1
bool isDictionaryClass(const ClassInfo& c);  // System.Collections.Generic.Dictionary`2
bool isEnumObject(const ObjectNode& o);      // a single Int-typed "value__" member

// The live elements of a List<T> (its _size first slots) or of an array.
// Null gives an empty list; anything else throws NrbfError.
std::vector<Value> listElements(const Value& v);
// The entries of a Dictionary<K,V> in stream order (empty when HashSize is 0).
std::vector<std::pair<Value, Value>> dictionaryEntries(const Value& v);

class Graph {
  public:
    Graph() = default;
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;
    Graph(Graph&&) = default;
    Graph& operator=(Graph&&) = default;

    Node* root = nullptr;
    const ObjectNode* rootObject() const;  // throws unless the root is an object

    StringNode* newString(std::string v);
    ObjectNode* newObject(std::shared_ptr<const ClassInfo> cls);
    ArrayNode* newArray();

    std::size_t nodeCount() const { return nodes_.size(); }

  private:
    std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace tw::nrbf
