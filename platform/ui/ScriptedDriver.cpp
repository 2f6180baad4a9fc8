/*
 * Answers dialogs, previews and modal forms from a script prepared in advance. Expectations wait
 * in one queue and must be met in order, while form scripts are found by class or object name. A
 * mismatch is recorded and thrown as a DriverError. Verify raises whatever failed or was left
 * over; without it, the destructor hands the same report to the registered function, if there is
 * one.
 */
#include "platform/ui/ScriptedDriver.h"

#include "platform/ui/Application.h"
#include "platform/ui/Form.h"

#include <utility>

namespace platform::ui {

std::string TranscriptLine(const TranscriptEntry& entry)
{
    const DialogRequest& d = entry.Dialog;
    std::string kind = d.Kind == DialogKind::Message ? MsgDlgTypeName(d.Type) : DialogKindName(d.Kind);
    // A message's answer is shown as its button; other dialogs show OK with the value, or Cancel.
    std::string answer = d.Kind == DialogKind::Message ? ButtonNames(ResultButton(entry.Answer.Result))
                         : entry.Answer.Result == mrOk ? "OK " + entry.Answer.Value
                                                       : std::string("Cancel");
    return kind + " | " + d.Caption + " | " + d.Text + " | " + ButtonNames(d.Buttons) + " | " + answer;
}

namespace {

UnverifiedReport unverifiedReport = nullptr;

}

UnverifiedReport ReportUnverifiedScripts(UnverifiedReport report)
{
    // Returns the function registered before, so a caller can put it back later.
    return std::exchange(unverifiedReport, report);
}

// Remembers the driver in place before taking over, so scripted drivers can be nested.
ScriptedDriver::ScriptedDriver() : previous_(App().CurrentDriver())
{
    App().SetDriver(this);
}

ScriptedDriver::~ScriptedDriver()
{
    // Restores the earlier driver only while this one is still current, so a driver installed
    // later is not displaced.
    if (App().CurrentDriver() == this)
        App().SetDriver(previous_);
    if (unverified_ && unverifiedReport)
        if (const std::string report = Report(); !report.empty())
            unverifiedReport(report);
}

ScriptedDriver& ScriptedDriver::Push(Expectation expectation)
{
    unverified_ = true;
    expected_.push_back(std::move(expectation));
    return *this;
}

ScriptedDriver& ScriptedDriver::ExpectMessage(MsgDlgType type, std::string text, int answer)
{
    DialogAnswer a;
    a.Result = answer;
    return Push({DialogKind::Message, type, std::move(text), a});
}

ScriptedDriver& ScriptedDriver::ExpectInput(std::string prompt, std::string value, bool ok)
{
    DialogAnswer a;
    a.Result = ok ? mrOk : mrCancel;
    a.Value = std::move(value);
    return Push({DialogKind::Input, std::nullopt, std::move(prompt), a});
}

ScriptedDriver& ScriptedDriver::ExpectChooser(DialogKind kind, std::string title, std::string choice)
{
    DialogAnswer a;
    // An empty choice means the user cancels.
    a.Result = choice.empty() ? mrCancel : mrOk;
    a.Value = std::move(choice);
    return Push({kind, std::nullopt, std::move(title), a});
}

ScriptedDriver& ScriptedDriver::ExpectPrint(bool ok, int copies)
{
    DialogAnswer a;
    a.Result = ok ? mrOk : mrCancel;
    a.Copies = copies;
    return Push({DialogKind::Print, std::nullopt, {}, a});
}

ScriptedDriver& ScriptedDriver::ExpectPrinterSetup(bool ok, std::string Preview)
{
    DialogAnswer a;
    a.Result = ok ? mrOk : mrCancel;
    a.Value = std::move(Preview);
    return Push({DialogKind::PrinterSetup, std::nullopt, {}, a});
}

ScriptedDriver& ScriptedDriver::ExpectPreview(PreviewOutcome outcome)
{
    // The Message kind is only a filler: the preview flag is checked first, so this entry cannot
    // match a dialog.
    Expectation e{DialogKind::Message, std::nullopt, {}, {}};
    e.preview = true;
    e.outcome = outcome;
    return Push(std::move(e));
}

ScriptedDriver& ScriptedDriver::OnModal(std::string form, FormScript script)
{
    unverified_ = true;
    scripts_.push_back({std::move(form), std::move(script)});
    return *this;
}

void ScriptedDriver::Advance(std::int64_t milliseconds)
{
    App().AdvanceClock(milliseconds);
}

std::vector<std::string> ScriptedDriver::TranscriptLines() const
{
    std::vector<std::string> lines;
    for (const auto& entry : transcript_)
        lines.push_back(TranscriptLine(entry));
    return lines;
}

void ScriptedDriver::Fail(const std::string& message)
{
    // Marked again even after a Verify, and the message is kept, so the failure still reaches the
    // report if the calling code catches the exception.
    unverified_ = true;
    failures_.push_back(message);
    throw DriverError(message);
}

std::string ScriptedDriver::Describe(const Expectation& e)
{
    if (e.preview)
        return "preview";
    std::string kind = e.type ? MsgDlgTypeName(*e.type) : DialogKindName(e.kind);
    return kind + " \"" + e.text + "\"";
}

DialogAnswer ScriptedDriver::Ask(const DialogRequest& dialog)
{
    TranscriptEntry seen{dialog, {}};
    std::string what = TranscriptLine(seen);
    if (expected_.empty())
        Fail("Unexpected dialog: " + what);
    // A copy, because the entry is erased before its answer is used.
    Expectation e = expected_.front();
    // A mismatch leaves the expectation in the queue, so the report also lists it as never asked.
    // The type is compared only when the expectation names one.
    if (e.preview || e.kind != dialog.Kind || (e.type && *e.type != dialog.Type) || e.text != dialog.Text)
        Fail("Expected " + Describe(e) + " but the dialog was: " + what);
    expected_.erase(expected_.begin());
    // The scripted answer must be a button the message really offers. The expectation is already
    // used up here, and the dialog does not enter the transcript when this fails.
    if (dialog.Kind == DialogKind::Message && !(ResultButton(e.answer.Result) & dialog.Buttons))
        Fail("Answer " + std::to_string(e.answer.Result) + " is not a button of: " + what);
    transcript_.push_back({dialog, e.answer});
    return e.answer;
}

void ScriptedDriver::ModalStep(Form& form)
{
    for (auto it = scripts_.begin(); it != scripts_.end(); ++it) {
        if (it->form == form.ClassName() || it->form == form.Name()) {
            // Taken out and erased before it runs, since the script may open another modal form or
            // add scripts, which would invalidate the iterator. Each script serves one step: if it
            // leaves ModalResult at mrNone, the form's next step needs another script, and several
            // for one form run in the order they were added.
            FormScript script = std::move(it->script);
            scripts_.erase(it);
            script(form);
            return;
        }
    }
    Fail("No script for the modal form " + form.ClassName() + " (" + form.Name() + ")");
}

PreviewOutcome ScriptedDriver::Preview(const PreviewDocument& document)
{
    // Previews share the queue with dialogs, so a preview that comes before an expected dialog
    // fails too.
    if (expected_.empty() || !expected_.front().preview)
        Fail("Unexpected preview: " + document.Title);
    PreviewOutcome outcome = expected_.front().outcome;
    expected_.erase(expected_.begin());
    previews_.push_back(document);
    return outcome;
}

// Empty when nothing failed and every expectation and form script was used.
std::string ScriptedDriver::Report() const
{
    std::string report;
    for (const auto& f : failures_)
        report += f + "\n";
    for (const auto& e : expected_)
        report += "Dialog never asked: " + Describe(e) + "\n";
    for (const auto& s : scripts_)
        report += "Modal form never shown: " + s.form + "\n";
    return report;
}

void ScriptedDriver::Verify() const
{
    // Cleared before the check, so a report thrown here is not delivered a second time by the
    // destructor.
    unverified_ = false;
    if (const std::string report = Report(); !report.empty())
        throw DriverError(report);
}

}
