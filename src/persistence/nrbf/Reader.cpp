/*
 * Decodes a .NET binary-format (NRBF) byte stream into a Graph in one forward pass, followed by a
 * resolving step. After the header, a loop takes one top-level record at a time. Class and array
 * readers fetch nested values through valueRecord, which calls back into them, so nesting in the
 * stream becomes recursion here. A reference may name an object that comes later, so it is queued
 * and patched in once MessageEnd is reached; only then are the root and the generic collections
 * checked. All steps share one cursor, the id tables and the value and depth budgets, and a
 * failure throws NrbfError.
 */
#include "persistence/nrbf/Reader.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unordered_map>

#include "persistence/nrbf/Records.h"

namespace tw::nrbf {
namespace {

// One value read from a record: a value, a run of nulls, or a reference to
// be resolved once every object has been read.
struct Slot {
    // Stays at its default for a null record and for a reference, so the place holds null until
    // finish() patches it.
    Value value;
    // Above 0 only for a run record. A single null record leaves it at 0 and counts as an ordinary
    // value.
    std::uint32_t nulls = 0;
    bool isRef = false;
    std::int32_t refId = 0;
    std::size_t refAt = 0;
};

// A reference waiting for finish(). The place is kept as owner and index, not as a pointer to the
// Value, because an array's elements may move in memory while the array is still growing.
struct Fixup {
    Node* owner;
    std::size_t index;
    std::int32_t id;
    std::size_t at;
    // Kept so that the type check can wait until the target is known.
    MemberType declared;
};

// Good for one run: finish() moves the graph out. The bytes are only viewed, so they must outlive
// the Reader, while the options are copied.
class Reader {
  public:
    Reader(std::span<const std::uint8_t> bytes, const ReadOptions& options)
        : b_(bytes), o_(options) {}

    // Only libraries, classes, strings and arrays may stand at top level. Bytes after the first
    // MessageEnd are not looked at.
    Graph run() {
        readHeader();
        for (;;) {
            if (p_ >= b_.size()) fail("stream ends before its MessageEnd record", p_);
            // Taken before the type byte is consumed, so that errors and sourceOffset point at the
            // start of the record.
            const std::size_t at = p_;
            const std::uint8_t t = u8("record type");
            switch (t) {
                case kMessageEnd:
                    return finish();
                case kBinaryLibrary:
                    readLibrary(at);
                    break;
                case kClassWithId:
                case kSystemClassWithMembers:
                case kClassWithMembers:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes:
                    // A top-level class record is not in place, so references to it are allowed;
                    // valueRecord passes true for the nested ones.
                    readClass(t, at, false);
                    break;
                case kBinaryObjectString:
                    readString(at);
                    break;
                case kBinaryArray:
                case kArraySinglePrimitive:
                case kArraySingleObject:
                case kArraySingleString:
                    readArray(t, at);
                    break;
                case kSerializedStreamHeader:
                    fail("a second stream header", at);
                default:
                    if (isKnownRecord(t)) fail(recordName(t) + " outside any object", at);
                    fail("unknown record type " + hexByte(t), at);
            }
        }
    }

  private:
    [[noreturn]] static void fail(const std::string& what, std::size_t at) {
        throw NrbfError(what, at);
    }

    // Cannot wrap: p_ moves forward only after a check that the bytes are there, so it never
    // passes b_.size().
    std::size_t left() const { return b_.size() - p_; }

    // Compares with what is left instead of adding n to p_, so a huge n cannot overflow the test.
    void need(std::size_t n, const char* what) {
        if (left() < n) {
            fail(std::string("stream ends inside ") + what + " (" + std::to_string(n) +
                     " bytes needed, " + std::to_string(left()) + " left)",
                 p_);
        }
    }

