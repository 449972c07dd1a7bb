// A scanner of XML markup that builds no tree: it walks a part's UTF-8 bytes once, checks that
// they are well-formed (one root element, end tags that match, quoted attributes, known entity
// references, no document type) and reports elements, attributes and character data with
// their byte offsets, so that a stand-in can keep what it does not edit as byte ranges of the
// part. It is built for parts of hundreds of megabytes fed as they are inflated: each Feed
// gets all of the part's bytes so far and goes as far as the complete tokens; a token that is
// not complete yet is searched on from where the last call stopped, so feeding in chunks stays
// linear in the part's size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/rtl/Exception.h"

namespace office::package {

// Elements open at once; deeper markup is refused (real documents nest a few dozen deep).
inline constexpr std::size_t MaxMarkupDepth = 4096;

// Markup that is not well-formed; `Offset` is the byte where the fault was found.
class EMarkupFault : public platform::Exception {
public:
    EMarkupFault(const std::string& what, std::size_t offset);
    const char* ClassName() const noexcept override { return "EMarkupFault"; }
    std::size_t Offset() const { return FOffset; }

private:
    std::size_t FOffset;
};

[[noreturn]] void RaiseMarkupFault(const char* what, std::size_t offset);

// Checks the entity and character references of character data or an attribute value that
// starts at byte `offset`; raises EMarkupFault for an unknown or malformed one.
void CheckReferences(std::string_view raw, std::size_t offset);
// The UTF-16 units that `raw` (checked character data) stands for, references decoded and
// CR LF counted as one line end; `cdata` data is taken as it stands, line ends aside.
std::uint64_t DecodedUnits(std::string_view raw, bool cdata);
// Appends code point `code` (not a surrogate) in UTF-8.
void AppendUtf8(std::string& out, std::uint32_t code);
// Appends the text that `raw` stands for to `out`, as DecodedUnits counts it.
void AppendDecoded(std::string& out, std::string_view raw, bool cdata);

// `Events` has these members (views are valid only during the call; depth 1 is the root):
//   void OnStart(std::size_t begin, std::string_view name, std::size_t depth);
//   void OnAttribute(std::string_view name, std::string_view rawValue);
//   void OnStartEnd(std::size_t end, bool empty);             // end: the byte after '>'
//   void OnEnd(std::size_t begin, std::size_t end, std::size_t depth);  // also for <a/>
//   void OnText(std::string_view raw, bool cdata, std::size_t depth);   // inside the root
template <class Events>
class TMarkupScanner {
public:
    explicit TMarkupScanner(Events& events) : FEvents(events) {}

    // Scans on through `data`, which holds what earlier calls saw followed by new bytes;
    // `complete` says no more follow, and then the markup must be finished.
    void Feed(std::string_view data, bool complete);

private:
    void CharacterData(std::string_view data, std::size_t stop);
    bool StartTag(std::string_view data);
    bool EndTag(std::string_view data);
    // Finds `terminator` at or after `from`, resuming an earlier search; npos when absent.
    std::size_t Find(std::string_view data, std::size_t from, std::string_view terminator);

