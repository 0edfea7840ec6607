/*
 * Maps help topic numbers to page files and control help numbers to popup texts, both as constexpr
 * tables searched linearly. Each lookup returns the first match. A topic without a page falls back
 * to the contents page, and a number without a popup gives empty text.
 */
#include "ui/rules/uHelpTopics.h"

#include <array>

namespace qr {

namespace {

// HelpTopicContents maps to the same file as the fallback HelpIndexPage, so the contents topic and
// unknown topics open one page.
constexpr std::array<THelpPage, 12> Pages{{
    {HelpTopicContents, "index.html"},
    {HelpTopicOptions, "options.html"},
    {1, "getting-started.html"},
    {2, "control-panel.html"},
    {3, "options-general.html"},
    {4, "options-wallpaper.html"},
    {5, "options-hotkeys.html"},
    {6, "styles.html"},
    {7, "collections.html"},
    {8, "troubleshooting-gnome.html"},
    {9, "troubleshooting-kde.html"},
    {10, "troubleshooting-other.html"},
}};

// The numbers are unsorted, which the linear search allows. All 22 are distinct, so none is
// shadowed by an earlier row.
constexpr std::array<THelpPopup, 22> Popups{{
    {552, "Starts Quindle Reri each time you log in to your desktop."},
    {553, "Starts Quindle Reri in the notification area, without opening the Control Panel."},
    {555, "What a double click on the tray icon does: open the Options dialog, open or close the Control Panel, "
          "change the wallpaper, or clear it."},
    {570, "Hides the tray icon until the pointer comes near it."},
    {603, "Shows the time left until the next change when the pointer rests on the tray icon."},
    {587, "The look of the Control Panel's menus, toolbar and status bar."},
    {554, "The close button of the Control Panel hides it into the notification area instead of ending the "
          "program."},
    {571, "Lets the same picture file appear more than once in a collection."},
    {562, "The colour of the list's rows, of the active picture's row, or of the desktop around a picture that "
          "does not fill the screen."},
    {574, "How see-through the Control Panel is. It needs a desktop that draws transparent windows."},
    {556, "Changes the wallpaper on a timer."},
    {557, "How long each picture stays on the desktop, in the unit chosen beside it."},
    {558, "The unit of the time between changes: seconds, minutes or hours."},
    {559, "Changes the wallpaper each time Quindle Reri starts."},
    {563, "Changes the wallpaper at start only on the first start of a day."},
    {560, "Picks the next picture at random instead of in list order."},
    {561, "How a picture is fitted to the screen: centred, tiled, stretched, fitted whole, or chosen per picture "
          "(Auto)."},
    {590, "Plays a sound after each change of wallpaper: the next sound of the list each time."},
    {566, "Plays the chosen sound."},
    {589, "Removes the chosen sound from the list."},
    {568, "Adds sound files to the list. After each change the next sound of the list plays."},
    {569, "Click the field and press the keys you want, for example Ctrl+Alt+Right. The keys work everywhere on "
          "the desktop."},
}};

}  // namespace

// HelpPageOfTopic(50) gives "options.html", and HelpPageOfTopic(999) falls through to
// "index.html".
std::string_view HelpPageOfTopic(int topic)
{
    for (const THelpPage& page : Pages)
        if (page.Topic == topic)
            return page.Page;
    return HelpIndexPage;
}

// Spans all 12 rows, including the contents page.
std::span<const THelpPage> HelpPages() { return Pages; }

// The returned view points into static storage, so it stays valid for the whole run.
std::string_view HelpPopup(int number)
{
    for (const THelpPopup& popup : Popups)
        if (popup.Number == number)
            return popup.Text;
    return {};
}

std::span<const THelpPopup> HelpPopups() { return Popups; }

}  // namespace qr
