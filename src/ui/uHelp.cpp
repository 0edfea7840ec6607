/*
 * Resolves help pages to files under the program folder and opens them as file URLs through the
 * platform's link opener. A page that is not there is skipped without a message.
 */
#include "ui/uHelp.h"

#include <QUrl>
#include <filesystem>

#include "platform/uPlatform.h"
#include "ui/rules/uHelpTopics.h"

namespace qr {

namespace {

std::string HelpFile(std::string_view page)
{
    // This is plain concatenation, so any path separator must already be part of the folder and
    // HelpFolder texts.
    return Platform().Folders().ProgramFolder() + std::string(HelpFolder) + std::string(page);
}

}  // namespace

bool HelpInstalled()
{
    std::error_code error;
    // The error_code overload reports a failed check as false instead of throwing.
    return std::filesystem::is_regular_file(HelpFile(HelpIndexPage), error);
}

void ShowHelpTopic(int topic)
{
    const std::string file = HelpFile(HelpPageOfTopic(topic));
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return;
    Platform().Links().OpenUrl(QUrl::fromLocalFile(QString::fromStdString(file)).toString().toStdString());
}

QString HelpPopupText(int number) { return QString::fromUtf8(HelpPopup(number)); }

}  // namespace qr
