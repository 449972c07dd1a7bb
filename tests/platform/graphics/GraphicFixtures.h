// Small image files built byte by byte for the graphics tests: the header of an enhanced
// metafile, a placeable old-style metafile, an icon, and the graphic field's blob header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace graphicsfixtures {

inline void PutU16(std::string& out, std::uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

inline void PutU32(std::string& out, std::uint32_t v) {
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// An enhanced metafile of one header record and the end record, with a frame of
// frameWidth x frameHeight hundredths of a millimetre.
inline std::string EnhancedMetafile(std::int32_t frameWidth, std::int32_t frameHeight) {
    std::string emf;
    PutU32(emf, 1);   // EMR_HEADER
    PutU32(emf, 88);  // record size
    for (int i = 0; i < 4; ++i) PutU32(emf, 0);  // bounds
    PutU32(emf, 0);   // frame left, top, right, bottom
    PutU32(emf, 0);
    PutU32(emf, static_cast<std::uint32_t>(frameWidth));
    PutU32(emf, static_cast<std::uint32_t>(frameHeight));
    emf += " EMF";
    PutU32(emf, 0x10000);  // version
    PutU32(emf, 88 + 20);  // bytes
    PutU32(emf, 2);        // records
    PutU16(emf, 1);        // handles
    PutU16(emf, 0);
    for (int i = 0; i < 3; ++i) PutU32(emf, 0);  // description, palette
    PutU32(emf, 1024);  // device size in pixels
    PutU32(emf, 768);
    PutU32(emf, 320);  // device size in millimetres
    PutU32(emf, 240);
    PutU32(emf, 14);  // EMR_EOF
    PutU32(emf, 20);
    PutU32(emf, 0);
    PutU32(emf, 16);
    PutU32(emf, 20);
    return emf;
}

// A placeable old-style metafile with a box of right x bottom units at `inch` units per inch,
// holding only the metafile header and the end record.
inline std::string PlaceableMetafile(std::int16_t right, std::int16_t bottom, std::uint16_t inch) {
    std::string head;
    PutU32(head, 0x9AC6CDD7);
    PutU16(head, 0);  // handle
    PutU16(head, 0);  // box left, top, right, bottom
    PutU16(head, 0);
    PutU16(head, static_cast<std::uint16_t>(right));
    PutU16(head, static_cast<std::uint16_t>(bottom));
    PutU16(head, inch);
    PutU32(head, 0);
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < head.size(); i += 2)
        checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(head[i]) |
                                               static_cast<unsigned char>(head[i + 1]) << 8);
    PutU16(head, checksum);
    PutU16(head, 1);       // memory metafile
    PutU16(head, 9);       // header words
    PutU16(head, 0x0300);  // version
    PutU32(head, 9 + 3);   // size in words
    PutU16(head, 0);       // objects
    PutU32(head, 3);       // largest record
    PutU16(head, 0);
    PutU32(head, 3);  // the end record: 3 words, function 0
    PutU16(head, 0);
    return head;
}

// An icon file with one width x height image (0 meaning 256) of 40 placeholder bytes.
inline std::string Icon(int width, int height) {
    std::string ico;
    PutU16(ico, 0);
    PutU16(ico, 1);  // icon
    PutU16(ico, 1);  // one image
    ico += static_cast<char>(width);
    ico += static_cast<char>(height);
    ico += '\0';     // colours
    ico += '\0';     // reserved
    PutU16(ico, 1);  // planes
    PutU16(ico, 32);
    PutU32(ico, 40);      // image size
    PutU32(ico, 6 + 16);  // image offset
    ico += std::string(40, '\x28');
    return ico;
}

// `image` behind the 8-byte header that graphic fields may write before it.
inline std::string WithGraphicHeader(std::string_view image) {
    std::string out;
    PutU16(out, 1);
    PutU16(out, 0x0100);
    PutU32(out, static_cast<std::uint32_t>(image.size()));
    out += image;
    return out;
}

}  // namespace graphicsfixtures
