#pragma once
// The help's table of contents as data: which page shows a topic number, and
// the short popup texts of the Options dialog's controls by their numbers.
#include <span>
#include <string>
#include <string_view>

namespace qr {

// The help folder beside the program, and the page whose presence says the help is installed.
constexpr std::string_view HelpFolder = "help/";
constexpr std::string_view HelpIndexPage = "index.html";

// Topics the program asks for.
constexpr int HelpTopicContents = 522;
constexpr int HelpTopicOptions = 50;

struct THelpPage {
    int Topic;
    std::string_view Page;  // file in the help folder, with an optional "#anchor"
};
// The page of a topic; the contents page for a topic without one of its own.
std::string_view HelpPageOfTopic(int topic);
// Every page the help ships (the tests check that each one exists).
std::span<const THelpPage> HelpPages();

struct THelpPopup {
    int Number;
    std::string_view Text;
};
// The popup text of a control's help number; empty when there is none.
std::string_view HelpPopup(int number);
std::span<const THelpPopup> HelpPopups();

// "Version " and the four-part file version, as the About box shows it.
inline std::string AboutVersionText(std::string_view fileVersion) { return "Version " + std::string(fileVersion); }

}  // namespace qr
