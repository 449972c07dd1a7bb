// Fuzz target of opening a word-processing document. An input that starts with "PK" is the
// package itself; any other input is the main part's markup, put into an otherwise valid
// package so that the fuzzer reaches the markup past the zip's checksums. An opened document
// is then edited at its end and its main part written again, as a run that appends would do.
// Opening must succeed or fail with the platform's error; any other exception, a crash, a
// leak or an access outside the data is a fault.
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "office/word/DocumentLoader.h"
#include "office/word/Parts.h"
#include "platform/rtl/Exception.h"

namespace {

const char* const Types =
    "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
    "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
    "<Override PartName=\"/word/document.xml\" "
    "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
const char* const Rels =
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
    "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
    "Target=\"word/document.xml\"/></Relationships>";

// A stored zip of the three parts, `main` as the document part.
std::string Package(const std::string& main) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    zip_source_keep(buffer);
    const std::pair<const char*, std::string> parts[] = {
        {"[Content_Types].xml", Types}, {"_rels/.rels", Rels}, {"word/document.xml", main}};
    for (const auto& [name, data] : parts) {
        const zip_int64_t index =
            zip_file_add(archive, name, zip_source_buffer(archive, data.data(), data.size(), 0), 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    zip_close(archive);
    std::string out;
    zip_stat_t stat;
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        out.resize(stat.size);
        zip_source_read(buffer, out.data(), stat.size);
        zip_source_close(buffer);
    }
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

// What a run does to an opened document: text and a table at its end, an alignment over
// all of it, and the main part written again.
void Exercise(office::word::TDocumentModel& model) {
    using namespace office::word;
    TStory& story = model.Story;
    story.Text(0, story.Length());
    story.SetAlignment(0, story.Length(), 1);
    story.InsertText(story.Length(), "header\rline");
    story.AddTable(story.Length() - 1, 2, 3, 1000);
    TCountingSink sink;
    TXmlOut out(sink);
    const TDocumentPartContext context{model, std::vector<std::string>(model.Images().size(), "rId9")};
    AssembleDocumentPart(out, context).Run();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string package = input.compare(0, 2, "PK") == 0 ? input : Package(input);
    try {
        auto model = office::word::LoadPackageFromMemory(package, "fuzz.docx");
        Exercise(*model);
    } catch (const platform::Exception&) {
        // A refused package or edit is an expected outcome.
    }
    return 0;
}