    template <typename T>
    T raw(const char* what) {
        need(sizeof(T), what);
        T v;
        // Copied rather than cast, because a value may start at any offset and need not be aligned
        // for T.
        std::memcpy(&v, b_.data() + p_, sizeof(T));  // the stream is little-endian, as we are
        p_ += sizeof(T);
        return v;
    }
    std::uint8_t u8(const char* what) { return raw<std::uint8_t>(what); }
    std::int32_t i32(const char* what) { return raw<std::int32_t>(what); }

    // A length-prefixed UTF-8 string: 7 bits of length per byte, at most 5 bytes.
    std::string lps(const char* what) {
        // Low bits come first: the bytes 0x96 0x01 give 0x16 + (1 << 7) = 22 + 128 = 150.
        const std::size_t at = p_;
        std::uint32_t len = 0;
        for (int i = 0;; ++i) {
            std::uint8_t x = u8(what);
            // The fifth byte is shifted by 28, so only its low 3 bits fit a 31-bit length. The
            // mask also covers the continuation bit, which is what ends the loop after five bytes
            // at most.
            if (i == 4 && (x & 0xF8) != 0) fail(std::string("bad length prefix of ") + what, at);
            len |= static_cast<std::uint32_t>(x & 0x7F) << (7 * i);
            if ((x & 0x80) == 0) break;
        }
        // Checked before the string is built, so a false length cannot cause a large allocation.
        if (len > left()) {
            fail(std::string("length ") + std::to_string(len) + " of " + what + " exceeds the " +
                     std::to_string(left()) + " bytes left",
                 at);
        }
        std::string s(reinterpret_cast<const char*>(b_.data() + p_), len);
        p_ += len;
        return s;
    }

    // Charges class members and array elements, nulls included, to one budget for the whole
    // stream. Strings are not charged, since their bytes must really be present.
    void count(std::size_t n, std::size_t at) {
        values_ += n;
        if (values_ > o_.maxValues) {
            fail("more than " + std::to_string(o_.maxValues) + " values in the stream", at);
        }
    }

    void readHeader() {
        if (b_.empty()) fail("empty stream", 0);
        if (b_[0] != kSerializedStreamHeader) {
            fail("not an NRBF stream: it starts with " + hexByte(b_[0]), 0);
        }
        // The type byte sits at 0, the root id at 1, the header id at 5, the major version at 9
        // and the minor at 13, which is where the offsets 9 here and 1 in finish() come from.
        p_ = 1;
        // Only remembered here; the object it names is looked up in finish(), when all ids are
        // known.
        rootId_ = i32("the stream header");
        i32("the stream header");  // header id
        std::int32_t major = i32("the stream header");
        std::int32_t minor = i32("the stream header");
        if (major != 1 || minor != 0) {
            fail(
                "unsupported format version " + std::to_string(major) + "." + std::to_string(minor),
                9);
        }
    }

    void readLibrary(std::size_t at) {
        std::int32_t id = i32("a BinaryLibrary record");
        std::string name = lps("a library name");
        if (!libs_.emplace(id, std::move(name)).second) {
            fail("library id " + std::to_string(id) + " defined twice", at);
        }
    }

    // Library ids, unlike object ids, are resolved at once, so a BinaryLibrary record must come
    // before the first record that uses it.
    const std::string& library(std::int32_t id, std::size_t at) {
        auto it = libs_.find(id);
        if (it == libs_.end()) fail("library id " + std::to_string(id) + " was never defined", at);
        return it->second;
    }

    // Objects, strings and arrays share one id space, and an id may be defined once. The id and
    // offset are also kept on the node, for later error messages.
    void define(std::int32_t id, Node* node, std::size_t at) {
        if (id == 0) fail("object id 0", at);
        if (!ids_.emplace(id, node).second) {
            fail("object id " + std::to_string(id) + " defined twice", at);
        }
        node->sourceId = id;
        node->sourceOffset = at;
    }

