#pragma once

#include "platform/ui/UiDriver.h"

#include <functional>
#include <optional>

namespace platform::ui {

struct TranscriptEntry {
    DialogRequest Dialog;
    DialogAnswer Answer;
};

// "Confirmation | Confirm | Deseja excluir registro? | Yes,No | Yes"
std::string TranscriptLine(const TranscriptEntry& entry);

// The driver of the tests: dialogs are answered from a queue of
// expectations in order, and each turn of a modal form runs the next script
// registered for it (by class name or form name). An unexpected dialog or
// form raises DriverError at once; Verify() also reports what was left unused.
// While it lives it is the application's driver. A driver that ends with
// failures or unused expectations that no Verify() saw hands its report to
// the function given to ReportUnverifiedScripts (a test runner's failure).
using UnverifiedReport = void (*)(const std::string& report);
// Returns the function given before.
UnverifiedReport ReportUnverifiedScripts(UnverifiedReport report);

class ScriptedDriver : public UiDriver {
public:
    using FormScript = std::function<void(Form& form)>;

    ScriptedDriver();
    ~ScriptedDriver() override;
    ScriptedDriver(const ScriptedDriver&) = delete;
    ScriptedDriver& operator=(const ScriptedDriver&) = delete;

    // A message dialog of this type with exactly this text, answered with a modal result.
    ScriptedDriver& ExpectMessage(MsgDlgType type, std::string text, int answer = 1);
    // An input box with this prompt: OK with the value, or Cancel when value is empty and ok false.
    ScriptedDriver& ExpectInput(std::string prompt, std::string value, bool ok = true);
    // A file or folder chooser with this title: the file chosen, or Cancel when empty.
    ScriptedDriver& ExpectChooser(DialogKind kind, std::string title, std::string choice);
    ScriptedDriver& ExpectPrint(bool ok, int copies = 1);
    // The printer set-up, confirmed or not; `Preview` "1" or "0" answers its preview choice.
    ScriptedDriver& ExpectPrinterSetup(bool ok, std::string Preview = {});
    ScriptedDriver& ExpectPreview(PreviewOutcome outcome = PreviewOutcome::Closed);
    // The next turn of a modal form of this class or name runs the script.
    ScriptedDriver& OnModal(std::string form, FormScript script);

    // Advances the application's clock (firing due timers).
    void Advance(std::int64_t milliseconds);

    const std::vector<TranscriptEntry>& Transcript() const { return transcript_; }
    std::vector<std::string> TranscriptLines() const;
    const std::vector<PreviewDocument>& Previews() const { return previews_; }
    // Raises DriverError naming every failure met and every expectation left unused.
    void Verify() const;

    DialogAnswer Ask(const DialogRequest& dialog) override;
    void ModalStep(Form& form) override;
    PreviewOutcome Preview(const PreviewDocument& document) override;

private:
    struct Expectation {
        DialogKind kind;
        std::optional<MsgDlgType> type;
        std::string text;
        DialogAnswer answer;
        bool preview = false;
        PreviewOutcome outcome = PreviewOutcome::Closed;
    };
    struct ModalScript {
        std::string form;
        FormScript script;
    };
    ScriptedDriver& Push(Expectation expectation);
    [[noreturn]] void Fail(const std::string& message);
    static std::string Describe(const Expectation& e);
    std::string Report() const;

    UiDriver* previous_ = nullptr;
    bool previous_installed_ = false;
    std::vector<Expectation> expected_;
    std::vector<ModalScript> scripts_;
    std::vector<TranscriptEntry> transcript_;
    std::vector<PreviewDocument> previews_;
    std::vector<std::string> failures_;
    // The state changed since the last Verify().
    mutable bool unverified_ = false;
};

}
