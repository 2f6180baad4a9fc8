#pragma once

#include "tests/edoc/LeiauteNFe.h"

#include <string>

// The MDF-e the manager builds from a manifest's TX2 text, as the national layout 3.00 writes it
// with its road modal.
namespace edoc::testing {

// The signed MDF-e element of the text; refuses (CampoRecusado) a text missing a field the layout
// or its road modal requires, or a value outside its domain.
XmlGerado MDFeAssinado(const BlocoTX2& manifesto);

// The authorised document on one line: the signed MDF-e and its protocol.
std::string ProcMDFe(const XmlGerado& mdfe, const BlocoTX2& manifesto, const ProtocoloNFe& protocolo);

}
