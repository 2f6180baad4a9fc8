#pragma once

#include "platform/report/Page.h"

#include <string>
#include <vector>

// The auxiliary documents the manager prints for an authorised document, drawn from its XML.
namespace edoc::testing {

// The DANFE of an authorised NF-e (its nfeProc): the portrait layout with the receipt stub, the
// emitter, the access key with its Code-128C bars, the protocol, recipient, invoice, tax totals,
// transport, items (on as many sheets as they take) and the additional data.
std::vector<platform::report::ReportPage> Danfe(const std::string& nfeProc);
std::string DanfePdf(const std::string& nfeProc);

// The DACTE of an authorised CT-e (its cteProc), on one sheet: the emitter, the key with its
// Code-128C bars, the protocol, the route, the parties, the cargo, the service's value and its
// components, the tax, the documents carried and the remarks.
std::vector<platform::report::ReportPage> Dacte(const std::string& cteProc);
std::string DactePdf(const std::string& cteProc);

// The DAMDFE of an authorised MDF-e (its mdfeProc), on one sheet: the emitter, the key with its
// Code-128C bars, the protocol, the trip, the totals, the road modal's vehicles and drivers, the
// documents carried and the remarks.
std::vector<platform::report::ReportPage> Damdfe(const std::string& mdfeProc);
std::string DamdfePdf(const std::string& mdfeProc);

// An amount of the XML ("1250.00") written as the document shows it ("1.250,00"), digit by digit.
std::string ValorBrasileiro(const std::string& valor);

}
