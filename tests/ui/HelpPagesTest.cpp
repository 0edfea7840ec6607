// The help pages against the program they describe: every link leads to a
// page (and anchor) that exists and every page is reached from the contents;
// the command-line requests are those "quindle --help" prints; menu commands
// quoted on a page (class "menu") are where the page says; Options dialog
// controls quoted (class "control") carry those captions, and a stated
// first value (data-default) is what a new account shows.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

#include "core/uCommandLine.h"
#include "platform/fake/uFakePlatform.h"
#include "uTempFolder.h"
#include "ui/rules/uActionTable.h"
#include "ui/rules/uHelpTopics.h"
#include "ui/rules/uMenuLayout.h"
#include "ui/rules/uThemeTable.h"
#include "ui/rules/uTrayRules.h"
#include "ui/ufrmOptions.h"

namespace qr {
namespace {

namespace fs = std::filesystem;

// Checks the help pages under the source tree against the program: links and anchors resolve and
// every page is reached from HelpIndexPage, the command-line requests named match those
// CommandLineHelp prints, elements of class "menu" give a path that exists in the menu layouts,
// and elements of class "control" give a caption found in a freshly shown TfrmOptions whose value
// matches any data-default. HelpSource resolves the folder once, relative to QR_FUZZ_DIR. Pages
// loads the files, PlainText and ElementsOfClass pull text and attributes out with regular
// expressions, and the TMenuNode trees come from the layout tables with access-key marks removed,
// so they compare with the pages' words.
const fs::path& HelpSource()
{
    // The static is set up on the first call only; fs::canonical throws if the folder does not
    // exist, failing the test that asked.
    static const fs::path folder = fs::canonical(fs::path(QR_FUZZ_DIR) / ".." / "resources" / "help");
    return folder;
}

// A help page: its file name and its whole text.
struct TPage {
    std::string Name;
    std::string Text;
};

// Reads only .html files directly in the folder, not in subfolders.
std::vector<TPage> Pages()
{
    std::vector<TPage> pages;
    for (const auto& entry : fs::directory_iterator(HelpSource()))
        if (entry.path().extension() == ".html")
            pages.push_back({entry.path().filename().string(), test::ReadFile(entry.path().string())});
    // directory_iterator gives no set order, so pages are sorted by name to make failures come out
    // in a stable order.
    std::sort(pages.begin(), pages.end(), [](const TPage& a, const TPage& b) { return a.Name < b.Name; });
    return pages;
}

// Only five entities are decoded. "&amp;" is replaced last, so text written as "&amp;lt;" ends as
// "&lt;" and not as "<".
std::string Decoded(std::string text)
{
    static const std::pair<const char*, const char*> entities[] = {
        {"&gt;", ">"}, {"&lt;", "<"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities)
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, std::string_view(entity).size(), character);
    return text;
}

// The text of a piece of page: tags dropped, entities decoded, blanks made one.
std::string PlainText(const std::string& html)
{
    // Tags are removed before entities are decoded, so an encoded "&lt;" in the text is never
    // taken for a tag.
    const std::string untagged = std::regex_replace(html, std::regex("<[^>]*>"), "");
    // For example "<b>Next\n  Wallpaper</b>" becomes "Next Wallpaper": whitespace runs collapse to
    // one space and both ends are trimmed below.
    std::string text = std::regex_replace(Decoded(untagged), std::regex("\\s+"), " ");
    while (!text.empty() && text.front() == ' ')
        text.erase(text.begin());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// An element of a page that carries a class: its tag, attributes, text and what follows it.
struct TElement {
    std::string Tag;
    std::map<std::string, std::string> Attributes;
    std::string Text;
    // The raw page after the closing tag, used to read the table cell that follows.
    std::string After;
};

std::vector<TElement> ElementsOfClass(const std::string& html, const std::string& cls)
{
    std::vector<TElement> found;
    // An opening tag must carry at least one attribute, so a bare tag is never a candidate.
    static const std::regex opening(R"(<([a-z0-9]+)(\s[^>]*)>)");
    // Only double-quoted attributes with lowercase or dashed names are read; values are decoded.
    static const std::regex attribute(R"(([a-z-]+)="([^"]*)\")");
    for (auto it = std::sregex_iterator(html.begin(), html.end(), opening); it != std::sregex_iterator(); ++it) {
        TElement e;
        e.Tag = (*it)[1];
        const std::string attributes = (*it)[2];
        for (auto a = std::sregex_iterator(attributes.begin(), attributes.end(), attribute);
             a != std::sregex_iterator(); ++a)
            e.Attributes[(*a)[1]] = Decoded((*a)[2]);
        // The class attribute is split on whitespace and must hold the class as a whole word:
        // class="menu key" matches "menu", class="menus" does not.
        std::istringstream classes(e.Attributes["class"]);
        bool wanted = false;
        for (std::string name; classes >> name;)
            wanted = wanted || name == cls;
        if (!wanted)
            continue;
        // Such an element holds no element of its own tag.
        const std::size_t start = static_cast<std::size_t>(it->position() + it->length());
        // The first closing tag of the same name after the opening one ends the element.
        const std::size_t end = html.find("</" + e.Tag + ">", start);
        // An unclosed element is reported as a test failure and skipped.
        EXPECT_NE(end, std::string::npos) << "an unclosed <" << e.Tag << ">";
        if (end == std::string::npos)
            continue;
        e.Text = PlainText(html.substr(start, end - start));
        // The 3 covers "</" and ">": for "td" the closing "</td>" is 2 + 3 = 5 characters long.
        e.After = html.substr(end + e.Tag.size() + 3);
        found.push_back(std::move(e));
    }
    return found;
}

// Split("a > b", " > ") gives {"a", "b"}; a string without the separator gives itself as one part,
// and an empty string gives one empty part.
std::vector<std::string> Split(const std::string& path, const std::string& by)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = path.find(by, start)) != std::string::npos; start = at + by.size())
        parts.push_back(path.substr(start, at - start));
    parts.push_back(path.substr(start));
    return parts;
}

TEST(HelpPages, EveryLinkLeadsToAPageAndEveryPageIsReachedFromTheContents)
{
    const std::vector<TPage> pages = Pages();
    std::map<std::string, const TPage*> byName;
    for (const TPage& page : pages)
        byName[page.Name] = &page;
    // The contents page must exist, since every other page is reached from it.
    ASSERT_TRUE(byName.count(std::string(HelpIndexPage)));

    std::map<std::string, std::set<std::string>> linksOf;
    // Both href and src count, so images and style sheets the pages load must exist too.
    static const std::regex link(R"((?:href|src)="([^"]*)\")");
    for (const TPage& page : pages) {
        for (auto it = std::sregex_iterator(page.Text.begin(), page.Text.end(), link); it != std::sregex_iterator();
             ++it) {
            const std::string target = (*it)[1];
            // A target splits at '#': the part before it is the file and the part after it the
            // anchor, and either may be empty.
            const std::size_t hash = target.find('#');
            const std::string file = hash == std::string::npos ? target : target.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? "" : target.substr(hash + 1);
            // Any colon counts as leaving the help, as in a scheme such as http: or mailto:.
            EXPECT_EQ(target.find(':'), std::string::npos) << page.Name << " links outside the help: " << target;
            EXPECT_TRUE(file.empty() || fs::is_regular_file(HelpSource() / file))
                << page.Name << " links to a missing file: " << target;
            // A bare "#anchor" refers to the page it is written on.
            const std::string into = file.empty() ? page.Name : file;
            // An anchor is checked only when its file is one of the .html pages, by looking for
            // id="anchor" written in that page's text.
            if (!anchor.empty() && byName.count(into)) {
                EXPECT_NE(byName[into]->Text.find("id=\"" + anchor + "\""), std::string::npos)
                    << page.Name << " links to a missing anchor: " << target;
            }
            // Only links to .html files become edges of the graph walked below.
            if (file.ends_with(".html"))
                linksOf[page.Name].insert(file);
        }
    }
    // A depth-first walk over the links, starting from the contents page; each page enters the
    // stack once.
    std::set<std::string> reached{std::string(HelpIndexPage)};
    std::vector<std::string> open{std::string(HelpIndexPage)};
    while (!open.empty()) {
        const std::string page = open.back();
        open.pop_back();
        for (const std::string& next : linksOf[page])
            if (reached.insert(next).second)
                open.push_back(next);
    }
    for (const TPage& page : pages)
        EXPECT_TRUE(reached.count(page.Name)) << page.Name << " is not reached from the contents";
    // The pages the program opens by topic.
    for (const THelpPage& topic : HelpPages())
        EXPECT_TRUE(byName.count(Split(std::string(topic.Page), "#").front())) << topic.Page;
}

TEST(HelpPages, CommandLineRequestsAreThoseQuindleHelpPrints)
{
    // Requests are compared without regard to case.
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
        return text;
    };
    std::set<std::string> printed;
    std::istringstream help(CommandLineHelp());
    // A printed request line starts with two spaces and a dash; the name runs up to the next
    // space, so "  -x text" yields "-x".
    for (std::string line; std::getline(help, line);)
        if (line.starts_with("  -"))
            printed.insert(lower(line.substr(2, line.find(' ', 2) - 2)));
    // At least five requests must have been printed, so an empty or changed help text fails here
    // rather than passing every page.
    ASSERT_GE(printed.size(), 5u);

    // A request is "quindle " followed by a dash and a word of letters and dashes.
    static const std::regex request(R"(quindle (-[-A-Za-z]+))");
    bool listed = false;
    for (const TPage& page : Pages()) {
        std::set<std::string> named;
        for (auto it = std::sregex_iterator(page.Text.begin(), page.Text.end(), request); it != std::sregex_iterator();
             ++it)
            named.insert(lower((*it)[1]));
        for (const std::string& name : named)
            EXPECT_TRUE(printed.count(name)) << page.Name << " names a request quindle does not know: " << name;
        if (page.Name == "command-line.html") {
            listed = true;
            // command-line.html must name exactly the printed set, no more and no fewer.
            EXPECT_EQ(named, printed) << "the page of the requests lists every one";
        }
    }
    EXPECT_TRUE(listed) << "no page of the requests (command-line.html)";
}

// Menus as trees of the captions they show (without the access-key marks).
struct TMenuNode {
    std::string Caption;
    std::vector<TMenuNode> Items;
};

// Removes every '&': "C&lear Desktop" becomes "Clear Desktop".
std::string Shown(std::string_view caption)
{
    std::string text(caption);
    std::erase(text, '&');
    return text;
}

// Looks in the action table first, then among the theme actions; an unknown name adds a test
// failure and gives an empty caption.
std::string ActionCaption(std::string_view name)
{
    if (const TActionRow* row = FindActionRow(name))
        return Shown(row->Caption);
    if (const auto theme = ThemeActionIndex(name))
        return Shown(ThemeTable()[static_cast<std::size_t>(*theme)].Caption);
    ADD_FAILURE() << "no action " << name;
    return {};
}

std::vector<TMenuNode> Nodes(std::span<const TMenuItem> items)
{
    std::vector<TMenuNode> nodes;
    for (const TMenuItem& item : items) {
        switch (item.Kind) {
        case TMenuItemKind::Action:
            // A caption written in the layout takes the place of the action's own.
            nodes.push_back({item.Caption.empty() ? ActionCaption(item.Name) : Shown(item.Caption), {}});
            break;
        case TMenuItemKind::Submenu:
            nodes.push_back({Shown(item.Caption), Nodes(item.Items)});
            break;
        // The theme entry expands into one node per row of the theme table.
        case TMenuItemKind::Themes:
            for (const TThemeRow& theme : ThemeTable())
                nodes.push_back({Shown(theme.Caption), {}});
            break;
        case TMenuItemKind::Check:
        case TMenuItemKind::Radio:
            nodes.push_back({Shown(item.Caption), {}});
            break;
        // Separators are dropped, so a quoted path never has to name one.
        case TMenuItemKind::Separator:
            break;
        }
    }
    return nodes;
}

std::vector<TMenuNode> TrayNodes()
{
    std::vector<TMenuNode> nodes;
    for (const TTrayMenuRow& row : TrayMenuLayout()) {
        // Separator rows are skipped, as are "-" items inside a submenu; a row without a caption
        // takes its action's.
        if (row.Kind == TTrayMenuRow::Separator)
            continue;
        TMenuNode node{row.Caption.empty() ? ActionCaption(row.Name) : Shown(row.Caption), {}};
        for (std::string_view item : row.Items)
            if (item != "-")
                node.Items.push_back({ActionCaption(item), {}});
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// A toolbar button shows its caption without the dots that announce a dialog.
std::vector<TMenuNode> ToolbarNodes()
{
    // For example "&Options..." is shown as "Options..." and then cut to "Options".
    std::vector<TMenuNode> nodes = Nodes(ToolbarLayout());
    for (TMenuNode& node : nodes)
        if (node.Caption.ends_with("..."))
            node.Caption.resize(node.Caption.size() - 3);
    return nodes;
}

TEST(HelpPages, QuotedMenuCommandsAreWhereThePageSays)
{
    // A path whose first part is one of these words starts in that menu; any other path starts at
    // the main menu bar.
    const std::map<std::string, std::vector<TMenuNode>> roots{{"tray", TrayNodes()},
                                                              {"list", Nodes(ListMenuLayout())},
                                                              {"header", Nodes(ColumnMenuLayout())},
                                                              {"toolbar", ToolbarNodes()}};
    const std::vector<TMenuNode> menuBar = Nodes(MainMenuLayout());
    int quoted = 0;
    for (const TPage& page : Pages()) {
        for (const TElement& element : ElementsOfClass(page.Text, "menu")) {
            ++quoted;
            std::vector<std::string> path;
            // data-menu gives the leading part of the path not written in the element's text;
            // data-menu="tray" with the text "Support > Request Support Online" gives the path
            // tray, Support, Request Support Online.
            if (const auto in = element.Attributes.find("data-menu"); in != element.Attributes.end())
                path = Split(in->second, " > ");
            for (const std::string& part : Split(element.Text, " > "))
                path.push_back(part);
            const std::vector<TMenuNode>* level = &menuBar;
            std::size_t first = 0;
            // The root word is consumed only when it names one of the four roots.
            if (const auto root = roots.find(path.front()); root != roots.end()) {
                level = &root->second;
                first = 1;
            }
            // Each part must match a caption at the current level exactly; a miss sets level to
            // null, which ends the walk and fails below.
            for (std::size_t i = first; i < path.size() && level; ++i) {
                const auto node = std::find_if(level->begin(), level->end(),
                                               [&](const TMenuNode& n) { return n.Caption == path[i]; });
                level = node == level->end() ? nullptr : &node->Items;
            }
            std::string quotedPath;
            for (const std::string& part : path)
                quotedPath += (quotedPath.empty() ? "" : " > ") + part;
            EXPECT_NE(level, nullptr) << page.Name << ": no menu item " << quotedPath;
        }
    }
    // More than twenty quotes must be found, so pages with no marked commands cannot pass
    // unchecked.
    EXPECT_GT(quoted, 20);
}

// The captions of the Options dialog, and the control each one names.
class HelpPagesOptions : public ::testing::Test {
protected:
    TFakePlatform Fake;
    test::TTempFolder Folder;
    std::unique_ptr<TfrmOptions> Dialog;

    void SetUp() override
    {
        Fake.Folders.Use(Folder.Path().string() + "/");
        // The dialog gets a desktop-features function that returns true for both fields.
        Dialog = std::make_unique<TfrmOptions>([] { return TDesktopFeatures{true, true}; });
        Dialog->show();
        // Processing events lets the dialog finish showing before its controls are read.
        QCoreApplication::processEvents();
    }
    // The dialog is destroyed here, before the fake platform and the folder it was created over.
    void TearDown() override { Dialog.reset(); }

    static std::string Caption(const QString& text)
    {
        // "&Interval:" gives "Interval": trimmed, access-key marks removed and one trailing colon
        // dropped.
        std::string caption = Shown(text.trimmed().toStdString());
        if (caption.ends_with(':'))
            caption.pop_back();
        return caption;
    }

    std::set<std::string> Captions() const
    {
        // Collects button, label, group, tab and list item captions; the empty caption that blank
        // widgets produce is removed below.
        std::set<std::string> captions;
        for (const QAbstractButton* button : Dialog->findChildren<QAbstractButton*>())
            captions.insert(Caption(button->text()));
        for (const QLabel* label : Dialog->findChildren<QLabel*>())
            captions.insert(Caption(label->text()));
        for (const QGroupBox* group : Dialog->findChildren<QGroupBox*>())
            captions.insert(Caption(group->title()));
        for (const QTabWidget* tabs : Dialog->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i)
                captions.insert(Caption(tabs->tabText(i)));
        for (const QComboBox* list : Dialog->findChildren<QComboBox*>())
            for (int i = 0; i < list->count(); ++i)
                captions.insert(Caption(list->itemText(i)));
        captions.erase("");
        return captions;
    }

    // What the control of that caption shows: a check box "on" or "off", a
    // labelled list its chosen item, a labelled field its text.
    std::optional<std::string> ValueOf(const std::string& caption) const
    {
        // Check boxes are tried first; a label counts only if it has a buddy, and then a list
        // gives its trimmed current item and a field its text as it stands.
        for (const QCheckBox* box : Dialog->findChildren<QCheckBox*>())
            if (Caption(box->text()) == caption)
                return box->isChecked() ? "on" : "off";
        for (const QLabel* label : Dialog->findChildren<QLabel*>()) {
            if (Caption(label->text()) != caption || !label->buddy())
                continue;
            if (const auto* list = qobject_cast<const QComboBox*>(label->buddy()))
                return list->currentText().trimmed().toStdString();
            if (const auto* field = qobject_cast<const QLineEdit*>(label->buddy()))
                return field->text().toStdString();
        }
        // No matching control gives nullopt, which never equals a stated default.
        return std::nullopt;
    }
};

TEST_F(HelpPagesOptions, QuotedControlsCarryTheirCaptionsAndFirstValues)
{
    const std::set<std::string> captions = Captions();
    int quoted = 0, defaults = 0;
    for (const TPage& page : Pages()) {
        for (const TElement& element : ElementsOfClass(page.Text, "control")) {
            ++quoted;
            // Every quoted control must carry a caption found somewhere in the dialog.
            EXPECT_TRUE(captions.count(element.Text))
                << page.Name << ": the Options dialog has no \"" << element.Text << "\"";
            const auto stated = element.Attributes.find("data-default");
            if (stated == element.Attributes.end())
                continue;
            ++defaults;
            // A stated first value must equal what the freshly created dialog shows.
            EXPECT_EQ(ValueOf(element.Text), stated->second) << page.Name << ": " << element.Text;
            // In a table the next cell shows the value in words.
            if (element.Tag == "td") {
                std::smatch cell;
                // The next cell must follow the element directly, with only whitespace between;
                // the lazy match stops at the first "</td>".
                ASSERT_TRUE(std::regex_search(element.After, cell, std::regex(R"(^\s*<td>([\s\S]*?)</td>)")))
                    << page.Name << ": " << element.Text;
                EXPECT_EQ(PlainText(cell[1]), stated->second) << page.Name << ": " << element.Text;
            }
        }
    }
    // More than twenty controls and ten defaults must be quoted, so a page set with few markers
    // fails.
    EXPECT_GT(quoted, 20);
    EXPECT_GT(defaults, 10);
}

}  // namespace
}  // namespace qr