    // Limits the recursion between valueRecord and the class and array readers, and with it the
    // call stack. Both readers lower depth_ again when they succeed; a failure abandons the whole
    // read, so nothing has to be undone.
    void enter(std::size_t at) {
        if (++depth_ > o_.maxDepth) {
            fail("records nested deeper than " + std::to_string(o_.maxDepth), at);
        }
    }

    PrimitiveType primitiveType(std::size_t at) {
        std::uint8_t t = u8("a primitive type");
        if (!isValuePrimitive(t)) fail("bad primitive type " + hexByte(t), at);
        return static_cast<PrimitiveType>(t);
    }

    // The extra information that follows a BinaryTypeEnum.
    MemberType typeInfo(std::uint8_t bt, std::size_t at) {
        MemberType m;
        // Refused before the cast, so that the switch below only meets declared codes.
        if (bt > 7) fail("bad member type " + hexByte(bt), at);
        m.binaryType = static_cast<BinaryType>(bt);
        switch (m.binaryType) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray:
                m.primitive = primitiveType(p_);
                break;
            case BinaryType::SystemClass:
                m.className = lps("a class name");
                break;
            case BinaryType::Class: {
                m.className = lps("a class name");
                const std::size_t libAt = p_;
                m.library = library(i32("a library id"), libAt);
                break;
            }
            // The remaining types carry no extra bytes, so the cursor must stay where it is.
            default:
                break;
        }
        return m;
    }

    // ClassWithId takes its shape from an earlier record; the other four kinds spell the shape out
    // and register it. From there on both paths are the same: create the node, define its id, then
    // read one value per member.
    ObjectNode* readClass(std::uint8_t t, std::size_t at, bool inPlace) {
        std::shared_ptr<const ClassInfo> cls;
        std::int32_t id = i32("a class record");
        if (t == kClassWithId) {
            std::int32_t metaId = i32("a ClassWithId record");
            auto it = metas_.find(metaId);
            if (it == metas_.end()) {
                fail("ClassWithId refers to metadata " + std::to_string(metaId) +
                         ", which no earlier class record defines",
                     at);
            }
            cls = it->second;
        } else {
            auto info = std::make_shared<ClassInfo>();
            info->name = lps("a class name");
            const std::size_t countAt = p_;
            std::int32_t n = i32("a member count");
            // Each member name takes at least its one length byte, so a count above the bytes left
            // cannot be true. This also bounds the reserve below.
            if (n < 0 || static_cast<std::size_t>(n) > left()) {
                fail("member count " + std::to_string(n) + " of class " + info->name +
                         " is impossible",
                     countAt);
            }
            info->memberNames.reserve(static_cast<std::size_t>(n));
            for (std::int32_t i = 0; i < n; ++i) info->memberNames.push_back(lps("a member name"));
            if (t == kSystemClassWithMembersAndTypes || t == kClassWithMembersAndTypes) {
                need(static_cast<std::size_t>(n), "member types");
                // The type bytes of all members come first as one block, then the extra
                // information in member order. Members typed Primitive, String, Primitive give
                // three type bytes followed by two primitive-type bytes, so the block must be
                // skipped before typeInfo runs.
                std::vector<std::uint8_t> bts(b_.begin() + static_cast<std::ptrdiff_t>(p_),
                                              b_.begin() + static_cast<std::ptrdiff_t>(p_ + n));
                p_ += static_cast<std::size_t>(n);
                std::vector<MemberType> types;
                types.reserve(bts.size());
                for (std::uint8_t bt : bts) types.push_back(typeInfo(bt, p_));
                info->memberTypes = std::move(types);
            }
            // The library id comes after the member types, so it can only be read here.
            if (t == kClassWithMembers || t == kClassWithMembersAndTypes) {
                const std::size_t libAt = p_;
                info->library = library(i32("a library id"), libAt);
            }
            cls = info;
            // Registered under the object's own id before any member is read, so that a nested
            // ClassWithId can reuse the shape of the object around it, as in a linked chain of one
            // class.
            metas_[id] = cls;
        }
        // The loop below assigns values[i] directly, so it relies on newObject having made room
        // for every member of cls.
        ObjectNode* o = g_.newObject(cls);
        // finish() refuses references to nodes marked here.
        o->inlineValue = inPlace;
        define(id, o, at);
        count(cls->memberNames.size(), at);
        enter(at);
        for (std::size_t i = 0; i < cls->memberNames.size(); ++i) {
            // A member declared primitive is stored as bare bytes with no record type in front.
            // Passing it to valueRecord would take its first byte for a record type.
            if (cls->memberTypes && (*cls->memberTypes)[i].binaryType == BinaryType::Primitive) {
                o->values[i] = primitive((*cls->memberTypes)[i].primitive);
                continue;
            }
            // Without declared types each member arrives as a full record, primitives included,
            // and any kind of node is accepted.
            static const MemberType kAny = MemberType::object();
            const MemberType& declared = cls->memberTypes ? (*cls->memberTypes)[i] : kAny;
            const std::size_t valueAt = p_;
            Slot s = valueRecord(false);
            if (s.nulls > 0) fail("a null run in a class member", valueAt);
            // Must run before the move below, because store looks at the node in s.value.
            store(o, i, s, declared);
            o->values[i] = std::move(s.value);
        }
        --depth_;
        return o;
    }

