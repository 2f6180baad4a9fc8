#pragma once

#include <functional>
#include <map>
#include <memory>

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
class DataSource {
public:
    using Listener = std::function<void(DataEvent, Field*)>;

    explicit DataSource(Dataset* dataset = nullptr);
    ~DataSource();
    DataSource(const DataSource&) = delete;
    DataSource& operator=(const DataSource&) = delete;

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
    friend class Query;
    void Deliver(DataEvent event, Field* field);

    // Lets a detail query tell whether its master source still exists.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    Dataset* dataset_ = nullptr;
    int nextId_ = 1;
    std::map<int, Listener> listeners_;
};

}
