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
    "nfe", "Print the main fields of an NF-e XML file", [](CLI::App& command) {
        auto options = std::make_shared<NFeOptions>();
        command.add_option("file", options->file, "NF-e XML file (nfeProc)")->required();
        command.add_flag("--json", options->json, "Print JSON instead of aligned text");
        return std::function<int()>([options] {
            const fiscal_xml::NFeSummary summary = fiscal_xml::ReadNFeSummary(options->file);
            std::cout << (options->json ? fiscal_xml::FormatNFeSummaryJson(summary)
                                        : fiscal_xml::FormatNFeSummaryText(summary));
            return 0;
        });
    });

}

}
