#pragma once

#include "platform/os/Shell.h"
#include "platform/ui/Component.h"
#include "platform/ui/UiDriver.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::ui {
class Application;
}

namespace platform::web {

// An action the page sent that the model cannot take (an unknown control, a
// form under a modal one, a malformed request); the page shows its message.
class ActionRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The reply to one request of the page: the state after it, or a refusal.
struct Reply {
    bool ok = true;
    std::string body;
};

// The rows a grid showed last, each as its state text with its record number, and its footer's text.
struct GridRows {
    struct Row {
        int recNo = 0;
        std::string text;
    };
    std::vector<Row> rows;
    std::string footer = "[]";
};

// The driver of the browser page. The form model runs on one thread, the UI
// thread, inside Run() or a modal loop; other threads (the HTTP server's)
// hand it requests through Request() and get the new state back as JSON once
// the UI thread waits for the user again. Dialogs and previews are boxes of
// the state that the page answers. While it lives it is the application's driver.
class WebDriver : public ui::UiDriver {
public:
    explicit WebDriver(ui::Application& app);
    ~WebDriver() override;
    WebDriver(const WebDriver&) = delete;
    WebDriver& operator=(const WebDriver&) = delete;

    // Any thread. An empty action asks for the state only. Blocks until the UI
    // thread has taken the action and waits again.
    Reply Request(const std::string& action);
    // Any thread: ends Run() and every modal loop; waiting requests get a refusal.
    void Stop();
    bool Stopped() const;

    // UI thread: serves requests and the clock until Stop().
    void Run();

    // Rows of a grid sent in one page.
    static constexpr int kGridPageRows = 50;

    // UI thread: a file the library opens for the person, offered to the page, which opens it in a
    // tab or downloads it. Only offered files are served, from what they held when offered.
    void Offer(const std::filesystem::path& file);

    ui::DialogAnswer Ask(const ui::DialogRequest& dialog) override;
    void ModalStep(ui::Form& form) override;
    ui::PreviewOutcome Preview(const ui::PreviewDocument& document) override;
    void FormShown(ui::Form& form) override;
    void FormHidden(ui::Form& form) override;
    void FormDestroyed(ui::Form& form) override;

private:
    struct Pending {
        std::string action;
        Reply reply;
        bool done = false;
    };
    struct OfferedFile {
        std::string name;
        std::string type;
        std::string bytes;
    };
    struct Box {
        int id = 0;
        bool preview = false;
        ui::DialogRequest dialog;
        const ui::PreviewDocument* document = nullptr;
        bool answered = false;
        ui::DialogAnswer answer;
        ui::PreviewOutcome outcome = ui::PreviewOutcome::Closed;
    };

    // Replies to the actions taken before with the state as it is now, then
    // waits for one action (or the timeout) and runs it.
    void Turn(std::chrono::milliseconds timeout);
    void Answer(const std::shared_ptr<Pending>& pending, Reply reply);
    void FlushReplies();
    nlohmann::json Parse(const std::string& text);
    void Apply(const nlohmann::json& action);
    Reply OfferedContent(const nlohmann::json& action) const;
    void AdvanceClock();
    Reply Snapshot();
    ui::Component* Find(const std::string& id) const;
    Box* TopBox();
    // The visible forms from the bottom of the pile to its top.
    std::vector<ui::Form*> StackOrder() const;

    ui::Application& app_;
    ui::UiDriver* previous_ = nullptr;

    mutable std::mutex mutex_;
    std::condition_variable wake_ui_;
    std::condition_variable wake_http_;
    std::deque<std::shared_ptr<Pending>> queue_;
    bool stopped_ = false;

    // UI thread only.
    std::vector<std::shared_ptr<Pending>> taken_;
    std::vector<Box*> boxes_;
    std::vector<ui::Form*> modal_;
    // The forms shown while this driver runs, in the order they were last shown.
    std::vector<ui::Form*> shown_;
    // The page each grid shows, and the rows it showed last.
    std::map<const ui::Component*, int> grid_pages_;
    std::map<const ui::Component*, GridRows> grid_rows_;
    std::vector<std::string> notices_;
    // The files offered since the last state, and every file offered still kept, by number.
    nlohmann::json offers_ = nlohmann::json::array();
    std::map<int, OfferedFile> offered_;
    int next_file_ = 1;
    int next_box_ = 1;
    // The number of the last action the page sent that was taken.
    std::int64_t seen_ = 0;
    std::chrono::steady_clock::time_point clock_base_;
};

// The shell of a session in the browser: a file the library opens for the person goes to the page;
// a link, programs and, unless asked to show prints, printing go to the shell it stands in for.
class PageShell : public os::Shell {
public:
    // With printsToPage, a print is offered to the page as the document the spooler would have taken.
    PageShell(WebDriver& driver, os::Shell& system, bool printsToPage = false)
        : driver_(driver), system_(system), printsToPage_(printsToPage)
    {
    }

    void Open(const std::string& target) override;
    void Print(const std::filesystem::path& document, const std::string& printer = {}) override;
    os::ProcessResult Run(const std::vector<std::string>& arguments, const os::RunOptions& options = {}) override;
    void Start(const std::vector<std::string>& arguments) override;

private:
    WebDriver& driver_;
    os::Shell& system_;
    bool printsToPage_;
};

}
