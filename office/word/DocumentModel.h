// Everything a document holds, apart from the automation objects that reach it: the story,
// the page set-up, the protection, the pictures, the font names its runs use and, for an
// opened file, the package it came from. The packager saves it; the automation objects edit it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "office/package/PictureFile.h"
#include "office/word/Package.h"
#include "office/word/Story.h"

namespace office::word {

// Page size and margins in twips (a Letter page with one-inch margins for a new document).
struct TPageSetupData {
    int Width = 12240;
    int Height = 15840;
    bool Landscape = false;
    int Top = 1440;
    int Right = 1440;
    int Bottom = 1440;
    int Left = 1440;
    int Header = 720;
    int Footer = 720;
    int Gutter = 0;
    pugi::xml_node Kept;  // an opened document's section properties, written back around these
};

// Document protection as it is written: the kind of editing allowed and, with a password, its
// hash and salt in Base64.
struct TProtectionData {
    std::string Edit = "readOnly";
    std::string Hash;
    std::string Salt;
};

using package::TImage;

class TDocumentModel {
public:
    TStory Story;
    TPageSetupData Page;
    std::optional<TProtectionData> Protection;
    std::unique_ptr<TLoadedPackage> Loaded;  // null for a new document
    std::uint32_t DrawingIds = 0;            // drawing ids an opened document uses already

    // The 1-based index of an image with these bytes and this shown size, stored once however
    // often it is added.
    std::uint32_t AddImage(TImage image);
    // The picture in the file `fileName` as it is stored: a file whose bytes were read before
    // is recognised before it is decoded, so each distinct picture is converted once. Raises
    // the bad-picture error.
    TImage ReadPictureFile(const std::string& fileName);
    const std::vector<TImage>& Images() const { return FImages; }

    // The index of a font name for TRunProps::Font (names compare exactly).
    std::uint16_t FontIndex(std::string_view name);
    // The name of a font index; the default font for 0.
    const std::string& FontName(std::uint16_t index) const;
    // The font of text that sets none.
    const std::string& DefaultFont() const { return FDefaultFont; }
    void SetDefaultFont(std::string name) { FDefaultFont = std::move(name); }

private:
    // A picture file's bytes and the image they gave, found by a hash of the bytes.
    struct TSourcePicture {
        std::string Bytes;
        TImage Image;
    };

    std::vector<TImage> FImages;
    std::unordered_multimap<std::size_t, TSourcePicture> FSources;
    std::vector<std::string> FFonts;
    std::string FDefaultFont = "Times New Roman";
};

}  // namespace office::word
