// The manual page as the build configures it: it names exactly the options that
// `noughts --help` lists, and groff renders it without a warning and without a
// placeholder doubled by a tag and the text after it ("wait S S seconds").
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "command_output.h"
#include "test_paths.h"

namespace desktop_test {
namespace {

std::set<std::string> longOptions(const std::string& text) {
    static const std::regex option("--[a-z][a-z-]*[a-z]");
    std::set<std::string> found;
    for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it) found.insert(it->str());
    return found;
}

// The page's source with roff's escaped hyphens ("\-") as plain ones.
std::string pageSource() {
    std::ifstream in(NOUGHTS_MANUAL_PAGE);
    std::stringstream text;
    text << in.rdbuf();
    return std::regex_replace(text.str(), std::regex(R"(\\-)"), "-");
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
    std::string page = rendered();
    std::smatch doubled;
    EXPECT_FALSE(std::regex_search(page, doubled, std::regex(R"(\b([A-Z]{1,4}) \1\b)"))) << doubled.str();
}

}  // namespace
}  // namespace desktop_test