    StringNode* readString(std::size_t at) {
        std::int32_t id = i32("a BinaryObjectString record");
        StringNode* s = g_.newString(lps("a string"));
        define(id, s, at);
        return s;
    }

    // The fewest bytes one value can take, used to test an element count against the bytes left.
    // Char varies from 1 to 4 bytes and Decimal is a length-prefixed string, so both count as 1.
    std::size_t primitiveMinSize(PrimitiveType t) {
        switch (t) {
            case PrimitiveType::Boolean:
            case PrimitiveType::Byte:
            case PrimitiveType::SByte:
            case PrimitiveType::Char:
            case PrimitiveType::Decimal:
                return 1;
            case PrimitiveType::Int16:
            case PrimitiveType::UInt16:
                return 2;
            case PrimitiveType::Int32:
            case PrimitiveType::UInt32:
            case PrimitiveType::Single:
                return 4;
            default:
                return 8;
        }
    }

    // Four header layouts are reduced to an element type and a total count, after which the
    // elements are read alike. An array of several dimensions is kept flat in elements, with its
    // shape in lengths.
    ArrayNode* readArray(std::uint8_t t, std::size_t at) {
        ArrayNode* a = g_.newArray();
        std::int32_t id = i32("an array record");
        std::int64_t total = 0;
        if (t == kBinaryArray) {
            a->record = ArrayRecord::Binary;
            const std::size_t typeAt = p_;
            a->arrayType = u8("an array type");
            if (a->arrayType > 5) fail("bad array type " + hexByte(a->arrayType), typeAt);
            const std::size_t rankAt = p_;
            std::int32_t rank = i32("an array rank");
            if (rank < 1 || rank > 32) fail("bad array rank " + std::to_string(rank), rankAt);
            a->lengths.clear();
            total = 1;
            for (std::int32_t r = 0; r < rank; ++r) {
                const std::size_t lenAt = p_;
                std::int32_t len = i32("an array length");
                if (len < 0) fail("negative array length " + std::to_string(len), lenAt);
                a->lengths.push_back(len);
                // Tested after each factor, so total is at most INT32_MAX before the next one and
                // the product fits 64 bits. Lengths 65536 and 65536 give 2^32 and fail at the
                // second.
                total *= len;
                if (total > INT32_MAX) fail("array of more than 2^31 elements", lenAt);
            }
            // Array types 3 to 5 carry one lower bound per dimension after all the lengths. They
            // must be read to bring the cursor to the element type.
            if (a->arrayType >= 3) {
                for (std::int32_t r = 0; r < rank; ++r) {
                    a->lowerBounds.push_back(i32("an array lower bound"));
                }
            }
            const std::size_t etAt = p_;
            a->elementType = typeInfo(u8("an element type"), etAt);
        } else {
            const std::size_t lenAt = p_;
            std::int32_t len = i32("an array length");
            if (len < 0) fail("negative array length " + std::to_string(len), lenAt);
            a->lengths = {len};
            total = len;
            if (t == kArraySinglePrimitive) {
                a->record = ArrayRecord::SinglePrimitive;
                a->elementType = MemberType::prim(primitiveType(p_));
                a->elementType.binaryType = BinaryType::Primitive;
            } else if (t == kArraySingleObject) {
                a->record = ArrayRecord::SingleObject;
                a->elementType = MemberType::object();
            } else {
                a->record = ArrayRecord::SingleString;
                a->elementType = MemberType::string();
            }
        }
        define(id, a, at);
        const auto n = static_cast<std::size_t>(total);
        // count() keeps values_ within maxValues, so the subtraction cannot wrap. Testing before
        // any element is read lets the error name the array.
        if (n > o_.maxValues - values_) {
            fail("array of " + std::to_string(n) + " elements exceeds the limit of " +
                     std::to_string(o_.maxValues) + " values",
                 at);
        }
        count(n, at);
        enter(at);
        if (a->elementType.binaryType == BinaryType::Primitive) {
            const std::size_t min = primitiveMinSize(a->elementType.primitive);
            // Division avoids overflow in n * min. With 3999 bytes left, 1000 Int32 values are
            // refused, since 3999 / 4 is 999. Past this test the reserve is bounded by bytes that
            // exist.
            if (n > left() / min) {
                fail("array of " + std::to_string(n) + " " +
                         primitiveName(a->elementType.primitive) + " values exceeds the " +
                         std::to_string(left()) + " bytes left",
                     at);
            }
            a->elements.reserve(n);
            for (std::size_t i = 0; i < n; ++i)
                a->elements.push_back(primitive(a->elementType.primitive));
        } else {
            // Null runs let a few bytes stand for many elements, so the size is
            // checked against the value budget above, not against the bytes left.
            a->elements.reserve(std::min(n, left()));
            while (a->elements.size() < n) {
                const std::size_t valueAt = p_;
                Slot s = valueRecord(true);
                if (s.nulls > 0) {
                    // A run may end exactly at the array's end but not beyond it: with 2 of 5
                    // elements read, a run of 3 fits and a run of 4 fails.
                    if (s.nulls > n - a->elements.size()) {
                        fail("a run of " + std::to_string(s.nulls) + " nulls overruns the " +
                                 std::to_string(n - a->elements.size()) +
                                 " elements left in the array",
                             valueAt);
                    }
                    a->elements.resize(a->elements.size() + s.nulls, Null{});
                    continue;
                }
                // The element must exist before store runs, as a queued reference keeps its index
                // for finish() to write to.
                a->elements.emplace_back();
                store(a, a->elements.size() - 1, s, a->elementType);
                a->elements.back() = std::move(s.value);
            }
        }
        --depth_;
        return a;
    }

