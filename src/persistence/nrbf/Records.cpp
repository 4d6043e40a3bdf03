/*
 * Turns the numeric codes of stream records, primitives and member types into text for messages,
 * and tells which codes are acceptable. The record functions take raw bytes and cope with values
 * that have no name, while the type functions switch over enumerators and fall back to a general
 * word. Nothing here keeps state, so the calls may come in any order.
 */
#include "persistence/nrbf/Records.h"

#include <cstdio>

namespace tw::nrbf {

namespace {
// The record code is the index, so the order must follow the codes 0 to 17 without a gap. An entry
// out of place would put the wrong name in messages.
const char* const kRecordNames[] = {"SerializedStreamHeader",
                                    "ClassWithId",
                                    "SystemClassWithMembers",
                                    "ClassWithMembers",
                                    "SystemClassWithMembersAndTypes",
                                    "ClassWithMembersAndTypes",
                                    "BinaryObjectString",
                                    "BinaryArray",
                                    "MemberPrimitiveTyped",
                                    "MemberReference",
                                    "ObjectNull",
                                    "MessageEnd",
                                    "BinaryLibrary",
                                    "ObjectNullMultiple256",
                                    "ObjectNullMultiple",
                                    "ArraySinglePrimitive",
                                    "ArraySingleObject",
                                    "ArraySingleString"};
}  // namespace

// Codes 18 to 20 and those above 22 are rejected.
bool isKnownRecord(std::uint8_t t) { return t <= 17 || t == kMethodCall || t == kMethodReturn; }

std::string recordName(std::uint8_t t) {
    // This guard keeps the index inside the 18 entries of the table.
    if (t <= 17) return kRecordNames[t];
    if (t == kMethodCall) return "MethodCall";
    if (t == kMethodReturn) return "MethodReturn";
    // An unnamed code still gives a usable message: 18 becomes "record 0x12".
    return "record " + hexByte(t);
}

std::string hexByte(std::uint8_t b) {
    char buf[8];
    // Two padded digits make four characters and the terminator, which fits the buffer for any
    // byte.
    std::snprintf(buf, sizeof buf, "0x%02x", b);
    return buf;
}

// Accepts 1 to 3 and 5 to 16, so a raw byte can be checked before it is treated as a
// PrimitiveType.
bool isValuePrimitive(std::uint8_t t) { return t >= 1 && t <= 16 && t != 4; }

std::string primitiveName(PrimitiveType t) {
    switch (t) {
        case PrimitiveType::Boolean:
            return "Boolean";
        case PrimitiveType::Byte:
            return "Byte";
        case PrimitiveType::Char:
            return "Char";
        case PrimitiveType::Decimal:
            return "Decimal";
        case PrimitiveType::Double:
            return "Double";
        case PrimitiveType::Int16:
            return "Int16";
        case PrimitiveType::Int32:
            return "Int32";
        case PrimitiveType::Int64:
            return "Int64";
        case PrimitiveType::SByte:
            return "SByte";
        case PrimitiveType::Single:
            return "Single";
        case PrimitiveType::TimeSpan:
            return "TimeSpan";
        case PrimitiveType::DateTime:
            return "DateTime";
        case PrimitiveType::UInt16:
            return "UInt16";
        case PrimitiveType::UInt32:
            return "UInt32";
        case PrimitiveType::UInt64:
            return "UInt64";
        case PrimitiveType::Null:
            return "Null";
        case PrimitiveType::String:
            return "String";
    }
    // Reached when the value matches no enumerator, as a cast from a raw byte can produce.
    return "primitive";
}

std::string typeName(const MemberType& t) {
    switch (t.binaryType) {
        case BinaryType::Primitive:
            return primitiveName(t.primitive);
        case BinaryType::String:
            return "a string";
        case BinaryType::Object:
            return "an object";
        case BinaryType::SystemClass:
        case BinaryType::Class:
            // Both kinds of class read alike, as the library is left out of the phrase.
            return "a " + t.className;
        case BinaryType::ObjectArray:
            return "an object array";
        case BinaryType::StringArray:
            return "a string array";
        case BinaryType::PrimitiveArray:
            return "a " + primitiveName(t.primitive) + " array";
    }
    return "a value";
}

}  // namespace tw::nrbf
