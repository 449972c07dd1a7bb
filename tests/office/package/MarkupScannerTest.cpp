// The markup scanner: the same events whether a part comes whole or in chunks of any size (as
// it does while it is inflated), faults of well-formedness refused with their place, and the
// text that character data stands for.
#include "office/package/MarkupScanner.h"

#include <gtest/gtest.h>

#include <string>

using namespace office::package;

namespace {

// Logs the events, adjacent character data joined (chunks may split it anywhere).
struct TLog {
    // Each non-text event takes one line. A run of text takes a "T" or "C" prefix with its depth,
    // with pieces separated by '|' and no newline, so the next event follows on the same line.
    std::string Events;
    // This tells whether the last event was text, so a further piece continues the run. Any other
    // event resets it through Put.
    bool InText = false;
    void Put(const std::string& line) {
        InText = false;
        Events += line + "\n";
    }
    void OnStart(std::size_t begin, std::string_view name, std::size_t depth) {
        Put("S " + std::string(name) + " " + std::to_string(depth) + "@" + std::to_string(begin));
    }
    void OnAttribute(std::string_view name, std::string_view value) {
        Put("A " + std::string(name) + "=" + std::string(value));
    }
    // "/" marks an empty-element tag and ">" an ordinary start tag. The number is the offset just
    // past the tag, e.g. "/179" for <w:br/>.
    void OnStartEnd(std::size_t end, bool empty) { Put(std::string(empty ? "/" : ">") + std::to_string(end)); }
    // An empty element also gets an end event, spanning its own tag: <w:br/> logs "E 3@172-179".
    void OnEnd(std::size_t begin, std::size_t end, std::size_t depth) {
        Put("E " + std::to_string(depth) + "@" + std::to_string(begin) + "-" + std::to_string(end));
    }
    void OnText(std::string_view raw, bool cdata, std::size_t depth) {
        // Only the first piece of a run gets a prefix, so CDATA right after text joins that run
        // under its "T".
        if (!InText) Events += std::string(cdata ? "C" : "T") + std::to_string(depth) + " ";
        Events += std::string(raw) + "|";
        InText = true;
    }
};

// The log of `markup` fed in chunks of `chunk` bytes (0: whole).
std::string Scan(const std::string& markup, std::size_t chunk = 0) {
    TLog log;
    TMarkupScanner<TLog> scanner(log);
    // Each feed passes the whole prefix so far, not just the new bytes, and offsets count from the
    // start. For a 5-byte part with chunk 2, the feeds are 2 and 4 bytes, then all 5 as final. A
    // chunk of the whole size or larger gives only the final feed.
    if (chunk != 0)
        for (std::size_t size = chunk; size < markup.size(); size += chunk)
            scanner.Feed(std::string_view(markup).substr(0, size), false);
    scanner.Feed(markup, true);
    // Text split into pieces logs the same once the separators are gone.
    std::string events;
    // Removing the separators makes a run split across feeds compare equal to the same run scanned
    // whole.
    for (const char c : log.Events)
        if (c != '|') events += c;
    return events;
}

// The fault's text, or "" when the markup is well-formed.
std::string FaultOf(const std::string& markup) {
    // Only EMarkupFault is caught; any other exception fails the test.
    try {
        Scan(markup);
    } catch (const EMarkupFault& fault) {
        return fault.Message();
    }
    return "";
}

}  // namespace

TEST(MarkupScanner, ChunksOfAnySizeGiveTheEventsOfTheWholePart) {
    const std::string markup =
        "\xEF\xBB\xBF<?xml version=\"1.0\"?>\r\n<!-- a > b -->"
        "<w:document xmlns:w='urn:w' a=\"x > y\">\r\n <w:p q = \"&amp;&#x1F600;\"><w:t>A &lt; B\r\nC</w:t>"
        "<?pi <not a tag>?><w:t><![CDATA[<&]]></w:t><w:br/></w:p></w:document >\n<!--after-->";
    const std::string whole = Scan(markup);
    // Offsets follow the whole part, including the 3-byte byte-order mark: ">107" ends the w:p
    // start tag at the same byte where "S w:t 3@107" begins.
    EXPECT_EQ(whole,
              "S w:document 1@40\nA xmlns:w=urn:w\nA a=x > y\n>78\nT1 \r\n "
              "S w:p 2@81\nA q=&amp;&#x1F600;\n>107\nS w:t 3@107\n>112\nT3 A &lt; B\r\nC"
              "E 3@123-129\nS w:t 3@147\n>152\nC3 <&E 3@166-172\nS w:br 3@172\n/179\nE 3@172-179\n"
              "E 2@179-185\nE 1@185-199\n");
    // Every chunk size from 1 to the whole size must match. ASSERT stops at the first size that
    // differs.
    for (std::size_t chunk = 1; chunk <= markup.size(); ++chunk) ASSERT_EQ(Scan(markup, chunk), whole) << chunk;
}

