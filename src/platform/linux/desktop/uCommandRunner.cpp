/*
 * Turns a helper's non-zero exit into an ECommandError that names the program and tells how it
 * ended. It quotes the first non-blank line of the helper's error output, or of its standard
 * output when the error output is empty.
 */
#include "platform/linux/desktop/uCommandRunner.h"

namespace qr {

namespace {

std::string FirstLine(const std::string& text)
{
    // Leading spaces, tabs and line breaks are skipped and the cut falls at the next line break,
    // so "\n  no such key\nmore" gives "no such key".
    const std::size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

std::string RunChecked(ICommandRunner& runner, const TArgv& argv, std::chrono::milliseconds timeout)
{
    TCommandResult result = runner.Run(argv, timeout);
    if (result.ExitStatus != 0) {
        std::string message = argv.at(0) + " failed (";
        message += result.ExitStatus < 0 ? std::string("ended by a signal")
                                         : "exit status " + std::to_string(result.ExitStatus);
        message += ")";
        const std::string detail = FirstLine(result.Err.empty() ? result.Out : result.Err);
        if (!detail.empty())
            message += ": " + detail;
        throw ECommandError(message);
    }
    return std::move(result.Out);
}

}  // namespace qr
