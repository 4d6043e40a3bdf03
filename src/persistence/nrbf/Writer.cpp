/*
 * Turns a graph of nodes into one byte buffer and, on request, a file. Writing starts at the root
 * and runs breadth first: the first meeting with an object or array gives it an id, emits a
 * reference and queues it, and the main loop later writes its full record. Strings and value-type
 * objects skip the queue and are written where they are met. One counter feeds the ids of objects,
 * value types and libraries, so reordering calls that touch it changes the output. A mismatch
 * found on the way throws, and the partial buffer is lost.
 */
#include "persistence/nrbf/Writer.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <fstream>
#include <unordered_map>

#include "persistence/nrbf/Records.h"

namespace tw::nrbf {
namespace {

// Good for one graph: the counter and the id tables are not reset between calls, and run() moves
// the buffer out at the end. write() therefore builds a fresh one each time.
class Writer {
  public:
    std::vector<std::uint8_t> run(const Graph& g) {
        if (!g.root) throw NrbfError("the graph has no root");
        const std::int32_t rootId = next_++;
        // The root is registered before any record is written, so a member that points back to it
        // becomes a reference to id 1 rather than a second copy.
        ids_[g.root] = rootId;
        last_ = g.root;
        u8(kSerializedStreamHeader);
        i32(rootId);
        i32(-1);
        i32(1);
        i32(0);
        queue_.push_back(g.root);
        // Writing a record can queue more nodes, so the loop ends once no new ones turn up. A node
        // is queued only after it has an id, which is why the at() lookup finds it and why a
        // cyclic graph still ends.
        while (!queue_.empty()) {
            const Node* n = queue_.front();
            queue_.pop_front();
            topLevel(n, ids_.at(n));
        }
        u8(kMessageEnd);
        return std::move(out_);
    }

  private:
    void u8(std::uint8_t v) { out_.push_back(v); }
    template <typename T>
    void raw(T v) {
        std::uint8_t b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        out_.insert(out_.end(), b, b + sizeof(T));
    }
    void i32(std::int32_t v) { raw(v); }
    // The length goes first, seven bits to a byte with the lowest bits leading, and the high bit
    // says another byte follows. A length of 300 gives 0xAC 0x02. The loop tests at its end so
    // that an empty string still writes one zero byte.
    void lps(const std::string& s) {
        if (s.size() > INT32_MAX) throw NrbfError("string too long to write");
        auto n = static_cast<std::uint32_t>(s.size());
        do {
            std::uint8_t b = n & 0x7F;
            n >>= 7;
            if (n) b |= 0x80;
            u8(b);
        } while (n);
        out_.insert(out_.end(), s.begin(), s.end());
    }

    // Writes the full record of a node under an id it already has. Besides the queue loop,
    // valueRecord() calls this for a string met for the first time.
    void topLevel(const Node* n, std::int32_t id) {
        switch (n->kind()) {
            case NodeKind::String:
                u8(kBinaryObjectString);
                i32(id);
                lps(static_cast<const StringNode*>(n)->value);
                break;
            case NodeKind::Object:
                classRecord(*static_cast<const ObjectNode*>(n), id);
                break;
            case NodeKind::Array:
                arrayRecord(*static_cast<const ArrayNode*>(n), id);
                break;
        }
    }

    // Emits a whole record, so it must run before the first byte of the record that needs the
    // library. A repeated name, or the empty name of a system class, writes nothing and uses no
    // id.
    void library(const std::string& name) {
        if (name.empty() || libIds_.count(name)) return;
        const std::int32_t id = next_++;
        libIds_[name] = id;
        u8(kBinaryLibrary);
        i32(id);
        lps(name);
    }

    // Relies on an earlier library() call for the name; at() throws for one that was not
    // registered.
    std::int32_t libraryId(const std::string& name) { return libIds_.at(name); }

    void typeInfo(const MemberType& t) {
        switch (t.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                u8(static_cast<std::uint8_t>(t.primitive));
                break;
            case BinaryType::SystemClass:
                lps(t.className);
                break;
            case BinaryType::Class:
                lps(t.className);
                i32(libraryId(t.library));
                break;
            default:
                break;
        }
    }

