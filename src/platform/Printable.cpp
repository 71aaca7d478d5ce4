#include "platform/Printable.h"

namespace hb {

namespace {

// The length of the valid UTF-8 sequence of two or more bytes starting at `i`, or 0.
size_t Utf8Length(const std::string& s, size_t i) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t len = (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
    if (len == 0 || i + len > s.size() || c == 0xc0 || c == 0xc1 || c > 0xf4) return 0;
    for (size_t k = 1; k < len; ++k) {
        if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
    }
    const unsigned char c1 = static_cast<unsigned char>(s[i + 1]);
    // Overlong forms and the surrogate halves.
    if (len == 3 && ((c == 0xe0 && c1 < 0xa0) || (c == 0xed && c1 >= 0xa0))) return 0;
    if (len == 4 && ((c == 0xf0 && c1 < 0x90) || (c == 0xf4 && c1 >= 0x90))) return 0;
    // U+0080..U+009F: valid UTF-8, but some terminals take U+009B as the start of a control
    // sequence just as they take ESC [.
    if (len == 2 && c == 0xc2 && c1 < 0xa0) return 0;
    return len;
}

}  // namespace

std::string Printable(const std::string& s, size_t maxChars) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    size_t n = 0, i = 0;
    while (i < s.size()) {
        if (++n > maxChars) {
            out += "...";
            break;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            if (const size_t len = Utf8Length(s, i); len != 0) {
                out.append(s, i, len);
                i += len;
                continue;
            }
        }
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c >= 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
        ++i;
    }
    return out;
}

}  // namespace hb
