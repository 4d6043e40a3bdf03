/*
 * Converts the daily records to and from the object graph of a saved game, one pair of functions
 * for each level: root, year, month and day. Reading walks down from dailyFromGraph, checking the
 * class of each object on the way and passing along a text path that tells an error where it
 * happened. Writing mirrors it from dailyToGraph, with every node made by the one builder passed
 * down. Both directions keep the order of dictionary entries and list elements, and member names
 * must match between them for a save to load again.
 */
#include "daily/DailyGraph.h"

namespace tw {
namespace {

using nrbf::FieldType;
using nrbf::NrbfError;
using nrbf::ObjectNode;
using nrbf::Value;

// A value that is no object and an object of another class fail alike. The reference returned
// points into the graph, so it is good only while the graph lives.
const ObjectNode& objectOf(const Value& v, const char* cls, const std::string& where) {
    const ObjectNode* o = nrbf::asObject(v);
    if (!o || o->className() != cls) {
        throw NrbfError(where + " holds " + nrbf::describe(v) + ", not a " + cls);
    }
    return *o;
}

int32_t keyOf(const Value& v, const std::string& where) {
    if (const int32_t* k = std::get_if<int32_t>(&v)) return *k;
    throw NrbfError(where + " has a key of type " + nrbf::describe(v) + ", not int32");
}

// The count and the completion flag are taken as stored, not worked out again from the three
// challenge flags.
DayData dayFrom(const ObjectNode& o) {
    DayData d;
    d.challenge1Done = o.getBool("challenge1Done");
    d.challenge2Done = o.getBool("challenge2Done");
    d.challenge3Done = o.getBool("challenge3Done");
    d.challengesDone = o.getInt("challengesDone");
    d.allChallengesDone = o.getBool("allChallengesDone");
    d.doneOnReleasedDay = o.getBool("doneOnReleasedDay");
    d.locked = o.getBool("locked");
    return d;
}

// Days carry no number of their own: the position in the list is the date, so the first element
// becomes day 1 and the list length becomes the month's day count.
MonthData monthFrom(const ObjectNode& o, const std::string& where) {
    MonthData m;
    m.crowns = o.getInt("crowns");
    for (const Value& day : nrbf::listElements(o.get("days"))) {
        m.days.push_back(dayFrom(objectOf(day, "DayData", where + " day")));
    }
    return m;
}

YearData yearFrom(const ObjectNode& o, const std::string& where) {
    YearData y;
    for (const auto& [k, v] : nrbf::dictionaryEntries(o.get("months"))) {
        const int32_t month = keyOf(k, where + " months");
        const std::string at = where + "-" + std::to_string(month);
        // Should a key occur twice, the later value wins but stays at the first one's place. The
        // path grows with the depth: "year 2024" becomes "year 2024-3" here and "year 2024-3 day"
        // for its days.
        y.months.set(month, monthFrom(objectOf(v, "MonthData", at), at));
    }
    return y;
}

// The key type of both dictionaries, months and years; keyOf accepts nothing else when reading.
const FieldType kInt = FieldType::int32();

Value dayTo(const DayData& d, nrbf::Builder& b) {
    ObjectNode* o = b.object("DayData");
    o->set("challenge1Done", d.challenge1Done);
    o->set("challenge2Done", d.challenge2Done);
    o->set("challenge3Done", d.challenge3Done);
    o->set("challengesDone", d.challengesDone);
    o->set("allChallengesDone", d.allChallengesDone);
    o->set("doneOnReleasedDay", d.doneOnReleasedDay);
    o->set("locked", d.locked);
    return static_cast<nrbf::Node*>(o);
}

Value monthTo(const MonthData& m, nrbf::Builder& b) {
    ObjectNode* o = b.object("MonthData");
    std::vector<Value> days;
    days.reserve(m.days.size());
    for (const DayData& d : m.days) days.push_back(dayTo(d, b));
    o->set("days", b.list(FieldType::cls("DayData"), std::move(days)));
    o->set("crowns", m.crowns);
    return static_cast<nrbf::Node*>(o);
}

Value yearTo(const YearData& y, nrbf::Builder& b) {
    ObjectNode* o = b.object("YearData");
    std::vector<std::pair<Value, Value>> months;
    // Entries go out in insertion order, not sorted by month, so loading and saving again leaves
    // the order unchanged.
    for (const auto& [k, m] : y.months) months.emplace_back(k, monthTo(m, b));
    o->set("months", b.dictionary(kInt, FieldType::cls("MonthData"), std::move(months)));
    return static_cast<nrbf::Node*>(o);
}

}  // namespace

std::optional<DailyChallengeData> dailyFromGraph(const Value& value) {
    // A null member is a valid state, reported as no records; any other value of the wrong kind
    // throws in objectOf.
    if (nrbf::isNull(value)) return std::nullopt;
    const ObjectNode& o = objectOf(value, "DailyChallengeData", "dailyChallengeData");
    DailyChallengeData d;
    for (const auto& [k, v] : nrbf::dictionaryEntries(o.get("years"))) {
        const int32_t year = keyOf(k, "years");
        const std::string at = "year " + std::to_string(year);
        d.years.set(year, yearFrom(objectOf(v, "YearData", at), at));
    }
    d.totalCrowns = o.getInt("totalCrowns");
    d.totalJeweledCrowns = o.getInt("totalJeweledCrowns");
    d.totalTrophies = o.getInt("totalTrophies");
    return d;
}

Value dailyToGraph(const DailyChallengeData& data, nrbf::Builder& b) {
    ObjectNode* o = b.object("DailyChallengeData");
    std::vector<std::pair<Value, Value>> years;
    for (const auto& [k, y] : data.years) years.emplace_back(k, yearTo(y, b));
    o->set("years", b.dictionary(kInt, FieldType::cls("YearData"), std::move(years)));
    o->set("totalCrowns", data.totalCrowns);
    o->set("totalJeweledCrowns", data.totalJeweledCrowns);
    o->set("totalTrophies", data.totalTrophies);
    return static_cast<nrbf::Node*>(o);
}

}  // namespace tw
