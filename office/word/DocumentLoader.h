// Opening a package: the zip is read with every entry checked (a relative name without "..",
// a bounded size, a bounded count), the main part is found through the package's
// relationships, and its body becomes the story's kept blocks: byte ranges of the part, found
// by one scan that runs while the part is inflated and builds no tree. Every part is kept as
// read, so that saving writes back what the run did not change.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "office/word/DocumentModel.h"

namespace office::word {

// The most blocks (paragraphs, tables and the like) the body of an opened document may hold.
// A real document holds far fewer (a table of 300,000 rows is one block); a package of
// millions of empty paragraphs is refused after the first megabytes of its main part, before
// the rest is inflated.
inline constexpr std::size_t MaxBodyBlocks = 1000000;

// The model of the document (or template) in `fileName`. Raises the file-not-found error or
// the cannot-open error with the reason: not a document package, damaged, an unsafe entry,
// too large, no main part, not a word-processing document.
std::unique_ptr<TDocumentModel> LoadPackage(const std::string& fileName);

// The same for a package held in memory (`name` stands in the errors).
std::unique_ptr<TDocumentModel> LoadPackageFromMemory(const std::string& data, const std::string& name);

}  // namespace office::word
