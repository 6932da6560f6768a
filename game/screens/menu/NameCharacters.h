#pragma once
// Which characters a player name may hold, decided by the program's own table
// of Unicode character classes, so the answer is the same whatever locale the
// process runs in.

#include <string_view>

// A letter or a digit of any script (including the marks written inside
// words); false for punctuation, symbols, blanks, controls and lone
// surrogates.
bool isNameLetterOrDigit(char16_t c);

// Whether a name of `length` characters takes `c` next: a blank only after
// the first character, otherwise a letter or digit.
bool nameAcceptsCharacter(char16_t c, int length);

// The small letter of a capital of the Latin, Greek, Cyrillic and Armenian
// alphabets (one code unit for one); any other character as it is.
char16_t foldNameCase(char16_t c);

// Whether two names are the same when capitals count as small letters.
bool sameNameIgnoringCase(std::u16string_view a, std::u16string_view b);
