/*
 * Holds the installed platform in a function-local static, so Platform() throws EQuindleError
 * until InstallPlatform has supplied one.
 */
#include "platform/uPlatform.h"

namespace qr {

namespace {

std::unique_ptr<TPlatform>& Installed()
{
    static std::unique_ptr<TPlatform> platform;
    return platform;
}

}  // namespace

TPlatform& Platform()
{
    if (!Installed())
        throw EQuindleError("no platform is installed");
    return *Installed();
}

std::unique_ptr<TPlatform> InstallPlatform(std::unique_ptr<TPlatform> platform)
{
    std::swap(Installed(), platform);
    return platform;
}

}  // namespace qr