    // References are checked once resolved; a record in place is checked here,
    // so that whatever reads is also what the writer can write and read again.
    void store(Node* owner, std::size_t index, Slot& s, const MemberType& declared) {
        // The target may not have been read yet, so both its existence and its type are left to
        // finish().
        if (s.isRef) {
            fixups_.push_back({owner, index, s.refId, s.refAt, declared});
            return;
        }
        const Node* n = nodeOf(s.value);
        if (n && !fits(declared, n)) {
            fail(std::string(kindName(n)) + " in place where " + typeName(declared) + " belongs",
                 n->sourceOffset);
        }
    }

    // A record that stands for one value (or a run of nulls, in arrays).
    Slot valueRecord(bool inArray) {
        // Reads one value, skipping any library records in front of it. Skipping by loop rather
        // than by recursion keeps them out of the nesting depth.
        Slot s;
        for (;;) {
            const std::size_t at = p_;
            const std::uint8_t t = u8("a value record");
            switch (t) {
                case kBinaryLibrary:
                    readLibrary(at);
                    continue;  // may precede what uses it
                case kBinaryObjectString:
                    s.value = static_cast<Node*>(readString(at));
                    return s;
                case kMemberReference:
                    s.isRef = true;
                    s.refId = i32("a MemberReference record");
                    s.refAt = at;
                    return s;
                case kObjectNull:
                    return s;
                case kObjectNullMultiple256:
                case kObjectNullMultiple: {
                    if (!inArray) fail(recordName(t) + " outside an array", at);
                    // Widened to 64 bits so that a negative count stays negative for the test
                    // below.
                    std::int64_t c =
                        t == kObjectNullMultiple256 ? u8("a null run") : i32("a null run");
                    // Zero must fail here: the caller would see nulls == 0 and take the record for
                    // one ordinary null element.
                    if (c < 1) fail("a run of " + std::to_string(c) + " nulls", at);
                    s.nulls = static_cast<std::uint32_t>(c);
                    return s;
                }
                case kMemberPrimitiveTyped: {
                    PrimitiveType pt = primitiveType(p_);
                    s.value = primitive(pt);
                    return s;
                }
                case kClassWithId:
                case kSystemClassWithMembers:
                case kClassWithMembers:
                case kSystemClassWithMembersAndTypes:
                case kClassWithMembersAndTypes:
                    // Marked as in place, because a class record nested inside another object or
                    // array is treated as a value type.
                    s.value = static_cast<Node*>(readClass(t, at, true));
                    return s;
                case kBinaryArray:
                case kArraySinglePrimitive:
                case kArraySingleObject:
                case kArraySingleString:
                    s.value = static_cast<Node*>(readArray(t, at));
                    return s;
                default:
                    if (isKnownRecord(t)) fail(recordName(t) + " where a value belongs", at);
                    fail("unknown record type " + hexByte(t), at);
            }
        }
    }

