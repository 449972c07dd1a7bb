// TPicture: the graphic chosen by the content of raw bytes and by a file's extension, the
// bitmap it forces, copies, and that a failed load keeps what the picture held.
#include "platform/graphics/Picture.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/classes/Stream.h"
#include "platform/db/BlobFields.h"
#include "platform/db/ClientDataSet.h"
#include "platform/graphics/Bitmap.h"
#include "platform/graphics/Canvas.h"
#include "platform/graphics/Icon.h"
#include "platform/graphics/Metafile.h"
#include "tests/platform/graphics/GraphicFixtures.h"
#include "tests/support/Expect.h"

using namespace platform;
namespace fx = graphicsfixtures;

namespace {

std::string SmallBmp() {
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    TStringStream stream;
    bitmap.SaveToStream(stream);
    return stream.DataString();
}

// The message of the EInvalidGraphic that `action` raises, or "" when none.
std::string GraphicError(const std::function<void()>& action) {
    return testsupport::MessageOf<EInvalidGraphic>(action);
}

// A folder of the test's own under the temporary folder, removed afterwards.
class PictureFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "tabulon-pictures-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        FDir = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(FDir); }
    std::string PathOf(const std::string& name) const { return (FDir / name).string(); }
    void Write(const std::string& name, const std::string& data) const {
        std::ofstream(PathOf(name), std::ios::binary) << data;
    }
    std::string Read(const std::string& name) const {
        std::ifstream file(PathOf(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

private:
    std::filesystem::path FDir;
};

}  // namespace

TEST(Picture, LoadFromBytesTellsTheKindBySignature) {
    struct Row {
        const char* name;
        std::string data;
        const char* className;
        int width;
    };
    const Row rows[] = {
        {"bitmap", SmallBmp(), "TBitmap", 3},
        {"enhanced metafile", fx::EnhancedMetafile(2540, 2540), "TMetafile", 96},
        {"placeable metafile", fx::PlaceableMetafile(96, 96, 96), "TMetafile", 96},
        {"plain metafile", fx::PlaceableMetafile(96, 96, 96).substr(22), "TMetafile", 0},
        {"icon", fx::Icon(32, 32), "TIcon", 32},
    };
    for (const Row& row : rows) {
        for (const bool header : {false, true}) {
            TPicture picture;
            picture.LoadFromBytes(header ? fx::WithGraphicHeader(row.data) : row.data);
            ASSERT_NE(picture.Graphic(), nullptr) << row.name;
            EXPECT_EQ(picture.Graphic()->ClassName(), row.className) << row.name << (header ? " with header" : "");
            EXPECT_EQ(picture.Width(), row.width) << row.name;
        }
    }
    TPicture picture;
    picture.LoadFromBytes(fx::PlaceableMetafile(1, 1, 96));
    const auto* wmf = dynamic_cast<const TMetafile*>(picture.Graphic());
    ASSERT_NE(wmf, nullptr);
    EXPECT_FALSE(wmf->Enhanced());
}

TEST(Picture, AssignFromGraphicBlobFieldTellsTheKind) {
    struct Row {
        const char* name;
        std::string data;
        const char* className;
    };
    const Row rows[] = {
        {"bitmap behind the field header", fx::WithGraphicHeader(SmallBmp()), "TBitmap"},
        {"enhanced metafile", fx::EnhancedMetafile(2540, 2540), "TMetafile"},
        {"icon behind the field header", fx::WithGraphicHeader(fx::Icon(32, 32)), "TIcon"},
    };
    TClientDataSet data(nullptr);
    data.FieldDefs().Add("BMP", ftGraphic);
    data.CreateDataSet();
    for (const Row& row : rows) data.AppendRecord({row.data});
    data.AppendRecord({Null()});
    data.First();
    const auto* field = dynamic_cast<const TBlobField*>(data.FieldByName("BMP"));
    ASSERT_NE(field, nullptr);
    for (const Row& row : rows) {
        TPicture picture;
        picture.Assign(field);
        ASSERT_NE(picture.Graphic(), nullptr) << row.name;
        EXPECT_EQ(picture.Graphic()->ClassName(), row.className) << row.name;
        data.Next();
    }
    TPicture picture;
    picture.LoadFromBytes(SmallBmp());
    picture.Assign(field);  // the null record
    EXPECT_EQ(picture.Graphic(), nullptr);
}

TEST(Picture, LoadFromBytesRejectsUnknownContentAndKeepsTheGraphic) {
    TPicture picture;
    picture.LoadFromBytes(fx::Icon(16, 16));
    std::string wrongSize = fx::WithGraphicHeader(SmallBmp());
    wrongSize[4] ^= 1;  // a header whose size does not match is not skipped
    for (const std::string& data : {std::string("GIF89a......"), wrongSize})
        EXPECT_EQ(GraphicError([&] { picture.LoadFromBytes(data); }), "Bitmap image is not valid");
    EXPECT_EQ(picture.Graphic()->ClassName(), "TIcon");
    picture.LoadFromBytes("");
    EXPECT_EQ(picture.Graphic(), nullptr);
    EXPECT_EQ(picture.Width(), 0);
}

TEST(Picture, BitmapReplacesAnotherKindAndAssignCopies) {
    TPicture picture;
    int changes = 0;
    picture.SetOnChange([&](TObject* sender) {
        EXPECT_EQ(sender, &picture);
        ++changes;
    });
    picture.LoadFromBytes(fx::Icon(16, 16));
    TBitmap* bitmap = picture.Bitmap();
    EXPECT_EQ(picture.Graphic(), bitmap);
    EXPECT_TRUE(bitmap->Empty());
    EXPECT_EQ(picture.Bitmap(), bitmap);  // already a bitmap: kept
    bitmap->SetSize(4, 4);                // a change of the graphic is the picture's
    EXPECT_EQ(changes, 3);

    TPicture copy;
    copy.Assign(&picture);
    ASSERT_NE(copy.Graphic(), nullptr);
    EXPECT_NE(copy.Graphic(), picture.Graphic());
    bitmap->SetSize(1, 1);
    EXPECT_EQ(copy.Width(), 4);
    copy.Assign(nullptr);
    EXPECT_EQ(copy.Graphic(), nullptr);

    TIcon icon;
    EXPECT_THROW(icon.Assign(&picture), EConvertError);  // the picture holds a bitmap
}

TEST_F(PictureFiles, LoadFromFileByExtension) {
    Write("small.BMP", SmallBmp());
    Write("vector.emf", fx::EnhancedMetafile(2540, 2540));
    Write("old.wmf", fx::PlaceableMetafile(96, 48, 96));
    Write("app.ico", fx::Icon(48, 48));
    struct Row {
        const char* file;
        const char* className;
        int width;
    };
    const Row rows[] = {
        {"small.BMP", "TBitmap", 3},
        {"vector.emf", "TMetafile", 96},
        {"old.wmf", "TMetafile", 96},
        {"app.ico", "TIcon", 48},
    };
    for (const Row& row : rows) {
        TPicture picture;
        picture.LoadFromFile(PathOf(row.file));
        ASSERT_NE(picture.Graphic(), nullptr) << row.file;
        EXPECT_EQ(picture.Graphic()->ClassName(), row.className) << row.file;
        EXPECT_EQ(picture.Width(), row.width) << row.file;
        const std::string copy = std::string("copy-") + row.file;
        picture.SaveToFile(PathOf(copy));
        EXPECT_EQ(Read(copy), Read(row.file)) << row.file;
    }
}

TEST_F(PictureFiles, UnknownExtensionOrWrongContentKeepsTheGraphic) {
    Write("picture.xyz", SmallBmp());
    Write("noext", SmallBmp());
    Write("icon.bmp", fx::Icon(16, 16));
    TPicture picture;
    picture.LoadFromBytes(fx::Icon(16, 16));
    EXPECT_EQ(GraphicError([&] { picture.LoadFromFile(PathOf("picture.xyz")); }),
              "Unknown picture file extension (.xyz)");
    EXPECT_EQ(GraphicError([&] { picture.LoadFromFile(PathOf("noext")); }), "Unknown picture file extension (.)");
    EXPECT_EQ(GraphicError([&] { picture.LoadFromFile(PathOf("icon.bmp")); }), "Bitmap image is not valid");
    EXPECT_THROW(picture.LoadFromFile(PathOf("missing.bmp")), EFOpenError);
    EXPECT_EQ(picture.Graphic()->ClassName(), "TIcon");
}

TEST_F(PictureFiles, SaveErrorsNameTheFileAndTheSystemsReason) {
    TPicture picture;
    picture.Bitmap()->SetSize(40, 40);  // about 5 KB as a bitmap

    // A name at the folder's limit saves: the temporary name beside it is cut to fit.
    const std::string longest = PathOf(std::string(255, 'p'));
    picture.SaveToFile(longest);
    EXPECT_TRUE(std::filesystem::exists(longest));
    const std::string tooLong = PathOf(std::string(256, 'p'));
    EXPECT_EQ(testsupport::ErrorOf([&] { picture.SaveToFile(tooLong); }),
              "EFCreateError: Cannot create file " + tooLong + ": File name too long");

    // A file size limit makes the write fail part-way, as a full disk would.
    const std::string target = PathOf("limited.bmp");
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = testsupport::ErrorOf([&] { picture.SaveToFile(target); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_EQ(error, "EWriteError: Stream write error on file " + target + ": File too large");
    // Nothing is left of the failed save, not even its temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(PathOf("")), {}), 1);
}

TEST_F(PictureFiles, SaveReplacesTheTargetOnlyWhenComplete) {
    TPicture picture;
    picture.Bitmap()->SetSize(2, 2);
    const std::string missing = PathOf("no-such-folder/out.bmp");
    EXPECT_EQ(testsupport::ErrorOf([&] { picture.SaveToFile(missing); }),
              "EFCreateError: Cannot create file " + missing + ": No such file or directory");

    Write("out.bmp", "old content");
    picture.SaveToFile(PathOf("out.bmp"));
    TPicture loaded;
    loaded.LoadFromFile(PathOf("out.bmp"));
    EXPECT_EQ(loaded.Width(), 2);
    // Only the files the test wrote are left: no temporary file beside the target.
    const auto files = std::distance(std::filesystem::directory_iterator(PathOf("")), {});
    EXPECT_EQ(files, 1);
}
