// The least an application needs: three rows from its own handlers written into a document
// named by the first argument, without a window (no progress window, no closing message).
#include <string>

#include "library/engines/TbnEngine.h"
#include "library/writers/Tbn2OLE.h"
#include "office/word/WordServer.h"

int main(int argc, char** argv) {
    office::word::RegisterServer();  // the word processor that the writer drives
    tabulon::TTbnVirtualDataEngine engine(nullptr);
    int row = 0;
    engine.SetOnCount([](platform::TObject*, int& count) { count = 3; });
    engine.SetOnGetValue([&](platform::TObject*, tabulon::TTbnColumn*, platform::Variant& value) {
        value = "Row " + std::to_string(++row);  // one column: one value a row
    });
    tabulon::TTabulonToWord writer(nullptr);
    writer.GetColumns()->Add()->SetFieldName("Name");
    writer.SetColumnSource(tabulon::csDataEngine);
    writer.SetDataEngine(&engine);
    writer.SetAnimatedStatus(false);
    writer.SetOptions(writer.Options() - tabulon::TQoOptions{tabulon::soShowMessage});
    writer.SetFileName(argc > 1 ? argv[1] : "minimal.doc");
    writer.Execute();
    return writer.Statistic()->Result() == tabulon::erCompleted ? 0 : 1;
}