    // Reads the bare value, without a record type. The caller must already know the type, from the
    // member, the array or a MemberPrimitiveTyped record.
    Value primitive(PrimitiveType t) {
        switch (t) {
            case PrimitiveType::Boolean:
                // Any nonzero byte reads as true.
                return Value(std::in_place_type<bool>, u8("a bool") != 0);
            case PrimitiveType::Byte:
                return raw<std::uint8_t>("a byte");
            case PrimitiveType::SByte:
                return raw<std::int8_t>("an sbyte");
            case PrimitiveType::Int16:
                return raw<std::int16_t>("an int16");
            case PrimitiveType::UInt16:
                return raw<std::uint16_t>("a uint16");
            case PrimitiveType::Int32:
                return raw<std::int32_t>("an int32");
            case PrimitiveType::UInt32:
                return raw<std::uint32_t>("a uint32");
            case PrimitiveType::Int64:
                return raw<std::int64_t>("an int64");
            case PrimitiveType::UInt64:
                return raw<std::uint64_t>("a uint64");
            case PrimitiveType::Single:
                return raw<float>("a single");
            case PrimitiveType::Double:
                return raw<double>("a double");
            case PrimitiveType::TimeSpan:
                return TimeSpanValue{raw<std::int64_t>("a TimeSpan")};
            case PrimitiveType::DateTime:
                // The 64-bit word is kept whole; ticks and kind are not separated here.
                return DateTimeValue{raw<std::uint64_t>("a DateTime")};
            case PrimitiveType::Decimal:
                return DecimalValue{lps("a decimal")};
            case PrimitiveType::Char: {
                const std::size_t at = p_;
                std::uint8_t lead = u8("a char");
                // The lead byte gives the length of the character: 0xE2 means 3, so two more bytes
                // are needed and p_ ends at at + 3. Values 0x80 to 0xBF cannot start a character
                // and give 0, which fails.
                std::size_t n = lead < 0x80    ? 1
                                : lead >= 0xF0 ? 4
                                : lead >= 0xE0 ? 3
                                : lead >= 0xC0 ? 2
                                               : 0;
                if (n == 0) fail("bad UTF-8 lead byte of a char", at);
                need(n - 1, "a char");
                CharValue c;
                c.utf8.assign(reinterpret_cast<const char*>(b_.data() + at), n);
                p_ = at + n;
                return c;
            }
            default:
                break;
        }
        fail("bad primitive type", p_);
    }

