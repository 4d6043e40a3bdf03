// Record kinds and faults the formatter's fixtures do not show: untyped
// classes, boxed primitives, the single-array records, null runs, cycles, and
// hostile lengths that must be refused before anything is allocated for them.
#include <gtest/gtest.h>

#include "StreamBuilder.h"
#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Writer.h"

namespace tw::nrbf {
namespace {

using test::StreamBuilder;

// One stream of every record kind the fixtures lack, in the formatter's own
// order and numbering, so it must also write back byte for byte.
std::vector<std::uint8_t> everyOtherRecordKind() {
    StreamBuilder s;
    s.header().library(2, "Lib");
    // ClassWithMembers: untyped, so every member is a record.
    s.u8(3).i32(1).str("Box").i32(4).str("a").str("b").str("c").str("d").i32(2);
    s.u8(8).u8(8).i32(7);                                // a: MemberPrimitiveTyped Int32 7
    s.string(3, "hi");                                   // b
    s.ref(4);                                            // c
    s.ref(5);                                            // d
    s.u8(15).i32(4).i32(3).u8(8).i32(1).i32(2).i32(-3);  // ArraySinglePrimitive Int32
    s.u8(16).i32(5).i32(300);                            // ArraySingleObject of 300
    s.ref(6).u8(14).i32(298).ref(3);                     // ObjectNullMultiple 298, "hi" again
    // The repeated reference above moved the id counter on: the next new id is 8.
    s.u8(17).i32(6).i32(3).string(8, "x").u8(13).u8(2);  // ArraySingleString
    s.end();
    return s.bytes;
}

TEST(Records, UntypedClassesBoxedPrimitivesAndSingleArraysRead) {
    const Graph g = read(everyOtherRecordKind());
    const ObjectNode* box = g.rootObject();
    EXPECT_EQ(box->className(), "Box");
    EXPECT_EQ(box->cls->library, "Lib");
    EXPECT_FALSE(box->cls->memberTypes.has_value());
    EXPECT_EQ(box->getInt("a"), 7);
    EXPECT_EQ(box->getString("b"), "hi");
    const ArrayNode* ints = box->getArray("c");
    ASSERT_NE(ints, nullptr);
    EXPECT_EQ(ints->record, ArrayRecord::SinglePrimitive);
    ASSERT_EQ(ints->elements.size(), 3u);
    EXPECT_EQ(std::get<std::int32_t>(ints->elements[2]), -3);
    const ArrayNode* objects = box->getArray("d");
    ASSERT_EQ(objects->elements.size(), 300u);
    EXPECT_TRUE(isNull(objects->elements[1]));
    EXPECT_TRUE(isNull(objects->elements[298]));
    // The string is one node in both places.
    EXPECT_EQ(nodeOf(objects->elements[299]), nodeOf(box->get("b")));
    const ArrayNode* strings = asArray(objects->elements[0]);
    ASSERT_NE(strings, nullptr);
    EXPECT_EQ(strings->record, ArrayRecord::SingleString);
    EXPECT_EQ(asString(strings->elements[0])->value, "x");
    EXPECT_TRUE(isNull(strings->elements[2]));
}

TEST(Records, UntypedClassesAndSingleArraysWriteBackByteForByte) {
    const std::vector<std::uint8_t> in = everyOtherRecordKind();
    EXPECT_EQ(write(read(in)), in);
}

std::vector<std::uint8_t> twoNodesInACycle() {
    StreamBuilder s;
    s.header().library(2, "Lib");
    s.classTyped(1, "Link", {{"next", 'c'}}, 2, "Link").ref(3);
    s.u8(1).i32(3).i32(1).ref(1);  // ClassWithId pointing back at the root
    s.end();
    return s.bytes;
}

TEST(Records, CyclesReadAsOneLoopAndWriteBack) {
    const std::vector<std::uint8_t> in = twoNodesInACycle();
    const Graph g = read(in);
    const ObjectNode* a = g.rootObject();
    const ObjectNode* b = a->getObject("next");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->getObject("next"), a);
    EXPECT_EQ(b->cls, a->cls);  // ClassWithId shares the metadata
    EXPECT_EQ(write(g), in);
}

TEST(Records, RenderingACycleIsAnError) {
    const Graph g = read(twoNodesInACycle());
    try {
        renderJson(g);
        FAIL() << "rendered a cycle";
    } catch (const NrbfError& e) {
        EXPECT_NE(std::string(e.what()).find("cycle"), std::string::npos) << e.what();
    }
}

TEST(Records, RenderingStopsWhenSharingWouldExplode) {
    // 40 objects, each referring twice to the next: 2^40 leaves when written out in full.
    StreamBuilder s;
    s.header().library(2, "Lib");
    const int n = 40;
    s.classTyped(1, "Pair", {{"a", 'o'}, {"b", 'o'}}, 2).ref(3).ref(3);
    for (int i = 1; i < n; ++i) {
        const std::int32_t id = 2 * i + 1;  // a repeated reference moves the counter on
        s.u8(1).i32(id).i32(1);
        if (i + 1 < n) {
            s.ref(id + 2).ref(id + 2);
        } else {
            s.null().null();
        }
    }
    s.end();
    const Graph g = read(s.bytes);
    RenderOptions small;
    small.maxBytes = 1 << 20;
    EXPECT_THROW(renderJson(g, small), NrbfError);
}

struct Hostile {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* says;
    std::size_t offset;
};

std::vector<Hostile> hostileStreams() {
    std::vector<Hostile> out;
    auto start = [] {
        StreamBuilder s;
        s.header().library(2, "Lib");
        return s;
    };
    {
        StreamBuilder s = start();  // records start at offset 26
        s.u8(6).i32(1).raw({0xFF, 0xFF, 0xFF, 0xFF, 0x07}).raw({'a', 'b'});
        out.push_back({"string length 2^31-1", s.bytes,
                       "length 2147483647 of a string exceeds the 2 bytes left", 31});
    }
    {
        StreamBuilder s = start();
        s.u8(6).i32(1).raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
        out.push_back({"six-byte length prefix", s.bytes, "bad length prefix", 31});
    }
    {
        StreamBuilder s = start();
        s.u8(5).i32(1).str("Big").i32(0x7FFFFFFF);
        out.push_back({"member count 2^31-1", s.bytes,
                       "member count 2147483647 of class Big is impossible", 35});
    }
    {
        StreamBuilder s = start();
        s.u8(15).i32(1).i32(0x7FFFFFFF).u8(8).i32(0);
        out.push_back({"primitive array of 2^31-1", s.bytes, "exceeds the limit", 26});
    }
    {
        StreamBuilder s = start();
        s.u8(15).i32(1).i32(1000).u8(8).i32(0);
        out.push_back({"primitive array longer than the stream", s.bytes,
                       "1000 Int32 values exceeds the 4 bytes left", 26});
    }
    {
        StreamBuilder s = start();
        s.u8(16).i32(1).i32(1 << 30).u8(14).i32(1 << 30);
        out.push_back({"object array of 2^30 nulls", s.bytes, "exceeds the limit", 26});
    }
    {
        StreamBuilder s = start();
        s.u8(7).i32(1).u8(2).i32(2).i32(65536).i32(65536).u8(2);
        out.push_back({"rectangular array of 2^32", s.bytes, "more than 2^31 elements", 40});
    }
    {
        StreamBuilder s = start();
        s.u8(7).i32(1).u8(0).i32(1000000).i32(0);
        out.push_back({"rank of a million", s.bytes, "bad array rank 1000000", 32});
    }
    {
        StreamBuilder s = start();
        s.u8(16).i32(1).i32(4).u8(13).u8(9).end();
        out.push_back({"null run past the array's end", s.bytes,
                       "a run of 9 nulls overruns the 4 elements", 35});
    }
    {
        StreamBuilder s = start();
        s.u8(16).i32(1).i32(4).u8(14).i32(-5).end();
        out.push_back({"negative null run", s.bytes, "a run of -5 nulls", 35});
    }
    {
        // Value types nested in place, far deeper than any record.
        StreamBuilder s = start();
        s.classTyped(1, "Deep", {{"inner", 'c'}}, 2, "Deep");
        for (int i = 0; i < 5000; ++i) s.u8(1).i32(-(i + 3)).i32(1);
        out.push_back({"nesting 5000 deep", s.bytes, "nested deeper than 64", 0});
    }
    {
        StreamBuilder s = start();
        s.u8(1).i32(1).i32(77);
        out.push_back({"metadata never defined", s.bytes, "ClassWithId refers to metadata 77", 26});
    }
    {
        StreamBuilder s = start();
        s.string(1, "a").string(1, "b").end();
        out.push_back({"id defined twice", s.bytes, "object id 1 defined twice", 33});
    }
    {
        // A value-type record in place that refers to itself.
        StreamBuilder s = start();
        s.classTyped(1, "A", {{"v", 'c'}}, 2, "B");
        s.classTyped(-3, "B", {{"self", 'c'}}, 2, "B").ref(-3).end();
        out.push_back(
            {"reference to a value type", s.bytes, "a value-type record written in place", 77});
    }
    {
        StreamBuilder s;
        s.u8(0).i32(1).i32(-1).i32(2).i32(0).end();
        out.push_back({"version 2.0", s.bytes, "unsupported format version 2.0", 9});
    }
    {
        StreamBuilder s;
        s.raw({'{', '"', 'a'});
        out.push_back({"not NRBF at all", s.bytes, "not an NRBF stream", 0});
    }
    return out;
}

TEST(Records, HostileLengthsAreRefusedWhereTheyStand) {
    for (const Hostile& h : hostileStreams()) {
        try {
            read(h.bytes);
            ADD_FAILURE() << h.name << ": read";
        } catch (const NrbfError& e) {
            EXPECT_NE(std::string(e.what()).find(h.says), std::string::npos)
                << h.name << ": " << e.what();
            if (h.offset) {
                EXPECT_EQ(e.offset(), h.offset) << h.name << ": " << e.what();
            }
        }
    }
}

TEST(Records, EveryCutOfAGoodStreamIsRefused) {
    const std::vector<std::uint8_t> in = everyOtherRecordKind();
    for (std::size_t n = 0; n < in.size(); ++n) {
        std::vector<std::uint8_t> cut(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_THROW(read(cut), NrbfError) << "cut at " << n;
    }
}

TEST(Records, MismatchedDeclaredTypesAreRefused) {
    // A member declared as a string that refers to an object.
    StreamBuilder s;
    s.header().library(2, "Lib");
    s.classTyped(1, "Holder", {{"name", 's'}, {"other", 'o'}}, 2).ref(3).ref(3);
    s.classTyped(3, "Other", {}, 2);
    s.end();
    try {
        read(s.bytes);
        FAIL() << "read";
    } catch (const NrbfError& e) {
        EXPECT_NE(std::string(e.what()).find("an object, where a string belongs"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Writer, RefusesALoopThroughAValueType) {
    Graph g = read(twoNodesInACycle());
    auto* root = const_cast<ObjectNode*>(g.rootObject());
    auto* next = const_cast<ObjectNode*>(root->getObject("next"));
    next->inlineValue = true;
    next->set("next", Value(next));  // a value type holding itself: copied in place for ever
    EXPECT_THROW(write(g), NrbfError);
}

TEST(Writer, RefusesValuesThatDoNotMatchTheirDeclaredType) {
    Graph g = read(twoNodesInACycle());
    auto* root = const_cast<ObjectNode*>(g.rootObject());
    root->set("next", std::int32_t{5});  // declared as a class, holds a number
    // A boxed number where an object is declared is still a valid stream...
    EXPECT_NO_THROW(write(g));
    auto info = std::make_shared<ClassInfo>(*root->cls);
    (*info->memberTypes)[0] = MemberType::prim(PrimitiveType::Single);
    root->cls = info;
    // ...but an int32 in a float32 member is not.
    EXPECT_THROW(write(g), NrbfError);
}

}  // namespace
}  // namespace tw::nrbf
