#pragma once

// The transactional card-service vocabulary: the port type WSTransacional with its one operation
// execute and the message types requestTO, fieldTO and responseTO. The system obtains no port.

#include "platform/net/soap/Soap.h"

namespace WS_PamCard {

using platform::net::soap::ContractType;

// The provider's target namespace of every type.
extern const char* const kNamespace;

// "context" and the fields, repeated without a wrapper; every element unqualified.
extern const ContractType& requestTO;
// "key" and "value".
extern const ContractType& fieldTO;
// The reply's fields, one "fields" element per entry.
extern const ContractType& responseTO;

// execute: argument "arg0" (requestTO), result "return" (responseTO).
extern const platform::net::soap::PortTypeInfo WSTransacionalInfo;

}  // namespace WS_PamCard
