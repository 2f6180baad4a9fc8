#pragma once

#include "tests/edoc/LeiauteNFe.h"

#include <string>

// The NFC-e (model 65) the manager builds from a coupon's TX2 text: the NF-e 4.00 document with the
// consumer note's own rules and its QR code.
namespace edoc::testing {

// The signed NFC-e of the coupon's text; refuses (CampoRecusado) what the NF-e layout refuses and
// what the consumer note's rules do not allow (printing form, final consumer, presence, freight,
// payments short of the total, change that is not the surplus, the homologation description).
XmlGerado NFCeAssinada(const BlocoTX2& cupom);

}
