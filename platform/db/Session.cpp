// The alias table of the session: a short list searched by name, case aside.
#include "platform/db/Session.h"

#include <algorithm>

#include "platform/db/DBError.h"
#include "platform/rtl/FileName.h"
#include "platform/rtl/SysUtils.h"

namespace platform {

TSession::TSession() { AddAlias("DBDEMOS", ExtractFilePath(ExecutableName()) + "data/"); }

void TSession::AddAlias(const std::string& name, const std::string& folder) {
    DeleteAlias(name);
    FAliases.emplace_back(name, IncludeTrailingPathDelimiter(folder));
}

void TSession::DeleteAlias(std::string_view name) {
    std::erase_if(FAliases, [&](const auto& alias) { return SameText(alias.first, name); });
}

bool TSession::IsAlias(std::string_view name) const {
    return std::any_of(FAliases.begin(), FAliases.end(), [&](const auto& a) { return SameText(a.first, name); });
}

std::string TSession::AliasFolder(std::string_view name) const {
    for (const auto& [alias, folder] : FAliases)
        if (SameText(alias, name)) return folder;
    return {};
}

std::string TSession::DatabaseFolder(std::string_view databaseName) const {
    if (databaseName.empty()) return {};
    if (IsAlias(databaseName)) return AliasFolder(databaseName);
    if (DirectoryExists(databaseName)) return IncludeTrailingPathDelimiter(databaseName);
    throw EDatabaseError("Unknown alias or folder '" + std::string(databaseName) + "'");
}

TSession& Session() {
    static TSession session;
    return session;
}

}  // namespace platform