    // The id of the first object written with this metadata, or 0.
    std::int32_t metadataId(const std::shared_ptr<const ClassInfo>& cls) {
        // Tries the pointer first, then compares by content, since equal class descriptions can
        // live in separate objects. A content match is cached under the new pointer to spare the
        // next scan.
        auto it = metaByPtr_.find(cls.get());
        if (it != metaByPtr_.end()) return it->second;
        for (const auto& [info, id] : metas_) {
            if (*info == *cls) {
                metaByPtr_[cls.get()] = id;
                return id;
            }
        }
        // Zero is free to mean none: ids count up from 1, and value types use the negated count.
        return 0;
    }

    void classRecord(const ObjectNode& o, std::int32_t id) {
        const ClassInfo& c = *o.cls;
        // Checked before anything is emitted, because the loops below index the values and types
        // by member name position.
        if (o.values.size() != c.memberNames.size() ||
            (c.memberTypes && c.memberTypes->size() != c.memberNames.size())) {
            throw NrbfError("object of class " + c.name + " has " +
                            std::to_string(o.values.size()) + " values for " +
                            std::to_string(c.memberNames.size()) + " members");
        }
        library(c.library);
        if (c.memberTypes) {
            for (const MemberType& t : *c.memberTypes) {
                if (t.binaryType == BinaryType::Class) library(t.library);
            }
        }
        // A negative id counts too: the first object of a class may have been a value type written
        // in place.
        if (std::int32_t meta = metadataId(o.cls)) {
            u8(kClassWithId);
            i32(id);
            i32(meta);
        } else {
            const bool typed = c.memberTypes.has_value();
            const bool system = c.library.empty();
            u8(typed ? (system ? kSystemClassWithMembersAndTypes : kClassWithMembersAndTypes)
                     : (system ? kSystemClassWithMembers : kClassWithMembers));
            i32(id);
            lps(c.name);
            i32(static_cast<std::int32_t>(c.memberNames.size()));
            for (const std::string& m : c.memberNames) lps(m);
            if (typed) {
                for (const MemberType& t : *c.memberTypes)
                    u8(static_cast<std::uint8_t>(t.binaryType));
                for (const MemberType& t : *c.memberTypes) typeInfo(t);
            }
            if (!system) i32(libraryId(c.library));
            // Registered before the member values are written, so an object of the same class
            // placed among them can already refer back to this metadata.
            metas_.emplace_back(o.cls, id);
            metaByPtr_[o.cls.get()] = id;
        }
        for (std::size_t i = 0; i < c.memberNames.size(); ++i) {
            // A declared primitive is stored bare because the metadata gives its type. Without
            // member types the value needs its own tag, which valueRecord() adds.
            if (c.memberTypes && (*c.memberTypes)[i].binaryType == BinaryType::Primitive) {
                primitive(o.values[i], (*c.memberTypes)[i].primitive, c.name, c.memberNames[i]);
            } else {
                valueRecord(o.values[i]);
            }
        }
    }

