// Text that came from outside (a command line, a file, a file name, the system's reason for a
// failure) shown in a message: every byte that could move the cursor, ring, recolour or
// otherwise drive a terminal is escaped, so a message is always one readable line.
#pragma once

#include <cstddef>
#include <string>

namespace hb {

// Tab, newline and carriage return become \t, \n and \r; every other control byte (C0, DEL,
// and the C1 range U+0080..U+009F written in UTF-8) and every byte that is not part of valid
// UTF-8 becomes \xHH. Other UTF-8 characters are kept. Cut after `maxChars` characters, "..."
// marking the cut.
std::string Printable(const std::string& s, size_t maxChars = std::string::npos);

}  // namespace hb