    // Compares only the kind of node with the declared type; class names and element types are not
    // compared. Types not listed accept every node.
    static bool fits(const MemberType& declared, const Node* n) {
        switch (declared.binaryType) {
            case BinaryType::String:
                return n->kind() == NodeKind::String;
            case BinaryType::ObjectArray:
            case BinaryType::StringArray:
            case BinaryType::PrimitiveArray:
                return n->kind() == NodeKind::Array;
            case BinaryType::SystemClass:
            case BinaryType::Class: {
                // An array type's name ends in "[]", "[,]", ...; a generic's in "]]".
                const std::string& c = declared.className;
                // Only commas may stand between the last '[' and the final ']'. In
                // "System.Int32[]" the '[' is at 12 and the first non-comma after it is the last
                // character, 13, so it is an array. In "List`1[[System.Int32]]" the last '[' is
                // followed by 'S', so it is an object.
                const std::size_t open = c.rfind('[');
                const bool array = open != std::string::npos && c.back() == ']' &&
                                   c.find_first_not_of(',', open + 1) == c.size() - 1;
                return n->kind() == (array ? NodeKind::Array : NodeKind::Object);
            }
            default:
                return true;
        }
    }

    static const char* kindName(const Node* n) {
        switch (n->kind()) {
            case NodeKind::String:
                return "a string";
            case NodeKind::Array:
                return "an array";
            default:
                return "an object";
        }
    }

    // The order matters: references are patched first, because the collection checks follow
    // members such as _items that are often references themselves.
    Graph finish() {
        for (const Fixup& f : fixups_) {
            auto it = ids_.find(f.id);
            if (it == ids_.end()) {
                fail("reference to object " + std::to_string(f.id) + ", which no record defines",
                     f.at);
            }
            if (it->second->kind() == NodeKind::Object &&
                static_cast<const ObjectNode*>(it->second)->inlineValue) {
                // A value type is copied into each place that holds it; a
                // reference to one could close a loop no writer can unroll.
                fail("reference to object " + std::to_string(f.id) +
                         ", a value-type record written in place",
                     f.at);
            }
            if (!fits(f.declared, it->second)) {
                fail("reference to object " + std::to_string(f.id) + ", " + kindName(it->second) +
                         ", where " + typeName(f.declared) + " belongs",
                     f.at);
            }
            Value v = it->second;
            // Only readClass and readArray queue fixups, so an owner that is not an object is an
            // array.
            if (f.owner->kind() == NodeKind::Object) {
                static_cast<ObjectNode*>(f.owner)->values[f.index] = v;
            } else {
                static_cast<ArrayNode*>(f.owner)->elements[f.index] = v;
            }
        }
        auto root = ids_.find(rootId_);
        if (root == ids_.end()) {
            fail("the header's root id " + std::to_string(rootId_) + " names no object", 1);
        }
        g_.root = root->second;
        // With no expected class set, a root of any kind is accepted, even a string or an array.
        if (!o_.expectedRootClass.empty()) {
            const Node* r = g_.root;
            if (r->kind() != NodeKind::Object ||
                static_cast<const ObjectNode*>(r)->className() != o_.expectedRootClass) {
                fail("the root (object " + std::to_string(rootId_) + ") is " + kindName(r) +
                         (r->kind() == NodeKind::Object
                              ? " of class " + static_cast<const ObjectNode*>(r)->className()
                              : std::string()) +
                         ", not " + o_.expectedRootClass,
                     r->sourceOffset);
            }
        }
        // ids_ has no fixed order, so when several collections are malformed, which one is
        // reported is not determined.
        for (const auto& [id, node] : ids_) {
            if (node->kind() == NodeKind::Object) checkCollection(*static_cast<ObjectNode*>(node));
        }
        return std::move(g_);
    }

