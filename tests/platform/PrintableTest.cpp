// Text from outside shown in a message: one line, nothing that drives a terminal.
#include "platform/Printable.h"

#include <gtest/gtest.h>

#include <string>

namespace hb {
namespace {

TEST(PrintableTest, EscapesWhatCouldDriveATerminalAndKeepsTheRest) {
    struct Case {
        std::string in, out;
    };
    const Case cases[] = {
        {"plain ASCII ~!", "plain ASCII ~!"},
        {"tab\there\nnew\rret", "tab\\there\\nnew\\rret"},
        {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        // C1 controls are valid UTF-8 but some terminals obey U+009B like ESC [.
        {"\xc2\x9b"
         "31m \xc2\x85",
         "\\xc2\\x9b31m \\xc2\\x85"},
        // Other UTF-8 is kept: the first character past the C1 range, accents, emoji.
        {"\xc2\xa0 caf\xc3\xa9 \xf0\x9f\x8e\xae", "\xc2\xa0 caf\xc3\xa9 \xf0\x9f\x8e\xae"},
        // Bytes that are not UTF-8: stray, cut off, overlong, a surrogate half.
        {"\xff\xc3", "\\xff\\xc3"},
        {"\xc0\xaf \xe0\x80\xaf", "\\xc0\\xaf \\xe0\\x80\\xaf"},
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        EXPECT_EQ(Printable(c.in), c.out);
    }
}

TEST(PrintableTest, CutsAfterTheGivenNumberOfCharacters) {
    EXPECT_EQ(Printable("abcdef", 3), "abc...");
    EXPECT_EQ(Printable("abc", 3), "abc");
    // A character is counted once however many bytes it takes, or shows as.
    EXPECT_EQ(Printable("\xc3\xa9\n\xc3\xa9x", 3), "\xc3\xa9\\n\xc3\xa9...");
}

}  // namespace
}  // namespace hb
