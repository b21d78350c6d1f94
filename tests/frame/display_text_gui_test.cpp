// Names whose bytes are not text are shown with replacement characters;
// command-line arguments reach the file layer in their own bytes.
#include <gtest/gtest.h>

#include "frame/command_line.h"
#include "frame/display_text.h"

namespace {

TEST(DisplayText, ValidTextStaysAndEveryOtherByteIsReplaced) {
    struct Case {
        std::string bytes;
        std::wstring shown;
    };
    const Case cases[] = {
        {"ship", L"ship"},
        {"caf\xC3\xA9", L"caf\u00E9"},                      // UTF-8 as it is
        {"caf\xE9", L"caf\uFFFD"},                          // Latin-1 é
        {"\xE9\xE9", L"\uFFFD\uFFFD"},                      // one replacement per byte
        {"a\xC3", L"a\uFFFD"},                              // cut short at the end
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                      // overlong "/"
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},            // a surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
        {"\xF0\x9F\x98\x80x", L"\U0001F600x"},
        {"", L""},
    };
    for (const Case& c : cases) EXPECT_EQ(DisplayText(c.bytes).ToStdWstring(), c.shown) << c.bytes;
}

// The conversions take the locale the process started in (wx keeps its
// encoding once it has used it): the suite runs both in a UTF-8 locale and
// with none, which covers each branch.
TEST(CommandLine, ArgumentsKeepTheirBytesAndTheToolkitsOptionsGo) {
    const std::vector<std::string> raw = {"orvel",     "a.brx", "caf\xE9.brx", "--g-fatal-warnings",
                                          "b\xFF.scr", "c.png"};
    // Whether Latin-1 bytes are text depends on the locale: in a UTF-8 one
    // they are not, and the framework drops those names; in the C locale
    // every byte is a character and it keeps them. Either way each name
    // must come through in its own bytes.
    const bool bytesAreText = wxConvLocal.cMB2WC("caf\xE9.brx").data() != nullptr;
    wxArrayString kept;
    for (const std::string& arg : raw)
        if (arg != "--g-fatal-warnings" &&
            (bytesAreText || arg.find_first_of("\xE9\xFF") == std::string::npos))
            kept.Add(wxString(arg.c_str(), wxConvLocal));
    EXPECT_EQ(CommandLineArguments(raw, kept),
              (std::vector<std::string>{"orvel", "a.brx", "caf\xE9.brx", "b\xFF.scr", "c.png"}))
        << (bytesAreText ? "every byte is text here" : "Latin-1 is not text here");

    char* argv[] = {const_cast<char*>("orvel"), const_cast<char*>("caf\xE9.brx"), const_cast<char*>("x.brx")};
    const std::vector<char*> forFramework = ArgumentsForFramework(3, argv);
    if (bytesAreText)
        EXPECT_EQ(forFramework, (std::vector<char*>{argv[0], argv[1], argv[2], nullptr}));
    else
        EXPECT_EQ(forFramework, (std::vector<char*>{argv[0], argv[2], nullptr}));
    wxArrayString plain;
    for (const char* k : {"orvel", "a.brx", "c.png"}) plain.Add(k);
    EXPECT_EQ(CommandLineArguments({}, plain), (std::vector<std::string>{"orvel", "a.brx", "c.png"}));
}

}  // namespace
