// The session: the names by which tables find their folder. A TTable's DatabaseName is an
// alias of the session or else a folder; "DBDEMOS" names the sample data that the build
// installs beside the programs (the folder "data" beside the executable) until a program or a
// test points it elsewhere with AddAlias.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class TSession {
public:
    // A session that knows "DBDEMOS".
    TSession();

    // Makes `name` (case aside) an alias of `folder`, replacing an alias of that name.
    void AddAlias(const std::string& name, const std::string& folder);
    // Forgets the alias `name`; nothing happens when there is none.
    void DeleteAlias(std::string_view name);
    bool IsAlias(std::string_view name) const;
    // The folder of the alias `name` with its closing "/"; "" when `name` is no alias.
    std::string AliasFolder(std::string_view name) const;
    // The folder that a DatabaseName stands for, with its closing "/": the alias's folder, or
    // the name itself when it is an existing folder; "" for an empty name (the current folder).
    // Raises EDatabaseError "Unknown alias or folder '<name>'" otherwise.
    std::string DatabaseFolder(std::string_view databaseName) const;

private:
    std::vector<std::pair<std::string, std::string>> FAliases;  // name, folder with "/"
};

// The process's session.
TSession& Session();

}  // namespace platform
