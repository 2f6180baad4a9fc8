/*
 * Registers a command that reads one NF-e XML file into a summary and prints it as aligned text or
 * as JSON. Registration happens while the namespace-scope constant is initialised.
 */
#include "host/Commands.h"

#include "fiscal_xml/NFeSummary.h"

#include <iostream>
#include <memory>

namespace talvo::host {

namespace {

struct NFeOptions {
    std::string file;
    bool json = false;
};

const bool nfe_registered = RegisterCommand(
    "nfe", "Mostra os campos principais de um arquivo XML de NF-e", [](CommandOptions& command) {
        // Shared with the returned function, which reads the parsed values after this lambda has
        // ended.
        auto options = std::make_shared<NFeOptions>();
        command.Add("file", options->file, "Arquivo XML de NF-e (nfeProc)").Required();
        command.Flag("--json", options->json, "Mostra JSON em vez de texto alinhado");
        return std::function<int()>([options] {
            const fiscal_xml::NFeSummary summary = fiscal_xml::ReadNFeSummary(options->file);
            std::cout << (options->json ? fiscal_xml::FormatNFeSummaryJson(summary)
                                        : fiscal_xml::FormatNFeSummaryText(summary));
            return 0;
        });
    });

}

}