TEST(MarkupScanner, MarkupThatIsNotWellFormedIsRefusedWithItsPlace) {
    const struct {
        std::string Markup;
        std::string Fault;
    } rows[] = {
        {"<a><b></a>", "an end tag that does not match its start at byte 6"},
        {"<a><b>", "unexpected end of the markup at byte 6"},
        {"<a x=\"1", "unexpected end of the markup at byte 7"},
        {"", "no root element at byte 0"},
        {"<a/><b/>", "a second root element at byte 4"},
        {"<a/>text", "content after the root element at byte 4"},
        {"<a>&nbsp;</a>", "an unknown or malformed reference at byte 3"},
        {"<a>&#0;</a>", "an unknown or malformed reference at byte 3"},
        {"<a x='&bogus;'/>", "an unknown or malformed reference at byte 6"},
        {"<!DOCTYPE a [<!ENTITY e 'x'>]><a>&e;</a>", "a document type declaration, which is not allowed at byte 0"},
        {"<a x=1/>", "an attribute value without quotes at byte 5"},
        {"<a x/>", "an attribute without a value at byte 4"},
        {"<a x='1'y='2'/>", "no space before an attribute at byte 8"},
        {"<a x='<'/>", "'<' in an attribute value at byte 6"},
        {"< a/>", "a tag without a name at byte 0"},
        {"</a>", "an end tag without its start at byte 0"},
        {"<a><![CDATA[x]]></a><![CDATA[y]]>", "a CDATA section outside the root element at byte 20"},
    };
    // Each place is the byte where the fault's construct begins; "<a><b></a>" fails at 6, where
    // "</a>" starts.
    for (const auto& row : rows) EXPECT_EQ(FaultOf(row.Markup), row.Fault) << row.Markup;
    std::string deep;
    // This builds MaxMarkupDepth + 1 tags of 3 bytes each. With a limit of N, the tag over the
    // limit begins at byte 3N.
    for (std::size_t i = 0; i <= MaxMarkupDepth; ++i) deep += "<a>";
    EXPECT_EQ(FaultOf(deep), "elements nested too deep at byte " + std::to_string(3 * MaxMarkupDepth));
}

TEST(MarkupScanner, CharacterDataStandsForItsDecodedText) {
    const struct {
        const char* Raw;
        bool Cdata;
        const char* Text;
        std::uint64_t Units;
    } rows[] = {
        {"a&amp;b&lt;&gt;&quot;&apos;", false, "a&b<>\"'", 7},
        {"\xC3\xA9&#233;&#xE9;", false, "\xC3\xA9\xC3\xA9\xC3\xA9", 3},
        {"&#x1F600;\xF0\x9F\x98\x80", false, "\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 4},  // surrogate pairs
        {"a\r\nb\rc", false, "a\nb\nc", 5},
        {"&amp;<\r\n", true, "&amp;<\n", 7},
    };
    for (const auto& row : rows) {
        // A fresh string per row is needed because AppendDecoded appends.
        std::string text;
        AppendDecoded(text, row.Raw, row.Cdata);
        EXPECT_EQ(text, row.Text) << row.Raw;
        // The units are UTF-16 code units: two emoji count 4, "\r\n" and a lone "\r" each count as
        // one newline, and CDATA leaves references undecoded.
        EXPECT_EQ(DecodedUnits(row.Raw, row.Cdata), row.Units) << row.Raw;
    }
}
