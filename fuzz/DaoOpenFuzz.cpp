// Fuzz target of opening an existing database: any bytes are written as the database file,
// opened, and every table found in it is appended to as a merge does (a record with a value
// in every field). Opening and appending must succeed or fail with the platform's error; any
// other exception, a crash, a leak or an access outside the data is a fault.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "office/dao/DBEngine.h"
#include "platform/rtl/Exception.h"
#include "platform/rtl/Variant.h"

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

void Exercise(office::dao::TDatabase& database) {
    const std::shared_ptr<office::dao::TTableDefs>& tables = database.TableDefs();
    const int count = tables->Count();
    for (int t = 0; t < count && t < 8; ++t) {
        const std::shared_ptr<office::dao::TTableDef> table = tables->Item(platform::Variant(t));
        try {
            const auto recordset = database.OpenRecordset(table->Name(), 1, 0);
            recordset->AddNew();
            const auto& fields = recordset->Fields();
            for (int f = 0; f < fields->Count(); ++f) {
                try {
                    fields->At(static_cast<std::size_t>(f))->SetValue(platform::Variant(std::string("1")));
                } catch (const platform::Exception&) {
                    // One value the field refuses; the others are still set.
                }
            }
            recordset->Update();
            recordset->Close();
        } catch (const platform::Exception&) {
            // One table that cannot be appended to; the others are still tried.
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* base = getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/dao_open_fuzz.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) abort();
    Folder() = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string name = Folder() + "/fuzz.mdb";
    {
        std::ofstream file(name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    for (const char* suffix : {"-journal", "-wal", "-shm"}) ::unlink((name + suffix).c_str());
    auto engine = std::make_shared<office::dao::TDBEngine>();
    try {
        const std::shared_ptr<office::dao::TDatabase> database = engine->OpenDatabase(name, false, "");
        try {
            Exercise(*database);
        } catch (const platform::Exception&) {
        }
        database->Close();
    } catch (const platform::Exception&) {
        // A file that is no database of ours is refused.
    }
    return 0;
}
