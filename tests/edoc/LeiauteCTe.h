#pragma once

#include "tests/edoc/LeiauteNFe.h"

#include <string>

// The CT-e the manager builds from a text of the layout 4.00 (versao_2=4.00), with its road modal.
namespace edoc::testing {

// Whether the manager builds the text's XML: the layout 4.00 is the one whose schemas it holds.
bool CTeDoLeiaute400(const BlocoTX2& cte);

// The signed CT-e element of a 4.00 text; refuses (CampoRecusado) a text missing a field the layout
// or its road modal requires, or a value outside its domain.
XmlGerado CTeAssinado(const BlocoTX2& cte);

// The authorised document on one line: the signed CT-e and its protocol.
std::string ProcCTe(const XmlGerado& assinado, const BlocoTX2& cte, const ProtocoloNFe& protocolo);

}
