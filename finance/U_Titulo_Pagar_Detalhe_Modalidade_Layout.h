#pragma once

#include "platform/db/Dataset.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

// ConfiguraTelaModalidade by bank: what the modality screen shows for a paying bank and modality code, as values: the tabs
// apply it to their controls.
namespace U_Titulo_Pagar_Detalhe_Modalidade {

struct LayoutTela {
    // False when the code is in no row of the bank's table: sub-pages and panels stay as they were.
    bool Casou = false;
    std::string PaginaAtiva;
    std::string TituloPagina;
    // Sub-pages of the bank shown; the others of the bank hidden.
    std::vector<std::string> Paginas;
    // Panels, labels' captions and enables the row sets; names not present stay as they were.
    std::map<std::string, bool> Visiveis;
    std::map<std::string, bool> Habilitados;
    std::map<std::string, std::string> Rotulos;
    std::vector<std::pair<std::string, std::string>> Escritas;
    bool RefrescaGrade = false;
};

// Banco do Brasil (1): the code, the row's PAGAMENTO_FGTS.
LayoutTela LayoutBB(const std::string& Codigo, int PagamentoFgts);
// Santander (33): the code, the launch-form text T, the title's favoured party.
LayoutTela LayoutSantander(const std::string& Codigo, const std::string& Texto, double CodigoFavorecido);

// One item of the BB launch-form list and what choosing it writes into the row.
struct FormaLancamentoBB {
    const char* Texto;
    const char* Codigo;
    std::vector<const char*> Esvazia;
    std::vector<std::pair<const char*, const char*>> Sempre;
    std::vector<std::pair<const char*, const char*>> NaInclusao;
};
const std::vector<FormaLancamentoBB>& FormasLancamentoBB();
// AplicaFormaLancamentoBB for a row of paying bank 1 and the chosen item (-1: none chosen).
void AplicaFormaLancamentoBB(platform::db::Dataset& Registro, int Item);

// SQL_FilialCitiBank: the Citibank branches.
const std::string& SQL_FilialCitiBank();

}
