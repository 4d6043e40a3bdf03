// Record and type codes of the stream, with their names for messages.
#pragma once

#include <cstdint>
#include <string>

#include "persistence/nrbf/Graph.h"

namespace tw::nrbf {

enum : std::uint8_t {
    kSerializedStreamHeader = 0,
    kClassWithId = 1,
    kSystemClassWithMembers = 2,
    kClassWithMembers = 3,
    kSystemClassWithMembersAndTypes = 4,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberPrimitiveTyped = 8,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
    kArraySinglePrimitive = 15,
    kArraySingleObject = 16,
    kArraySingleString = 17,
    kMethodCall = 21,
    kMethodReturn = 22,
};

bool isKnownRecord(std::uint8_t t);
std::string recordName(std::uint8_t t);
std::string hexByte(std::uint8_t b);
// A primitive type a value can have (not Null or String).
bool isValuePrimitive(std::uint8_t t);
std::string primitiveName(PrimitiveType t);
std::string typeName(const MemberType& t);

}  // namespace tw::nrbf