    // The generic collections must have the shape their readers rely on.
    void checkCollection(const ObjectNode& o) {
        const std::size_t at = o.sourceOffset;
        try {
            if (isListClass(*o.cls)) {
                const Value& items = o.get("_items");
                if (!isNull(items) && !asArray(items)) {
                    fail("the list's _items holds " + describe(items) + ", not an array", at);
                }
                listElements(Value(const_cast<ObjectNode*>(&o)));
                o.getInt("_version");
            } else if (isDictionaryClass(*o.cls)) {
                std::int32_t hashSize = o.getInt("HashSize");
                o.getInt("Version");
                if (hashSize < 0) fail("dictionary with HashSize " + std::to_string(hashSize), at);
                // A comparer is required only once the dictionary has buckets; with HashSize 0 it
                // may be null.
                if (hashSize > 0 && !o.getObject("Comparer"))
                    fail("dictionary without a comparer", at);
                dictionaryEntries(Value(const_cast<ObjectNode*>(&o)));
            }
        } catch (const NrbfError& e) {
            // Errors from the graph helpers carry no offset and get the collection's own. Those
            // raised by fail() already have one and pass through unchanged.
            if (e.offset() != NrbfError::kNoOffset) throw;
            fail(e.message(), at);
        }
    }

    std::span<const std::uint8_t> b_;
    ReadOptions o_;
    // The next unread byte, at most b_.size().
    std::size_t p_ = 0;
    std::int32_t rootId_ = 0;
    Graph g_;
    // Every class, string and array record read so far, by object id. The nodes are created by g_.
    std::unordered_map<std::int32_t, Node*> ids_;
    // Holds only records that spell out their shape, keyed by the id of the object that did so.
    // All objects of that shape share the one ClassInfo.
    std::unordered_map<std::int32_t, std::shared_ptr<const ClassInfo>> metas_;
    std::unordered_map<std::int32_t, std::string> libs_;
    std::vector<Fixup> fixups_;
    // Members and elements charged so far; never above o_.maxValues while reading goes on.
    std::size_t values_ = 0;
    int depth_ = 0;
};

}  // namespace

// Values are copied out of the bytes as they are read, so the buffer is needed only during the
// call.
Graph read(std::span<const std::uint8_t> bytes, const ReadOptions& options) {
    return Reader(bytes, options).run();
}

// Loads the whole file before decoding. Errors raised here name the path, while those from read()
// give an offset in the stream. An empty file is reported by read() as an empty stream.
Graph readFile(const std::string& path, const ReadOptions& options) {
    std::error_code ec;
    // On some platforms a directory opens like a file and fails only when read, so it is refused
    // by name first. The error_code overload keeps a missing path from throwing here and leaves it
    // to the open below.
    if (std::filesystem::is_directory(path, ec))
        throw NrbfError("cannot read " + path + ": a directory");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw NrbfError("cannot open " + path);
    std::vector<std::uint8_t> bytes;
    try {
        // The iterators read straight from the stream's buffer, so a read failure can surface as
        // an exception instead of a stream state. Both this catch and the bad() test below are
        // therefore needed.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        throw NrbfError("cannot read " + path + ": " + e.what());
    }
    if (in.bad()) throw NrbfError("cannot read " + path);
    return read(bytes, options);
}

}  // namespace tw::nrbf
