// quindle-reg: the settings store of Quindle Reri from a shell.
#include <iostream>

#include "platform/linux/uLinuxPlatform.h"
#include "platform/uText.h"
#include "tools/quindle-reg/uRegCommand.h"

int main(int argc, char** argv)
{
    try {
        const std::vector<std::string> args(argv + 1, argv + argc);
        // Only the store is needed; its Run key is the desktop's autostart list.
        // A query only reads: it never creates, changes or sets aside the file.
        const bool query = !args.empty() && qr::SameText(args[0], "query");
        std::unique_ptr<qr::TPlatform> platform =
            qr::CreateLinuxPlatform(query ? qr::TStoreUse::Query : qr::TStoreUse::Change);
        return qr::RunRegCommand(args, platform->Registry(), std::cin, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cerr << "ERROR: " << e.what() << "\n";
        return 1;
    }
}
