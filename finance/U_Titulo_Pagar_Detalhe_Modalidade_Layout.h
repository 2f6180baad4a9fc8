#pragma once

#include "platform/db/Dataset.h"

#include <functional>
#include <map>
#include <optional>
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
    // Sub-pages of the bank left as they are (neither shown nor hidden).
    std::vector<std::string> Intocadas;
    // Whether the sub-page control itself is shown; unset leaves it.
    std::optional<bool> PaginasVisiveis;
    // Item index of radio groups, maximum length of edits.
    std::map<std::string, int> Indices;
    std::map<std::string, int> Tamanhos;
    // Handlers the form runs afterwards, in order (see the form's AplicaLayout).
    std::vector<std::string> Acoes;
};

// Real (356), Unibanco (409), Citibank (745), Itaú (341), Bradesco CNAB 240 (237).
LayoutTela LayoutReal(const std::string& Codigo, int PagamentoFgts);
LayoutTela LayoutUnibanco(const std::string& Codigo);
LayoutTela LayoutCitibank(const std::string& Codigo);
LayoutTela LayoutItau(const std::string& Codigo);
LayoutTela LayoutBradescoCnab240(const std::string& Codigo);

// What the layout routines of Banrisul, Safra, Sofisa and Sicoob read besides the code.
struct EntradaLayoutBanco {
    platform::db::DatasetState Estado = platform::db::DatasetState::Browse;
    double BancoFornecedor = 0;
    // The collection page's supplier-bank edit holds text.
    bool BancoCobrancaPreenchido = false;
    // Item index of the bank's layout radio group of the bills page (0 barcode).
    int LeiauteCodBarra = 0;
    // Safra: item index of its document-type and occurrence groups (-1 none).
    int TipoDocumentoSafra = -1;
    int OcorrenciaSafra = -1;
};
// The controls of one of the four newer bank tabs the layout routines touch.
struct Banco4 {
    double Banco;
    const char* Paginas;
    std::vector<std::string> SubPaginas;  // credit, collection, barcode, tax, Pix (empty when none)
    const char* Favorecido;
    const char* Camara;
    const char* PesquisaBanco;
    std::vector<std::string> Referencia;  // shown only for 16
    const char* RotuloExercicio;
    const char* EditExercicio;
};
// The four newer banks' controls; nullptr for another bank.
const Banco4* Banco4Se(double Banco);

// ConfiguraTelaBanrisul, ConfiguraTelaSafra, ConfiguraTelaSofisa, ConfiguraTelaSicoob.
LayoutTela LayoutBanco4(double Banco, const std::string& Codigo, const EntradaLayoutBanco& Entrada);

// Membership of a code in a comma-separated list such as "01, 03, 05"; an empty code is in none.
bool NaLista(const std::string& Codigo, const std::string& Lista);

// What a reset routine asks of the form besides its writes to the row.
struct Limpeza {
    bool ReiniciaEntrada = false;
    bool ReiniciaTipo = false;
    std::optional<bool> HabilitaCamara;
    bool CliqueTipoChave = false;
};
// The supplier's Pix key and key kind (RetornaCampo on TALVO_MAT.Fornecedor), read only when needed.
using ChavePixFornecedor = std::function<std::pair<std::string, std::string>()>;
// LimpaCamposBanrisul, LimpaCamposSafra, LimpaCamposSofisa, LimpaCamposSicoob: only in insert state.
// Anterior is the previous modality the routines remember; IndiceTipoChave the Banrisul key-type group's index.
Limpeza LimpaCamposBanco(platform::db::Dataset& Registro, double Banco, std::string& Anterior, int IndiceTipoChave,
                         const ChavePixFornecedor& Fornecedor);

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
// SQL_TipoDocUnb: the GPS payment codes of the INSS with their document type, for Unibanco.
const std::string& SQL_TipoDocUnb();

}