    Events& FEvents;
    std::size_t FPos = 0;        // the first byte not yet consumed
    std::size_t FSearched = 0;   // how far the search for the pending token's end came
    char FQuote = 0;             // the quote open at FSearched inside a pending start tag
    bool FRootSeen = false;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> FOpen;  // names of the open elements
};

namespace markup_detail {

inline bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// Bytes that end a name.
inline bool EndsName(char c) { return IsSpace(c) || c == '/' || c == '>' || c == '=' || c == '<'; }
inline bool BadInName(char c) { return c == '"' || c == '\'' || c == '&' || c == '<'; }

}  // namespace markup_detail

template <class Events>
std::size_t TMarkupScanner<Events>::Find(std::string_view data, std::size_t from, std::string_view terminator) {
    const std::size_t start = std::max(from, FSearched > terminator.size() ? FSearched - terminator.size() + 1 : 0);
    const std::size_t at = data.find(terminator, start);
    FSearched = at == std::string_view::npos ? data.size() : 0;
    return at;
}

template <class Events>
void TMarkupScanner<Events>::CharacterData(std::string_view data, std::size_t stop) {
    const std::string_view raw = data.substr(FPos, stop - FPos);
    if (FOpen.empty()) {
        // Outside the root only white space may stand.
        for (std::size_t i = 0; i < raw.size(); ++i)
            if (!markup_detail::IsSpace(raw[i]))
                RaiseMarkupFault(FRootSeen ? "content after the root element" : "content before the root element",
                                 FPos + i);
    } else {
        CheckReferences(raw, FPos);
        FEvents.OnText(raw, false, FOpen.size());
    }
    FPos = stop;
}

template <class Events>
bool TMarkupScanner<Events>::StartTag(std::string_view data) {
    using namespace markup_detail;
    // The closing '>' outside quoted values, searched on from an earlier call.
    std::size_t i = std::max(FPos + 1, FSearched);
    char quote = FQuote;
    const std::size_t n = data.size();
    for (; i < n; ++i) {
        const char c = data[i];
        if (quote != 0) {
            const void* q = std::memchr(data.data() + i, quote, n - i);
            if (q == nullptr) {
                i = n;
                break;
            }
            i = static_cast<std::size_t>(static_cast<const char*>(q) - data.data());
            quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            break;
        } else if (c == '<') {
            RaiseMarkupFault("'<' inside a tag", i);
        }
    }
    if (i >= n) {
        FSearched = n;
        FQuote = quote;
        return false;
    }
    FSearched = 0;
    FQuote = 0;
    const std::size_t gt = i;
    const bool empty = data[gt - 1] == '/';
    const std::size_t last = empty ? gt - 1 : gt;  // attributes end here
    std::size_t p = FPos + 1;
    while (p < last && !EndsName(data[p])) {
        if (BadInName(data[p])) RaiseMarkupFault("a bad character in an element name", p);
        ++p;
    }
    if (p == FPos + 1) RaiseMarkupFault("a tag without a name", FPos);
    const std::string_view name = data.substr(FPos + 1, p - FPos - 1);
    if (FRootSeen && FOpen.empty()) RaiseMarkupFault("a second root element", FPos);
    if (FOpen.size() >= MaxMarkupDepth) RaiseMarkupFault("elements nested too deep", FPos);
    FRootSeen = true;
    const std::size_t depth = FOpen.size() + 1;
    FEvents.OnStart(FPos, name, depth);
    while (p < last) {
        const std::size_t spaceAt = p;
        while (p < last && IsSpace(data[p])) ++p;
        if (p == last) break;
        if (p == spaceAt) RaiseMarkupFault("no space before an attribute", p);
        const std::size_t nameAt = p;
        while (p < last && !EndsName(data[p])) {
            if (BadInName(data[p])) RaiseMarkupFault("a bad character in an attribute name", p);
            ++p;
        }
        if (p == nameAt) RaiseMarkupFault("a bad attribute", p);
        const std::string_view attribute = data.substr(nameAt, p - nameAt);
        while (p < last && IsSpace(data[p])) ++p;
        if (p == last || data[p] != '=') RaiseMarkupFault("an attribute without a value", p);
        ++p;
        while (p < last && IsSpace(data[p])) ++p;
        if (p == last || (data[p] != '"' && data[p] != '\'')) RaiseMarkupFault("an attribute value without quotes", p);
        const char q = data[p];
        const std::size_t valueAt = p + 1;
        const std::size_t close = data.find(q, valueAt);
        if (close >= last) RaiseMarkupFault("an attribute value without its closing quote", p);
        const std::string_view value = data.substr(valueAt, close - valueAt);
        if (value.find('<') != std::string_view::npos) RaiseMarkupFault("'<' in an attribute value", valueAt);
        CheckReferences(value, valueAt);
        FEvents.OnAttribute(attribute, value);
        p = close + 1;
    }
    FEvents.OnStartEnd(gt + 1, empty);
    if (empty)
        FEvents.OnEnd(FPos, gt + 1, depth);
    else
        FOpen.emplace_back(static_cast<std::uint32_t>(FPos + 1), static_cast<std::uint32_t>(name.size()));
    FPos = gt + 1;
    return true;
}

template <class Events>
bool TMarkupScanner<Events>::EndTag(std::string_view data) {
    const std::size_t gt = Find(data, FPos + 2, ">");
    if (gt == std::string_view::npos) return false;
    std::size_t end = gt;
    while (end > FPos + 2 && markup_detail::IsSpace(data[end - 1])) --end;
    const std::string_view name = data.substr(FPos + 2, end - FPos - 2);
    if (FOpen.empty()) RaiseMarkupFault("an end tag without its start", FPos);
    const auto [at, length] = FOpen.back();
    if (name != data.substr(at, length)) RaiseMarkupFault("an end tag that does not match its start", FPos);
    FEvents.OnEnd(FPos, gt + 1, FOpen.size());
    FOpen.pop_back();
    FPos = gt + 1;
    return true;
}

template <class Events>
void TMarkupScanner<Events>::Feed(std::string_view data, bool complete) {
    const std::size_t n = data.size();
    if (FPos == 0 && FSearched == 0) {
        if (n < 3 && !complete) return;
        if (data.substr(0, 3) == "\xEF\xBB\xBF") FPos = 3;
    }
    while (FPos < n) {
        if (data[FPos] != '<') {
            const void* lt = std::memchr(data.data() + FPos, '<', n - FPos);
            std::size_t stop = lt != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lt) - data.data()) : n;
            if (lt == nullptr && !complete) {
                // Hold back what may be the start of a reference or of a CR LF.
                // (References are short: only the last few bytes are looked at.)
                const std::size_t from = std::max(FPos, n > 40 ? n - 40 : 0);
                const std::size_t amp = data.substr(from).rfind('&');
                if (amp != std::string_view::npos && data.find(';', from + amp) == std::string_view::npos)
                    stop = from + amp;
                if (stop > FPos && data[stop - 1] == '\r') --stop;
            }
            if (stop > FPos) CharacterData(data, stop);
            if (lt == nullptr) break;
            continue;
        }
        if (n - FPos < 2) break;
        bool done = false;
        const char second = data[FPos + 1];
        if (second == '/') {
            done = EndTag(data);
        } else if (second == '?') {
            const std::size_t end = Find(data, FPos + 2, "?>");
            if ((done = end != std::string_view::npos)) FPos = end + 2;
        } else if (second == '!') {
            const std::string_view rest = data.substr(FPos, 9);
            if (rest.size() >= 4 && rest.substr(0, 4) == "<!--") {
                const std::size_t end = Find(data, FPos + 4, "-->");
                if ((done = end != std::string_view::npos)) FPos = end + 3;
            } else if (rest.size() == 9 && rest == "<![CDATA[") {
                if (FOpen.empty()) RaiseMarkupFault("a CDATA section outside the root element", FPos);
                const std::size_t end = Find(data, FPos + 9, "]]>");
                if ((done = end != std::string_view::npos)) {
                    FEvents.OnText(data.substr(FPos + 9, end - FPos - 9), true, FOpen.size());
                    FPos = end + 3;
                }
            } else if (rest.size() == 9 || complete) {
                RaiseMarkupFault(rest.substr(0, 9) == "<!DOCTYPE" ? "a document type declaration, which is not allowed"
                                                                  : "a bad declaration",
                                 FPos);
            }
        } else {
            done = StartTag(data);
        }
        if (!done) break;
    }
    if (!complete) return;
    if (FPos < n) RaiseMarkupFault("unexpected end of the markup", n);
    if (!FRootSeen) RaiseMarkupFault("no root element", n);
    if (!FOpen.empty()) RaiseMarkupFault("unexpected end of the markup", n);
}

}  // namespace office::package
