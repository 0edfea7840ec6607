#pragma once
// The maker's web pages and mail addresses, opened through the desktop's
// link handler. The addresses are build-time settings.
#include <string>

namespace qr {

struct TSupportAddresses {
    std::string SiteRoot;  // a web URL ending with "/"
    std::string SupportMail;
    std::string ContactMail;
};

// The addresses this build was configured with.
TSupportAddresses BuildSupportAddresses();

class TSupportServices {
public:
    TSupportServices() : TSupportServices(BuildSupportAddresses()) {}
    explicit TSupportServices(TSupportAddresses addresses) : FAddresses(std::move(addresses)) {}

    void OpenHomePage();
    void OpenSupportPage();
    void OpenFeedbackPage();
    void OpenTellAFriendPage();
    void MailSupport();
    void MailGeneralContact();

    void OpenUrl(const std::string& url);
    void OpenMail(const std::string& address);

private:
    TSupportAddresses FAddresses;
};

}  // namespace qr
