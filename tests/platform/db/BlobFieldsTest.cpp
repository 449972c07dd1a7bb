// Blob fields: bytes kept exactly (NUL bytes, a picture's header), the blob type as the data
// type, and reading through the dataset's blob stream.
#include "platform/db/BlobFields.h"

#include <gtest/gtest.h>

#include "platform/db/StringField.h"
#include "tests/platform/classes/Raised.h"
#include "tests/platform/db/DbFixtures.h"

using namespace platform;

namespace {

std::string ReadAll(TStream& stream) {
    std::string bytes(static_cast<std::size_t>(stream.Size() - stream.Position()), '\0');
    stream.ReadBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    return bytes;
}

}  // namespace

TEST(BlobFields, BlobStreamsGiveTheStoredBytes) {
    auto ds = dbtest::AllTypes();
    for (const char* name : {"BL", "M", "G"}) {
        SCOPED_TRACE(name);
        TField* field = ds->FieldByName(name);
        const auto stream = ds->CreateBlobStream(field, bmRead);
        EXPECT_EQ(stream->Position(), 0);
        EXPECT_EQ(ReadAll(*stream), field->AsString());
    }
    // The graphic header stays in front of the bitmap: the picture layer skips it.
    const auto picture = ds->CreateBlobStream(ds->FieldByName("G"), bmRead);
    const std::string bytes = ReadAll(*picture);
    EXPECT_EQ(bytes.size(), 22u);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x01\x00\x00\x01", 4));
    EXPECT_EQ(bytes.substr(8, 2), "BM");
    EXPECT_EQ(ds->FieldByName("BL")->AsString().size(), 5u);

    ds->Last();  // null blobs give empty streams
    EXPECT_EQ(ds->CreateBlobStream(ds->FieldByName("BL"), bmRead)->Size(), 0);
}

TEST(BlobFields, BlobStreamRefusals) {
    auto ds = dbtest::AllTypes();
    auto other = dbtest::AllTypes();
    other->SetName("cdsOther");
    EXPECT_EQ(Raised<EInvalidCast>([&] { ds->CreateBlobStream(ds->FieldByName("S"), bmRead); }),
              "Invalid class typecast");
    EXPECT_EQ(Raised<EInvalidCast>([&] { ds->CreateBlobStream(nullptr, bmRead); }), "Invalid class typecast");
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->CreateBlobStream(other->FieldByName("BL"), bmRead); }),
              "cdsAll: Field 'BL' not found");
    EXPECT_EQ(Raised<EDatabaseError>([&] { ds->CreateBlobStream(ds->FieldByName("BL"), bmWrite); }),
              "cdsAll: Cannot modify a read-only dataset");
}

TEST(BlobFields, APersistentBlobFieldWithGraphicBlobTypeReadsABlobColumn) {
    auto ds = dbtest::MakeDataSet("tblAnimals", {{"BMP", ftBlob, 1}}, {});
    ds->Close();
    TComponent form(nullptr);
    auto* bmp = new TBlobField(&form);
    bmp->SetFieldName("BMP");
    bmp->SetBlobType(ftGraphic);
    bmp->SetSize(1);
    bmp->SetDataSet(ds.get());
    ds->Open();
    ds->AppendRecord({dbtest::GraphicBlob()});
    EXPECT_EQ(bmp->DataType(), ftGraphic);
    EXPECT_EQ(bmp->BlobType(), ftGraphic);
    EXPECT_EQ(bmp->AsString(), dbtest::GraphicBlob());
    EXPECT_EQ(bmp->DisplayText(), "(BLOB)");  // named after the class, not the blob type
    ds->Close();
}
