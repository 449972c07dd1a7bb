/*
 * Builds the text of a MIME message and checks mail addresses. The headers come first: Date, a
 * folded To list and Subject. Non-plain texts among them go through EncodeHeaderText as UTF-8
 * encoded words. The note becomes a base64 text/plain part. With attachments the whole is
 * multipart/mixed under the caller's boundary, and file names are given as RFC 2231 parameters.
 */
#include "platform/shell/mapi32/MimeMessage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::mapi {

namespace {

// Plain means printable ASCII of at most 900 bytes, without "=?", so a plain text is never read as
// an encoded word.
bool IsPlainHeaderText(const std::string& text) {
    if (text.size() > 900 || text.find("=?") != std::string::npos) return false;
    for (const unsigned char c : text)
        if (c < 0x20 || c > 0x7E) return false;
    return true;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
std::size_t SequenceLength(unsigned char lead) {
    // Example: the lead byte 0xC3 gives 2, 0xE2 gives 3, and a continuation byte such as 0xA4
    // gives 1.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

bool IsAtomChar(unsigned char c) {
    if (c >= 0x80) return true;  // internationalised addresses
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    // The c != '\0' test is needed because strchr also finds the terminating NUL.
    return std::strchr("!#$%&'*+/=?^_`{|}~-.", c) != nullptr && c != '\0';
}

bool IsDomainChar(unsigned char c) {
    return c >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.';
}

// "a.b" passes; "", ".a", "a." and "a..b" fail.
bool DotsWellPlaced(const std::string& part) {
    return !part.empty() && part.front() != '.' && part.back() != '.' && part.find("..") == std::string::npos;
}

// A parameter value of a MIME header: quoted when it is plain ASCII, else in the extended form
// of RFC 2231 (name*=utf-8''percent-encoded), which keeps quotes and non-ASCII names intact.
std::string Parameter(const std::string& name, const std::string& value) {
    // A value that is empty or 200 bytes or longer always takes the extended form. An empty value
    // yields name*=utf-8'' with nothing after it.
    bool plain = !value.empty() && value.size() < 200;
    for (const unsigned char c : value)
        if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') plain = false;
    if (plain) return name + "=\"" + value + "\"";
    std::string out = name + "*=utf-8''";
    for (const unsigned char c : value) {
        // Example: a blank becomes "%20", and "ä" (C3 A4 in UTF-8) becomes "%C3%A4".
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            std::strchr("!#$&+-.^_`|~", c) != nullptr) {
            out += static_cast<char>(c);
        } else {
            char hex[4];
            // Four bytes hold "%", two hex digits and the terminating NUL.
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

// Base64 in lines of 76 characters.
std::string Base64Lines(const std::string& data) {
    const std::string encoded = Base64(data);
    std::string out;
    // Example: 100 bytes encode to 136 characters, giving lines of 76 and 60. Empty data gives no
    // line at all.
    for (std::size_t i = 0; i < encoded.size(); i += 76) out += encoded.substr(i, 76) + "\n";
    return out;
}

// Line breaks of the note in the canonical form of text, CR LF, whatever the caller used.
std::string CanonicalLines(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            // A CR LF pair yields one break, and a lone CR or LF yields one too. Example:
            // "a\rb\nc\r\n" becomes "a\r\nb\r\nc\r\n".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string DateText(std::time_t when) {
    static const char* const Days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const Months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm utc{};
    ::gmtime_r(&when, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%s, %02d %s %04d %02d:%02d:%02d +0000", Days[utc.tm_wday], utc.tm_mday,
                  Months[utc.tm_mon], utc.tm_year + 1900, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

std::string RecipientText(const TMimeRecipient& recipient) {
    // No display name is written when it is empty or repeats the address.
    if (recipient.Name.empty() || recipient.Name == recipient.Address) return recipient.Address;
    std::string name;
    if (IsPlainHeaderText(recipient.Name)) {
        name = "\"";
        for (const char c : recipient.Name) {
            // A quote or backslash is escaped inside the quoted string. Example: Ann "A" becomes
            // "Ann \"A\"".
            if (c == '"' || c == '\\') name += '\\';
            name += c;
        }
        name += "\"";
    } else {
        name = EncodeHeaderText(recipient.Name);
    }
    return name + " <" + recipient.Address + ">";
}

}  // namespace

bool IsMailAddress(const std::string& text) {
    if (text.empty() || text.size() > 254 || text.front() == '-') return false;
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos) return false;
    const std::string local = text.substr(0, at);
    const std::string domain = text.substr(at + 1);
    if (!DotsWellPlaced(local) || !DotsWellPlaced(domain)) return false;
    for (const unsigned char c : local)
        if (!IsAtomChar(c)) return false;
    for (const unsigned char c : domain)
        if (!IsDomainChar(c)) return false;
    // domain.front() can be read here because DotsWellPlaced already rejected an empty domain.
    return domain.front() != '-';
}

std::string Base64(const std::string& data) {
    static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters come out for every three bytes, rounded up.
    out.reserve((data.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // This loop handles only full groups of three bytes; the one or two left over are handled
    // below.
    for (; i + 2 < data.size(); i += 3) {
        const unsigned v = (static_cast<unsigned char>(data[i]) << 16) |
                           (static_cast<unsigned char>(data[i + 1]) << 8) | static_cast<unsigned char>(data[i + 2]);
        out += Digits[(v >> 18) & 63];
        out += Digits[(v >> 12) & 63];
        out += Digits[(v >> 6) & 63];
        out += Digits[v & 63];
    }
    // One leftover byte gives two digits and "=="; two give three digits and "=". Example: "M"
    // (0x4D) gives "TQ==".
    if (i < data.size()) {
        unsigned v = static_cast<unsigned char>(data[i]) << 16;
        if (i + 1 < data.size()) v |= static_cast<unsigned char>(data[i + 1]) << 8;
        out += Digits[(v >> 18) & 63];
        out += Digits[(v >> 12) & 63];
        out += i + 1 < data.size() ? Digits[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string EncodeHeaderText(const std::string& text) {
    if (IsPlainHeaderText(text)) return text;
    // Words of at most 45 bytes (60 base64 characters) that never split a character.
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        // Whole UTF-8 sequences are added while the word stays within 45 bytes, which is 60 base64
        // characters.
        while (end < text.size()) {
            const std::size_t next = end + SequenceLength(static_cast<unsigned char>(text[end]));
            if (next - start > 45) break;
            end = next;
        }
        if (end == start) end = start + 1;
        // A lead byte near the end can claim more bytes than remain, so end is clamped to the
        // text's size.
        end = std::min(end, text.size());
        // Each word after the first starts a continuation line with a blank, so the header is
        // folded, not ended.
        if (!out.empty()) out += "\n ";
        out += "=?utf-8?B?" + Base64(text.substr(start, end - start)) + "?=";
        start = end;
    }
    return out;
}

std::string ComposeMessage(const TMimeMessage& message) {
    std::string out = "MIME-Version: 1.0\n";
    out += "Date: " + DateText(message.Date) + "\n";
    if (!message.To.empty()) {
        out += "To: ";
        for (std::size_t i = 0; i < message.To.size(); ++i) {
            if (i > 0) out += ",\n ";
            out += RecipientText(message.To[i]);
        }
        out += "\n";
    }
    // The Subject line is always written, even when it is empty.
    out += "Subject: " + EncodeHeaderText(message.Subject) + "\n";

    const std::string textPart = "Content-Type: text/plain; charset=utf-8\nContent-Transfer-Encoding: base64\n\n" +
                                 Base64Lines(CanonicalLines(message.Body));
    // Without attachments the text part's headers follow the top headers directly, giving a
    // single-part message.
    if (message.Attachments.empty()) return out + textPart;

    const std::string& boundary = message.Boundary;
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n";
    out += "--" + boundary + "\n" + textPart;
    for (const TMimeAttachment& file : message.Attachments) {
        out += "--" + boundary + "\n";
        out += "Content-Type: application/octet-stream; " + Parameter("name", file.FileName) + "\n";
        out += "Content-Disposition: attachment; " + Parameter("filename", file.FileName) + "\n";
        out += "Content-Transfer-Encoding: base64\n\n";
        out += Base64Lines(file.Data);
    }
    // The closing delimiter "--boundary--" ends the multipart body.
    return out + "--" + boundary + "--\n";
}

}  // namespace platform::mapi
