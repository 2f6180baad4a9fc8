#pragma once

#include "platform/component/Component.h"

#include <functional>
#include <map>
#include <string>

namespace platform::db {

class Dataset;
class Field;
enum class DatasetState;

enum class DataEvent {
    ActiveChanged,   // opened or closed
    StateChanged,    // browse, edit, insert
    RecordChanged,   // the cursor moved to another row
    DataSetChanged,  // rows were posted, deleted, filtered or re-read
    FieldChanged,    // a field of the current row was written
    UpdateRecord     // before a post: controls hand their pending text to their fields
};

// Links one dataset to the controls that show it and to detail queries; any number
// of listeners (forms, grids, details) hear the dataset through one data source.
// A freed dataset leaves its data sources without one; their listeners hear
// ActiveChanged, their own events do not run (their owner may be going too).
class DataSource : public component::Component {
public:
    using Listener = std::function<void(DataEvent, Field*)>;

    explicit DataSource(Dataset* dataset = nullptr);
    DataSource(component::Component* AOwner, std::string AName, Dataset* dataset = nullptr);
    // Lets go of its dataset and its listeners without running any event.
    ~DataSource() override;

    Dataset* DataSet() const { return dataset_; }
    void SetDataSet(Dataset* dataset);
    // Inactive when there is no dataset.
    DatasetState State() const;

    // A disabled data source passes nothing on.
    bool Enabled = true;

    int AddListener(Listener listener);
    void RemoveListener(int id);

    std::function<void(DataSource&, Field*)> OnDataChange;
    std::function<void(DataSource&)> OnStateChange;
    std::function<void(DataSource&)> OnUpdateData;

private:
    friend class Dataset;
    void Deliver(DataEvent event, Field* field);
    void DeliverToListeners(DataEvent event, Field* field);
    void DataSetFreed();

    Dataset* dataset_ = nullptr;
    int nextId_ = 1;
    std::map<int, Listener> listeners_;
};

// A holder's tie to a data source (a control, a grid, a detail query): it hears
// the source's events, and when the source is freed it lets it go and hears
// ActiveChanged once more, so that it shows nothing.
class DataLink {
public:
    explicit DataLink(DataSource::Listener listener);
    ~DataLink();
    DataLink(const DataLink&) = delete;
    DataLink& operator=(const DataLink&) = delete;

    DataSource* Source() const { return source_.get(); }
    // Only ties: the holder decides what a change of source shows.
    void SetSource(DataSource* source);
    // The source's dataset; nullptr without a source or a dataset.
    Dataset* DataSet() const;

private:
    void SourceFreed();

    DataSource::Listener listener_;
    component::ComponentLink<DataSource> source_;
    int id_ = 0;
};

}
