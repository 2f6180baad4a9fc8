#pragma once

#include "platform/text/Variant.h"

#include <map>
#include <string>
#include <vector>

// The automatic entry-tax rules: whether they are in force and the best rule of each tax for an item.
namespace U_RegraImpostoEntrada {

// The columns of the best rule in their fixed order, or one element holding 0 when no rule applies.
using TRetornaRegra = std::vector<platform::text::Variant>;

// A rule was found: its id, the first element, is above 0.
bool RegraEncontrada(const TRetornaRegra& Regra);

// While one lives, a rule read again with the same arguments is answered from the first read: a grid of many
// items of the same classes reads each rule once. Nested scopes share the outer one's reads.
class LeituraEmLote {
public:
    LeituraEmLote();
    ~LeituraEmLote();
    LeituraEmLote(const LeituraEmLote&) = delete;
    LeituraEmLote& operator=(const LeituraEmLote&) = delete;

private:
    std::map<std::string, TRetornaRegra> lidas_;
    bool dono_;
};

bool UtilizaImpostoEntradaAutomatico();
// The start day of the rules; Null without a configuration row.
platform::text::Variant DataInicioImpostoEntradaAutomatico();

// Database errors reach the caller: a failed lookup is not a missing rule.
TRetornaRegra RetornaRegraICMSEntrada(const platform::text::Variant& Categoria, const std::string& UfOrigem,
                                      const std::string& UfDestino, const platform::text::Variant& Natureza,
                                      const platform::text::Variant& Enquadramento,
                                      const platform::text::Variant& ClassificacaoFiscal,
                                      const platform::text::Variant& DataEntrada);
TRetornaRegra RetornaRegraIPIEntrada(const platform::text::Variant& Categoria,
                                     const platform::text::Variant& ClassificacaoFiscal,
                                     const platform::text::Variant& Entidade,
                                     const platform::text::Variant& DataEntrada);
TRetornaRegra RetornaRegraPISCOFINSEntrada(const platform::text::Variant& Categoria,
                                           const platform::text::Variant& ClassificacaoFiscal,
                                           const platform::text::Variant& Enquadramento,
                                           const platform::text::Variant& Entidade,
                                           const platform::text::Variant& DataEntrada);

}
