#pragma once
// The catalogue of the event notifier's plates: for an event (type,
// parameter) the icon picture and its atlas, the title and the description,
// whether the unlock sound plays and where the plate rests.
//
// Types 1 to 7 are the seven totem colours and 8 to 15 the eight bonuses
// (the parameter is the new level), 16 to 48 the achievements and 49 to 75
// the collection items.

#include <string>

// One row of the catalogue as it is written.
struct EventPlateEntry {
    const char* picture;      // in the group's atlas
    const char* description;  // locale key (types 1 to 15: a pattern of the level)
    bool fixedText;           // the description is the text itself, in every language
};

// The plate an event shows.
struct EventPlate {
    const char* atlas = nullptr;
    const char* picture = nullptr;
    std::u16string title;
    std::u16string description;
    bool sound = false;   // the unlock sound starts when the plate is built
    float restY = 0.85f;  // the resting anchor y: 0.15 for achievements, else 0.85
};

inline constexpr int kFirstEventType = 1;
inline constexpr int kLastEventType = 75;

bool isEventType(int type);
// The row of a type; null outside 1 to 75.
const EventPlateEntry* eventPlateEntry(int type);
// The plate of an event, its texts in the current language; false for a type
// outside 1 to 75.
bool buildEventPlate(int type, int parameter, EventPlate& plate);
