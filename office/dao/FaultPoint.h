// For tests of runs killed at the worst moment: the engine names each point where a kill
// leaves a file in a state of its own (a new database half made, a table swap half done), and
// a hook that a test sets is called there with the point's name.
//   "create:file"      the temporary file of a new database exists, still empty
//   "create:tables"    its system tables are written, not yet committed
//   "create:complete"  it is complete under its temporary name
//   "create:named"     it stands under its own name
//   "catalog:drop"     a table is dropped inside the transaction, not yet committed
//   "catalog:rename"   a table is renamed inside the transaction, not yet committed
//   "commit"           a transaction of the caller's is about to be committed
#pragma once

#include <functional>
#include <string_view>

namespace office::dao {

// Null: no hook (the default).
void SetFaultHook(std::function<void(std::string_view point)> hook);
void FaultPoint(std::string_view point);

}  // namespace office::dao
