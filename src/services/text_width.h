// How many columns a terminal gives a character or a UTF-8 text: the one width rule of
// every text that is shown on a Linux terminal (the console's cells as the terminal
// draws them, the tables and help of the companion commands).
//
// The console's own screens do not need it: there every Shift-JIS byte is one column
// (a double-byte character two, a half-width katakana one), whatever its glyph.
#pragma once

#include <string_view>

namespace mixdesk {

// How the characters of ambiguous East Asian width (box drawing, Greek, Cyrillic,
// circled numbers, ...) are counted. A terminal draws them one column wide unless it is
// set to draw them two, as some Japanese terminals are; the terminal front end finds out
// which at its start, text printed into a pipe or a file counts them narrow, as wcwidth
// does.
enum class AmbiguousWidth { Narrow, Wide };

// True when terminals draw the code point two columns wide (East Asian Wide and
// Fullwidth, as the C library's wcwidth says in a UTF-8 locale); false for narrow and
// ambiguous characters.
bool isWideCodePoint(char32_t codePoint);

// True for the ambiguous characters of the Shift-JIS repertoire, which a terminal may
// draw one or two columns wide.
bool isAmbiguousCodePoint(char32_t codePoint);

// The columns of one character: 2 when wide, 1 otherwise (control characters are made
// visible before a text is printed, so none is counted as 0).
int codePointColumns(char32_t codePoint, AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);

// The columns of a UTF-8 text, character by character; a byte that starts no character
// is one column (it is shown as one replacement character).
int textColumns(std::string_view utf8, AmbiguousWidth ambiguous = AmbiguousWidth::Narrow);

}  // namespace mixdesk
