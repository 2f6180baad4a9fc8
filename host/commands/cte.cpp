/*
 * Registers a command that reads one CT-e XML file into a summary and prints it as aligned text or
 * as JSON. Registration happens while the namespace-scope constant is initialised.
 */
#include "host/Commands.h"

#include "fiscal_xml/CTeSummary.h"

#include <iostream>
#include <memory>

namespace talvo::host {

namespace {

struct CTeOptions {
    std::string file;
    bool json = false;
};

const bool cte_registered = RegisterCommand(
    "cte", "Mostra os campos principais de um arquivo XML de CT-e", [](CommandOptions& command) {
        // Shared with the returned function, which reads the parsed values after this lambda has
        // ended.
        auto options = std::make_shared<CTeOptions>();
        command.Add("file", options->file, "Arquivo XML de CT-e (cteProc)").Required();
        command.Flag("--json", options->json, "Mostra JSON em vez de texto alinhado");
        return std::function<int()>([options] {
            const fiscal_xml::CTeSummary summary = fiscal_xml::ReadCTeSummary(options->file);
            std::cout << (options->json ? fiscal_xml::FormatCTeSummaryJson(summary)
                                        : fiscal_xml::FormatCTeSummaryText(summary));
            return 0;
        });
    });

}

}
