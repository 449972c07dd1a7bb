// The MIME message that the mail module hands to sendmail: headers whose texts can never start
// a header line of their own, the note as UTF-8 text and each attachment base64-encoded under
// its file name.
#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace platform::mapi {

struct TMimeRecipient {
    std::string Name;      // shown beside the address when it differs from it
    std::string Address;   // a checked address (IsMailAddress)
};

struct TMimeAttachment {
    std::string FileName;  // the name the recipient sees
    std::string Data;
};

struct TMimeMessage {
    std::vector<TMimeRecipient> To;
    std::string Subject;
    std::string Body;
    std::vector<TMimeAttachment> Attachments;
    std::time_t Date = 0;
    std::string Boundary;  // for a message with attachments; never a line of base64 text
};

// Whether `text` is a plain mail address local@domain: no blanks, line breaks, quotes, angle
// brackets or commas, nothing before or after it, and no leading "-".
bool IsMailAddress(const std::string& text);

// A header text as it may stand in a header: plain printable ASCII as it is, anything else
// (non-ASCII, line breaks, control characters) as encoded words of UTF-8, folded.
std::string EncodeHeaderText(const std::string& text);

// The whole message, lines ending in LF as sendmail reads them.
std::string ComposeMessage(const TMimeMessage& message);

std::string Base64(const std::string& data);

}  // namespace platform::mapi
