// The buffered sinks: whatever mix of fragment sizes is written, through TXmlOut or straight
// into Sink() as pugixml does, and whenever the bytes are read, they come out complete and in
// the order written.
#include "office/package/XmlSink.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace office::package;

namespace {

// Pieces of sizes around the sinks' block (4096 bytes): empty, tiny, one short of the room,
// exactly the room, one over it, several blocks at once.
constexpr std::size_t PieceSizes[] = {0, 1, 7, 4095, 4096, 4097, 10000, 3, 65536};

std::string Piece(std::size_t size, std::size_t seed) {
    std::string piece(size, '\0');
    for (std::size_t i = 0; i < size; ++i) piece[i] = static_cast<char>('a' + (i * 31 + seed * 7) % 26);
    return piece;
}

}  // namespace

TEST(XmlSinkTest, FragmentsOfEverySizeComeOutInOrderWhenReadMidway) {
    TStringSink sink;
    TCountingSink counter;
    TXmlOut out(sink);
    TXmlOut counted(counter);
    std::string expected;
    std::string readMidway;
    for (std::size_t round = 0; round < 3; ++round) {
        for (std::size_t k = 0; k < std::size(PieceSizes); ++k) {
            const std::string piece = Piece(PieceSizes[(k + round) % std::size(PieceSizes)], k + round);
            // Markup, escaped text, and a writer of its own between them.
            out.Raw("<t").Attr("n", static_cast<std::int64_t>(k)).Raw(">").Text(piece + "&").Raw("</t>");
            counted.Raw("<t").Attr("n", static_cast<std::int64_t>(k)).Raw(">").Text(piece + "&").Raw("</t>");
            expected += "<t n=\"" + std::to_string(k) + "\">" + piece + "&amp;</t>";
            out.Sink().Write(piece.data(), piece.size());
            counted.Sink().Write(piece.data(), piece.size());
            expected += piece;
        }
        // A reader in the middle sees everything so far, and writing goes on after it.
        readMidway = sink.Data();
        EXPECT_EQ(readMidway, expected) << "round " << round;
        EXPECT_EQ(counter.Count(), expected.size()) << "round " << round;
    }
    out.Raw("<end/>");
    counted.Raw("<end/>");
    expected += "<end/>";
    EXPECT_EQ(sink.Data(), expected);
    EXPECT_EQ(counter.Count(), expected.size());
}
