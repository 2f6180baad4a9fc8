#pragma once

#include "platform/text/Variant.h"

#include <string>

namespace platform::db {
class Dataset;
}

namespace platform::ui {
class DBCheckBox;
class DBEdit;
class DBText;
}

// The purchase-invoice item's tax routines that read the host's fiscal tables, shared by the header and the item.
namespace U_Nota_Entrada_Impostos {

// The release box (none: nothing) opens the value edit for typing while checked.
bool HabilitaCampoLiberado(platform::ui::DBEdit* Valor, platform::ui::DBCheckBox* Liberado);
// The same for a value that needs a base and a rate above 0 (ISS).
bool HabilitaValorLiberadoPorBase(platform::ui::DBEdit* Base, platform::ui::DBEdit* Aliquota,
                                  platform::ui::DBEdit* Valor, platform::ui::DBCheckBox* Liberado);

// The situation checks: in edit mode (Valida false) they shape the edits, in validation mode they report
// zero rates and values; false for a situation not registered or not of entries.
bool ValidaSituacaoTributariaICMS(const std::string& Situacao, bool Valida, platform::ui::DBEdit* Aliquota,
                                  int Transferencia, platform::ui::DBEdit* Valor, platform::ui::DBCheckBox* Liberado,
                                  const std::string& Categoria, int RegimeEspecial);
bool ValidaSituacaoTributariaIPI(const std::string& Situacao, bool Valida, platform::ui::DBEdit* Aliquota,
                                 platform::ui::DBEdit* Valor, platform::ui::DBCheckBox* Liberado);
bool ValidaSituacaoTributariaPisCofins(const std::string& Situacao, bool Valida, platform::ui::DBEdit* AliquotaPis,
                                       platform::ui::DBEdit* ValorPis, platform::ui::DBEdit* AliquotaCofins,
                                       platform::ui::DBEdit* ValorCofins, platform::ui::DBCheckBox* LiberadoPis,
                                       platform::ui::DBCheckBox* LiberadoCofins);
bool ValidaCFOPEntrada(double Cfop);
// The credit type or base must be linked to the CFOP; its description goes to the label's field.
bool ValidaTipoCreditoPisCofinsCFOP(platform::ui::DBText* Descricao, double Cfop, double Codigo);
bool ValidaBaseCreditoPisCofinsCFOP(platform::ui::DBText* Descricao, double Cfop, double Codigo);
// A natural-person supplier only with situations that allow it.
bool ValidaCSTPisCofinsPessoaFisica(const std::string& Situacao, double Fornecedor);

// The rate (percent) of the first tax observation of the CFOP and tax, of the company or of every company;
// 0 without one or when the look-up fails.
double BuscaAliquotaObservacaoImposto(int Imposto, const platform::text::Variant& Cfop,
                                      const platform::text::Variant& Empresa);
// The presumed PIS/COFINS credit of the material's product classification, else of its own, as a fraction;
// 0 when the look-up fails.
double CreditoPresumidoPisCofins(const platform::text::Variant& Material);
// The PIS (3) or COFINS (4) credit rate, as a fraction, of the item row in QueryItem (its material, company
// and CFOP).
double BuscaAliquotaPisCofins(const platform::db::Dataset& QueryItem, int Imposto);

// What decides an item's DIFAL method.
struct ItemDifal {
    std::string SituacaoTributaria;
    std::string UfOrigem;
    std::string UfDestino;
    platform::text::Variant Fornecedor;
    platform::text::Variant Material;
    platform::text::Variant Categoria;
    platform::text::Variant Natureza;
    platform::text::Variant Enquadramento;
    platform::text::Variant ClassificacaoFiscal;
    platform::text::Variant Cfop;
    platform::text::Variant DataEntrada;
};

// The method of the most specific entry rule (while the automatic rules are on), else of the material's
// classification when it is an exception, else of the supplier; "U" when none of them has a row or the first
// one holds no method (a supplier without one). Rules of one priority are taken in the order of their keys.
std::string RetornaFormaCalculoDIFAL(const ItemDifal& Item);

// |rate - origin rate| as the database's decimal number gives it, an empty rate as 0; not rounded.
double CalculaDiferencialAliquota(const platform::text::Variant& Aliquota,
                                  const platform::text::Variant& AliquotaOrigem);

// The item's DIFAL base and value from the database's routines; 0 when they answer no row.
double CalculaBaseDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                        double AliquotaInterna, int LiberaBase, double BaseDigitada);
double CalculaValorDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                         double AliquotaInterna, double Base);

struct Difal {
    double Valor = 0;
    double Base = 0;
};
Difal CalculaDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                   double AliquotaInterna, int LiberaBase, double BaseDigitada);

}
