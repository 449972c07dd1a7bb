// TDataSource and TDataLink: how data-aware controls follow a dataset. A data source joins a
// dataset to any number of data links; a control owns a link and hears, through its virtual
// operations, when the dataset opens or closes, when the current record moves and when the
// data changes. Nothing reaches the links while the source is disabled or the dataset's
// controls are disabled.
#pragma once

#include <vector>

#include "platform/classes/Component.h"

namespace platform {

class TDataSet;
class TDataLink;
class TField;

// What a dataset tells its data sources.
enum class TDataEvent {
    deDataSetChange,  // the data or the position changed in a way a control must reread
    deDataSetScroll,  // the current record moved by `info` records
    deUpdateState,    // the dataset opened or closed
};

class TDataSource : public TComponent {
    PLATFORM_CLASS(TDataSource, TComponent)
public:
    explicit TDataSource(TComponent* AOwner);
    // Leaves the dataset (the links hear ActiveChanged) and lets the links go.
    ~TDataSource() override;

    TDataSet* DataSet() const { return FDataSet; }
    // Follows `dataSet` (not owned; forgotten when it is destroyed); the links hear
    // ActiveChanged when their Active changes.
    void SetDataSet(TDataSet* dataSet);
    bool Enabled() const { return FEnabled; }
    // A disabled source makes its links inactive.
    void SetEnabled(bool value);

private:
    friend class TDataSet;
    friend class TDataLink;

    void DataEvent(TDataEvent event, int info);
    void UpdateState();

    TDataSet* FDataSet = nullptr;
    bool FEnabled = true;
    std::vector<TDataLink*> FDataLinks;
};

class TDataLink : public TPersistent {
    PLATFORM_CLASS(TDataLink, TPersistent)
public:
    TDataLink() = default;
    // Leaves its data source quietly.
    ~TDataLink() override;

    TDataSource* DataSource() const { return FDataSource; }
    // Joins `source` (or none with null); ActiveChanged follows when Active changes.
    void SetDataSource(TDataSource* source);
    // The source's dataset; null without a source or dataset.
    TDataSet* DataSet() const;
    // True while the link has an enabled source whose dataset is open, as last heard.
    bool Active() const { return FActive; }

protected:
    // After Active changed. Nothing by default.
    virtual void ActiveChanged() {}
    // The data changed or the dataset repositioned: reread everything. Calls RecordChanged(null).
    virtual void DataSetChanged();
    // The current record's data changed (`field`, or all fields when null). Nothing by default.
    virtual void RecordChanged(TField* field);
    // The current record moved by `distance` records. Calls DataSetChanged.
    virtual void DataSetScrolled(int distance);

private:
    friend class TDataSource;

    void DataEvent(TDataEvent event, int info);
    void UpdateState();

    TDataSource* FDataSource = nullptr;
    bool FActive = false;
};

}  // namespace platform
