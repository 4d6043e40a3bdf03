// A stream the .NET formatter wrote (tools/nrbf-check/Extra.cs) with the
// record kinds and primitives the saved game does not use: it reads to the
// values the program put in and writes back byte for byte.
#include <gtest/gtest.h>

#include "TestFiles.h"
#include "persistence/nrbf/Json.h"
#include "persistence/nrbf/Reader.h"
#include "persistence/nrbf/Writer.h"

namespace tw::nrbf {
namespace {

std::vector<std::uint8_t> extra() {
    return test::readBytes(std::filesystem::path(TW_SOURCE_DIR) /
                           "tests/nrbf/data/formatter-extra.dat");
}

// std::get throws when an element holds another type or a null, so a comparison through this
// helper checks the element types as well. The array pointer is used unchecked and must not be
// null.
template <typename T>
std::vector<T> values(const ArrayNode* a) {
    std::vector<T> out;
    for (const Value& v : a->elements) out.push_back(std::get<T>(v));
    return out;
}

TEST(FormatterExtra, ReadsToTheValuesWritten) {
    const Graph g = read(extra());
    const ObjectNode* box = g.rootObject();
    EXPECT_EQ(box->className(), "Box");
    EXPECT_EQ(box->getInt("boxedInt"), 7);
    EXPECT_EQ(box->getDouble("boxedDouble"), 2.5);
    const ArrayNode* ints = box->getArray("ints");
    EXPECT_EQ(ints->record, ArrayRecord::SinglePrimitive);
    EXPECT_EQ(values<std::int32_t>(ints), (std::vector<std::int32_t>{1, 2, -3}));
    const ArrayNode* objects = box->getArray("objects");
    EXPECT_EQ(objects->record, ArrayRecord::SingleObject);
    // The size must hold before going on, because the checks below index up to element 299.
    ASSERT_EQ(objects->elements.size(), 300u);
    EXPECT_EQ(asString(objects->elements[0])->value, "hi");
    // Comparing node addresses shows that both places refer to one array, where equal contents
    // would not.
    EXPECT_EQ(nodeOf(objects->elements[1]), ints);  // the same array, shared
    EXPECT_TRUE(isNull(objects->elements[2]));
    // Elements 2 to 298 are 297 nulls. The 42 lands at index 299 only if the run between is
    // counted exactly.
    EXPECT_TRUE(isNull(objects->elements[298]));
    EXPECT_EQ(std::get<std::int32_t>(objects->elements[299]), 42);
    const ArrayNode* strings = box->getArray("strings");
    EXPECT_EQ(strings->record, ArrayRecord::SingleString);
    ASSERT_EQ(strings->elements.size(), 4u);
    EXPECT_EQ(asString(strings->elements[3])->value, "y");
    EXPECT_TRUE(isNull(strings->elements[1]));
    const std::vector<double> doubles = values<double>(box->getArray("doubles"));
    EXPECT_EQ(doubles[0], 1.5);
    EXPECT_EQ(doubles[1], 0.0);
    EXPECT_EQ(box->getLong("big"), INT64_MIN);
    // The letter is U+00E9, which takes two bytes in UTF-8.
    EXPECT_EQ(std::get<CharValue>(box->get("letter")).utf8, "\xc3\xa9");
    // The decimal is held as text, so it has no binary rounding.
    EXPECT_EQ(std::get<DecimalValue>(box->get("money")).text, "12.34");
    // A tick is 100 nanoseconds, so 900000000 ticks are 90 seconds.
    EXPECT_EQ(std::get<TimeSpanValue>(box->get("span")).ticks, 900000000);
    EXPECT_EQ(values<std::uint8_t>(box->getArray("bytes")), (std::vector<std::uint8_t>{1, 2, 255}));
    const ArrayNode* grid = box->getArray("grid");
    EXPECT_EQ(grid->arrayType, 2);  // rectangular
    EXPECT_EQ(grid->lengths, (std::vector<std::int32_t>{2, 3}));
    // The elements lie flat with the last index running fastest: row 1, column 0 is element 1 * 3
    // + 0 = 3, the value 4.
    EXPECT_EQ(values<std::int32_t>(grid), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6}));
    const ArrayNode* jagged = box->getArray("jagged");
    ASSERT_EQ(jagged->elements.size(), 3u);
    EXPECT_EQ(values<std::int32_t>(asArray(jagged->elements[0])), (std::vector<std::int32_t>{1}));
    // A null inner array and an empty one stay distinct.
    EXPECT_TRUE(isNull(jagged->elements[1]));
    EXPECT_TRUE(asArray(jagged->elements[2])->elements.empty());
    const ObjectNode* child = box->getObject("child");
    EXPECT_EQ(child->getObject("child"), box);  // a cycle through two objects
    EXPECT_TRUE(isNull(child->get("boxedInt")));
    // For a null member getArray returns a null pointer and does not throw, unlike the getters
    // given a wrong type.
    EXPECT_EQ(child->getArray("objects"), nullptr);
}

// Equal bytes require that the writer keeps the shared array and the cycle as references and packs
// the nulls as the formatter did.
TEST(FormatterExtra, WritesBackByteForByte) {
    const std::vector<std::uint8_t> in = extra();
    EXPECT_EQ(write(read(in)), in);
}

// The box and its child refer to each other, so writing them out as nested JSON would never end.
TEST(FormatterExtra, ItsCycleIsRefusedByTheJsonForm) {
    EXPECT_THROW(renderJson(read(extra())), NrbfError);
}

}  // namespace
}  // namespace tw::nrbf
