/*
 * Describes the WSTransacional port to the SOAP layer as constant tables: member lists feed the
 * message types, and the execute operation ties requestTO to responseTO.
 */
#include "integrations/WS_PamCard.h"

namespace WS_PamCard {

using platform::net::soap::Kind;
using platform::net::soap::MemberInfo;
using platform::net::soap::OperationInfo;

const char* const kNamespace = "urn:WSTransacional";

namespace {

constexpr unsigned char kFields = platform::net::soap::kNillable | platform::net::soap::kUnwrapped;

// The count passed to a ContractType must follow its member table: fieldTO has two entries,
// responseTO one. fieldTO comes first because the two message types below take its address.
const MemberInfo fieldTO_members[] = {
    {"key", Kind::String, nullptr, nullptr, nullptr, 0, ""},
    {"value", Kind::String, nullptr, nullptr, nullptr, 0, ""},
};
const ContractType fieldTO_type{kNamespace, "fieldTO", fieldTO_members, 2};

const MemberInfo requestTO_members[] = {
    {"context", Kind::String, nullptr, nullptr, nullptr, 0, ""},
    {"fields", Kind::ContractList, &fieldTO_type, nullptr, "fields", kFields, ""},
};
const ContractType requestTO_type{kNamespace, "requestTO", requestTO_members, 2};

const MemberInfo responseTO_members[] = {
    {"fields", Kind::ContractList, &fieldTO_type, nullptr, "fields", kFields, ""},
};
const ContractType responseTO_type{kNamespace, "responseTO", responseTO_members, 1};

// The argument is itself a message type, so execute_request wraps requestTO in an element named
// arg0.
const MemberInfo execute_params[] = {
    {"arg0", Kind::Contract, &requestTO_type, nullptr, nullptr, 0, ""},
};
const ContractType execute_request{kNamespace, "execute", execute_params, 1};

const OperationInfo kOperations[] = {{"execute", &execute_request, &responseTO_type}};

}  // namespace

// References, so code outside this unit sees the very objects that the tables above point at.
const ContractType& requestTO = requestTO_type;
const ContractType& fieldTO = fieldTO_type;
const ContractType& responseTO = responseTO_type;
const platform::net::soap::PortTypeInfo WSTransacionalInfo{"WSTransacional", kNamespace, kOperations, 1, "", nullptr,
                                                           "return"};

}  // namespace WS_PamCard
