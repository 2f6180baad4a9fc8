#pragma once

#include "host/HostSession.h"

#include "platform/print/PrintContext.h"
#include "platform/print/RDprint.h"

#include <string>
#include <vector>

namespace talvo::host {

// A loose-invoice export the host calls with an owner and a print component, and the key of
// the key list it reads; the service form also needs the owner's three note datasets.
struct LooseInvoiceExport {
    const char* name;
    int key;
    bool service_datasets;
};
const std::vector<LooseInvoiceExport>& LooseInvoiceExports();
// A return-invoice export: its key list holds returns, not loose notes.
bool IsReturnExport(const std::string& name);
// Whether the library has an export of that name.
bool LibraryExports(const LoadedLibrary& library, const std::string& name);
// Refuses a name the host does not call this way: unknown to the library, or of another shape.
const LooseInvoiceExport& FindLooseInvoiceExport(const LoadedLibrary& library, const std::string& name);
// "101,102" as ids; anything but numbers separated by commas is refused. Empty gives none.
std::vector<long long> ParseNoteIds(const std::string& text);

// Lists the ids under the export's key, gives the owner the caller's context (and the
// service datasets), and calls the export as the host does; the owner's datasets go with it.
void PrintLooseInvoices(platform::db::Session& session, const LoadedLibrary& library, const LooseInvoiceExport& what,
                        const std::vector<long long>& ids, const platform::print::PrintContext& context,
                        platform::print::TRDprint& printer);

// The host's loose-invoice window of `talvo-host ui`: tick notes (or, in return mode, returns),
// choose the export, answer the print dialog and see the preview.
void ShowLooseInvoicesWindow(platform::db::Session& session, const LoadedLibrary& library);

}