    void arrayRecord(const ArrayNode& a, std::int32_t id) {
        std::int64_t total = 1;
        for (std::int32_t len : a.lengths) {
            if (len < 0) throw NrbfError("array with a negative length");
            // Checking after each factor keeps both operands within INT32_MAX, so the 64-bit
            // product cannot overflow. Lengths 3 and 4 call for 12 elements; a zero length calls
            // for none.
            total *= len;
            if (total > INT32_MAX) throw NrbfError("array too long to write");
        }
        if (a.lengths.empty() || static_cast<std::size_t>(total) != a.elements.size()) {
            throw NrbfError("array whose lengths disagree with its " +
                            std::to_string(a.elements.size()) + " elements");
        }
        const bool single = a.record != ArrayRecord::Binary;
        if (single && a.lengths.size() != 1) throw NrbfError("single array of rank above 1");
        switch (a.record) {
            case ArrayRecord::SinglePrimitive:
                u8(kArraySinglePrimitive);
                i32(id);
                i32(a.lengths[0]);
                u8(static_cast<std::uint8_t>(a.elementType.primitive));
                break;
            case ArrayRecord::SingleObject:
            case ArrayRecord::SingleString:
                u8(a.record == ArrayRecord::SingleObject ? kArraySingleObject : kArraySingleString);
                i32(id);
                i32(a.lengths[0]);
                break;
            case ArrayRecord::Binary: {
                if (a.elementType.binaryType == BinaryType::Class) library(a.elementType.library);
                u8(kBinaryArray);
                i32(id);
                u8(a.arrayType);
                i32(static_cast<std::int32_t>(a.lengths.size()));
                for (std::int32_t len : a.lengths) i32(len);
                // Only these array kinds carry lower bounds, one for each dimension. For the
                // others, bounds held by the node are not written.
                if (a.arrayType >= 3) {
                    if (a.lowerBounds.size() != a.lengths.size()) {
                        throw NrbfError("array without its lower bounds");
                    }
                    for (std::int32_t lb : a.lowerBounds) i32(lb);
                }
                u8(static_cast<std::uint8_t>(a.elementType.binaryType));
                typeInfo(a.elementType);
                break;
            }
        }
        const bool prim = a.record == ArrayRecord::SinglePrimitive ||
                          a.elementType.binaryType == BinaryType::Primitive;
        // Primitive elements are packed with no record tags, so a null has no encoding here and
        // primitive() rejects it.
        if (prim) {
            for (const Value& v : a.elements)
                primitive(v, a.elementType.primitive, "array", "element");
            return;
        }
        std::uint32_t nulls = 0;
        // Writes the pending run in its shortest form: 1 null is a lone tag, 5 are a tag and a
        // count byte, 300 are a tag and a 32-bit count. With nothing pending it writes nothing.
        auto flush = [&] {
            if (nulls == 1) {
                u8(kObjectNull);
            } else if (nulls > 1 && nulls < 256) {
                u8(kObjectNullMultiple256);
                u8(static_cast<std::uint8_t>(nulls));
            } else if (nulls >= 256) {
                u8(kObjectNullMultiple);
                i32(static_cast<std::int32_t>(nulls));
            }
            nulls = 0;
        };
        for (const Value& v : a.elements) {
            if (isNull(v)) {
                ++nulls;
                continue;
            }
            // The run has to go out before the element that ends it, or later elements would land
            // at the wrong index.
            flush();
            valueRecord(v);
        }
        // Nulls at the end of the array have no following element to trigger the write.
        flush();
    }

    // A value in a position that holds a record.
    void valueRecord(const Value& v) {
        // Nulls met here are written one by one; only arrayRecord() merges them into runs.
        if (isNull(v)) {
            u8(kObjectNull);
            return;
        }
        const Node* n = nodeOf(v);
        if (!n) {
            u8(kMemberPrimitiveTyped);
            const PrimitiveType t = primitiveTypeOf(v);
            u8(static_cast<std::uint8_t>(t));
            primitive(v, t, "boxed", "value");
            return;
        }
        if (n->kind() == NodeKind::Object && static_cast<const ObjectNode*>(n)->inlineValue) {
            // Value types are copied, so each use is its own record.
            if (++inlineDepth_ > kMaxInlineDepth) {
                throw NrbfError("value-type records nested deeper than " +
                                std::to_string(kMaxInlineDepth) +
                                " (a loop through a value type?)");
            }
            // With the counter at 7 this record gets -7 and the next id is 8. The id is not stored
            // in ids_, so no reference is ever made to it.
            const std::int32_t id = -(next_++);
            classRecord(*static_cast<const ObjectNode*>(n), id);
            --inlineDepth_;
            return;
        }
        // The formatter's id counter also moves on for a reference to an object
        // it has already seen, unless that object was the last one it looked up.
        auto it = ids_.find(n);
        if (it != ids_.end()) {
            // Say the root is 1 and a new object A gets 2. A second mention of A right away leaves
            // the counter at 3, but a mention of the root then moves it to 4, so the next new
            // object is 4 and 3 stays unused.
            if (n != last_) ++next_;
            last_ = n;
            u8(kMemberReference);
            i32(it->second);
            return;
        }
        const std::int32_t id = next_++;
        ids_[n] = id;
        last_ = n;
        // A new string is written in full at this spot and is not queued; later uses refer to its
        // id.
        if (n->kind() == NodeKind::String) {
            topLevel(n, id);
            return;
        }
        queue_.push_back(n);
        u8(kMemberReference);
        i32(id);
    }

