/*
 * Opens the configured site's pages and mail addresses through the platform's link handler. Each
 * page is the site root plus a fixed path, and each mail address becomes a mailto link.
 */
#include "ui/uSupportServices.h"

#include "platform/uPlatform.h"

namespace qr {

TSupportAddresses BuildSupportAddresses() { return {QR_SITE_ROOT, QR_SUPPORT_MAIL, QR_CONTACT_MAIL}; }

void TSupportServices::OpenHomePage() { OpenUrl(FAddresses.SiteRoot); }
// SiteRoot must end with "/"; otherwise the path runs into the root's last segment.
void TSupportServices::OpenSupportPage() { OpenUrl(FAddresses.SiteRoot + "support/"); }
void TSupportServices::OpenFeedbackPage() { OpenUrl(FAddresses.SiteRoot + "support/afeedback.php"); }
void TSupportServices::OpenTellAFriendPage() { OpenUrl(FAddresses.SiteRoot + "support/tell-a-friend.php"); }
void TSupportServices::MailSupport() { OpenMail(FAddresses.SupportMail); }
void TSupportServices::MailGeneralContact() { OpenMail(FAddresses.ContactMail); }

void TSupportServices::OpenUrl(const std::string& url) { Platform().Links().OpenUrl(url); }

void TSupportServices::OpenMail(const std::string& address) { OpenUrl("mailto:" + address); }

}  // namespace qr
