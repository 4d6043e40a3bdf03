// Record shapes: which classes exist, their fields in stream order and the
// declared types of those fields, with the names the standard formatter gives
// them (List`1[[...]], Dictionary`2[[...],[...]], "X[]"). A Builder makes
// objects of those classes in a Graph, members defaulted, so that mapping a
// record onto a graph is a list of `set` calls.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "persistence/nrbf/Graph.h"

namespace tw::nrbf {

struct FieldType {
    enum class Kind { Primitive, String, Enum, Class, List, Array, Dictionary };
    Kind kind = Kind::Primitive;
    PrimitiveType primitive = PrimitiveType::Int32;
    std::string name;             // Enum, Class
    std::vector<FieldType> args;  // List, Array: element; Dictionary: key, value

    static FieldType prim(PrimitiveType p) { return {Kind::Primitive, p, {}, {}}; }
    static FieldType int32() { return prim(PrimitiveType::Int32); }
    static FieldType boolean() { return prim(PrimitiveType::Boolean); }
    static FieldType single() { return prim(PrimitiveType::Single); }
    static FieldType dateTime() { return prim(PrimitiveType::DateTime); }
    static FieldType string() { return {Kind::String, PrimitiveType::Int32, {}, {}}; }
    static FieldType enumOf(std::string n) {
        return {Kind::Enum, PrimitiveType::Int32, std::move(n), {}};
    }
    static FieldType cls(std::string n) {
        return {Kind::Class, PrimitiveType::Int32, std::move(n), {}};
    }
    static FieldType list(FieldType e) {
        return {Kind::List, PrimitiveType::Int32, {}, {std::move(e)}};
    }
    static FieldType array(FieldType e) {
        return {Kind::Array, PrimitiveType::Int32, {}, {std::move(e)}};
    }
    static FieldType dictionary(FieldType k, FieldType v) {
        return {Kind::Dictionary, PrimitiveType::Int32, {}, {std::move(k), std::move(v)}};
    }
};

struct ClassShape {
    std::string name;
    bool valueType = false;  // a struct: written in place, copied
    bool isAbstract = false;
    std::string base;  // the base class whose fields follow this class's own
    std::vector<std::pair<std::string, FieldType>> fields;  // this class's own, in order
};

class Schema {
  public:
    explicit Schema(std::string library) : library_(std::move(library)) {}

    void add(ClassShape shape);
    void addEnum(const std::string& name);

    const std::string& library() const { return library_; }
    const ClassShape* find(const std::string& name) const;
    const ClassShape& get(const std::string& name) const;  // throws NrbfError
    bool isEnum(const std::string& name) const;
    bool derivesFrom(const std::string& cls, const std::string& base) const;
    // Every field of a class in stream order: its own, then its bases'.
    std::vector<std::pair<std::string, FieldType>> fields(const std::string& cls) const;

    // The assembly-qualified name used inside generic arguments.
    std::string qualifiedName(const FieldType& t) const;
    // The class name a record of this type carries.
    std::string className(const FieldType& t) const;
    bool isSystemType(const FieldType& t) const;
    MemberType memberType(const FieldType& t) const;
    // The metadata of a class, an enumeration, or a List/Dictionary type (and
    // of Dictionary's KeyValuePair and comparer). One instance per name.
    std::shared_ptr<const ClassInfo> classInfo(const std::string& cls) const;
    std::shared_ptr<const ClassInfo> collectionInfo(const FieldType& t) const;
    std::shared_ptr<const ClassInfo> pairInfo(const FieldType& dict) const;
    std::shared_ptr<const ClassInfo> comparerInfo(const FieldType& key) const;

  private:
    std::shared_ptr<const ClassInfo> cached(ClassInfo info) const;  // one instance per class name

    std::string library_;
    std::map<std::string, ClassShape> classes_;
    std::map<std::string, bool> enums_;
    mutable std::map<std::string, std::shared_ptr<const ClassInfo>> infos_;
};

// The saved game's records: GameData and everything it refers to, in the
// library "Tarnwell, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null".
const Schema& savedGameSchema();

// Makes nodes of a schema's types in a graph.
class Builder {
  public:
    Builder(Graph& graph, const Schema& schema) : g_(graph), s_(schema) {}

    Graph& graph() { return g_; }
    const Schema& schema() const { return s_; }

    // An object of a class with every member at its type's default: zero,
    // false, null, the enumeration's 0, a default value-type record.
    ObjectNode* object(const std::string& cls);
    Value string(const std::string& s);       // equal strings share one node
    Value freshString(const std::string& s);  // always a node of its own
    Value optionalString(const std::string* s) { return s ? string(*s) : Value(Null{}); }
    Value enumValue(const std::string& enumName, std::int32_t v);
    Value defaultValue(const FieldType& t);
    // A List<T> as built by adding the elements one by one.
    Value list(const FieldType& element, std::vector<Value> elements);
    Value array(const FieldType& element, std::vector<Value> elements);
    // A Dictionary<K,V> as built by adding the entries one by one.
    Value dictionary(const FieldType& key, const FieldType& value,
                     std::vector<std::pair<Value, Value>> entries);

    static std::int32_t listCapacity(std::size_t count);
    static std::int32_t dictionaryHashSize(std::size_t count);

  private:
    Graph& g_;
    const Schema& s_;
    std::map<std::string, Node*> strings_;
    std::map<std::string, Node*> emptyArrays_;
    std::map<std::string, Node*> comparers_;
};

}  // namespace tw::nrbf
