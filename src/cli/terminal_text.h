// Text for the terminal: a file name may hold control characters (a line
// feed, an escape sequence) that would forge lines or drive the terminal.
#pragma once

#include <string>
#include <string_view>

namespace kestrel {

// The text with each control character (C0, DEL, and C1 written in UTF-8)
// as an escape: \n, \t, \r, \e, \xHH, \u0080 to \u009F; a byte that is no
// part of UTF-8 (a raw 9Bh, a Latin-1 name's E9h) as \xHH; the rest of
// UTF-8, names in any script, as it is.
std::string terminalText(std::string_view text);

}  // namespace kestrel
