// The failures of the platform that reach a clerk's message box: each is Portuguese and names
// what is wrong. The clerk's own data inside quotes is left out of the check.
#include "platform/db/MemTable.h"
#include "platform/net/Http.h"
#include "platform/net/Json.h"
#include "platform/os/Files.h"
#include "platform/os/Mail.h"
#include "platform/os/Process.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Variant.h"
#include "platform/ui/Form.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/ScriptedDriver.h"
#include "platform/ui/StdCtrls.h"
#include "platform/xml/XMLDoc.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>

using namespace platform;

namespace {

// Words of English sentences; none is a Portuguese word.
const std::set<std::string> kEnglish = {
    "the",       "is",      "not",     "of",       "to",       "cannot",  "could",    "invalid",  "failed",
    "missing",   "unknown", "expected", "found",   "must",     "has",     "have",     "does",     "out",
    "range",     "bounds",  "error",   "connection", "refused", "file",   "read",     "write",    "open",
    "answer",    "element", "node",    "interface", "supported", "value", "valid",    "date",     "time",
    "setting",   "index",   "control", "disabled", "field",    "record",  "operation", "timed",   "host",
    "transfer",  "failure", "couldn", "connect",  "server",   "key",     "exception", "declarations", "document",
    "line",      "sending", "through", "program",  "run"};

// The English words of a message, its quoted parts (the clerk's data, file names) left out.
std::vector<std::string> EnglishWords(const std::string& message)
{
    // Matches a pair of single or double quotes with its content. A quote without a partner stays,
    // and so do the words after it.
    static const std::regex quoted(R"('[^']*'|"[^"]*")");
    // The space keeps the words on both sides of a quoted part from joining. The result needs a
    // variable of its own because the iterator below points into it.
    const std::string text = std::regex_replace(message, quoted, " ");
    std::vector<std::string> found;
    // Accented letters and apostrophes end a word, so "não" gives "n" and "o", and "couldn't"
    // gives "couldn", which is why the list holds that stump. Underscores split too: DATA_SAIDA is
    // read as two words.
    static const std::regex word("[A-Za-z]+");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it) {
        // Lower case is only for the lookup; the word is returned as the message spells it, which
        // makes a failure easier to trace.
        std::string lower = it->str();
        for (char& c : lower)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (kEnglish.count(lower))
            found.push_back(it->str());
    }
    return found;
}

// Returns the text of whatever standard exception the action throws, or empty text if it throws
// none. It catches more than ConvertError because the failures come from many parts of the
// platform.
std::string MessageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const std::exception& error) {
        return error.what();
    }
    return {};
}

}

// Tests the check itself: a detector that found nothing would let every message below pass.
TEST(ClerkMessages, TheDetectorFindsEnglishOutsideQuotesOnly)
{
    EXPECT_EQ(EnglishWords("'31/02/2026' is not a valid date"), (std::vector<std::string>{"is", "not", "valid", "date"}));
    EXPECT_TRUE(EnglishWords("'the file' não é uma data válida no campo DATA_SAIDA").empty());
}