    static PrimitiveType primitiveTypeOf(const Value& v) {
        // Indexed by the alternative a Value holds, so the order must match the alternatives of
        // that variant. Nodes have no entry, and callers rule them out first.
        static const PrimitiveType kTypes[] = {
            PrimitiveType::Null,    PrimitiveType::Boolean, PrimitiveType::Byte,
            PrimitiveType::SByte,   PrimitiveType::Char,    PrimitiveType::Int16,
            PrimitiveType::UInt16,  PrimitiveType::Int32,   PrimitiveType::UInt32,
            PrimitiveType::Int64,   PrimitiveType::UInt64,  PrimitiveType::Single,
            PrimitiveType::Double,  PrimitiveType::Decimal, PrimitiveType::TimeSpan,
            PrimitiveType::DateTime};
        return kTypes[v.index()];
    }

    void primitive(const Value& v, PrimitiveType t, const std::string& owner,
                   const std::string& member) {
        // Nothing is converted: an Int16 in a member declared Int32 throws, since its two bytes
        // would shift everything after it.
        if (nodeOf(v) || isNull(v) || primitiveTypeOf(v) != t) {
            throw NrbfError(owner + "." + member + " holds " + describe(v) + " where " +
                            primitiveName(t) + " is declared");
        }
        std::visit(
            [this](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // C++ counts bool as arithmetic, so this test must come before the next one.
                if constexpr (std::is_same_v<T, bool>) {
                    u8(x ? 1 : 0);
                } else if constexpr (std::is_arithmetic_v<T>) {
                    raw(x);
                } else if constexpr (std::is_same_v<T, DateTimeValue>) {
                    raw(x.raw);
                } else if constexpr (std::is_same_v<T, TimeSpanValue>) {
                    raw(x.ticks);
                } else if constexpr (std::is_same_v<T, DecimalValue>) {
                    lps(x.text);
                } else if constexpr (std::is_same_v<T, CharValue>) {
                    // The bytes of a character go out with no length in front, unlike the text of
                    // a decimal.
                    out_.insert(out_.end(), x.utf8.begin(), x.utf8.end());
                }
            },
            v);
    }

    std::vector<std::uint8_t> out_;
    std::int32_t next_ = 1;
    const Node* last_ = nullptr;
    // Value types are written by recursion between classRecord() and valueRecord(), so a loop
    // through them would not end by itself. Level 64 is still accepted and level 65 throws.
    static constexpr int kMaxInlineDepth = 64;
    int inlineDepth_ = 0;
    std::unordered_map<const Node*, std::int32_t> ids_;
    std::deque<const Node*> queue_;
    std::unordered_map<std::string, std::int32_t> libIds_;
    std::vector<std::pair<std::shared_ptr<const ClassInfo>, std::int32_t>> metas_;
    std::unordered_map<const ClassInfo*, std::int32_t> metaByPtr_;
};

}  // namespace

std::vector<std::uint8_t> write(const Graph& graph) { return Writer().run(graph); }

void writeFile(const Graph& graph, const std::string& path) {
    // The bytes are complete before a file is opened, so a graph that cannot be written leaves the
    // disk untouched.
    const std::vector<std::uint8_t> bytes = write(graph);
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) throw NrbfError("cannot create " + tmp);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the stream, so a late failure such as a full disk shows in the check
        // below instead of vanishing in the destructor.
        out.close();
        if (!out) {
            std::remove(tmp.c_str());
            throw NrbfError("cannot write " + tmp);
        }
    }
    // This is the only step that touches the target path. If it fails, the temporary file is
    // removed and the caller gets an exception.
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        throw NrbfError("cannot replace " + path);
    }
}

}  // namespace tw::nrbf
