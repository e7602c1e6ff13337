// The manual page as the build configures it: it names exactly the options that
// `noughts --help` lists, and groff renders it without a warning and without a
// placeholder doubled by a tag and the text after it ("wait S S seconds").
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "command_output.h"
#include "test_paths.h"

namespace desktop_test {
namespace {

bool lower(char c) { return c >= 'a' && c <= 'z'; }
bool upper(char c) { return c >= 'A' && c <= 'Z'; }
bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; }

// Every "--name" in the text: two hyphens, then lower-case letters and hyphens that
// begin and end with a letter.
std::set<std::string> longOptions(const std::string& text) {
    std::set<std::string> found;
    for (size_t at = text.find("--"); at != std::string::npos; at = text.find("--", at + 1)) {
        size_t end = at + 2;
        if (end == text.size() || !lower(text[end])) continue;
        while (end < text.size() && (lower(text[end]) || text[end] == '-')) ++end;
        while (text[end - 1] == '-') --end;
        if (end - at < 4) continue;
        found.insert(text.substr(at, end - at));
        at = end - 1;
    }
    return found;
}

// The page's source with roff's escaped hyphens ("\-") as plain ones.
std::string pageSource() {
    std::ifstream in(NOUGHTS_MANUAL_PAGE);
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    for (size_t at = source.find("\\-"); at != std::string::npos; at = source.find("\\-", at)) source.erase(at, 1);
    return source;
}

// The first word of one to four capitals said twice in a row ("S S"), or "".
std::string doubledPlaceholder(const std::string& text) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (at > 0 && wordChar(text[at - 1])) continue;
        size_t length = 0;
        while (length < 4 && at + length < text.size() && upper(text[at + length])) ++length;
        const size_t next = at + 2 * length + 1;
        if (length == 0 || next > text.size() || text[at + length] != ' ') continue;
        if (text.compare(at + length + 1, length, text, at, length) != 0) continue;
        if (next == text.size() || !wordChar(text[next])) return text.substr(at, 2 * length + 1);
    }
    return "";
}

std::string rendered() {
    return commandOutput(std::string("groff -man -Tascii -P-cbou ") + NOUGHTS_MANUAL_PAGE + " 2>/dev/null");
}

TEST(ManualPageTest, NamesTheOptionsTheHelpLists) {
    std::set<std::string> help = longOptions(commandOutput(std::string(kNoughtsProgram) + " --help"));
    ASSERT_TRUE(help.count("--screen")) << "no help";
    EXPECT_EQ(longOptions(pageSource()), help);
}

TEST(ManualPageTest, RendersWithoutWarnings) {
    ASSERT_NE(rendered().find("EXIT STATUS"), std::string::npos) << "groff rendered nothing";
    EXPECT_EQ(commandOutput(std::string("groff -man -ww -z ") + NOUGHTS_MANUAL_PAGE + " 2>&1"), "");
}

TEST(ManualPageTest, NoPlaceholderIsDoubled) {
    EXPECT_EQ(doubledPlaceholder(rendered()), "");
}

}  // namespace
}  // namespace desktop_test