TEST(ClerkMessages, ThePlatformsFailuresArePortugueseAndNameWhatIsWrong)
{
    ui::ScriptedDriver driver;
    // The process number keeps runs at the same time from sharing, and deleting, one folder.
    const auto pasta = std::filesystem::temp_directory_path() / ("clerk_messages_" + std::to_string(::getpid()));
    std::filesystem::create_directories(pasta);
    // The item element is left open, so the file cannot be parsed. The stream is a temporary and
    // closes at the end of the statement, so the content is on disk before anything reads it.
    std::ofstream(pasta / "nota.xml") << "<nota><item></nota>";
    // Supplies a time-out that is no number, and has no database section, so the required password
    // counts as missing.
    std::ofstream(pasta / "talvo.ini") << "[checkout]\ntempo_limite_ms=trinta\n";
    const os::Settings ajustes({pasta / "talvo.ini"});

    const ui::Owned<ui::Form> form(new ui::Form(nullptr, "F_Teste"));
    auto* rotulo = new ui::Label(form.get(), "lblData", form.get());
    auto* data = new ui::DateEdit(form.get(), "edtData", form.get());
    rotulo->Caption = "Data &Inicial:";
    // Ties the label to the edit. The date edit case expects "Data Inicial" in its message, which
    // is this caption without the ampersand and the colon.
    rotulo->FocusControl = data;
    // February has no day 31, so the text is accepted here and fails only when Date() reads it.
    data->SetText("31/02/2026");

    db::MemTable tabela("Q_Nota");
    db::Field& saida = tabela.AddField("DATA_SAIDA", db::DataType::DateTime);
    tabela.Open();
    // Gives the table a current record, so that setting DATA_SAIDA fails because of its text and
    // not for want of a record.
    tabela.Append();

    struct Case {
        const char* what;
        std::function<void()> action;
        const char* names;  // a part the message must show
    };
    // Cases with [&] use the form, table, settings and folder above, which must live until the
    // loop is done. The "unknown document" case throws its exception directly, so it checks only
    // the text that the exception carries.
    const Case cases[] = {
        {"date", [] { text::StrToDate("31/02/2026"); }, "data"},
        {"date and time", [] { text::StrToDateTime("0830"); }, "data e hora"},
        {"date edit", [&] { data->Date(); }, "Data Inicial"},
        {"date field", [&] { saida.SetAsString("0830"); }, "DATA_SAIDA"},
        {"number", [] { text::StrToFloat("12,3,4"); }, "número"},
        {"null value", [] { text::Variant::Null().AsFloat(); }, "nulo"},
        {"date parts", [] { text::EncodeDate(2026, 2, 31); }, "data"},
        {"missing setting", [&] { ajustes.Require("database", "role_password"); }, "role_password"},
        {"time-out setting", [&] { ajustes.Milliseconds("checkout", "tempo_limite_ms", std::chrono::seconds(30)); },
         "tempo_limite_ms"},
        {"malformed XML", [&] { xml::TXMLDocument::Create()->LoadFromFile((pasta / "nota.xml").string()); }, "nota.xml"},
        {"XML with a DTD",
         [] { xml::TXMLDocument::Create()->LoadFromXML("<!DOCTYPE a [<!ENTITY x 'y'>]><a>&x;</a>", "dtd.xml"); }, "DTD"},
        {"missing XML file", [&] { xml::TXMLDocument::Create()->LoadFromFile((pasta / "falta.xml").string()); },
         "falta.xml"},
        {"unknown document", [] { throw xml::EIntfCastError(); }, "documento"},
        {"malformed JSON", [] { net::ParseJson("{\"shortUrl\": "); }, "JSON"},
        {"missing JSON member", [] { net::JsonMember(net::Json::object(), "shortUrl"); }, "shortUrl"},
        {"refused connection", [] { net::HttpClient().Get("http://127.0.0.1:1/hooks"); }, "conexão recusada"},
        {"refused mail server",
         [] {
             os::SmtpServer servidor;
             servidor.host = "127.0.0.1";
             // Nothing normally listens on port 1 of the local machine, so the connection is
             // refused at once without a real server; the HTTP case relies on the same.
             servidor.port = 1;
             os::SendMail(servidor, {.from = "a@talvo.test", .to = {"b@talvo.test"}});
         },
         "conexão recusada"},
        {"missing file", [&] { os::ReadBinaryFile(pasta / "falta.txt"); }, "falta.txt"},
        {"missing program", [] { os::RunProgram({"/nao/existe/programa"}); }, "programa"},
        {"missing field", [&] { tabela.FieldByName("VALOR_TOTAL"); }, "VALOR_TOTAL"},
    };
    for (const auto& c : cases) {
        // An action that throws nothing gives empty text, which the first check reports as "no
        // failure".
        const std::string message = MessageOf(c.action);
        EXPECT_FALSE(message.empty()) << c.what << ": no failure";
        // Comparing with an empty list, rather than testing for emptiness, prints the English
        // words that were found.
        EXPECT_EQ(EnglishWords(message), std::vector<std::string>{}) << c.what << ": " << message;
        // Searches the whole message, quoted parts included, since file names and settings may
        // stand in quotes.
        EXPECT_NE(message.find(c.names), std::string::npos) << c.what << ": " << message;
    }
    // Reached even when cases fail, because EXPECT does not leave the test and MessageOf catches
    // the standard exceptions.
    std::filesystem::remove_all(pasta);
}
