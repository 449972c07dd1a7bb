// Private to the data-aware controls of platform/forms: reading records other than the current
// one without anyone hearing of it. The dataset has one record buffer, so a control that shows
// several records moves the cursor with the dataset's controls disabled and puts it back; the
// refresh that EnableControls then sends is an echo that our own links ignore.
#pragma once

#include "platform/db/DataSet.h"

namespace platform::forms_db {

// True while a TQuietRead on `dataSet` is under way.
bool IsQuietReading(const TDataSet* dataSet);

// For its lifetime: the dataset's controls disabled and the reading registered; at its end the
// current record is the one it began on again, and the controls are enabled.
class TQuietRead {
public:
    explicit TQuietRead(TDataSet* dataSet);
    ~TQuietRead();
    TQuietRead(const TQuietRead&) = delete;
    TQuietRead& operator=(const TQuietRead&) = delete;

private:
    TDataSet* FDataSet;
    TBookmark FBookmark;
};

}  // namespace platform::forms_db
