// The message texts of the graphics units, each kept once. Texts with %s are Format patterns.
#pragma once

namespace platform::graphicsconsts {

inline constexpr const char* SInvalidBitmap = "Bitmap image is not valid";
inline constexpr const char* SInvalidMetafile = "Metafile is not valid";
inline constexpr const char* SInvalidIcon = "Icon image is not valid";
inline constexpr const char* SUnknownExtension = "Unknown picture file extension (.%s)";
inline constexpr const char* SOutOfResources = "Out of system resources";
// A form file's picture data naming a graphic class that no unit here reads.
inline constexpr const char* SUnknownClass = "Unknown picture class %s";

}  // namespace platform::graphicsconsts
