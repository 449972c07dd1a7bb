// Data sources and data links. Notices are delivered to a snapshot of the links, each checked
// to be still joined before it hears, since a link's handler may leave or join sources.
#include "platform/db/DataSource.h"

#include <algorithm>

#include "platform/classes/TypInfo.h"
#include "platform/db/DataSet.h"

namespace platform {

PLATFORM_IMPLEMENT_PUBLISHED(TDataSource, TComponent, p) {
    p.Class("DataSet", &TDataSource::DataSet, &TDataSource::SetDataSet);
    p.Boolean("Enabled", &TDataSource::Enabled, &TDataSource::SetEnabled, true);
}

TDataSource::TDataSource(TComponent* AOwner) : TComponent(AOwner) {}

TDataSource::~TDataSource() {
    SetDataSet(nullptr);
    for (TDataLink* link : FDataLinks) {
        link->FDataSource = nullptr;
        link->FActive = false;
    }
}

void TDataSource::SetDataSet(TDataSet* dataSet) {
    if (dataSet == FDataSet) return;
    if (FDataSet != nullptr) FDataSet->RemoveDataSource(this);
    FDataSet = dataSet;
    if (FDataSet != nullptr) FDataSet->AddDataSource(this);
    UpdateState();
}

void TDataSource::SetEnabled(bool value) {
    if (value == FEnabled) return;
    FEnabled = value;
    UpdateState();
}

void TDataSource::DataEvent(TDataEvent event, int info) {
    if (event == TDataEvent::deUpdateState) {
        UpdateState();
        return;
    }
    if (!FEnabled) return;
    const std::vector<TDataLink*> links = FDataLinks;
    for (TDataLink* link : links)
        if (std::find(FDataLinks.begin(), FDataLinks.end(), link) != FDataLinks.end()) link->DataEvent(event, info);
}

void TDataSource::UpdateState() {
    const std::vector<TDataLink*> links = FDataLinks;
    for (TDataLink* link : links)
        if (std::find(FDataLinks.begin(), FDataLinks.end(), link) != FDataLinks.end()) link->UpdateState();
}

PLATFORM_IMPLEMENT_CLASS(TDataLink, TPersistent)

TDataLink::~TDataLink() {
    if (FDataSource != nullptr) std::erase(FDataSource->FDataLinks, this);
}

void TDataLink::SetDataSource(TDataSource* source) {
    if (source == FDataSource) return;
    if (FDataSource != nullptr) std::erase(FDataSource->FDataLinks, this);
    FDataSource = source;
    if (FDataSource != nullptr) FDataSource->FDataLinks.push_back(this);
    UpdateState();
}

TDataSet* TDataLink::DataSet() const { return FDataSource != nullptr ? FDataSource->DataSet() : nullptr; }

void TDataLink::DataSetChanged() { RecordChanged(nullptr); }

void TDataLink::RecordChanged(TField*) {}

void TDataLink::DataSetScrolled(int) { DataSetChanged(); }

void TDataLink::DataEvent(TDataEvent event, int info) {
    if (!FActive) return;
    switch (event) {
        case TDataEvent::deDataSetChange: DataSetChanged(); break;
        case TDataEvent::deDataSetScroll: DataSetScrolled(info); break;
        case TDataEvent::deUpdateState: break;
    }
}

void TDataLink::UpdateState() {
    const TDataSet* dataSet = DataSet();
    const bool active = FDataSource != nullptr && FDataSource->Enabled() && dataSet != nullptr && dataSet->Active();
    if (active == FActive) return;
    FActive = active;
    ActiveChanged();
}

}  // namespace platform
