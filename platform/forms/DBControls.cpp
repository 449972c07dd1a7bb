// Quiet reading of other records for the data-aware controls.
#include "platform/forms/DBControls_p.h"

#include <algorithm>
#include <vector>

namespace platform::forms_db {

namespace {

std::vector<const TDataSet*>& Reading() {
    static std::vector<const TDataSet*> reading;
    return reading;
}

}  // namespace

bool IsQuietReading(const TDataSet* dataSet) {
    const auto& reading = Reading();
    return dataSet != nullptr && std::find(reading.begin(), reading.end(), dataSet) != reading.end();
}

TQuietRead::TQuietRead(TDataSet* dataSet) : FDataSet(dataSet), FBookmark(dataSet->GetBookmark()) {
    Reading().push_back(FDataSet);
    FDataSet->DisableControls();
}

TQuietRead::~TQuietRead() {
    try {
        FDataSet->GotoBookmark(FBookmark);
    } catch (...) {
        // The record began on is gone; the cursor stays where reading left it.
    }
    FDataSet->EnableControls();
    auto& reading = Reading();
    if (const auto it = std::find(reading.begin(), reading.end(), FDataSet); it != reading.end()) reading.erase(it);
}

}  // namespace platform::forms_db
