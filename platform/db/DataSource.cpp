/*
 * Passes the events of one dataset on to the source's own handlers and to numbered listeners, and
 * lets a holder follow a source through a link. A dataset calls Deliver on the sources attached to
 * it; an enabled source runs its own handlers first, then the listeners. SetDataSet keeps the
 * pointer here in step with the dataset's list of sources, while DataSetFreed only drops the
 * pointer, as the dataset has already removed the source.
 */
#include "platform/db/DataSource.h"

#include "platform/db/Dataset.h"

namespace platform::db {

DataSource::DataSource(Dataset* dataset)
{
    SetDataSet(dataset);
}

DataSource::DataSource(component::Component* AOwner, std::string AName, Dataset* dataset)
    : Component(AOwner, std::move(AName))
{
    SetDataSet(dataset);
}

DataSource::~DataSource()
{
    listeners_.clear();
    if (dataset_) dataset_->Detach(this);
    dataset_ = nullptr;
}

void DataSource::SetDataSet(Dataset* dataset)
{
    if (dataset == dataset_) return;
    if (dataset_) dataset_->Detach(this);
    dataset_ = dataset;
    if (dataset_) dataset_->Attach(this);
    // Sent after the attach, so handlers already read the new dataset; a change to nullptr is told
    // as well.
    Deliver(DataEvent::ActiveChanged, nullptr);
}

void DataSource::DataSetFreed()
{
    dataset_ = nullptr;
    DeliverToListeners(DataEvent::ActiveChanged, nullptr);
}

DatasetState DataSource::State() const
{
    return dataset_ ? dataset_->State() : DatasetState::Inactive;
}

int DataSource::AddListener(Listener listener)
{
    int id = nextId_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void DataSource::RemoveListener(int id)
{
    listeners_.erase(id);
}

void DataSource::Deliver(DataEvent event, Field* field)
{
    if (!Enabled) return;
    switch (event) {
    case DataEvent::UpdateRecord:
        if (OnUpdateData) OnUpdateData(*this);
        break;
    case DataEvent::ActiveChanged:
    case DataEvent::StateChanged:
        if (OnStateChange) OnStateChange(*this);
        if (event == DataEvent::ActiveChanged && OnDataChange) OnDataChange(*this, nullptr);
        break;
    case DataEvent::RecordChanged:
    case DataEvent::DataSetChanged:
    case DataEvent::FieldChanged:
        if (OnDataChange) OnDataChange(*this, field);
        break;
    }
    DeliverToListeners(event, field);
}

void DataSource::DeliverToListeners(DataEvent event, Field* field)
{
    // A listener may remove itself or others while it runs.
    std::map<int, Listener> listeners = listeners_;
    for (auto& [id, listener] : listeners)
        if (listeners_.count(id)) listener(event, field);
}

DataLink::DataLink(DataSource::Listener listener)
    : listener_(std::move(listener)), source_([this] { SourceFreed(); })
{
}

DataLink::~DataLink()
{
    SetSource(nullptr);
}

// Unsubscribes before source_ changes, because id_ counts only in the source that gave it. 0 means
// no subscription, as ids start at 1.
void DataLink::SetSource(DataSource* source)
{
    if (source == source_.get()) return;
    if (source_) source_->RemoveListener(id_);
    source_ = source;
    id_ = source ? source->AddListener(listener_) : 0;
}

Dataset* DataLink::DataSet() const
{
    return source_ ? source_->DataSet() : nullptr;
}

void DataLink::SourceFreed()
{
    id_ = 0;
    listener_(DataEvent::ActiveChanged, nullptr);
}

}
