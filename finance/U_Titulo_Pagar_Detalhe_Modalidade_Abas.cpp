/*
 * Builds the tabs of eleven paying banks from one table of rows and runs the events of their
 * controls. CriaAbas prepares the lookup queries and calls CriaAba for each row, which fills a tab
 * already on the form and hands each sub-page to the builder of its family. The controls are bound
 * to the row through DS_ and are found again later by name with FindComponent, so the names in the
 * table tie the builders, the layouts and the handlers together. A pick of a modality writes the
 * row and then calls ConfiguraTelaModalidade, which applies the bank's layout and afterwards fills
 * or empties the payee columns, because that last step looks at what the layout left visible. The
 * barcode reader feeds the same edits: a timer polls the serial port, complete packets go to the
 * edit the modality uses, and lamps follow the port's state.
 */
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "finance/U_Banco.h"
#include "finance/U_TipoCodBar.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Formas.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Pix.h"
#include "platform/db/engine/Session.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <chrono>

using namespace platform::ui;
using namespace U_Titulo_Pagar_Detalhe_Modalidade;
using namespace U_Titulo_Pagar_Detalhe_Modalidade::Controles;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// The order is also an index: CriaAba takes the page caption from titulos[familia], where Credito
// is 0 and Pix is 5. A family added or moved here needs its caption at the same position there and
// a case in the switch that builds the pages.
enum Familia { Credito, Cobranca, Tributo, Ipva, Contas, Pix };

// Each item pairs the text shown with the value stored in FINALIDADE_DOC. The values are strings,
// not numbers, and the items appear in the order written, which is why "22" can stand last.
const Itens kFinalidadeBB = {{"Pagamento Fornecedor", "20"},
                             {"Pagamento Salários", "30"},
                             {"Pagamento Sinistros Segurados", "50"},
                             {"Pagamento Despesas Viajante em Trânsito", "60"},
                             {"Pagamento Autorizado", "70"},
                             {"Pagamento Credenciados", "75"},
                             {"Pagto Representantes/Vendedores Autorizados", "80"},
                             {"Pagamento Benefícios", "90"},
                             {"Pagamento Diversos", "98"},
                             {"Pagamento de Contas, Tributos e Impostos", "22"}};
// The leading zero of "03" belongs to the stored value: a row holding "3" is a different string
// and matches no item here.
const Itens kFinalidadeReal = {{"Bloqueto Eletrônico", "03"},
                               {"Pagamento Dividendos", "10"},
                               {"Consulta de Tributos a pagar", "14"},
                               {"Pagamento Fornecedor", "20"},
                               {"Pagamento de Contas, Tributos e Impostos", "22"},
                               {"Alegação do Sacado", "29"},
                               {"Pagamento Salários", "30"},
                               {"Pagamento Sinistros Segurados", "50"},
                               {"Pagamento Despesas Viajante em Trânsito", "60"},
                               {"Pagamento Autorizado", "70"},
                               {"Pagamento Credenciados", "75"},
                               {"Pagamento Representantes/Vendedores Autorizados", "80"},
                               {"Pagamento Benefícios", "90"},
                               {"Pagamentos Diversos", "98"}};
// This bank uses one-digit codes, so the values of the other lists mean nothing on its tab. Its
// group takes them from here, while its collection page offers no purpose group at all.
const Itens kFinalidadeUnb = {{"Pagamento Salários", "1"},    {"Pagamento de Fornecedores", "2"},
                              {"Pagamento de Terceiros", "3"}, {"Seviços", "4"},
                              {"Ordem de Pagamento", "7"},     {"Cheque Administrativo", "8"}};
// The list serves two pages of bank 341, the credit page and the Pix page. Both groups are bound
// to FINALIDADE_DOC, so an item changed here changes both.
const Itens kFinalidadeItau = {{"Dividendos", "10"},
                               {"Debêntures ", "15"},
                               {"Fornecedores", "20"},
                               {"Tributos", "22"},
                               {"Salários", "30"},
                               {"Fundos De Investimentos", "40"},
                               {"Sinistros De Seguros", "50"},
                               {"Despesas Viajante Em Trânsito", "60"},
                               {"Representantes Autorizados", "80"},
                               {"Benefícios", "90"},
                               {"Diversos", "98"}};
// The list is used twice for bank 33: by the group of the credit page and, through
// FinalidadesCobranca, by the collection page. An item removed here disappears from both.
const Itens kFinalidadeSantander = {{"Bloqueto Eletrônico", "03"},
                                    {"Pagamento Dividendos", "10"},
                                    {"Consulta de Tributos a Pagar", "14"},
                                    {"Pagamento Fornecedor", "20"},
                                    {"Pagamento de Contas, Tributos e Impostos", "22"},
                                    {"Alegação do Sacado", "29"},
                                    {"Pagamento Sinistros Segurados", "50"},
                                    {"Pagamento Despesas Viajante em Trânsito", "60"},
                                    {"Pagamento Autorizado", "70"},
                                    {"Pagamento Credenciados", "75"},
                                    {"Pagamento Representantes/Vendedores ", "80"},
                                    {"Pagamento Benefícios", "90"},
                                    {"Pagamentos Diversos", "98"}};
// Besides the credit page of bank 237 this list fills the Pix pages of 237 and of 637, so a change
// reaches two banks. The codes are two-character strings and skip from "13" to "16".
const Itens kFinalidadeBradesco = {{" Crédito em Conta", "01"},
                                   {"Pagamento de Aluguel/Condomínio", "02"},
                                   {"Pagamento de Duplicata/Títulos", "03"},
                                   {"Pagamento de Dividendos", "04"},
                                   {"Pagamento de Mensalidade Escolar", "05"},
                                   {"Pagamento de Salários", "06"},
                                   {"Pagamento a Fornecedores", "07"},
                                   {"Operações de Câmbios/Fundos/Bolsa de Valores", "08"},
                                   {"Repasse de Arrecadação/Pagamento de Tributos", "09"},
                                   {"Transferência Internacional em Real", "10"},
                                   {"DOC para Poupança", "11"},
                                   {"DOC para Depósito Judicial", "12"},
                                   {"Outros", "13"},
                                   {"Pagamento de bolsa auxílio", "16"},
                                   {"Remuneração à cooperado", "17"},
                                   {"Pagamento de honorários", "18"},
                                   {"Pagamento de prebenda (Remuneração a padres e sacerdotes)", "19"}};
// The position of an item is the key kind that TipoChavePixChange passes to TamanhoChavePix, so
// the order matters as much as the codes. The tab of bank 41 copies this list and appends a fifth
// item at index 4, which ckb_Banrisul_tipo_chave_pixClick tests by that number.
const Itens kTiposChave = {{"Telefone", "01"}, {"E-mail", "02"}, {"CPF/CNPJ", "03"}, {"Chave Aleatória", "04"}};
// Stored in TIPO_CONTA by the Pix controls. The account-kind group of bank 33 writes other values,
// "CC" and "PP", to the same column, so the value has to be read together with the paying bank.
const Itens kTiposConta = {{"Conta Corrente", "01"}, {"Conta Pagamento", "02"}, {"Conta Poupança", "03"}};
// The launch-form tabs use this list; the tabs with Lookup set build their own pair, whose first
// text has no trailing blank. The stored values "F" and "J" are the same in both.
const Itens kPessoa = {{"Física ", "F"}, {"Jurídica", "J"}};
// Runs parallel to kValoresParcela: the text at index i belongs to the value at index i, and the
// loop that joins them runs over exactly six of each.
const char* const kParcelas[] = {"Parcela Nº 1", "Parcela Nº 2", "Parcela Nº 3", "Parcela Nº 4", "Parcela Nº 5",
                                 "Parcela Nº 6"};
// Installment n is stored as n + 2, because "1" and "2" are the single payment with and without
// discount: the first installment is "3" and the sixth is "8".
const char* const kValoresParcela[] = {"3", "4", "5", "6", "7", "8"};

// The utility-bill page of a bank (barcode, four line blocks, due date, value, layout choice, lamp).
struct PaginaContas {
    // Bound to CODIGO_BARRA_BOLETO, the same column that the slip page of bank 33 fills. Leaving
    // this edit decodes the code and fills the other fields of the page.
    const char* CodBarra;
    // The order is that of the line itself: entry i is bound to LINHA_DIGITAVEL_BLOCO(i + 1), and
    // BlocoLinhaExit hands the four texts on by this index.
    const char* Blocos[4];
    // Read-only whenever the barcode carries a due date of its own; otherwise the user types it.
    const char* Vencimento;
    // Kept read-only by ConfiguraTipoLayoutCodBarra, since the amount comes out of the decoded
    // barcode.
    const char* Valor;
    // Item 0 is the barcode and item 1 the digitable line; the choice decides which of the two can
    // be typed.
    const char* Leiaute;
    // Empty when the page has no lamp; it then gets a plain reader label, and AtualizaLeds skips
    // it.
    const char* Led;
    const char* RotuloLed;
    // Name of the FGTS check box; an empty name means the page is built without one.
    const char* Fgts;
    // The clear buttons of the barcode and of the line blocks; empty takes a name from the tab.
    const char* LimpaCodBarra;
    // An empty name makes CriaPaginaContas use "btnLimpaLinhaContas" plus the tab's suffix, and
    // the barcode's button works the same way.
    const char* LimpaLinha;
};

// Names of the controls on a bank's Pix page. The first two must also stand as a pair in
// TipoChavePixChange, and the key's name in the list at the end of CriaAba; otherwise the length
// limit, the key filter and the check on exit are not attached to it.
struct PaginaPix {
    const char* TipoChave;
    const char* Chave;
    const char* QrCode;
    const char* Finalidade;
    // Stored in FINALIDADE_DOC like the purposes of the other pages, so the row keeps one purpose
    // whichever page was used to pick it.
    Itens ItensFinalidade;
};

}

// One bank tab as data. The rows are written as positional lists, so the order of the members is
// part of the format: two neighbouring names swapped still compile and lead to a control being
// built, or looked up, under the wrong name. An empty name stands for a control the tab does not
// have.
struct TF_Titulo_Pagar_Detalhe_Modalidade::Aba {
    // Compared with CODIGO_BANCO_MODALIDADE of the row, which is read as a floating number; the
    // codes are small whole numbers, so the equality is exact.
    double Banco;
    // It is also part of the key into the collection controls, where the -1 of the other banks has
    // to match.
    int Cnab240;  // 237: 1 for "CNAB 240"; -1 other banks
    // Looked up, not created: the tab sheet must exist on the form before CriaAbas runs, because
    // the builders use the result as parent without testing it.
    const char* Tab;
    // Appended to the names the builders make up, as in "dbeValor" + "Itau". It keeps names apart
    // between tabs, and the layouts rely on the results, so a new suffix renames controls that
    // other code looks up.
    const char* Sufixo;
    const char* Lista;
    // It decides more than the list: such a tab takes its purposes from the bank's view, asks for
    // the payee bank before a slip code, and copies back just the current row of the slip grid.
    bool Lookup;  // the launch forms from the bank's lookup view
    const char* Paginas;
    // The sub-pages are created in this order, so it is also their order on screen. A Contas or
    // Pix entry requires the matching optional below to be filled, since the builders dereference
    // it without a test.
    std::vector<std::pair<const char*, Familia>> SubPaginas;
    const char* Favorecido;
    // When empty, the person kind and the CNPJ/CPF sit directly on the payee panel at x = 260 and
    // are shown and hidden with it.
    const char* Dados;
    // Shares the column CODIGO_BANCO_FORNECEDOR with BancoCobranca: a bank typed on one page
    // appears on the other, though each edit has its own exit.
    const char* BancoCredito;
    const char* PesquisaCredito;
    const char* BancoCobranca;
    const char* PesquisaCobranca;
    // Label for the name of the slip's bank. It is not bound to the row, so it has to be refreshed
    // and emptied by code.
    const char* NomeBanco;
    const char* TipoCodBar;
    const char* PesquisaTipo;
    const char* RotuloTipo;
    // A free edit without a column behind it: moving to another row does not change its text,
    // which is why LimpaEntradasCodBarra empties it explicitly.
    const char* CodBar;
    const char* RotuloCodBar;
    // Item 0 reads the typed code as a barcode, item 1 as a digitable line. The same choice
    // selects the layout from which the slip grid is built.
    const char* Leiaute;
    const char* Led;
    const char* RotuloLed;
    // The launch forms whose slip code is checked on leaving the code edit.
    const char* Conferidos;
    // Empty leaves the clearing group out; LimpaCamposBanco4 enables or disables the group by this
    // name.
    const char* Camara;
    Itens ItensCamara;
    // Empty leaves the purpose group off the credit page. The tabs with Lookup set leave it empty
    // and get three lookup lists instead, or the document groups for 422.
    const char* Finalidade;
    Itens ItensFinalidade;
    // The name also gates the legal-fee field: a tax page is built with both panels or with
    // neither.
    const char* CodigoPagamento;  // the INSS payment-code edit, empty when none
    // Filled for the banks with a bill page. Handlers test it before use, because the visible tab
    // can belong to a bank without one.
    std::optional<PaginaContas> Contas;
    std::optional<PaginaPix> PixPagina;
};

namespace {

using Aba = TF_Titulo_Pagar_Detalhe_Modalidade::Aba;

// The collection page's barcode clear button and field grid of each bank, by their own names; an
// empty grid name takes the page's.
struct ControlesCobranca {
    // Together with Cnab240 this is the key of the row; both values must equal those of the bank's
    // row in Abas().
    double Banco;
    int Cnab240;
    const char* Limpa;
    const char* Grade;
};

// Finds a bank's names by comparing both key parts one row after another. The table is static, so
// the reference returned stays valid for the life of the program.
const ControlesCobranca& ControlesCobrancaDe(double Banco, int Cnab240)
{
    static const ControlesCobranca controles[] = {
        {1, -1, "btnApagaCodBarBB", "dbeCampoBoletoBB"},
        {356, -1, "SpeedButton16", "dbeCampoBoletoReal"},
        {409, -1, "SpeedButton18", "dbeCampoBoletoUnb"},
        {745, -1, "SpeedButton20", "dbeCampoBoletouCtb"},
        {341, -1, "SpeedButton22", "dbeCampoBoletoItau"},
        {33, -1, "SpeedButton23", "dbeCampoBoletoSantander"},
        {237, 1, "SpeedButton26", ""},
        {41, -1, "btnBanrisulCodBarraLimpa", ""},
        {422, -1, "btnSafraCodBarraLimpa", ""},
        {637, -1, "btnSofisaCodBarraLimpa", ""},
        {756, -1, "SpBCodigoBarraSicoob", "DBEdit184"},
    };
    // Bank 237 is listed with 1 and the rest with -1, so 237 with -1 finds nothing, although the
    // bank number is there.
    for (const auto& c : controles)
        if (c.Banco == Banco && c.Cnab240 == Cnab240)
            return c;
    // Reached while the form is being built, when a bank in Abas() has a collection page but no
    // row here: the form then fails to open instead of showing a page with unnamed controls.
    throw std::invalid_argument("Não há página de cobrança para o banco " + std::to_string(Banco));
}

// The table behind the builders, the layouts and the handlers. It is built at the first call and
// not changed afterwards, so the pointers AbaVisivel returns stay good and can be kept across
// calls.
const std::vector<Aba>& Abas()
{
    // Being local to the function, the table copies the shared item lists when it is first asked
    // for. Searches go from top to bottom and stop at the first hit, so each bank and layout
    // should appear once.
    static const std::vector<Aba> abas = {
        {1, -1, "TabBrasil", "BB", "dbFormaLancamento", false, "pgFormaLancBB",
         {{"TabCreditoCCBB", Credito}, {"TabDupBancariaBB", Cobranca}, {"TabTributoBB", Tributo}},
         "pnlFavorecidoBB", "pnlDadosFavorecidoBB", "dbeCodBancoForn", "psqBancoBB1", "dbtCodBancoFornBB", "psqBancoBB",
         "lblBancoForn", "dbtTipoCodBarBB", "psqTipoCodBarBB", "lblTipoCodBarBB", "edtCodBarBB", "lblCodBarBB",
         "rgTipoLayoutBB", "ComLed3", "lblCodBarBrasil", "30, 31", "rgCamaraCompensacaoBB", kCamaraDocTed,
         "rgTipoServicoBB", kFinalidadeBB, "", std::nullopt, std::nullopt},
        {356, -1, "TabReal", "Real", "dbFormaLancamentoReal", false, "pgFormaLancReal",
         {{"TabCreditoCCReal", Credito}, {"TabDupBancariaReal", Cobranca}, {"TabTributoReal", Tributo},
          {"TabIpvaReal", Ipva}},
         "pnlFavorecidoReal", "pnlDadosFavorecidoReal", "dbeCodBancoFornReal", "psqBancoReal1", "dbtCodBancoFornReal",
         "psqBancoReal", "lblBancoFornReal", "dbtTipoCodBarReal", "psqTipoCodBarReal", "lblTipoCodBarReal",
         "edtCodBarReal", "lblCodBarReal", "rgTipoLayoutReal", "ComLed4", "lblCodBarraReal", "30, 31",
         "rgCamaraCompensacaoReal", kCamaraDocTed, "rgTipoServicoReal", kFinalidadeReal, "", std::nullopt, std::nullopt},
        {409, -1, "TabUnibanco", "Unb", "dbFormaLancamentoUnb", false, "pgFormaLancUnb",
         {{"TabCreditoCCUnb", Credito}, {"TabDupBancariaUnb", Cobranca}, {"TabTributoUnb", Tributo}},
         "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb", "dbeCodBancoFornUnb", "psqBancoUnb1", "dbtCodBancoFornUnb",
         "psqBancoUnb", "lblBancoFornUnb", "dbtTipoCodBarUnb", "psqTipoCodBarUnb", "lblTipoCodBarUnb", "edtCodBarUnb",
         "lblCodBarUnb", "rgTipoLayoutUnb", "ComLed5", "lblCodBarraUnb", "30, 31", "rgCamaraCompensacaoUnb",
         {{"DOC", "5"}, {"TED", "7"}, {"TED Especial", "8"}}, "rgTipoServicoUnb", kFinalidadeUnb, "", std::nullopt,
         std::nullopt},
        {745, -1, "TabCitibank", "Ctb", "dbFormaLancamentoCtb", false, "pgFormaLancCtb",
         {{"TabCreditoCCCtb", Credito}, {"TabDupBancariaCtb", Cobranca}},
         "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb", "dbeCodBancoFornCtb", "psqBancoCtb1", "dbtCodBancoFornCtb",
         "psqBancoCtb", "lblBancoFornCtb", "dbtTipoCodBarCtb", "psqTipoCodBarCtb", "lblTipoCodBarCtb", "edtCodBarCtb",
         "lblCodBarCtb", "rgTipoLayoutCtb", "ComLed6", "lblCodBarraCtb", "081", "", {}, "", {}, "", std::nullopt,
         std::nullopt},
        {341, -1, "TabItau", "Itau", "dbFormaLancamentoItau", false, "pgFormaLancItau",
         {{"TabCreditoCCItau", Credito}, {"TabDupBancariaItau", Cobranca}, {"TabTributoItau", Tributo},
          {"TabIpvaItau", Ipva}, {"tbPIX", Pix}},
         "pnlFavorecidoItau", "pnlDadosFavorecidoItau", "dbeCodBancoFornItau", "psqBancoItau1", "dbtCodBancoFornItau",
         "psqBancoItau", "lblBancoFornItau", "dbtTipoCodBarItau", "psqTipoCodBarItau", "lblTipoCodBarItau",
         "edtCodBarItau", "lblCodBarItau", "rgTipoLayoutItau", "ComLed7", "lblCodBarraItau", "13, 19, 28, 30, 31", "",
         {}, "rgTipoServicoItau", kFinalidadeItau, "dbtCodigoPagamentoItau", std::nullopt,
         PaginaPix{"cxTipoChave", "memoChave", "memoQRCode", "cxDBRG_itau_pix", kFinalidadeItau}},
        {33, -1, "TabSantander", "Santander", "dbFormaLancamentoSantander", false, "pgFormaLancSantander",
         {{"TabCreditoCCSantander", Credito}, {"TabDupBancariaSantander", Cobranca}, {"TabTributoSantander", Tributo},
          {"TabIpvaSantander", Ipva}, {"TabContasTributosComCodigoBarrasSantander", Contas}},
         "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander", "dbeCodBancoFornSantander", "psqBancoSantander1",
         "dbtCodBancoFornSantander", "psqBancoSantander", "lblBancoFornSantander", "dbtTipoCodBarSantander",
         "psqTipoCodBarSantander", "lblTipoCodBarSantander", "edtCodBarSantander", "lblCodBarSantander",
         "rgTipoLayoutSantander", "ComLed8", "lblCodBarraSantander", "11, 30, 31", "rgCamaraCompensacaoSantander",
         {{"TED CIP", "018"}, {"TED STR", "810"}, {"DOC", "700"}, {"TED CIP ou STR", "888"}}, "rgTipoServicoSantander",
         kFinalidadeSantander, "",
         PaginaContas{"edtCodBarraSantanderCtaTriComCodigoBarra",
                      {"edtLinDig1SantanderCtaTriComCodigoBarra", "edtLinDig2SantanderCtaTriComCodigoBarra",
                       "edtLinDig3SantanderCtaTriComCodigoBarra", "edtLinDig4SantanderCtaTriComCodigoBarra"},
                      "edtDataVencimentoSantanderCtaTriComCodigoBarra", "edtValorSantanderCtaTriComCodigoBarra",
                      "rgTipoLayoutSantanderCtaTriComCodigoBarra", "ComLed11", "Label269", "", "SpeedButton24", "SpeedButton28"},
         std::nullopt},
        {237, 1, "TabBradescoCNAB240", "Bradesco", "DBCBFormaLancamentoBradesco", false, "pgFormaLancBradesco",
         {{"TabCreditoCCBradesco", Credito}, {"TabDupBancariaBradesco", Cobranca}, {"TabTributoBradesco", Tributo},
          {"TabIpvaBradeco", Ipva}, {"TabContasTributosComCodigoBarras", Contas}, {"TabPix", Pix}},
         "pnlFavorecidoBradesco", "pnlDadosFavorecidoBradesco", "dbeCodBancoFornBradesco", "psqBancoBradesco",
         "dbtCodBancoFornBradesco", "psqBancoBradesco1", "lblBancoFornBradesco", "dbtTipoCodBarBradesco",
         "psqTipoCodBarbradesco", "lblTipoCodBarBradesco", "edtCodBarBradesco", "Label230", "rgTipoLayoutBradesco",
         "ComLed9", "Label235", "19, 30, 31", "", {}, "rgTipoServicoBradesco", kFinalidadeBradesco,
         "dbtCodigoPagamentoBradesco",
         PaginaContas{"edtCodBarraBradescoCtaTriComCodigoBarra",
                      {"edtLinDig1BradescoCtaTriComCodigoBarra", "edtLinDig2BradescoCtaTriComCodigoBarra",
                       "edtLinDig3BradescoCtaTriComCodigoBarra", "edtLinDig4BradescoCtaTriComCodigoBarra"},
                      "edtDataVencimentoCtaTriComCodigoBarra", "edtValorCtaTriComCodigoBarra",
                      "rgTipoLayoutBradescoCtaTriComCodigoBarra", "ComLed10", "Label263", "", "SpeedButton27", "SpeedButton13"},
         PaginaPix{"cxDBRG_tipo_chave_pix", "DBM_chave_pix", "DBM_pix_qrcode", "cxDBRG_tipo_do_pagamento",
                   kFinalidadeBradesco}},
        {41, -1, "tabBanrisul", "Banrisul", "cmbBanrisulModalidade", true, "pgcBanrisulTipoDocumentos",
         {{"tabBanrisulContaCorrente", Credito}, {"tabBanrisulTT", Cobranca},
          {"tabBanrisulContasTributosComCodigoBarras", Contas}, {"tabBanrisulTributo", Tributo}},
         "PnlBanrisulFavorecido", "", "edtBanrisulBancoFornecedor", "btnBanrisulBancoFornecedor",
         "edtBanrisulBancoFornecedorTT", "btnBanrisulBancoTT", "LblBancoFornBanrisul", "edtBanrisulTipoCodBarraTT",
         "btnBanrisulTipoCodigoBarra", "LblTipoCodigoBarraBanrisul", "edtBanrisulCodBarraTT", "lblBanrisulCodBarraTT",
         "rgpBanrisulTipoLayout", "ComLed13", "lblBanrisulLeitorCodBarraDesativado", "30, 31",
         "rgpBanrisulCamaraCompensacao", {{"DOC", "700"}, {"TED", "018"}, {"PIX", "009"}}, "", {},
         "edtBanrisulTributoCodPagamento",
         PaginaContas{"EdtCodBarraBanrisulCtaTriComCodigoBarra",
                      {"EdtLinDig1BanrisulCtaTriComCodigoBarra", "edtLinDig2BanrisulCtaTriComCodigoBarra",
                       "edtLinDig3BanrisulCtaTriComCodigoBarra", "edtLinDig4BanrisulCtaTriComCodigoBarra"},
                      "edtDataVencimentoBanrisulCtaTriComCodigoBarra", "edtValorBanrisulCtaTriComCodigoBarra",
                      "RdGTipoLayoutTributosBanrisul", "", "", "ckbBanrisulPagamentoFGTS", "SpeedButton39", "btnBanrisulCodBrrasLimpaLinhaDigitavel"},
         std::nullopt},
        {422, -1, "tabSafra", "Safra", "cmbSafraModalidade", true, "pgcSafraTipoDocumentos",
         {{"tabSafraContaCorrente", Credito}, {"tabSafraTitulo", Cobranca}},
         "PnlSafraFavorecido", "", "edtSafraBancoFornecedor", "btnSafraBancoFornecedor", "edtSafraBancoFornecedorTT",
         "btnSafraBancoTT", "LblBancoFornSafra", "edtSafraTipoCodBarraTT", "btnSafraTipoCodigoBarra",
         "LblTipoCodigoBarraSafra", "edtSafraCodBarraTT", "lblSafraCodBarraTT", "rgpSafraTipoLayout", "ComLed14",
         "lblSafraLeitorCodBarraDesativado", "CAB, COB", "rgpSafraCamaraCompensacao",
         {{"DOC", "01"}, {"TED", "02"}, {"CC", "03"}}, "", {}, "", std::nullopt, std::nullopt},
        {637, -1, "tabSofisa", "Sofisa", "cmbSofisaModalidade", true, "pgcSofisaTipoDocumentos",
         {{"tabSofisaContaCorrente", Credito}, {"tabSofisaTT", Cobranca},
          {"tabSofisaContasTributosComCodigoBarras", Contas}, {"tabSofisaTributo", Tributo}, {"tabSofisaPIX", Pix}},
         "pnlSofisaFavorecido", "", "edtSofisaBancoFornecedor", "btnSofisaBancoFornecedor",
         "edtSofisaBancoFornecedorTT", "btnSofisaBancoTT", "LblBancoFornSofisa", "edtSofisaTipoCodBarraTT",
         "btnSofisaTipoCodigoBarra", "LblTipoCodigoBarraSofisa", "edtSofisaCodBarraTT", "lblSofisaCodBarraTT",
         "rgpSofisaTipoLayout", "ComLed12", "lblSofisaLeitorCodBarraDesativado", "30, 31",
         "rgpSofisaCamaraCompensacao", kCamaraDocTed, "", {}, "edtSofisaTributoCodPagamento",
         PaginaContas{"EdtCodBarraSofisaCtaTriComCodigoBarra",
                      {"EdtLinDig1SofisaCtaTriComCodigoBarra", "EdtLinDig2SofisaCtaTriComCodigoBarra",
                       "EdtLinDig3SofisaCtaTriComCodigoBarra", "EdtLinDig4SofisaCtaTriComCodigoBarra"},
                      "EdtDataVencimentoSofisaCtaTriComCodigoBarra", "edtValorSofisaCtaTriComCodigoBarra",
                      "RdGTipoLayoutTributosSofisa", "", "", "ckbSofisaPagamentoFGTS", "", "btnSofisaCodBrrasLimpaLinhaDigitavel"},
         PaginaPix{"ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix", "edt_sofisa_pix_qrcode",
                   "ckb_sofisa_tipo_do_pagamento", kFinalidadeBradesco}},
        {756, -1, "TbSSicoob", "Sicoob", "DBLkC_ModalidadeSicoob", true, "PgCSicoob",
         {{"TbSCreditoCCSicoob", Credito}, {"TbSDupBancariaSicoob", Cobranca},
          {"TbSContasTributosComCodigoBarrasSicoob", Contas}, {"TbSTributoSicoob", Tributo}},
         "PnlFavorecidoSicoob", "PnlFavorecidoCPF_CNPJSicoob", "DBEdit156", "SpeedButton29", "DBEdtCodBancoFornSicoob",
         "SpBBancoFornSicoob", "LblBancoFornSicoob", "DBEdTipoCodBarSicoob", "SpBTipoCodigoBarraSicoob",
         "LblTipoCodigoBarraSicoob", "EdtCodBarraSicoob", "LblCodBarraSicoob", "RdGTipoLayoutSicoob", "ComLedSicoob",
         "LblCodBarSicoob", "30, 31", "cxDBRadioGroup28", kCamaraDocTed, "", {}, "Edt_CodigoPagamentoSicoob",
         PaginaContas{"EdtCodBarraSicoobCtaTriComCodigoBarra",
                      {"EdtLinDig1SicoobCtaTriComCodigoBarra", "EdtLinDig2SicoobCtaTriComCodigoBarra",
                       "EdtLinDig3SicoobCtaTriComCodigoBarra", "EdtLinDig4SicoobCtaTriComCodigoBarra"},
                      "EdtDataVencimentoSicoobCtaTriComCodigoBarra", "edtValorSicoobCtaTriComCodigoBarra",
                      "RdGTipoLayoutTributosSicoob", "ComLedCtoSicoob", "LblCodBarCtoSicoob", "CkBPgtoFGTSSicoob", "SpeedButton30", "SpeedButton32"},
         std::nullopt},
    };
    return abas;
}

// The fields of a tax page besides its two lists, each on a panel of its own named after its role and the bank.
struct CampoTributo {
    // The role is part of the names of panel, label and edit, and the builder also compares it as
    // text to choose exceptions. Renaming one here means renaming it in those comparisons and in
    // the layouts.
    const char* Papel;
    const char* Rotulo;
    // Both page kinds bind the same role to the same column, so an exercise typed for a tax is
    // what the IPVA page shows too.
    const char* Coluna;
};
// The order is the reading order of the page, three to a line. With all thirteen fields the last
// has index 12, so it stands in the fifth line at top 68 + 4 * 42 = 236 and ends at 276, just
// above the service panel at 282. One more line would run into that panel.
const CampoTributo kCamposTributo[] = {
    {"CodReceita", "Código Receita (Tributo)", "CODIGO_RECEITA_TRIBUTO"},
    {"IdContribuinte", "Identificação Contribuinte", "ID_CONTRIBUINTE"},
    {"NomeContribuinte", "Nome Contribuinte", "NOME_CONTRIBUINTE"},
    {"NumReferencia", "Nº Referência (Tributo)", "NUMERO_REFERENCIA_TRIBUTO"},
    {"FGTS", "Identificação do FGTS", "ID_FGTS"},
    {"DataExercicio", "Exercício", "EXERCICIO"},
    {"ParcelaTributo", "Número da Parcela / Notificação", "NUMERO_PARCELA_NOTIFICACAO"},
    {"ReceitaTributo", "Valor Receita Bruta Acumulada", "VALOR_RECEITA_BRUTA_ACUMULADA"},
    {"ValorOutrasEntidades", "Valor Outras Entidades", "VALOR_OUTRAS_ENTIDADES"},
    {"IeTributo", "Inscrição Estadual / Cód. Município / N° Declaração", "INSCRICAO_ESTADUAL"},
    {"DividaAtivaTributo", "Código Dívida Ativa / N° Etiqueta", "CODIGO_DIVIDA_ATIVA"},
    {"Honorario", "Valor Honorário", "VALOR_HONORARIO"},
    {"CodigoPagamento", "Código Pagamento", "CODIGO_PARAMETRO_PAG_INSS"},
};
// Panels whose names do not follow the pattern.
std::string NomePainel(const Aba& aba, const std::string& papel)
{
    // The general pattern gives for example "pnlFGTSItau". The exceptions carry no suffix, so a
    // layout has to name "pnlDataExercicio" for bank 356 and "pnlCodigoPagamento" for 341.
    if (aba.Banco == 356 && papel == "DataExercicio")
        return "pnlDataExercicio";
    if (aba.Banco == 341 && papel == "CodigoPagamento")
        return "pnlCodigoPagamento";
    return "pnl" + papel + aba.Sufixo;
}

// Climbs the chain of parents from the control itself, so a container counts as lying within
// itself. The chain ends at a null parent, which gives false, and a null control gives false at
// once.
bool DentroDe(const Control* controle, const Control* recipiente)
{
    for (; controle; controle = controle->Parent())
        if (controle == recipiente)
            return true;
    return false;
}

// The column a control is bound to. A component that casts to none of the four kinds gives an
// empty text, as does a missing one, so callers can compare the result with a column name without
// testing the control first.
std::string CampoDe(Component* componente)
{
    if (auto* edit = dynamic_cast<DBEdit*>(componente))
        return edit->DataLink.FieldName();
    if (auto* caixa = dynamic_cast<DBCheckBox*>(componente))
        return caixa->DataLink.FieldName();
    if (auto* grupo = dynamic_cast<DBRadioGroup*>(componente))
        return grupo->DataLink.FieldName();
    if (auto* memo = dynamic_cast<DBMemo*>(componente))
        return memo->DataLink.FieldName();
    return {};
}

// "Tipo Serviço / Tipo do Pagamento" of the newer banks: FINALIDADE_DOC from the bank's purpose view.
void ListaFinalidadeDoc(Form& form, Control* pai, const std::string& nome, platform::db::DataSource& fonte,
                        platform::db::DataSource& finalidades, int left, int top)
{
    // The label stands 18 pixels above the list. Its name and the list's differ just in the
    // prefix, so a layout can show or hide the two by "lbl" and "cmb" plus the same name.
    Rotulo(form, pai, "lbl" + nome, "Tipo Serviço / Tipo do Pagamento", left, top, 300);
    auto* lista = Posiciona(new DBLookupComboBox(&form, "cmb" + nome, pai), left, top + 18, 300);
    // Two sources are at work: this one is the payment row that receives the code, while the list
    // source set below supplies the choices. The key field joins them: its value goes into the
    // data field, and the description is what the user reads.
    lista->SetDataSource(&fonte);
    lista->SetDataField("FINALIDADE_DOC");
    lista->SetListSource(&finalidades);
    lista->SetKeyField("FINALIDADE_DOC");
    lista->SetListField("DESCRICAO_FINALIDADE_DOC");
}

// Stops the operation the user started. The message comes first, then the focus, and Abort last,
// because it leaves by an exception and nothing after a call to this function is run. Columns
// written before the call stay written, so checks belong ahead of the writes they protect.
[[noreturn]] void Recusa(const std::string& mensagem, MsgDlgType tipo, Control* foco)
{
    MessageDlg(mensagem, tipo, mbOK);
    // A control on a hidden page or a disabled one cannot take the focus; without this test the
    // refusal itself would fail before reaching Abort.
    if (foco && foco->CanFocus())
        foco->SetFocus();
    Abort();
}

// The error shown and the focus sent back to the control; the exit goes on.
void Avisa(const std::string& mensagem, Control* foco)
{
    // In contrast to a refusal this returns to the caller, so what stands after the call still
    // runs and the user may move on.
    MessageDlg(mensagem, MsgDlgType::Error, mbOK);
    if (foco && foco->CanFocus())
        foco->SetFocus();
}

}

namespace {

// The reader lamps of the slip pages of Bradesco's first layout and of HSBC.
const std::tuple<const char*, const char*, const char*> kLedsPrimeirasAbas[] = {
    {"ComLed1", "lblCodBarBrd", "TabSheet_terceiro"}, {"ComLed2", "lblCodBarHSBC", "TabSheet2"}};

}

// Creates what the eleven tabs share before the tabs themselves. The order counts: the queries
// hold their SQL, then the tabs are built, then fonts and lamps look controls up by name and use
// them without testing the result. The tab sheets named in Abas() have to exist already.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaAbas()
{
    const std::pair<platform::db::Query*, const char*> consultas[] = {
        {&Q_ModalidadePagFor, "SELECT modalidade_pagamento, descricao_modalidade, codigo_banco, tipo, eviar_observacao"
                              " FROM talvo_fin.v_descricao_modalidade_pagto"},
        {&Q_FinalidadeDocPagto, "SELECT finalidade_doc, descricao_finalidade_doc FROM talvo_fin.v_finalidade_doc_pagto"},
        {&Q_CompTipoServicoPagto,
         "SELECT comp_tipo_servico, descricao_comp_tipo_servico FROM talvo_fin.v_comp_tipo_servico_pagto"},
        {&Q_FinalidadeTedPagto, "SELECT finalidade_ted, descricao_finalidade_ted FROM talvo_fin.v_finalidade_ted_pagto"}};
    // The four queries differ in their columns and view but share the filter, so whoever opens
    // them sets one parameter, codigo_banco, for each.
    for (const auto& [consulta, sql] : consultas) {
        consulta->SQL().Add(sql);
        consulta->SQL().Add(" WHERE codigo_banco = :codigo_banco");
    }
    // Added after the loop because ORDER BY must follow the WHERE line that the loop appended.
    Q_ModalidadePagFor.SQL().Add(" ORDER BY descricao_modalidade");
    Q_EmpresaLocal.SQL().Add("SELECT cgc, razao_social, tipo_pessoa FROM talvo_fis.empresa");
    Q_EmpresaLocal.SQL().Add(" WHERE codigo_empresa = :codigo_empresa");
    // The reader settings are kept per company and workstation; ConfiguraLeitorCodBar supplies
    // both parameters.
    Q_ParametroPerifericos.SQL().Add("SELECT /*PRG #6018 */ * FROM talvo_pcp.parametro_balanca");
    Q_ParametroPerifericos.SQL().Add(" WHERE codigo_empresa = :codigo_empresa AND estacao = :estacao");
    TimerLeitor = new Timer(this, "TimerLeitor");
    // Ten polls a second. The timer starts disabled and is switched on after the port has been
    // opened, so a form without a reader does not poll.
    TimerLeitor->SetInterval(100);
    TimerLeitor->SetEnabled(false);
    TimerLeitor->OnTimer = [this](Component* Sender) { TimerLeitorTimer(Sender); };
    for (const auto& aba : Abas())
        CriaAba(aba);
    // Has to follow the loop over the tabs: it looks up groups and pages that the loop creates and
    // dereferences them directly.
    CriaFontes();
    // These two slip pages have no row in Abas(), so their lamps are added here. Their labels
    // begin with different texts and become alike once the port changes state.
    for (const auto& [led, rotulo, pagina] : kLedsPrimeirasAbas) {
        auto* recipiente = dynamic_cast<Control*>(FindComponent(pagina));
        Posiciona(new Panel(this, led, recipiente), 400, 72, 16, 16);
        Rotulo(*this, recipiente, rotulo, std::string(led) == "ComLed1" ? kLeitorDesativado : "Leitor CodBar", 420, 72, 170);
    }
}

// Stacks three lookup lists bound to the row, each fed by its own query. The names come from the
// column and the suffix, as in "cmbFINALIDADE_DOCSicoob".
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaServicos(const Aba& aba, Control* Pagina, int Top)
{
    // The fourth entry is the key in the lookup query and the second is the column of the payment
    // row; they carry the same name here but belong to different datasets.
    const std::tuple<const char*, const char*, platform::db::DataSource*, const char*, const char*> servicos[] = {
        {"Tipo do Serviço / Tipo do Pagamento", "FINALIDADE_DOC", &DS_FinalidadeDocPagto, "FINALIDADE_DOC",
         "DESCRICAO_FINALIDADE_DOC"},
        {"Complemento Tipo Serviço", "COMP_TIPO_SERVICO", &DS_CompTipoServicoPagto, "COMP_TIPO_SERVICO",
         "DESCRICAO_COMP_TIPO_SERVICO"},
        {"Finalidade TED", "FINALIDADE_TED", &DS_FinalidadeTedPagto, "FINALIDADE_TED", "DESCRICAO_FINALIDADE_TED"}};
    int top = Top;
    for (const auto& [rotulo, coluna, fonte, chave, lista] : servicos) {
        Rotulo(*this, Pagina, std::string("lbl") + coluna + aba.Sufixo, rotulo, 8, top, 300);
        auto* combo = Posiciona(new DBLookupComboBox(this, std::string("cmb") + coluna + aba.Sufixo, Pagina), 8, top + 16, 300);
        combo->SetDataSource(&DS_);
        combo->SetDataField(coluna);
        combo->SetListSource(fonte);
        combo->SetKeyField(chave);
        combo->SetListField(lista);
        // A label and its list take 40 pixels, so a start at 90 puts the three labels at 90, 130
        // and 170.
        top += 40;
    }
}

// Builds the two groups for either page of the bank. The suffix tells them apart: empty for the
// credit page, "TT" for the collection page, and the "TT" names are the ones ConfiguraTelaBanco4
// reads. Both copies are bound to the same columns, so a choice made on one page shows on the
// other.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaDocumentoSafra(Control* Pagina, const std::string& Sufixo)
{
    Grupo(*this, Pagina, "rgSafraTipoDocumento" + Sufixo, DS_, "TIPO_DOCUMENTO",
          {{"Duplicata", "DUP"}, {"Nota Fiscal", "NF"}, {"Recibo", "REC"}, {"NFF", "NFF"}, {"Bloqueto", "BLQ"},
           {"Outros", "OUT"}, {"Nota Promissória", "NP"}},
          Sufixo.empty() ? 8 : 400, Sufixo.empty() ? 90 : 96, 180, 150)
        ->Caption = "Tipo Documento";
    // The occurrence goes into INDICATIVO_FORMA_PAGAMENTO, where the tabs of 637 and 756 store a
    // kind of debit. A value "01" therefore means different things depending on the paying bank.
    // On the collection page the group starts at 250, below the document group that ends at 96 +
    // 150 = 246.
    Grupo(*this, Pagina, "rgSafraCodigoOcorrencia" + Sufixo, DS_, "INDICATIVO_FORMA_PAGAMENTO",
          {{"Inclusão", "01"}, {"Alteração", "02"}, {"Exclusão", "03"}, {"Autorização", "04"}, {"Bloqueio", "05"},
           {"Desbloqueio", "06"}},
          Sufixo.empty() ? 200 : 400, Sufixo.empty() ? 90 : 250, 180, Sufixo.empty() ? 150 : 100)
        ->Caption = "Código Ocorrência";
}

// Lays out the transfer page: payee bank and account for everyone, then the groups the table row
// asks for, then the parts particular to a bank. Many names are read again by layouts and
// handlers, so the pieces built from prefix and suffix must keep their form.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaPaginaCredito(const Aba& aba, TabSheet* pagina)
{
    const double banco = aba.Banco;
    const std::string sufixo = aba.Sufixo;
    Rotulo(*this, pagina, "lblBancoCredito" + sufixo, "Banco do Fornecedor", 8, 4, 150);
    auto* bancoCredito = Campo(*this, pagina, aba.BancoCredito, DS_, "CODIGO_BANCO_FORNECEDOR", 8, 20, 60);
    // Leaving the edit looks up the bank's name, and depending on the paying bank an unknown code
    // is refused, reported or let through.
    bancoCredito->OnExit = [this](Component* Sender) { BancoCreditoExit(Sender); };
    auto* pesquisa = Botao(*this, pagina, aba.PesquisaCredito, "...", 72, 20);
    // The edit is captured so that the search can put the focus there and run that edit's own exit
    // afterwards.
    pesquisa->OnClick = [this, bancoCredito](Component*) { PesquisaBanco(bancoCredito); };
    // F3 goes through the button instead of calling the search directly, so disabling the button,
    // as TravaFavorecido does for most banks, blocks the key as well.
    bancoCredito->OnKeyDown = [pesquisa](Component*, int& Key, ShiftState) {
        if (Key == VK_F3 && pesquisa->Enabled)
            pesquisa->Click();
    };
    auto* nome = Posiciona(new DBText(this, "dbtBancoCredito" + sufixo, pagina), 104, 22, 200, 16);
    nome->SetDataSource(&DS_);
    // The name is a column of the row, filled when the bank edit is left, and not a lookup made
    // while drawing.
    nome->SetDataField("BANCO_CREDITO");
    const char* rotulos[] = {"Agência do Fornecedor", "Dígito", "Conta Corrente Fornecedor", "Dígito"};
    const char* papeis[] = {"lblAgForn", "lblDigAgForn", "lblContaForn", "lblDigContaForn"};
    const char* colunas[] = {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                             "DIGITO_CONTA_FORNECEDOR"};
    const int lefts[] = {8, 130, 180, 290};
    // The four arrays are read in step. For the second and fourth place the edit is 40 wide, since
    // those hold a check digit.
    for (int i = 0; i < 4; ++i) {
        Rotulo(*this, pagina, papeis[i] + sufixo, rotulos[i], lefts[i], 46, 120);
        // Adding 3 to the pointer skips "lbl": "lblAgForn" becomes "dbeAgForn" plus the suffix.
        // The handler that locks the account of bank 41 names exactly these edits, so the labels
        // cannot be renamed on their own.
        auto* edit = Campo(*this, pagina, std::string("dbe") + (papeis[i] + 3) + sufixo, DS_, colunas[i],
                           lefts[i], 62, i % 2 ? 40 : 80);
        // Limits the agency to five characters on the tabs of 41 and 422; the other banks keep the
        // edit's default.
        if (i == 0 && (banco == 41 || banco == 422))
            edit->MaxLength = 5;
    }
    if (*aba.Camara) {
        // Safra and Santander show and hide the group through its panel.
        Control* recipiente = pagina;
        // For these two banks the group is wrapped in a panel whose name the layouts use. The
        // position moves to the panel, which is why the group itself is then placed at 0, 0.
        if (banco == 422 || banco == 33)
            recipiente = Painel(*this, pagina, banco == 422 ? "pnlSafraCamaraCompensacao" : "pnlCamaraCompensacaoSantander",
                                330, 4, 260, 84);
        auto* camara = Grupo(*this, recipiente, aba.Camara, DS_, "CODIGO_COMPENSACAO", aba.ItensCamara,
                             recipiente == pagina ? 330 : 0, recipiente == pagina ? 4 : 0, 260, 84);
        camara->Caption = "Câmara de Compensação";
        // Both banks share one handler, which tells them apart by the name of the group.
        if (banco == 41 || banco == 422)
            camara->OnClick = [this](Component* Sender) { rgpBanrisulCamaraCompensacaoClick(Sender); };
    }
    if (banco == 33) {
        auto* tipoConta = Painel(*this, pagina, "pnlTipoContaSantander", 600, 4, 240, 84);
        Grupo(*this, tipoConta, "rgTipoContaSantander", DS_, "TIPO_CONTA", {{"1 - Conta Corrente", "CC"}, {"2 - Poupança", "PP"}},
              0, 0, 240, 84)
            ->Caption = "Tipo Conta";
    }
    if (*aba.Finalidade) {
        // BB and Santander show and hide the service type through its panel.
        Control* recipiente = pagina;
        // As with the clearing group, the panel takes over the position of the page and the group
        // fills it from its corner.
        if (banco == 1 || banco == 33)
            recipiente = Painel(*this, pagina, banco == 1 ? "pnlTipoServPagBB" : "pnlTipoServicoSantander", 8, 90, 840, 110);
        auto* finalidade = Grupo(*this, recipiente, aba.Finalidade, DS_, "FINALIDADE_DOC", aba.ItensFinalidade,
                                 recipiente == pagina ? 8 : 0, recipiente == pagina ? 90 : 0, 840, 110);
        finalidade->Caption = "Tipo do Serviço / Tipo do Pagamento";
        finalidade->Columns = 3;
    }
    // Reaches banks 41, 637 and 756. Bank 422 has Lookup set too, but gets its document groups in
    // the same area of the page.
    if (aba.Lookup && banco != 422)
        CriaServicos(aba, pagina, 90);
    if (banco == 422)
        CriaDocumentoSafra(pagina, "");
    // These two share the place beside the service lists, and the column, but not the meaning of
    // the values with the occurrence group of 422.
    if (banco == 637 || banco == 756)
        Grupo(*this, pagina, "rgIndicativoFormaPagamento" + sufixo, DS_, "INDICATIVO_FORMA_PAGAMENTO",
              {{"Débito em Conta Corrente", "01"}, {"Débito Empréstimo/Financiamento", "02"},
               {"Débito Cartão de Crédito", "03"}},
              330, 92, 260, 84)
            ->Caption = "Indicativo Forma Pagamento";
    if (banco == 745) {
        auto* filial = Painel(*this, pagina, "pnlFilialCCCtb", 330, 4, 260, 44);
        Rotulo(*this, filial, "lblFilialCCCtb", "Filial", 0, 0, 60);
        auto* edit = Campo(*this, filial, "dbeFilialCitiBank", DS_, "CODIGO_FILIAL", 0, 18, 50);
        edit->OnExit = [this](Component* Sender) { FilialCitiBankExit(Sender); };
        auto* pesquisa = Botao(*this, filial, "psqFilialCitiBank", "...", 54, 18);
        // The branch is written to the row and the exit is then called by hand, because the focus
        // has not left the edit and its name label would otherwise stay as it was. A cancelled
        // search gives null and changes nothing.
        pesquisa->OnClick = [this, edit](Component*) {
            edit->SetFocus();
            const Variant escolhido = EscolhePesquisaGlobal({SQL_FilialCitiBank()}, 1, false);
            if (!escolhido.IsNull()) {
                MainTable->FieldByName("CODIGO_FILIAL").SetAsString(escolhido.AsString());
                FilialCitiBankExit(edit);
            }
        };
        edit->OnKeyDown = [pesquisa](Component*, int& Key, ShiftState) {
            if (Key == VK_F3)
                pesquisa->Click();
        };
        // Empty until FilialCitiBankExit finds the name of the branch.
        Rotulo(*this, filial, "lblFilialCitiBank", "", 86, 20, 170);
    }
    if (banco == 41) {
        auto* pix = Painel(*this, pagina, "pnlBanrisulPix", 8, 214, 580, 132);
        // A copy, so the fifth kind stays with this bank and the shared list keeps its four. Its
        // index is 4, the value for which the bank account remains open to typing.
        Itens tipos = kTiposChave;
        tipos.push_back({"Dados Bancários", "05"});
        auto* tipo = Grupo(*this, pix, "ckb_Banrisul_tipo_chave_pix", DS_, "TIPO_CHAVE", tipos, 0, 0, 180, 130);
        tipo->Caption = "Tipo Chave";
        // The order is deliberate: first the length of the key edit follows the kind, then the
        // account edits are locked or released by the same choice.
        tipo->OnClick = [this](Component* Sender) {
            TipoChavePixChange(Sender);
            ckb_Banrisul_tipo_chave_pixClick(Sender);
        };
        Grupo(*this, pix, "ckb_Banrisul_tipo_conta", DS_, "TIPO_CONTA", kTiposConta, 190, 0, 150, 108)->Caption =
            "Tipo Conta";
        auto* chave = Posiciona(new DBMemo(this, "edt_Banrisul_chave_pix", pix), 350, 18, 220, 60);
        chave->SetDataSource(&DS_);
        chave->SetDataField("CHAVE_PIX");
        Rotulo(*this, pix, "lblBanrisulChavePix", "Chave Pix", 350, 0, 100);
    }
}

namespace {

// The purposes a collection page offers as a group; Unibanco and Citibank offer none, the newer banks a list.
const Itens* FinalidadesCobranca(double Banco)
{
    // Both lists are built once, and their addresses are returned, so the caller must not keep a
    // modified view of them. The null result is the signal that the page gets no group.
    static const Itens tributos = {{"Consulta de Tributos a pagar", "14"}, {"Pagamento de Contas, Tributos e Impostos", "22"},
                                   {"Pagamento Benefícios", "90"}, {"Pagamentos Diversos", "98"}};
    static const Itens cnab = {{"Pagamento Fornecedores", "20"}, {"Pagamentos Diversos", "98"}, {"Tributos", "22"}};
    if (Banco == 1 || Banco == 356)
        return &tributos;
    // The two CNAB lists differ from the older one: suppliers replace the tax enquiry and
    // benefits, and the codes "98" and "22" are in both.
    if (Banco == 341 || Banco == 237)
        return &cnab;
    return Banco == 33 ? &kFinalidadeSantander : nullptr;
}

}

// Lays out the slip page: the typed code, its layout choice, the slip's bank, the barcode type and
// the grid showing the fields cut from the code. The code edit is unbound; what reaches the row
// goes through SetarCodBarraBoleto and the grid's exit.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaPaginaCobranca(const Aba& aba, TabSheet* pagina)
{
    const double banco = aba.Banco;
    const std::string sufixo = aba.Sufixo;
    auto* leiaute = Posiciona(new RadioGroup(this, aba.Leiaute, pagina), 400, 0, 190, 64);
    leiaute->Caption = " Tipo Lay-Out ";
    leiaute->Items = {"Código de Barra", "Linha Digitável"};
    // Set before OnClick is assigned, so choosing the default cannot start a rebuild of the grid
    // while the page is half built.
    leiaute->SetItemIndex(0);
    auto* rotulo = Rotulo(*this, pagina, aba.RotuloCodBar, "Código de Barra", 8, 4, 200);
    auto* codigo = Posiciona(new Edit(this, aba.CodBar, pagina), 8, 20, 340);
    // The longer of the two forms, the digitable line with 47 digits, sets the limit; a barcode
    // has 44 and is checked for its own length later.
    codigo->MaxLength = 47;
    codigo->TabStop = true;
    // Enter cuts the code into the row's columns. An empty edit and a lone "!" are passed over, so
    // pressing Enter there does not raise a message about too few digits.
    codigo->OnKeyPress = [this, codigo](Component*, char& Key) {
        if (Key == '\r' && !platform::text::Trim(codigo->Text()).empty() && codigo->Text() != "!")
            SetarCodBarraBoleto();
    };
    // The exit does not repeat all of this: it checks the digits for the listed launch forms and
    // cuts just a digitable line, while a barcode is cut when Enter is pressed.
    codigo->OnExit = [this](Component* Sender) { CodigoCobrancaExit(Sender); };
    // The caption above the edit takes the text of the chosen item. An index of -1, nothing
    // chosen, leaves it unchanged and avoids reading outside the list.
    leiaute->OnClick = [this, leiaute, rotulo](Component*) {
        if (leiaute->ItemIndex() >= 0)
            rotulo->Caption = leiaute->Items[static_cast<size_t>(leiaute->ItemIndex())];
        // The two layouts divide the code at different positions, so the grid of the former choice
        // no longer describes the fields and is built anew.
        MontaGridCamposBoleto();
    };
    const ControlesCobranca& nomes = ControlesCobrancaDe(banco, aba.Cnab240);
    auto* limpa = Botao(*this, pagina, nomes.Limpa, "X", 352, 20);
    // Empties just the free edit and returns the focus; the columns already cut from an earlier
    // code stay in the row.
    limpa->OnClick = [codigo](Component*) {
        codigo->SetText("");
        codigo->SetFocus();
    };
    Rotulo(*this, pagina, "lblBancoCobranca" + sufixo, "Banco", 8, 46, 60);
    // Writes the same column as the payee bank of the credit page. The exit is a different one,
    // because here the bank also decides which barcode types are available.
    auto* bancoCobranca = Campo(*this, pagina, aba.BancoCobranca, DS_, "CODIGO_BANCO_FORNECEDOR", 8, 62, 60);
    bancoCobranca->OnExit = [this](Component* Sender) { BancoBoletoExit(Sender); };
    auto* pesquisa = Botao(*this, pagina, aba.PesquisaCobranca, "...", 72, 62);
    pesquisa->Hint = "Pesquisa Banco";
    pesquisa->ShowHint = true;
    pesquisa->OnClick = [this, bancoCobranca](Component*) { PesquisaBanco(bancoCobranca); };
    // Tests the edit and not the button, unlike F3 on the credit page: a read or disabled state is
    // judged by the bank edit itself.
    bancoCobranca->OnKeyDown = [pesquisa, bancoCobranca](Component*, int& Key, ShiftState) {
        if (Key == VK_F3 && bancoCobranca->Enabled)
            pesquisa->Click();
    };
    Botao(*this, pagina, "cadBanco" + sufixo, "Cadastrar Bancos", 104, 62)->OnClick = [](Component*) {
        U_Banco::CadastrarBancos();
    };
    Rotulo(*this, pagina, aba.NomeBanco, "", 220, 64, 170);
    Rotulo(*this, pagina, "lblTipoCodBarCaption" + sufixo, "Tipo Código Barra", 8, 88, 120);
    auto* tipo = Campo(*this, pagina, aba.TipoCodBar, DS_, "ID_TIPO_CODBAR", 8, 104, 60);
    tipo->OnExit = [this](Component* Sender) { TipoCodBarExit(Sender); };
    auto* pesquisaTipo = Botao(*this, pagina, aba.PesquisaTipo, "...", 72, 104);
    // The bank edit goes along as well, because barcode types exist per bank and the search sends
    // the focus there when none is given.
    pesquisaTipo->OnClick = [this, tipo, bancoCobranca](Component*) { PesquisaTipoCodBar(tipo, bancoCobranca); };
    // Sicoob's type edit has no F3.
    if (banco != 756)
        tipo->OnKeyDown = [pesquisaTipo](Component*, int& Key, ShiftState) {
            // A type button hidden or disabled by the layout also silences the key, so the search
            // cannot be reached round it.
            if (Key == VK_F3 && pesquisaTipo->Enabled && pesquisaTipo->Visible)
                pesquisaTipo->Click();
        };
    Rotulo(*this, pagina, aba.RotuloTipo, "", 104, 106, 200);
    // Where the table gives no name, the grid is called after its page, for example
    // "tabSafraTitulo_Grid". Every slip grid draws on the one Q_Grid, so they show the same rows
    // and just the page in view matters.
    auto* grade = Posiciona(new DBGrid(this, *nomes.Grade ? nomes.Grade : pagina->Name() + "_Grid", pagina), 8, 130, 380, 190);
    grade->SetDataSource(&DS_Grid);
    grade->Columns = {{"DESCRICAO_CAMPO", "Descrição", 180, TextAlign::Left, true, true}, {"VALOR_CAMPO", "Valor", 180}};
    // The launch-form tabs copy every grid row back; the newer banks the current one.
    grade->OnExit = [this, todos = !aba.Lookup](Component*) { SetaValorCampoBoleto(todos); };
    // Collected so that code working on all slip grids need not search for them by name.
    GridsBoleto.push_back(grade);
    Posiciona(new Panel(this, aba.Led, pagina), 400, 72, 16, 16);
    Rotulo(*this, pagina, aba.RotuloLed, "Leitor CodBar", 420, 72, 170);
    if (banco == 422)
        CriaDocumentoSafra(pagina, "TT");
    // Three outcomes: the older banks get a group of fixed purposes, 409 and 745 get nothing, and
    // the lookup banks other than 422 get a list from the database.
    if (const Itens* finalidades = FinalidadesCobranca(banco))
        Grupo(*this, pagina, "rgTipoServicoDup" + sufixo, DS_, "FINALIDADE_DOC", *finalidades, 8, 326, 580, 60)->Columns = 4;
    else if (aba.Lookup && banco != 422)
        ListaFinalidadeDoc(*this, pagina, "TipoServicoDup" + sufixo, DS_, DS_FinalidadeDocPagto, 8, 326);
}

// Builds either tax page from the field table. Panels, labels and edits get names made of role,
// suffix and page kind, with exceptions where the layouts use others, so the long name logic below
// has to be kept in step with the layouts. The counter of placed fields gives each its position.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaPaginaTributo(const Aba& aba, TabSheet* pagina, bool PaginaIpva)
{
    const double banco = aba.Banco;
    const std::string sufixo = aba.Sufixo;
    // The flag is turned into the family so that the conditions below read alike; the two values
    // are the only ones possible in this function.
    const Familia familia = PaginaIpva ? Familia::Ipva : Familia::Tributo;
    const std::string ipva = familia == Ipva ? "Ipva" : "";
    auto* contribuinte = Painel(*this, pagina, "pnlTipoContribuinte" + ipva + sufixo, 8, 4, 580, 62);
    // The codes of CNPJ and CPF are swapped between banks. On the tax page of 341 CNPJ is stored
    // as "2" and CPF as "1", while on the IPVA page of the same bank CNPJ is "1". The column is
    // shared, so a wrong choice here stores the opposite kind.
    const bool cnpjUm = familia == Ipva || banco == 1 || banco == 356 || banco == 237;
    Itens tipos = {{"CNPJ", cnpjUm ? "1" : "2"}, {"CPF", cnpjUm ? "2" : "1"}};
    if (familia == Tributo)
        tipos.insert(tipos.end(), {{"NIT / PIS / PASEP", "3"}, {"CEI", "4"}, {"NB", "6"}, {"Nº do Título", "7"},
                                   {"DEBCAD", "8"}, {"REFERÊNCIA", "9"}});
    auto* grupo = Grupo(*this, contribuinte, "rgTipoContribuinte" + ipva + sufixo, DS_, "TIPO_CONTRIBUINTE", tipos,
                        0, 0, 580, 60);
    grupo->Caption = "Tipo de Identificação do Contribuinte";
    grupo->Columns = 4;
    // The four newer banks name their reference, payment-code and exercise controls their own way.
    const Banco4* proprio = familia == Tributo ? Banco4Se(banco) : nullptr;
    // The names are used as a set with fixed places: 0 and 1 are the label and edit of the
    // reference, 2, 4 and 5 the label, search button and description of the payment code. A bank
    // whose set is not complete falls back to the general pattern, so none of the indexes can run
    // past the end.
    if (proprio && proprio->Referencia.size() != 6)
        proprio = nullptr;
    // Counts the fields actually placed and not the table entries, so a field left out leaves no
    // gap on the page.
    int linha = 0;
    for (const auto& campo : kCamposTributo) {
        const std::string papel = campo.Papel;
        // The IPVA page takes four of the thirteen fields here and adds its own vehicle data
        // further down.
        if (familia == Ipva && papel != "CodReceita" && papel != "IdContribuinte" && papel != "NomeContribuinte"
            && papel != "DataExercicio")
            continue;
        // Without a payment-code edit in the table row neither field is built. The layouts may
        // still name them, because names that are not found are passed over.
        if ((papel == "Honorario" || papel == "CodigoPagamento") && !*aba.CodigoPagamento)
            continue;
        const int left = 8 + (linha % 3) * 196;
        const int top = 68 + (linha / 3) * 42;
        ++linha;
        const std::string nomePainel = familia == Ipva ? "pnlIpva" + papel + sufixo : NomePainel(aba, papel);
        auto* painel = Painel(*this, pagina, nomePainel, left, top, 190, 40);
        // The exercise label is called after "Exercicio" while its role is "DataExercicio", and
        // for 356 it carries no suffix. The tests below replace the name again for the banks with
        // names of their own.
        std::string nomeRotulo =
            papel == "DataExercicio" ? (banco == 356 ? "lblExercicio" : "lblExercicio" + sufixo) : "lbl" + papel + sufixo;
        if (proprio && papel == "DataExercicio")
            nomeRotulo = proprio->RotuloExercicio;
        if (proprio && papel == "NumReferencia")
            nomeRotulo = proprio->Referencia[0];
        // Real's and Unibanco's reference controls keep the names their layouts use.
        if (papel == "NumReferencia" && (banco == 356 || banco == 409))
            nomeRotulo = std::string("lblReferenciaTributo") + (banco == 409 ? "Unb" : "");
        if (proprio && papel == "CodigoPagamento")
            nomeRotulo = proprio->Referencia[2];
        // The IPVA page ignores the name worked out above and uses "lblIpva" plus role and suffix,
        // so the exceptions affect just the tax page.
        auto* rotulo = Rotulo(*this, painel, familia == Ipva ? "lblIpva" + papel + sufixo : nomeRotulo,
                              familia == Ipva && papel == "DataExercicio" ? "Exercício/Ano Base (AAAA)" : campo.Rotulo,
                              0, 0, 190);
        // Here the page kind comes last, after the suffix, whereas panels and labels have it in
        // front: the edit is "dbeCodReceitaItauIpva", its panel "pnlIpvaCodReceitaItau".
        std::string nomeEdit = "dbe" + papel + sufixo + ipva;
        if (papel == "CodigoPagamento")
            nomeEdit = aba.CodigoPagamento;
        if (proprio && papel == "DataExercicio")
            nomeEdit = proprio->EditExercicio;
        if (proprio && papel == "NumReferencia")
            nomeEdit = proprio->Referencia[1];
        // The IPVA page does not get as far as the reference field, so these names cannot occur
        // twice for the same bank.
        if (papel == "NumReferencia" && (banco == 356 || banco == 409) && familia == Tributo)
            nomeEdit = std::string("dbeReferenciaTributo") + (banco == 409 ? "Unb" : "");
        auto* edit = Campo(*this, painel, nomeEdit, DS_, campo.Coluna, 0, 16, 180);
        // Identifiers on the tax page are stored in capitals; the IPVA edits keep what is typed.
        if (familia == Tributo)
            edit->CharCase = EditCharCase::UpperCase;
        // Called after the label of this field exists, since LacreFgts looks it up by name to make
        // it narrower and then puts the seal beside the edit in the same panel.
        if (papel == "FGTS")
            LacreFgts(*painel, *edit, sufixo + ipva);
        // The code alone is typed here; its id and description are fetched when the edit is left,
        // and the search ends in the same exit.
        if (papel == "CodigoPagamento") {
            edit->OnExit = [this](Component* Sender) { CodigoPagamentoInssExit(Sender); };
            auto* pesquisa = Botao(*this, painel, proprio ? proprio->Referencia[4] : "psqCodigoPagamento" + sufixo,
                                   "...", 150, 16);
            // With a description shown, label and text share the upper line: the label is cut to
            // 90 and the description starts at 92. Without the cut the two would overlap.
            if (proprio) {
                Texto(*this, painel, proprio->Referencia[5], DS_, "DESCRICAO_PARAMETRO_PAG_INSS", 92, 0, 98);
                rotulo->Width = 90;
            }
            // Shortened from 180 so that the search button at 150 does not cover the edit.
            edit->Width = 140;
            pesquisa->OnClick = [this, edit](Component*) { PesquisaCodigoPagamentoInss(edit); };
            edit->OnKeyDown = [pesquisa](Component*, int& Key, ShiftState) {
                if (Key == VK_F3 && pesquisa->Enabled && pesquisa->Visible)
                    pesquisa->Click();
            };
        }
    }
    // The vehicle fields continue the numbering of the four placed before: Renavam has linha 4, so
    // it stands at left 204 and top 110, and Placa with linha 7 at left 204 and top 152. The loop
    // leaves linha at 8.
    if (familia == Ipva)
        for (const auto& [rotulo, coluna] : {std::pair{"Renavam", "RENAVAM"}, std::pair{"Unidade Federativa", "UNIDADE_FEDERATIVA"},
                                             std::pair{"Código Município", "CODIGO_MUNICIPIO"}, std::pair{"Placa", "PLACA"}}) {
            const int left = 8 + (linha % 3) * 196;
            const int top = 68 + (linha / 3) * 42;
            ++linha;
            Rotulo(*this, pagina, std::string("lbl") + coluna + sufixo, rotulo, left, top, 190);
            Campo(*this, pagina, std::string("dbe") + coluna + sufixo, DS_, coluna, left, top + 16, 180);
        }
    if (familia == Tributo) {
        auto* servico = Painel(*this, pagina, NomePainel(aba, "TipoServicoTributo"), 8, 282, 580, 46);
        if (aba.Lookup) {
            ListaFinalidadeDoc(*this, servico, "TipoServicoTributo" + sufixo, DS_, DS_FinalidadeDocPagto, 0, 0);
        } else {
            // These two banks have another wording for "22" and do not offer the enquiry "14"; the
            // other launch-form banks get four items.
            const bool cnab = banco == 341 || banco == 237;
            Itens finalidades = {{cnab ? "Pagamento de Tributos" : "Pagamento de Contas, Tributos e Impostos", "22"},
                                 {"Pagamento Benefícios", "90"}, {"Pagamentos Diversos", "98"}};
            if (!cnab)
                finalidades.insert(finalidades.begin(), {"Consulta de Tributos a pagar", "14"});
            auto* finalidade = Grupo(*this, servico, "rgTipoServicoTributo" + sufixo, DS_, "FINALIDADE_DOC",
                                     finalidades, 0, 0, 580, 44);
            finalidade->Caption = "Tipo do Serviço / Tipo do Pagamento";
            finalidade->Columns = 4;
        }
    }
    // Must come after the field loop, because it looks up the revenue-code edit that the loop has
    // created and places a button beside it.
    if (familia == Tributo && banco == 409)
        CriaPesquisasGps(pagina);
    // This bank gets a further registration field instead of the installments. With linha at 8 it
    // lands at left 400 and top 152, and the 84 is the line start of 68 plus the 16 that an edit
    // stands below its label.
    if (familia == Ipva && banco == 33) {
        Rotulo(*this, pagina, "lblNovoRenavamSantander", "Novo Renavam", 8 + (linha % 3) * 196, 68 + (linha / 3) * 42, 190);
        Campo(*this, pagina, "dbeNovoRenavamSantander", DS_, "NOVO_RENAVAM", 8 + (linha % 3) * 196,
              84 + (linha / 3) * 42, 180);
    } else if (familia == Ipva) {
        Itens parcelas = {{"Parcela Única com Desconto", "1"}, {"Parcela Única sem Desconto", "2"}};
        // Joins the two parallel arrays after the two single-payment items, so installment 1 is
        // added with the value "3".
        for (int parcela = 1; parcela <= 6; ++parcela)
            parcelas.push_back({kParcelas[parcela - 1], kValoresParcela[parcela - 1]});
        // Placed at the front with value "0". Bank 356 is left without it, so its first item is
        // the single payment.
        if (banco != 356)
            parcelas.insert(parcelas.begin(), {"Pagamento de DPVAT", "0"});
        auto* painel = Painel(*this, pagina, "pnlParcelaIpva" + sufixo, 8, 196, 580, 90);
        // The value goes into the column that the tax page shows as a free installment number, so
        // an installment picked here appears there as its code, for example "3" for the first.
        auto* grupo = Grupo(*this, painel, "rgParcelaIpva" + sufixo, DS_, "NUMERO_PARCELA_NOTIFICACAO", parcelas, 0,
                            0, 580, 88);
        grupo->Caption = "Parcela";
        grupo->Columns = 3;
    }
}

// Builds the page for bills and taxes paid by a collection barcode. Unlike the slip page its edits
// are bound to the row. Barcode and line blocks describe the same code: leaving either fills the
// other, and the layout choice decides which one can be typed.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaPaginaContas(const Aba& aba, TabSheet* pagina)
{
    const std::string sufixo = aba.Sufixo;
    // Dereferenced without a test: a table row that lists a Contas page must also fill Contas.
    const PaginaContas& contas = *aba.Contas;
    auto* leiaute = Posiciona(new RadioGroup(this, contas.Leiaute, pagina), 400, 0, 190, 64);
    leiaute->Caption = " Tipo Lay-Out ";
    leiaute->Items = {"Código de Barra", "Linha Digitável"};
    // Chosen before the handler is attached, so the read-only rules are not applied to edits that
    // are created further down.
    leiaute->SetItemIndex(0);
    leiaute->OnClick = [this, leiaute](Component*) {
        ConfiguraTipoLayoutCodBarra(leiaute->ItemIndex() == 1 ? "L" : "B");
    };
    Rotulo(*this, pagina, "lblCodBarraContas" + sufixo, "Código de Barra", 8, 4, 200);
    auto* codigo = Campo(*this, pagina, contas.CodBarra, DS_, "CODIGO_BARRA_BOLETO", 8, 20, 340);
    // A collection barcode has 44 digits. Check digits belong to the blocks of the line and not to
    // this form.
    codigo->MaxLength = 44;
    codigo->OnExit = [this](Component* Sender) { CodBarraContasExit(Sender); };
    // Chooses the name from the table, or else the base name with the suffix of the tab, so that
    // both buttons can be found whichever way they are named.
    const auto nome = [&](const char* proprio, const char* base) { return *proprio ? proprio : base + sufixo; };
    // Clearing needs a row in insert or edit state, but the focus goes back to the barcode in any
    // case. The other fields stay filled until a new code is decoded.
    Botao(*this, pagina, nome(contas.LimpaCodBarra, "btnLimpaCodBarraContas"), "X", 352, 20)->OnClick = [this, codigo](Component*) {
        if (Editavel(*MainTable))
            MainTable->FieldByName("CODIGO_BARRA_BOLETO").Clear();
        if (codigo->CanFocus())
            codigo->SetFocus();
    };
    // The blocks are the row's columns: emptying them empties their edits, read-only or not.
    Botao(*this, pagina, nome(contas.LimpaLinha, "btnLimpaLinhaContas"), "X", 352, 62)->OnClick = [this](Component*) {
        // On a row that is just being viewed the button does nothing, because clearing a column
        // there is not possible.
        if (!Editavel(*MainTable))
            return;
        for (int i = 1; i <= 4; ++i)
            MainTable->FieldByName("LINHA_DIGITAVEL_BLOCO" + std::to_string(i)).Clear();
        // The joined line goes together with its blocks; left behind, it would contradict the
        // empty edits.
        MainTable->FieldByName("LINHA_DIGITAVEL_BOLETO").Clear();
    };
    Rotulo(*this, pagina, "lblLinhaContas" + sufixo, "Linha Digitável", 8, 46, 200);
    for (int i = 0; i < 4; ++i) {
        auto* bloco = Campo(*this, pagina, contas.Blocos[i], DS_, "LINHA_DIGITAVEL_BLOCO" + std::to_string(i + 1),
                            8 + i * 85, 62, 82);
        // Twelve digits to a block, 48 in all: each holds 11 digits of the barcode and a check
        // digit, and 4 * 11 gives the 44 of the code.
        bloco->MaxLength = 12;
        bloco->OnExit = [this](Component* Sender) { BlocoLinhaExit(Sender); };
    }
    Rotulo(*this, pagina, "lblVencimentoContas" + sufixo, "Data Vencimento", 8, 88, 120);
    Campo(*this, pagina, contas.Vencimento, DS_, "DATA_VENCIMENTO_BOLETO", 8, 104, 100);
    Rotulo(*this, pagina, "lblPagamentoContas" + sufixo, "Data Pagamento", 120, 88, 120);
    Campo(*this, pagina, "dbePagamentoContas" + sufixo, DS_, "DATA_PAGAMENTO_BOLETO", 120, 104, 100);
    Rotulo(*this, pagina, "lblValorContas" + sufixo, "Valor", 232, 88, 120);
    Campo(*this, pagina, contas.Valor, DS_, "VALOR", 232, 104, 100);
    // A page without a lamp still gets the reader label, named after the tab, but nothing updates
    // that text later.
    if (*contas.Led) {
        Posiciona(new Panel(this, contas.Led, pagina), 400, 72, 16, 16);
        Rotulo(*this, pagina, contas.RotuloLed, "Leitor CodBar", 420, 72, 170);
    } else {
        Rotulo(*this, pagina, "lblLeitorContas" + sufixo, "Leitor CodBar", 420, 72, 170);
    }
    if (*contas.Fgts) {
        auto* fgts = Posiciona(new DBCheckBox(this, contas.Fgts, pagina), 8, 132, 160);
        fgts->Caption = "Pagamento de FGTS";
        // The column holds "1" or "0", and the handlers and layouts compare with 1, so both values
        // must stay as they are.
        fgts->ValueChecked = "1";
        fgts->ValueUnchecked = "0";
        fgts->SetDataSource(&DS_);
        fgts->SetDataField("PAGAMENTO_FGTS");
        // A click changes the contributor kind on a new row and rebuilds the screen, since some
        // layouts depend on this flag.
        fgts->OnClick = [this](Component* Sender) { PagamentoFgtsChange(Sender); };
    }
    // The lookup banks that reach this page get the FGTS identification here, bound to the same
    // columns as the fields on their tax page.
    if (aba.Lookup) {
        auto* painel = Painel(*this, pagina, "pnlFGTSContas" + sufixo, 176, 128, 190, 40);
        Rotulo(*this, painel, "lblFGTSContas" + sufixo, "Identificação do FGTS", 0, 0, 190);
        auto* identificacao = Campo(*this, painel, "dbeFGTSContas" + sufixo, DS_, "ID_FGTS", 0, 16, 180);
        identificacao->CharCase = EditCharCase::UpperCase;
        // The suffix must repeat "Contas" in front of the bank's, because the callee composes
        // "lblFGTS" and this suffix to find the label just created.
        LacreFgts(*painel, *identificacao, "Contas" + sufixo);
    }
}

// Builds the Pix page from the names in the table row. The key is a memo, filtered and checked by
// events that CriaAba attaches afterwards, so the page alone does not limit what is typed.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaPaginaPix(const Aba& aba, TabSheet* pagina)
{
    const std::string sufixo = aba.Sufixo;
    // The optional is read without a test, so a Pix entry among the sub-pages needs its names in
    // the same table row.
    const PaginaPix& pix = *aba.PixPagina;
    auto* tipo = Grupo(*this, pagina, pix.TipoChave, DS_, "TIPO_CHAVE", kTiposChave, 8, 4, 160, 100);
    tipo->Caption = "Tipo Chave";
    // A change of kind sets the length of the key edit, found through the name of this group; a
    // group not in that handler's pairs would be ignored.
    tipo->OnClick = [this](Component* Sender) { TipoChavePixChange(Sender); };
    Grupo(*this, pagina, "rgTipoContaPix" + sufixo, DS_, "TIPO_CONTA", kTiposConta, 176, 4, 150, 100)->Caption =
        "Tipo Conta";
    Rotulo(*this, pagina, "lblChavePix" + sufixo, "Chave Pix", 336, 4, 100);
    auto* chave = Posiciona(new DBMemo(this, pix.Chave, pagina), 336, 20, 250, 40);
    chave->SetDataSource(&DS_);
    chave->SetDataField("CHAVE_PIX");
    Rotulo(*this, pagina, "lblQrCode" + sufixo, "Pix QRCode", 336, 62, 100);
    auto* qr = Posiciona(new DBMemo(this, pix.QrCode, pagina), 336, 78, 250, 40);
    qr->SetDataSource(&DS_);
    qr->SetDataField("PIX_QRCODE");
    // Shares FINALIDADE_DOC with the other pages, here with the bank's full list in two columns.
    auto* finalidade = Grupo(*this, pagina, pix.Finalidade, DS_, "FINALIDADE_DOC", pix.ItensFinalidade, 8, 124, 570, 200);
    finalidade->Caption = "Tipo do Serviço / Tipo do Pagamento";
    finalidade->Columns = 2;
}

// The bank tabs are written in the page control's bold font; the platform has no font
// inheritance, so the lists that the show handlers set plain take it from the page control.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaFontes()
{
    // Set before the copies in the next loop, which take over the bold font as it is at that
    // moment.
    PageControl1->Font.Bold = true;
    // The results are used without a test, so the tabs of banks 1 and 356 have to be built by now
    // and the names must match theirs.
    for (const char* lista : {"rgTipoPessoaBB", "rgTipoPessoaReal", "rgCamaraCompensacaoReal", "rgTipoServicoReal"})
        dynamic_cast<Control*>(FindComponent(lista))->Font = PageControl1->Font;
    dynamic_cast<TabSheet*>(FindComponent("TabBrasil"))->OnShow = [this](Component* Sender) { TabBrasilShow(Sender); };
    dynamic_cast<TabSheet*>(FindComponent("TabReal"))->OnShow = [this](Component* Sender) { TabRealShow(Sender); };
    // The credit pages, with the exception of 745, get the same show handler. It works on the two
    // groups of bank 356 by name, so it may be attached to pages of other banks without touching
    // their fonts.
    for (const auto& aba : Abas())
        for (const auto& [nome, familia] : aba.SubPaginas)
            if (familia == Credito && aba.Banco != 745)
                dynamic_cast<TabSheet*>(FindComponent(nome))->OnShow = [this](Component* Sender) {
                    TabCreditoCCBBShow(Sender);
                };
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TabBrasilShow(Component*)
{
    // Changes the weight alone; name and size remain those copied from the page control.
    dynamic_cast<Control*>(FindComponent("rgTipoPessoaBB"))->Font.Bold = false;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TabRealShow(Component*)
{
    dynamic_cast<Control*>(FindComponent("rgTipoPessoaReal"))->Font.Bold = false;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::TabCreditoCCBBShow(Component*)
{
    // Runs at each showing of a credit page. Setting the weight again has no further effect, so no
    // state is needed to remember the first time.
    for (const char* lista : {"rgCamaraCompensacaoReal", "rgTipoServicoReal"})
        dynamic_cast<Control*>(FindComponent(lista))->Font.Bold = false;
}

// Fills one bank tab: list of launch forms, amount, payee and the sub-pages. Controls particular
// to a bank come last, because they are placed on pages that the loop in the middle creates.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaAba(const Aba& aba)
{
    auto* tab = dynamic_cast<TabSheet*>(FindComponent(aba.Tab));
    const double banco = aba.Banco;
    const std::string sufixo = aba.Sufixo;
    Rotulo(*this, tab, "lblFormaLancamento" + sufixo, aba.Lookup && banco != 41 && banco != 422 ? "Modalidade" : "Forma de Lançamento", 8, 4);
    // The two kinds of list are bound to different columns. The lookup writes the code
    // MODALIDADE_PAGAMENTO and its handler adds the description; the fixed list writes the
    // description and its handler derives the code and the rest from it. That is why they have
    // separate change handlers.
    if (aba.Lookup) {
        auto* lista = Posiciona(new DBLookupComboBox(this, aba.Lista, tab), 8, 20, 340);
        lista->SetDataSource(&DS_);
        lista->SetDataField("MODALIDADE_PAGAMENTO");
        lista->SetListSource(&DS_ModalidadePagFor);
        lista->SetKeyField("MODALIDADE_PAGAMENTO");
        lista->SetListField("DESCRICAO_MODALIDADE");
        // The bank is captured by value, since the table row's loop variables are gone when the
        // event fires.
        lista->OnChange = [this, banco](Component*) { ModalidadeBancoChange(banco); };
    } else {
        auto* lista = Posiciona(new DBComboBox(this, aba.Lista, tab), 8, 20, 340);
        // Without free typing the description in the row can only be one of the items, which the
        // search by text in the handler depends on.
        lista->Style = ComboStyle::DropDownList;
        if (banco == 1)
            for (const auto& forma : FormasLancamentoBB())
                lista->Items.push_back(forma.Texto);
        else
            for (const auto& forma : FormasDoBanco(banco, aba.Cnab240 == 1 ? "CNAB 240" : "")->Formas)
                lista->Items.push_back(forma.Texto);
        lista->SetDataSource(&DS_);
        lista->SetDataField("DESCRICAO_MODALIDADE");
        lista->OnChange = [this, banco](Component*) { FormaLancamentoChange(banco); };
    }
    Rotulo(*this, tab, "lblValor" + sufixo, "Valor", 360, 4, 80);
    Campo(*this, tab, "dbeValor" + sufixo, DS_, "VALOR", 360, 20, 100);
    // The layouts and PassosFavorecido ask by name whether this panel is visible; hiding it makes
    // the payee columns of a new row be emptied.
    auto* favorecido = Painel(*this, tab, aba.Favorecido, 4, 46, 600, 44);
    Rotulo(*this, favorecido, "lblFavorecido" + sufixo, "Favorecido", 4, 2, 100);
    auto* nomeFavorecido = Campo(*this, favorecido, "dbeFavorecido" + sufixo, DS_, "RAZAO_SOCIAL_FAVORECIDO", 4, 18, 250);
    nomeFavorecido->CharCase = EditCharCase::UpperCase;
    // On these three tabs leaving the payee's name runs an extra rule; on the others the edit has
    // no exit.
    if (banco == 41 || banco == 422 || banco == 637)
        nomeFavorecido->OnExit = [this](Component* Sender) { FavorecidoExit(Sender); };
    // With a panel of its own the group can be hidden while the name stays, and its contents count
    // from 0; otherwise they start at 260 on the payee panel.
    Control* dados = *aba.Dados ? static_cast<Control*>(Painel(*this, favorecido, aba.Dados, 260, 0, 336, 44)) : favorecido;
    const int x = *aba.Dados ? 0 : 260;
    // The newer tabs read "Física" without the blank.
    Grupo(*this, dados, "rgTipoPessoa" + sufixo, DS_, "TIPO_PESSOA_FAVORECIDO",
          aba.Lookup ? Itens{{"Física", "F"}, {"Jurídica", "J"}} : kPessoa, x, 0, 160, 44);
    Rotulo(*this, dados, "lblCnpjCpf" + sufixo, "CNPJ/CPF", x + 170, 2, 80);
    Campo(*this, dados, "dbeCnpjCpf" + sufixo, DS_, "CNPJ_CPF_FAVORECIDO", x + 170, 18, 150);

    auto* paginas = Posiciona(new PageControl(this, aba.Paginas, tab), 4, 94, 860, 456);
    // Read with the family as index, so the six captions must follow the order of Familia.
    const char* titulos[] = {"Crédito em Conta Corrente", "Liquidação de Títulos em Carteira de Cobrança", "Tributo",
                             "Ipva", "Contas e Tributos com Código de Barras", "Pix"};
    for (const auto& [nome, familia] : aba.SubPaginas) {
        // The page is created under the name in the table, by which the layouts later show, hide
        // and activate it.
        auto* pagina = new TabSheet(this, nome, paginas);
        pagina->Caption = banco == 756 && familia == Tributo ? "Tributo " : titulos[familia];
        if (familia == Pix && banco == 637)
            pagina->Caption = "PIX";
        // Each family has one builder, and the two tax families share theirs with a flag.
        switch (familia) {
        case Credito:
            CriaPaginaCredito(aba, pagina);
            break;
        case Cobranca:
            CriaPaginaCobranca(aba, pagina);
            break;
        case Tributo:
        case Ipva:
            CriaPaginaTributo(aba, pagina, familia == Ipva);
            break;
        case Contas:
            CriaPaginaContas(aba, pagina);
            break;
        case Pix:
            CriaPaginaPix(aba, pagina);
            break;
        }
    }
    // The key edits of the Pix family filter what is typed and check the key when left.
    for (const char* nome : {"memoChave", "DBM_chave_pix", "edt_Sofisa_chave_pix", "edt_Banrisul_chave_pix"})
        if (auto* chave = dynamic_cast<DBMemo*>(FindComponent(nome)); chave && DentroDe(chave, tab)) {
            // The filter may change the pressed key, which is passed by reference, and may return
            // a new text for the whole edit; without a result the text is left alone. The
            // container test above keeps a later tab's call from attaching the events again to the
            // edits of earlier tabs.
            chave->OnKeyPress = [this, chave](Component*, char& Key) {
                auto& registro = *MainTable;
                // Read at each keystroke, because the kind can change while the key edit stays the
                // same.
                const int tipoChave = IndiceTipoChave(registro.FieldByName("TIPO_CHAVE").AsString());
                if (const auto texto = FiltraChavePix(tipoChave, chave->Text(), Key))
                    chave->SetText(*texto);
            };
            // Bradesco's key edit has an exit of its own, which checks the row's key.
            if (chave->Name() == "DBM_chave_pix")
                chave->OnExit = [this](Component* Sender) { DBM_chave_pixExit(Sender); };
            else
                chave->OnExit = [this](Component* Sender) { ChavePixExit(Sender); };
        }
    if (banco == 1 || banco == 356) {
        // Looked up after the page loop has run; before it the slip page would not exist and the
        // result would be null.
        auto* pagina = dynamic_cast<Control*>(FindComponent(banco == 1 ? "TabDupBancariaBB" : "TabDupBancariaReal"));
        auto* fgts = Posiciona(new DBCheckBox(this, banco == 1 ? "ckPagFGTSBB" : "ckPagFGTSReal", pagina), 400, 90, 180);
        fgts->Caption = "Pagamento de FGTS";
        fgts->ValueChecked = "1";
        fgts->ValueUnchecked = "0";
        fgts->SetDataSource(&DS_);
        fgts->SetDataField("PAGAMENTO_FGTS");
        // The layouts of these two banks take the flag as an argument, so a click may change which
        // pages and fields are shown.
        fgts->OnClick = [this](Component* Sender) { PagamentoFgtsChange(Sender); };
    }
    // An empty panel: it has no contents here, just a name and a place that the layout can show.
    if (banco == 341)
        Painel(*this, dynamic_cast<Control*>(FindComponent("TabDupBancariaItau")), "pnlPagadorItau", 400, 130, 190, 40);
    // Hidden at the start of each screen set-up and shown again by the layout when it applies. The
    // label wraps within the 130 pixels.
    if (banco == 33) {
        auto* observacao = Painel(*this, tab, "pnlObservacao", 470, 4, 130, 40);
        Rotulo(*this, observacao, "lblObservacaoPagfor", "", 0, 0, 130)->WordWrap = true;
    }
}

// Goes through the table in order and returns the first row whose tab is switched on. The
// first-layout tab of 237 and the tab of 399 are not in the table, so with one of them in view the
// result is null and callers have to allow for that.
const TF_Titulo_Pagar_Detalhe_Modalidade::Aba* TF_Titulo_Pagar_Detalhe_Modalidade::AbaVisivel() const
{
    for (const auto& aba : Abas())
        if (auto* tab = dynamic_cast<TabSheet*>(FindComponent(aba.Tab)); tab && tab->TabVisible)
            return &aba;
    return nullptr;
}

namespace {

// The data-aware controls of a tab bound to a column.
std::vector<Control*> LigadosA(Form& form, const Control* tab, const std::string& coluna)
{
    // Walks through all components of the form, because the bound controls lie at different depths
    // within the tab; the container test keeps out those of other banks that are bound to the same
    // column.
    std::vector<Control*> controles;
    for (Component* componente : form.Components())
        if (auto* controle = dynamic_cast<Control*>(componente); controle && CampoDe(componente) == coluna
            && DentroDe(controle, tab))
            controles.push_back(controle);
    return controles;
}

// What the layouts call CONTA_FORNECEDOR: agency and account, each with its digit, so a layout can
// treat the four as one.
const char* const kContaFornecedor[] = {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                        "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};

}

// Carries out a computed layout on the tab. Pages come first, then visibility, enabling and texts,
// then the row's columns, and the follow-up actions last, since those read the row and may show
// messages. The layout itself is plain data; this is where it touches controls.
void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaLayout(const LayoutTela& Tela, const Aba& aba)
{
    auto* tab = dynamic_cast<Control*>(FindComponent(aba.Tab));
    // A name is a control's, a radio item's ("grupo.n"), or a column of the tab's data controls.
    auto aplica = [&](const std::string& nome, auto&& muda) {
        // The part after the point is a zero-based item: "grupo.2" means the third button of the
        // group. A text after the point that is no number raises an exception, so layouts must
        // keep to this form.
        if (const auto ponto = nome.find('.'); ponto != std::string::npos) {
            if (auto* grupo = dynamic_cast<DBRadioGroup*>(FindComponent(nome.substr(0, ponto))))
                muda(grupo, std::stoi(nome.substr(ponto + 1)));
            // Ends here even if the group was not found, so an item name is not mistaken for a
            // column.
            return;
        }
        // A control's name wins over a column with the same text. The -1 tells the callback that
        // the whole control is meant and not an item.
        if (auto* controle = dynamic_cast<Control*>(FindComponent(nome))) {
            muda(controle, -1);
            return;
        }
        // An unknown name ends here as a column without controls and has no effect, which lets one
        // layout name fields that a given tab does not have.
        std::vector<std::string> colunas = {nome};
        if (nome == "CONTA_FORNECEDOR")
            colunas.assign(std::begin(kContaFornecedor), std::end(kContaFornecedor));
        for (const auto& coluna : colunas)
            for (Control* controle : LigadosA(*this, tab, coluna))
                muda(controle, -1);
    };
    // If the modality matched none of the bank's cases, pages and captions stay as they were,
    // while the lists further down are still carried out.
    if (Tela.Casou) {
        auto* paginas = dynamic_cast<PageControl*>(FindComponent(aba.Paginas));
        // Three states: shown, hidden, or not mentioned, in which case the page control keeps its
        // present state.
        if (Tela.PaginasVisiveis)
            paginas->Visible = *Tela.PaginasVisiveis;
        auto contem = [](const std::vector<std::string>& lista, const std::string& nome) {
            return std::find(lista.begin(), lista.end(), nome) != lista.end();
        };
        // A page in Paginas is shown, one in Intocadas is left alone, and the remaining ones are
        // hidden. A page listed in both is shown, because that test comes first.
        for (TabSheet* pagina : paginas->Pages()) {
            if (contem(Tela.Paginas, pagina->Name()))
                pagina->TabVisible = true;
            else if (!contem(Tela.Intocadas, pagina->Name()))
                pagina->TabVisible = false;
        }
        // Activated after the loop, when the page has already been made visible; before that it
        // could still be hidden.
        if (!Tela.PaginaAtiva.empty()) {
            auto* ativa = dynamic_cast<TabSheet*>(FindComponent(Tela.PaginaAtiva));
            paginas->SetActivePage(ativa);
            if (!Tela.TituloPagina.empty())
                ativa->Caption = Tela.TituloPagina;
        }
    }
    for (const auto& [nome, visivel] : Tela.Visiveis)
        aplica(nome, [v = visivel](Control* c, int) { c->Visible = v; });
    for (const auto& [nome, habilitado] : Tela.Habilitados)
        aplica(nome, [h = habilitado](Control* c, int item) {
            // The index tells an item from a whole control: a value of 0 or more enables one
            // button of the group, -1 the control itself.
            if (item >= 0)
                dynamic_cast<DBRadioGroup*>(c)->SetItemEnabled(item, h);
            else
                c->Enabled = h;
        });
    // A text for a label this tab does not have is passed over without a message.
    for (const auto& [nome, texto] : Tela.Rotulos)
        if (auto* rotulo = dynamic_cast<Label*>(FindComponent(nome)))
            rotulo->Caption = texto;
    for (const auto& [nome, tamanho] : Tela.Tamanhos)
        if (auto* edit = dynamic_cast<CustomEdit*>(FindComponent(nome)))
            edit->MaxLength = tamanho;
    // Columns are written in insert or edit state alone, so looking at a stored payment rearranges
    // the screen but does not alter it. An empty value means the column becomes null.
    if (Editavel(*MainTable)) {
        for (const auto& [coluna, valor] : Tela.Escritas) {
            if (valor.empty())
                MainTable->FieldByName(coluna).Clear();
            else
                MainTable->FieldByName(coluna).SetAsString(valor);
        }
    }
    // Applied after the columns, so that a bound group that followed a column write still ends
    // with the index the layout asks for.
    for (const auto& [nome, indice] : Tela.Indices)
        if (auto* grupo = dynamic_cast<CustomRadioGroup*>(FindComponent(nome)))
            grupo->SetItemIndex(indice);
    // Comes after the writes and the radio indexes, since the grid is made from the row's values
    // and from the chosen code layout.
    if (Tela.RefrescaGrade)
        MontaGridCamposBoleto();
    // Run last and in the listed order. An exit called here can refuse and leave by an exception,
    // in which case the actions after it do not take place.
    for (const auto& acao : Tela.Acoes) {
        if (acao == "SaiBancoCredito")
            BancoCreditoExit(FindComponent(aba.BancoCredito));
        else if (acao == "SaiBancoCobranca")
            BancoBoletoExit(nullptr);
        else if (acao == "CliqueTipoChave")
            ckb_Banrisul_tipo_chave_pixClick(nullptr);
        else if (acao == "LeiauteB" || acao == "LeiauteL")
            ConfiguraTipoLayoutCodBarra(acao == "LeiauteB" ? "B" : "L");
        else if (acao == "SaiFilialSeCredito" && dynamic_cast<TabSheet*>(FindComponent("TabCreditoCCCtb"))->TabVisible)
            FilialCitiBankExit(nullptr);
    }
}

// Sets the screen up for the modality in the row: hide what some layouts show, apply the layout of
// the visible bank, then deal with the payee. It can be run repeatedly and is called after each
// change that a layout depends on.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTelaModalidade()
{
    // Handlers may fire while the form is being built or after the dataset is closed; there is
    // then no row to read.
    if (!MainTable || !MainTable->Active())
        return;
    // Starts from hidden, so just a layout that names them brings the Pix page and the note panel
    // back; a page opened for the former modality does not linger.
    dynamic_cast<TabSheet*>(FindComponent("TabPix"))->TabVisible = false;
    dynamic_cast<Control*>(FindComponent("pnlObservacao"))->Visible = false;
    auto& registro = *MainTable;
    const double banco = registro.FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat();
    const std::string codigo = registro.FieldByName("MODALIDADE_PAGAMENTO").AsString();
    const int fgts = registro.FieldByName("PAGAMENTO_FGTS").AsInteger();
    const Aba* aba = AbaVisivel();
    // Bank 237 has two tabs. The one of the first layout is not in the table, so it is handled
    // apart, and the table branch below is then skipped because no table tab is in view.
    if (TabBradesco->TabVisible && banco == 237)
        ConfiguraTelaBradesco();
    // The tab in view and the bank in the row must agree. While the user is changing the paying
    // bank they may not, and a layout of the wrong bank would write its columns into the row.
    if (aba && aba->Banco == banco) {
        if (banco == 1) {
            AplicaLayout(LayoutBB(codigo, fgts), *aba);
        } else if (banco == 33) {
            // The text of the list is preferred, because it can be ahead of the row; on a stored
            // row whose list shows nothing the saved description serves.
            auto* lista = dynamic_cast<CustomComboBox*>(FindComponent("dbFormaLancamentoSantander"));
            const std::string texto =
                !lista->Text().empty() ? lista->Text() : registro.FieldByName("DESCRICAO_MODALIDADE").AsString();
            // Done before the layout, which activates one of the sub-pages of this tab.
            PageControl1->SetActivePage(dynamic_cast<TabSheet*>(FindComponent("TabSantander")));
            AplicaLayout(LayoutSantander(codigo, texto, Titulo_.TituloAtual().FieldByName("CODIGO_FAVORECIDO").AsFloat()),
                         *aba);
        } else if (banco == 341) {
            AplicaLayout(LayoutItau(codigo), *aba);
        } else if (banco == 356) {
            AplicaLayout(LayoutReal(codigo, fgts), *aba);
        } else if (banco == 409) {
            AplicaLayout(LayoutUnibanco(codigo), *aba);
        } else if (banco == 237) {
            AplicaLayout(LayoutBradescoCnab240(codigo), *aba);
        } else if (banco == 745) {
            AplicaLayout(LayoutCitibank(codigo), *aba);
        } else {
            using Rotina = void (TF_Titulo_Pagar_Detalhe_Modalidade::*)();
            // Pairs a bank with its two steps as member pointers, so each bank keeps its own named
            // methods although the code here is one loop.
            struct RotinasBanco {
                double banco;
                Rotina tela, limpa;
            };
            using T = TF_Titulo_Pagar_Detalhe_Modalidade;
            static constexpr RotinasBanco kBancos4[] = {{41, &T::ConfiguraTelaBanrisul, &T::LimpaCamposBanrisul},
                                                  {422, &T::ConfiguraTelaSafra, &T::LimpaCamposSafra},
                                                  {637, &T::ConfiguraTelaSofisa, &T::LimpaCamposSofisa},
                                                  {756, &T::ConfiguraTelaSicoob, &T::LimpaCamposSicoob}};
            // The layout runs before the reset: the reset may enable or disable the clearing group
            // and lock the account edits, and the layout would undo that if it came second.
            for (const RotinasBanco& b : kBancos4)
                if (b.banco == banco) {
                    (this->*b.tela)();
                    (this->*b.limpa)();
                }
        }
    }
    // Kept for the end, and run for banks without a table row too, because it decides by what is
    // visible now whether payee data belongs in the row.
    PassosFavorecido();
}

// The chosen item, or -1 when there is no such group, the same value as for a group with nothing
// chosen, so callers need no separate test.
int TF_Titulo_Pagar_Detalhe_Modalidade::IndiceGrupo(const char* Nome)
{
    auto* grupo = dynamic_cast<CustomRadioGroup*>(FindComponent(Nome));
    return grupo ? grupo->ItemIndex() : -1;
}

// Gathers the state of row and controls into one input and lets LayoutBanco4 compute the result,
// which AplicaLayout then carries out. It relies on a table tab being in view, since the row of
// the table is used without a test.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTelaBanco4()
{
    auto& registro = *MainTable;
    const Aba* aba = AbaVisivel();
    EntradaLayoutBanco entrada;
    entrada.Estado = registro.State();
    entrada.BancoFornecedor = registro.FieldByName("CODIGO_BANCO_FORNECEDOR").AsFloat();
    // Taken from the edit and trimmed, not from the column, so a bank typed but not yet stored
    // counts, and blanks alone do not.
    entrada.BancoCobrancaPreenchido =
        !platform::text::Trim(dynamic_cast<CustomEdit*>(FindComponent(aba->BancoCobranca))->Text()).empty();
    // A bank without a bill page reports 0, the barcode choice, instead of -1.
    entrada.LeiauteCodBarra = aba->Contas ? IndiceGrupo(aba->Contas->Leiaute) : 0;
    // Read for each of the four banks. The groups exist on the tab of 422 whichever tab is in
    // view, so the value is defined but has a meaning for that bank alone.
    entrada.TipoDocumentoSafra = IndiceGrupo("rgSafraTipoDocumentoTT");
    entrada.OcorrenciaSafra = IndiceGrupo("rgSafraCodigoOcorrenciaTT");
    AplicaLayout(LayoutBanco4(aba->Banco, registro.FieldByName("MODALIDADE_PAGAMENTO").AsString(), entrada), *aba);
}

// LimpaCamposBanco resets the row's columns and returns flags for the controls that are not bound
// to it; these are then dealt with here. A table tab has to be in view, as for the layout step.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposBanco4()
{
    const Aba* aba = AbaVisivel();
    // The supplier's Pix key is passed as a function, so its two database lookups are made when
    // the reset needs the key and not at each change of modality.
    const Limpeza limpeza = LimpaCamposBanco(
        *MainTable, aba->Banco, ModalidadeAnterior_, IndiceGrupo("ckb_Banrisul_tipo_chave_pix"), [this] {
            const Variant fornecedor = Titulo_.TituloAtual().FieldByName("CODIGO_FORNECEDOR").AsVariant();
            return std::pair{U_TALVO::RetornaCampo("TALVO_MAT.Fornecedor", "CHAVE_PIX", "Codigo_Fornecedor", "", fornecedor).AsString(),
                             U_TALVO::RetornaCampo("TALVO_MAT.Fornecedor", "TIPO_CHAVE", "Codigo_Fornecedor", "", fornecedor).AsString()};
        });
    // The edit and the grid hold the previous code outside the row, so emptying columns would
    // leave them on screen.
    if (limpeza.ReiniciaEntrada) {
        dynamic_cast<CustomEdit*>(FindComponent(aba->CodBar))->SetText("");
        Q_Grid.Close();
    }
    // The names of bank and barcode type are plain labels and would go on describing the values
    // just removed.
    if (limpeza.ReiniciaTipo)
        for (const char* rotulo : {aba->NomeBanco, aba->RotuloTipo})
            dynamic_cast<Label*>(FindComponent(rotulo))->Caption = "";
    // Empty means leave it alone; a false is a real order to disable, so the optional is tested
    // before its value is used.
    if (limpeza.HabilitaCamara)
        dynamic_cast<Control*>(FindComponent(aba->Camara))->Enabled = *limpeza.HabilitaCamara;
    // Changing the key kind through the row need not raise the group's click, so the locks on the
    // account edits are brought up to date by hand.
    if (limpeza.CliqueTipoChave)
        ckb_Banrisul_tipo_chave_pixClick(nullptr);
}

// These eight names lead to two shared routines. The bank is taken from the tab in view and not
// from the method's name, so calling one of them while another bank's tab is visible works on that
// other bank.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTelaBanrisul() { ConfiguraTelaBanco4(); }
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTelaSafra() { ConfiguraTelaBanco4(); }
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTelaSofisa() { ConfiguraTelaBanco4(); }
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTelaSicoob() { ConfiguraTelaBanco4(); }
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposBanrisul() { LimpaCamposBanco4(); }
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposSafra() { LimpaCamposBanco4(); }
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposSofisa() { LimpaCamposBanco4(); }
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaCamposSicoob() { LimpaCamposBanco4(); }

// Fills the payee, and for 341 also the drawer and payer, from the title, then empties what the
// modality does not show. The order is a chain: later steps copy what earlier ones have filled,
// and the removal at the end overrides both.
void TF_Titulo_Pagar_Detalhe_Modalidade::PassosFavorecido()
{
    auto& r = *MainTable;
    auto& titulo = Titulo_.TituloAtual();
    const bool inclusao = r.State() == DatasetState::Insert;
    // For a tab sheet the question is whether its tab is switched on, for other controls whether
    // they are visible. A name that is not found counts as not visible. Parents are not looked at.
    auto visivel = [this](const char* nome) {
        auto* controle = dynamic_cast<Control*>(FindComponent(nome));
        if (auto* tab = dynamic_cast<TabSheet*>(controle))
            return tab->TabVisible;
        return controle && controle->Visible;
    };
    auto algum = [&](std::initializer_list<const char*> nomes) {
        return std::any_of(nomes.begin(), nomes.end(), visivel);
    };
    auto vazio = [&](const char* coluna) { return r.FieldByName(coluna).AsString().empty(); };
    // Fills just an empty name on a new row, so a name the user has typed survives the next screen
    // set-up.
    if (inclusao && vazio("RAZAO_SOCIAL_FAVORECIDO")
        && algum({"pnlFavorecidoBradesco", "pnlFavorecidoBB", "pnlFavorecidoReal", "pnlFavorecidoSantander",
                  "pnlFavorecidoUnb", "pnlFavorecidoCtb", "PnlFavorecidoSicoob", "TabBradesco", "TabBradescoCNAB240",
                  "TabHSBC"}))
        r.FieldByName("RAZAO_SOCIAL_FAVORECIDO").SetAsString(titulo.FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsString());
    // The drawer and payer data are completed in edit state as well, unlike the payee data, which
    // is filled on new rows alone.
    const bool itau = visivel("pnlFavorecidoItau") && Editavel(r);
    if (itau) {
        // The query is closed before its parameter changes, so it runs again for the company of
        // this title.
        Q_EmpresaLocal.Close();
        Q_EmpresaLocal.ParamByName("codigo_empresa").SetValue(titulo.FieldByName("CODIGO_EMPRESA_LOCAL").AsFloat());
        Q_EmpresaLocal.Open();
        // Stands after the payee's name has been filled above, so on a new row the drawer gets
        // that same name.
        if (vazio("RAZAO_SOCIAL_SACADOR"))
            r.FieldByName("RAZAO_SOCIAL_SACADOR").SetAsString(r.FieldByName("RAZAO_SOCIAL_FAVORECIDO").AsString());
        // An unknown company leaves the payer empty. The three columns are filled together, and
        // the empty name is the sign that they have not been set.
        if (!Q_EmpresaLocal.Eof() && vazio("RAZAO_SOCIAL_PAGADOR")) {
            r.FieldByName("RAZAO_SOCIAL_PAGADOR").SetAsString(Q_EmpresaLocal.FieldByName("razao_social").AsString());
            r.FieldByName("TIPO_PESSOA_PAGADOR").SetAsString(Q_EmpresaLocal.FieldByName("tipo_pessoa").AsString());
            r.FieldByName("CNPJ_CPF_PAGADOR").SetAsString(Q_EmpresaLocal.FieldByName("cgc").AsString());
        }
    }
    // The number decides for both columns: if the CNPJ/CPF is empty, the person kind is replaced
    // with it, so that the two belong to the same party.
    if (inclusao && vazio("CNPJ_CPF_FAVORECIDO")
        && algum({"TabHSBC", "TabBradesco", "pnlDadosFavorecidoBB", "pnlDadosFavorecidoReal", "pnlDadosFavorecidoUnb",
                  "pnlDadosFavorecidoCtb", "pnlFavorecidoSantander", "pnlFavorecidoBradesco", "PnlFavorecidoSicoob"})) {
        r.FieldByName("TIPO_PESSOA_FAVORECIDO").SetAsString(titulo.FieldByName("TIPO_PESSOA_FORNECEDOR").AsString());
        r.FieldByName("CNPJ_CPF_FAVORECIDO").SetAsString(titulo.FieldByName("CGC_FORNECEDOR").AsString());
    }
    // Copies the pair after the payee's number had its chance to be filled in the step before.
    if (itau && vazio("CNPJ_CPF_SACADOR")) {
        r.FieldByName("TIPO_PESSOA_SACADOR").SetAsString(r.FieldByName("TIPO_PESSOA_FAVORECIDO").AsString());
        r.FieldByName("CNPJ_CPF_SACADOR").SetAsString(r.FieldByName("CNPJ_CPF_FAVORECIDO").AsString());
    }
    // On a stored row the work ends here: nothing is taken from the favoured party and nothing is
    // removed.
    if (!inclusao)
        return;
    // A title with a favoured party overrides supplier data and anything typed so far. The copy is
    // made as variants, so an empty source empties the column and no digit of a former account
    // stays behind.
    if (titulo.FieldByName("CODIGO_FAVORECIDO").AsFloat() != 0) {
        const std::pair<const char*, const char*> copia[] = {
            {"TIPO_PESSOA_FAVORECIDO", "TIPO_PESSOA_FORNECEDOR"},     {"CNPJ_CPF_FAVORECIDO", "CGC_FAVORECIDO"},
            {"CODIGO_BANCO_FORNECEDOR", "CODIGO_BANCO_FAVORECIDO_CCE"}, {"CODIGO_AGENCIA_FORNECEDOR", "AGENCIA_FAVORECIDO_CCE"},
            {"CONTA_CORRENTE_FORNECEDOR", "CONTA_FAVORECIDO_CCE"},   {"DIGITO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_CCE"},
            {"DIGITO_CONTA_FORNECEDOR", "DIGITO_CONTA_FAVORECIDO_CCE"}, {"RAZAO_SOCIAL_FAVORECIDO", "RAZAO_FAVORECIDO"}};
        for (const auto& [coluna, origem] : copia)
            r.FieldByName(coluna).SetAsVariant(titulo.FieldByName(origem).AsVariant());
    }
    struct Indicador {
        double banco;
        const char* favorecido;
        const char* dados;
    };
    // For each bank, the controls whose visibility stands for the payee's name and for the person
    // data. Where both sit on the same panel the same name is given twice, and the tab itself
    // serves where there is no such panel.
    const Indicador indicadores[] = {
        {341, "pnlFavorecidoItau", "pnlDadosFavorecidoItau"}, {1, "pnlFavorecidoBB", "pnlDadosFavorecidoBB"},
        {33, "pnlFavorecidoSantander", "pnlDadosFavorecidoSantander"}, {41, "PnlBanrisulFavorecido", "PnlBanrisulFavorecido"},
        {422, "PnlSafraFavorecido", "PnlSafraFavorecido"}, {356, "pnlFavorecidoReal", "pnlDadosFavorecidoReal"},
        {409, "pnlFavorecidoUnb", "pnlDadosFavorecidoUnb"}, {745, "pnlFavorecidoCtb", "pnlDadosFavorecidoCtb"},
        {399, "TabHSBC", "TabHSBC"}, {637, "pnlSofisaFavorecido", "pnlSofisaFavorecido"},
        {756, "PnlFavorecidoCPF_CNPJSicoob", "PnlFavorecidoCPF_CNPJSicoob"}};
    const double banco = r.FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat();
    std::optional<Indicador> atual;
    for (const auto& indicador : indicadores)
        if (indicador.banco == banco)
            atual = indicador;
    // Added apart because the bank number alone does not tell which of its two tabs is in use;
    // leiaute_pagfor does.
    if (banco == 237)
        atual = leiaute_pagfor == "CNAB 240" ? Indicador{237, "pnlDadosFavorecidoBradesco", "pnlDadosFavorecidoBradesco"}
                                             : Indicador{237, "TabBradesco", "TabBradesco"};
    if (!atual)
        return;
    // Takes back what the steps above have just filled if the layout hides the payee. Since this
    // runs after the layout, a change to a modality that shows no payee does not save a name that
    // nobody can see.
    if (!r.FieldByName("RAZAO_SOCIAL_FAVORECIDO").IsNull() && !visivel(atual->favorecido))
        r.FieldByName("RAZAO_SOCIAL_FAVORECIDO").Clear();
    if (!r.FieldByName("CNPJ_CPF_FAVORECIDO").IsNull() && !visivel(atual->dados)) {
        r.FieldByName("TIPO_PESSOA_FAVORECIDO").Clear();
        r.FieldByName("CNPJ_CPF_FAVORECIDO").Clear();
    }
}

// Switches between typing the barcode and typing the line. "B" opens the barcode and locks the
// four blocks; any other text does the reverse. The bank comes from the row, and a bank without a
// bill page matches nothing and changes nothing.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraTipoLayoutCodBarra(const std::string& Modo)
{
    const int banco = MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").AsInteger();
    for (const auto& aba : Abas()) {
        if (aba.Banco != banco || !aba.Contas)
            continue;
        const bool barra = Modo == "B";
        dynamic_cast<CustomEdit*>(FindComponent(aba.Contas->CodBarra))->ReadOnly = !barra;
        for (const char* bloco : aba.Contas->Blocos)
            dynamic_cast<CustomEdit*>(FindComponent(bloco))->ReadOnly = barra;
        // Depends on the barcode and not on the mode: a code with a date of its own fixes the due
        // date, and one without leaves it to the user.
        dynamic_cast<CustomEdit*>(FindComponent(aba.Contas->Vencimento))->ReadOnly =
            CodBarraTemVencimento(MainTable->FieldByName("CODIGO_BARRA_BOLETO").AsString());
        // The amount is part of the barcode in both modes, so it is not typed on this page.
        dynamic_cast<CustomEdit*>(FindComponent(aba.Contas->Valor))->ReadOnly = true;
        return;
    }
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::CodBarraTemVencimento(const std::string& Codigo)
{
    // The qualified name is needed: inside the class the plain name finds this member and not the
    // free function that takes the issue date.
    return U_Titulo_Pagar_Detalhe_Modalidade::CodBarraTemVencimento(
        Codigo, Titulo_.TituloAtual().FieldByName("DATA_EMISSAO").AsDateTime());
}

// Turns the description picked on the tab of bank 1 into an item number and lets the free function
// write the columns that go with it. It does nothing for another paying bank or for a row that is
// not being edited.
void TF_Titulo_Pagar_Detalhe_Modalidade::AplicaFormaLancamentoBB()
{
    if (MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat() != 1 || !Editavel(*MainTable))
        return;
    // Stays -1 when the description is none of the list, and that value is passed on as "no item".
    int item = -1;
    const std::string descricao = MainTable->FieldByName("DESCRICAO_MODALIDADE").AsString();
    const auto& formas = FormasLancamentoBB();
    for (size_t i = 0; i < formas.size(); ++i)
        if (descricao == formas[i].Texto)
            item = static_cast<int>(i);
    // Qualified because the member has the same name; the free function works on the dataset alone
    // and knows nothing of the screen.
    U_Titulo_Pagar_Detalhe_Modalidade::AplicaFormaLancamentoBB(*MainTable, item);
}

// Answers a pick in a fixed list: find the item by its text, write its columns, then show messages
// and set the screen up. Database access is handed over as functions, so the rules can ask for a
// key or a bank when the item needs it.
void TF_Titulo_Pagar_Detalhe_Modalidade::FormaLancamentoChange(double Banco)
{
    // This bank has its own list and rules and needs none of the context prepared below.
    if (Banco == 1) {
        AplicaFormaLancamentoBB();
        ConfiguraTelaModalidade();
        return;
    }
    // Takes the layout of the paying bank, since 237 has different forms in each. A bank without
    // such a list ends here with row and screen unchanged.
    const FormasBanco* formas = FormasDoBanco(Banco, leiaute_pagfor);
    if (!formas)
        return;
    auto& registro = *MainTable;
    const int item = ItemDaDescricao(*formas, registro.FieldByName("DESCRICAO_MODALIDADE").AsString());
    ContextoForma contexto;
    const Variant fornecedor = Titulo_.TituloAtual().FieldByName("CODIGO_FORNECEDOR").AsVariant();
    // The supplier's code is copied into the function, so it does not depend on the title's
    // dataset still standing on the same record.
    contexto.ChavePixFornecedor = [fornecedor] {
        return std::pair{U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "CHAVE_PIX", "CODIGO_FORNECEDOR", "", fornecedor).AsString(),
                         U_TALVO::RetornaCampo("TALVO_MAT.FORNECEDOR", "TIPO_CHAVE", "CODIGO_FORNECEDOR", "", fornecedor).AsString()};
    };
    // The missing bank is turned from a null variant into an empty optional, so that it cannot be
    // taken for bank 0.
    contexto.BancoDoFornecedor = [this]() -> std::optional<double> {
        const Variant banco = BancoDoFornecedorDoTitulo();
        if (banco.IsNull())
            return std::nullopt;
        return banco.AsFloat();
    };
    contexto.NomeBanco = [](double banco) {
        return NomeBanco(Variant(banco));
    };
    // FindField asks whether the title's dataset has the column at all; if not, the context keeps
    // its default and no warning about a note arises from it.
    if (Titulo_.TituloAtual().FindField("OBSERVACAO_PAGFOR"))
        contexto.ObservacaoPagfor = Titulo_.TituloAtual().FieldByName("OBSERVACAO_PAGFOR").AsString();
    // The columns are written here. What comes back are flags for things that need the screen,
    // which keeps the rule itself free of controls and dialogs.
    const ResultadoForma resultado = AplicaFormaLancamento(registro, *formas, item, contexto);
    if (resultado.AvisoBancoProprio)
        MessageBox("Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!",
                   ".:: Somente Transferência Bancária ::.", MB_OK | MB_ICONINFORMATION);
    // Bank 341 and the others have different names for the page. The set-up at the end hides
    // TabPix at its start, so for 237 the final state is the one its layout gives.
    if (resultado.PaginaPix) {
        auto* pix = dynamic_cast<TabSheet*>(FindComponent(Banco == 341 ? "tbPIX" : "TabPix"));
        pix->TabVisible = true;
        pix->PageControl()->SetActivePage(pix);
    }
    if (resultado.OcultaCreditoItau)
        dynamic_cast<TabSheet*>(FindComponent("TabCreditoCCItau"))->TabVisible = false;
    // A warning and no refusal: the chosen form stays in the row and the user decides.
    if (resultado.AvisoObservacao)
        MessageDlg("Atenção! O Título possui observação Pagamento Eletrônico e a Modalidade selecionada não permite o "
                   "envio.\r\nPor Favor verificar.",
                   MsgDlgType::Warning, mbOK);
    // Last, when the row holds its new code, because the layout is chosen by that code.
    ConfiguraTelaModalidade();
}

// The lookup has stored just the code, so the text shown is copied into the description column.
// The bank is read from the row and compared with the table; the argument is not used.
void TF_Titulo_Pagar_Detalhe_Modalidade::ModalidadeBancoChange(double)
{
    if (Editavel(*MainTable))
        for (const auto& aba : Abas())
            if (aba.Lookup && aba.Banco == MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat())
                MainTable->FieldByName("DESCRICAO_MODALIDADE")
                    .SetAsString(dynamic_cast<CustomComboBox*>(FindComponent(aba.Lista))->Text());
    // Runs for a row that is just being viewed as well, so the pages fit the stored modality even
    // though nothing is written.
    ConfiguraTelaModalidade();
}

// Looks the payee bank up and stores its name. The name is written before the check, so after a
// refusal it is already empty while the unknown code is still in the row, with the focus back on
// the edit to correct it.
void TF_Titulo_Pagar_Detalhe_Modalidade::BancoCreditoExit(Component* Sender)
{
    auto& banco = MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR");
    const double codigoPagador = MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat();
    // The four banks with lookup lists; they treat an unknown bank as an error that stops the
    // user.
    const bool novos = codigoPagador == 41 || codigoPagador == 422 || codigoPagador == 637 || codigoPagador == 756;
    // An emptied code clears the name as well, except for bank 1 and these four, where the name
    // stays. In neither case is there a check, so leaving the field empty is allowed here.
    if (banco.IsNull()) {
        if (codigoPagador != 1 && !novos)
            MainTable->FieldByName("BANCO_CREDITO").Clear();
        return;
    }
    const std::string nome = NomeBanco(banco.AsVariant());
    MainTable->FieldByName("BANCO_CREDITO").SetAsString(nome);
    // A payment from bank 1 to an account at bank 1 passes through no clearing house, so a DOC or
    // TED chosen earlier is removed.
    if (codigoPagador == 1 && banco.AsFloat() == 1)
        MainTable->FieldByName("CODIGO_COMPENSACAO").Clear();
    if (nome.empty() && novos)
        Recusa("Banco do Fornecedor não Localizado! Por favor, verifique!", MsgDlgType::Error,
               dynamic_cast<Control*>(Sender));
    // Just a notice: the exit goes on and the unknown code is kept. The remaining banks show an
    // empty name without a message.
    if (nome.empty() && codigoPagador == 237 && leiaute_pagfor == "CNAB 240")
        Avisa("Banco não encontrado. Verifique!", dynamic_cast<Control*>(Sender));
}

// One search for the credit and the collection page: both edits are bound to the same column, and
// the edit passed in decides where the focus goes and which exit follows.
void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaBanco(DBEdit* Edit)
{
    Edit->SetFocus();
    // The number 2 selects the second column of the result, the code; the name in the first column
    // is there for the user to recognise.
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT /*PRG #6018 */ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM TALVO_FIN.BANCO",
         " WHERE UPPER(NOME) LIKE :WordSearch"},
        2, true);
    if (escolhido.IsNull())
        return;
    // Writing the column does not raise the edit's exit, so it is called explicitly. This way a
    // bank that was looked up gets the same name lookup and checks as one that was typed.
    MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsFloat(escolhido.AsFloat());
    if (Edit->OnExit)
        Edit->OnExit(Edit);
}

// Checks a typed slip code when its edit is left. The order is: bank present, digits right,
// barcode stored for bank 33, and at the end the cutting of a digitable line. A refusal leaves
// before the later steps.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoCobrancaExit(Component* Sender)
{
    auto* edit = dynamic_cast<Edit*>(Sender);
    const Aba* aba = AbaVisivel();
    // The two first-layout tabs have no row in the table and handle the exit of their code edit
    // elsewhere.
    if (!edit || !aba)
        return;
    const bool linha = dynamic_cast<RadioGroup*>(FindComponent(aba->Leiaute))->ItemIndex() == 1;
    const std::string codigo = platform::text::Trim(edit->Text());
    const bool novos = aba->Lookup;
    // The barcode type and so the layout depend on the bank, so these tabs insist on it before a
    // code is accepted. An empty code passes, which lets the user leave the page.
    if (novos && !codigo.empty() && MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull()) {
        MessageBox("Informe o banco do fornecedor/pagamento para continuar!", ".:: Advertência ::.", MB_OK | MB_ICONWARNING);
        dynamic_cast<Control*>(FindComponent(aba->BancoCobranca))->SetFocus();
        Abort();
    }
    const std::string modalidade = MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString();
    // Conferidos is a text such as "30, 31"; with modality "30" the code is checked, with "41" it
    // goes through without a check.
    if (NaLista(modalidade, aba->Conferidos) && !codigo.empty()) {
        // A too-long code is refused by its length, any other wrong one by its check digits.
        const std::string mensagem = ConfereCodigoDigitado(codigo, linha);
        if (!mensagem.empty())
            Recusa(mensagem, MsgDlgType::Error, edit);
        // The barcode form is stored for either way of typing, so a digitable line is converted
        // first. This stands after the check and converts a line that has passed it.
        if (aba->Banco == 33)
            MainTable->FieldByName("CODIGO_BARRA_BOLETO").SetAsString(linha ? LinhaDigitavelParaCodigoBarras(codigo) : codigo);
    }
    // A barcode is cut when Enter is pressed, a line here on leaving; the "!" is left out in both
    // places.
    if (linha && !codigo.empty() && codigo != "!")
        SetarCodBarraBoleto();
}

// Decodes the barcode and writes the due date, the line in blocks and whole, and the amount.
// BlocoLinhaExit ends here too, so both ways of typing give the same columns.
void TF_Titulo_Pagar_Detalhe_Modalidade::CodBarraContasExit(Component*)
{
    const Aba* aba = AbaVisivel();
    const std::string codigo = MainTable->FieldByName("CODIGO_BARRA_BOLETO").AsString();
    if (!aba || !aba->Contas || codigo.empty())
        return;
    // A wrong length or check digit raises here, before the first write, so the row keeps its
    // former line and amount. The issue date is passed because it helps decide whether the code
    // holds a due date.
    const TCodBarFEBRABAN lido = DecodificaCodBarFebraban(codigo, Titulo_.TituloAtual().FieldByName("DATA_EMISSAO").AsDateTime());
    auto& r = *MainTable;
    // The default date stands for "no due date in the code". In that case the column is not
    // touched, and a date typed by the user remains.
    const bool comVencimento = lido.DataVencimento > platform::text::DateTime();
    if (comVencimento)
        r.FieldByName("DATA_VENCIMENTO_BOLETO").SetAsDateTime(lido.DataVencimento);
    const std::string blocos[] = {lido.linhaDigitavelBloco1, lido.linhaDigitavelBloco2, lido.linhaDigitavelBloco3,
                                  lido.linhaDigitavelBloco4};
    for (int i = 0; i < 4; ++i)
        r.FieldByName("LINHA_DIGITAVEL_BLOCO" + std::to_string(i + 1)).SetAsString(blocos[i]);
    r.FieldByName("LINHA_DIGITAVEL_BOLETO").SetAsString(blocos[0] + blocos[1] + blocos[2] + blocos[3]);
    r.FieldByName("VALOR").SetAsFloat(lido.Valor);
    // This bank keeps the document amount in a second column, which has to agree with VALOR.
    if (aba->Banco == 33)
        r.FieldByName("VALOR_DOCUMENTO").SetAsFloat(lido.Valor);
    // Locks the due date when the code supplied it and opens it again for a code without one.
    dynamic_cast<CustomEdit*>(FindComponent(aba->Contas->Vencimento))->ReadOnly = comVencimento;
}

// Checks the block just left together with the others and, once they make up a whole code, builds
// the barcode from them and decodes that.
void TF_Titulo_Pagar_Detalhe_Modalidade::BlocoLinhaExit(Component* Sender)
{
    const Aba* aba = AbaVisivel();
    // In barcode mode the blocks are filled by the decoder and are read-only; passing through them
    // with the tab key must not check them.
    if (!aba || !aba->Contas || dynamic_cast<RadioGroup*>(FindComponent(aba->Contas->Leiaute))->ItemIndex() != 1)
        return;
    std::string blocos[4];
    int indice = 0;
    for (int i = 0; i < 4; ++i) {
        // The texts come from the edits and not from the row, so the block being left counts with
        // what was typed last.
        auto* edit = dynamic_cast<CustomEdit*>(FindComponent(aba->Contas->Blocos[i]));
        blocos[i] = platform::text::Trim(edit->Text());
        // Remembers which block the user is leaving. If none matches the sender, the first is
        // assumed.
        if (edit == Sender)
            indice = i;
    }
    const ConferenciaBloco conferencia = ConfereBlocoLinha(blocos, indice);
    if (!conferencia.Mensagem.empty()) {
        // Banrisul and Sofisa send the focus back to the barcode or the first block; the others keep it.
        Control* foco = dynamic_cast<Control*>(Sender);
        // The comparison with kBlocoUmPrimeiro picks the one case that leads to the barcode edit:
        // other errors go to the first block, and a warning keeps the focus where it was.
        const bool moveFoco = aba->Banco == 41 || aba->Banco == 637;
        if (moveFoco && conferencia.Mensagem == kBlocoUmPrimeiro)
            foco = dynamic_cast<Control*>(FindComponent(aba->Contas->CodBarra));
        else if (moveFoco && !conferencia.Aviso)
            foco = dynamic_cast<Control*>(FindComponent(aba->Contas->Blocos[0]));
        Recusa(conferencia.Mensagem, conferencia.Aviso ? MsgDlgType::Warning : MsgDlgType::Error, foco);
    }
    // Empty as long as the blocks do not yet make a complete code, so the user can fill them one
    // after another without a message.
    const std::string codigo = CodigoBarraDosBlocos(blocos);
    if (codigo.empty())
        return;
    MainTable->FieldByName("CODIGO_BARRA_BOLETO").SetAsString(codigo);
    // Decoding writes the blocks back from the barcode, so line and code agree afterwards. The
    // handler ignores its argument.
    CodBarraContasExit(FindComponent(aba->Contas->CodBarra));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoPagamentoInssExit(Component*)
{
    // The typed code is reported when it is unknown; other callers can run the same lookup
    // silently.
    LeCodigoPagamentoInss(true);
}

// Fetches id and description for the typed payment code. The parameter hides the free function of
// the same name in here, so the message is shown with MessageDlg directly, and the focus is not
// moved.
void TF_Titulo_Pagar_Detalhe_Modalidade::LeCodigoPagamentoInss(bool Avisa)
{
    auto& codigo = MainTable->FieldByName("CODIGO_PARAMETRO_PAG_INSS");
    // Null and 0 both mean that no code was given: the row stays as it is, including an id fetched
    // earlier.
    if (codigo.IsNull() || codigo.AsFloat() == 0)
        return;
    std::unique_ptr<platform::db::ParamList> registro;
    try {
        // The record is owned by the pointer and is null when no row has the code. A database
        // error is caught separately, so it is not confused with an unknown code.
        registro = U_TALVO::RetornaRegistro("TALVO_RH.PARAMETRO_PAGAMENTO_INSS", "ID_PARAMETRO_PAGAMENTO_INSS, DESCRICAO",
                                            "CODIGO", "", Variant(codigo.AsInteger()));
    } catch (const platform::db::OracleError&) {
        // A lookup the database cannot answer leaves the row as it is.
        return;
    }
    if (!registro) {
        // The typed code is kept so the user can correct it, but id and description go, because
        // they would belong to the former code.
        MainTable->FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").Clear();
        MainTable->FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").Clear();
        if (Avisa)
            MessageDlg("Atenção! \rCódigo de Pagamento não localizado!", MsgDlgType::Error, mbOK);
        return;
    }
    // The id is passed on as a variant and so keeps the type the database gave it.
    MainTable->FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").SetAsVariant(registro->ParamByName("ID_PARAMETRO_PAGAMENTO_INSS").Value());
    MainTable->FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").SetAsString(registro->ParamByName("DESCRICAO").AsString());
}

// Shows the name of the branch beside its code. It is also called by the layout, with no control
// as sender, so it takes the code from the row.
void TF_Titulo_Pagar_Detalhe_Modalidade::FilialCitiBankExit(Component*)
{
    auto* rotulo = dynamic_cast<Label*>(FindComponent("lblFilialCitiBank"));
    // Allows for a form without an open dataset; the code then counts as empty and the label is
    // just cleared.
    const std::string filial = MainTable && MainTable->Active() ? MainTable->FieldByName("CODIGO_FILIAL").AsString() : "";
    // Emptied before the search, so an unknown or removed code does not keep the name of the
    // former branch.
    rotulo->Caption = "";
    if (filial.empty())
        return;
    platform::db::Query consulta("Q_FilialCitiBank", "Data_Base");
    // Wraps the statement of the search window as an inner select, so both use the same source.
    // The quoted names must match its column aliases exactly, including capitals and accents.
    consulta.SQL().Add("SELECT \"Filial\" FROM (" + SQL_FilialCitiBank() + ")");
    consulta.SQL().Add(" WHERE \"Código\" = :codigo");
    consulta.ParamByName("codigo").SetValue(Variant(filial));
    consulta.Open();
    if (!consulta.Eof())
        rotulo->Caption = consulta.Fields()[0].AsString();
}

// The change of the FGTS flag alters the layout of some banks, so the screen is set up again. On a
// row that is not being edited the control can change while the row is loaded, and nothing
// happens.
void TF_Titulo_Pagar_Detalhe_Modalidade::PagamentoFgtsChange(Component*)
{
    if (!Editavel(*MainTable))
        return;
    // On a new row the contributor kind is preset to 2 when the flag is set. A stored row keeps
    // its kind, and clearing the flag does not take the value back.
    if (MainTable->State() == DatasetState::Insert && MainTable->FieldByName("PAGAMENTO_FGTS").AsString() == "1")
        MainTable->FieldByName("TIPO_CONTRIBUINTE").SetAsInteger(2);
    ConfiguraTelaModalidade();
}

// Sets the length of the key edit that belongs to the clicked group. The pair is found by name, so
// one handler serves the Pix controls of four tabs.
void TF_Titulo_Pagar_Detalhe_Modalidade::TipoChavePixChange(Component* Sender)
{
    auto* grupo = dynamic_cast<CustomRadioGroup*>(Sender);
    if (!grupo)
        return;
    const std::string nome = grupo->Name();
    const char* chaves[][2] = {{"cxTipoChave", "memoChave"}, {"cxDBRG_tipo_chave_pix", "DBM_chave_pix"},
                               {"ckb_Sofisa_tipo_chave_pix", "edt_Sofisa_chave_pix"},
                               {"ckb_Banrisul_tipo_chave_pix", "edt_Banrisul_chave_pix"}};
    for (const auto& [tipo, chave] : chaves)
        if (nome == tipo) {
            auto* memo = dynamic_cast<CustomEdit*>(FindComponent(chave));
            // The item's position is passed, not the stored code: the e-mail kind is item 1
            // although its code is "02".
            memo->MaxLength = TamanhoChavePix(grupo->ItemIndex());
            // Itaú starts a new key with every change of its kind.
            if (nome == "cxTipoChave" && Editavel(*MainTable))
                MainTable->FieldByName("CHAVE_PIX").Clear();
        }
}

// Checks the text in the edit and stores it in capitals. It works from the edit because the row
// may not yet hold what was typed, in contrast to the check for Bradesco's page, which reads the
// row.
void TF_Titulo_Pagar_Detalhe_Modalidade::ChavePixExit(Component* Sender)
{
    auto* edit = dynamic_cast<CustomEdit*>(Sender);
    const int tipo = IndiceTipoChave(MainTable->FieldByName("TIPO_CHAVE").AsString());
    const std::string mensagem = ConfereChavePix(tipo, edit->Text());
    if (!mensagem.empty())
        Recusa(mensagem, MsgDlgType::Error, edit);
    // The row is written just when the text differs, so leaving an unchanged key does not mark the
    // row as modified.
    const std::string maiuscula = platform::text::UpperCase(edit->Text());
    if (maiuscula != MainTable->FieldByName("CHAVE_PIX").AsString() && Editavel(*MainTable))
        MainTable->FieldByName("CHAVE_PIX").SetAsString(maiuscula);
}

// Works on the row's key and kind alone, so the save can call it when another Pix page was used.
void TF_Titulo_Pagar_Detalhe_Modalidade::DBM_chave_pixExit(Component*)
{
    const std::string mensagem = ConfereChavePix(IndiceTipoChave(MainTable->FieldByName("TIPO_CHAVE").AsString()),
                                                 MainTable->FieldByName("CHAVE_PIX").AsString());
    // The focus goes to this page's edit; when that page is not in view the refusal still stops
    // the caller, and the focus stays where it is.
    if (!mensagem.empty())
        Recusa(mensagem, MsgDlgType::Error, dynamic_cast<Control*>(FindComponent("DBM_chave_pix")));
    // A null key stays null instead of becoming an empty text.
    if (Editavel(*MainTable) && !MainTable->FieldByName("CHAVE_PIX").IsNull())
        MainTable->FieldByName("CHAVE_PIX").SetAsString(platform::text::UpperCase(MainTable->FieldByName("CHAVE_PIX").AsString()));
}

// Reacts to the clearing house of banks 41 and 422. For 41 it opens the Pix controls when the
// third item is chosen; for both it empties the key unless the modality is the Pix one.
void TF_Titulo_Pagar_Detalhe_Modalidade::rgpBanrisulCamaraCompensacaoClick(Component* Sender)
{
    auto* grupo = dynamic_cast<DBRadioGroup*>(Sender);
    if (!grupo || !MainTable)
        return;
    // Safra shares the handler, but none of its items is Banrisul's "PIX": it only empties the key.
    const bool banrisul = grupo->Name() == "rgpBanrisulCamaraCompensacao";
    // Index 2 is the third of bank 41's items, DOC, TED and PIX. A change of their order in the
    // table has to be followed here.
    const bool pix = banrisul && grupo->ItemIndex() == 2;
    // A disabled group means that the layout has fixed the choice; the Pix controls then keep the
    // state the layout gave them.
    if (banrisul && grupo->Enabled)
        for (const char* nome : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta",
                                 "edt_Banrisul_chave_pix"})
            dynamic_cast<Control*>(FindComponent(nome))->Enabled = pix;
    // Modality "45" is the one for Pix transfers, so key and kind are kept for it whatever is
    // clicked here.
    const bool modalidade45 = MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString() == "45";
    if (!modalidade45 && Editavel(*MainTable)) {
        MainTable->FieldByName("CHAVE_PIX").Clear();
        MainTable->FieldByName("TIPO_CHAVE").Clear();
    }
    // The choice is not undone: the user is told and changes the form or the clearing house.
    if (pix && !modalidade45)
        MessageBox("Atenção: Somente é permitido PIX para Forma de Lançamento = \"Transferências via PIX\"",
                   ".:: Opção Não Disponível ::.", MB_OK | MB_ICONINFORMATION);
}

// Decides whether the payee's bank account is typed. With a key of the kinds 0 to 3 the account is
// not needed and is locked; with nothing chosen, with "Dados Bancários" at index 4, or with the
// group disabled it is open.
void TF_Titulo_Pagar_Detalhe_Modalidade::ckb_Banrisul_tipo_chave_pixClick(Component*)
{
    auto* tipo = dynamic_cast<CustomRadioGroup*>(FindComponent("ckb_Banrisul_tipo_chave_pix"));
    const bool livre = !tipo->Enabled || tipo->ItemIndex() < 0 || tipo->ItemIndex() == 4;
    // Four of these names come from the label roles in CriaPaginaCredito with the tab's suffix;
    // the bank edit is named in the table.
    for (const char* nome : {"edtBanrisulBancoFornecedor", "dbeAgFornBanrisul", "dbeDigAgFornBanrisul",
                             "dbeContaFornBanrisul", "dbeDigContaFornBanrisul"})
        U_TALVO::LiberaEdicaoControle(*dynamic_cast<Control*>(FindComponent(nome)), livre ? 1 : 0);
    // The search button follows the edits, so a locked bank cannot be replaced by way of the
    // search or F3.
    dynamic_cast<Control*>(FindComponent("btnBanrisulBancoFornecedor"))->Enabled = livre;
}

// The lamps follow the port; their labels change only when the port's state changes.
void TF_Titulo_Pagar_Detalhe_Modalidade::AtualizaLeds()
{
    // The new state is stored before the labels are written, so the comparison below refers to the
    // former one and the next call starts from the present. Colours are set each time, texts at a
    // change.
    const bool ligado = ComPortLeitor.IsOpen();
    const bool mudou = ligado != LedsLigados_;
    LedsLigados_ = ligado;
    auto mostra = [&](const char* led, const char* rotulo) {
        dynamic_cast<Control*>(FindComponent(led))->Color = ligado ? clLime : clGray;
        if (mudou)
            dynamic_cast<Label*>(FindComponent(rotulo))->Caption = ligado ? kLeitorAtivado : kLeitorDesativado;
    };
    // The lamps outside the table come first; their list also holds the page name, which is of no
    // use here.
    for (const auto& [led, rotulo, pagina] : kLedsPrimeirasAbas)
        mostra(led, rotulo);
    for (const auto& aba : Abas())
        for (const auto& [led, rotulo] : {std::pair{aba.Led, aba.RotuloLed},
                                          std::pair{aba.Contas ? aba.Contas->Led : "", aba.Contas ? aba.Contas->RotuloLed : ""}})
            if (*led)
                mostra(led, rotulo);
}

// Opens the reader with the settings stored for this company and station. It may be called again
// at any time: timer and port are closed first and opened anew.
void TF_Titulo_Pagar_Detalhe_Modalidade::ConfiguraLeitorCodBar()
{
    // Stopped before the port is closed, so that no poll meets a port in the middle of being set
    // up.
    TimerLeitor->SetEnabled(false);
    try {
        ComPortLeitor.Close();
        Q_ParametroPerifericos.Close();
        Q_ParametroPerifericos.ParamByName("codigo_empresa").SetValue(U_TALVO::EmpresaAtual());
        // The station is compared in capitals, so the parameter table has to hold its name that
        // way.
        Q_ParametroPerifericos.ParamByName("estacao").SetValue(Variant(platform::text::UpperCase(U_TALVO::NomeEstacao())));
        Q_ParametroPerifericos.Open();
        // Without parameters for the station the port stays closed and no message appears, since a
        // station need not have a reader.
        if (!Q_ParametroPerifericos.Eof()) {
            auto numero = [this](const char* campo) { return Q_ParametroPerifericos.FieldByName(campo).AsFloat(); };
            auto texto = [this](const char* campo) { return Q_ParametroPerifericos.FieldByName(campo).AsString(); };
            const ParametroLeitor parametro{texto("porta_leitor"), numero("bits_segundos_leitor"), numero("bits_dados_leitor"),
                                            numero("Bits_Parada_leitor"), texto("Paridade_leitor"),
                                            texto("Controle_Fluxo_leitor")};
            ComPortLeitor.SetSettings(ConfiguracaoLeitor(ComPortLeitor.settings(), parametro));
            // A packet has no start mark and ends with carriage return and line feed. Creating the
            // framing anew also drops the rest of a code received before.
            ComDataPacketLeitor.emplace("", "\r\n");
            ComPortLeitor.Open();
            // Switched on after a successful opening; if Open raises, the timer stays off.
            TimerLeitor->SetEnabled(true);
        }
    } catch (const std::exception&) {
        // The form works on without the reader.
        ComPortLeitor.Close();
        MessageDlg("Problemas ao abrir conexão com o leitor de CodBar!\nVerifique as suas configurações no cadastro de "
                   "parâmetros ou no botão \"Leitor\" desta Tela!",
                   MsgDlgType::Error, mbOK);
    }
    // Outside the try, so the lamps are right after success, after a failure and when there is no
    // parameter row.
    AtualizaLeds();
}

// Lets the user change the port's settings for this session. The port is closed before the dialog
// and opened again afterwards whatever the answer was, so cancelling returns to the former
// settings.
void TF_Titulo_Pagar_Detalhe_Modalidade::B_LeitorClick(Component*)
{
    TimerLeitor->SetEnabled(false);
    ComPortLeitor.Close();
    auto* dialogo = Create<TF_Leitor_CodBar>(this, ComPortLeitor.settings());
    try {
        if (dialogo->ShowModal() == mrOk)
            ComPortLeitor.SetSettings(dialogo->Configuracao);
    } catch (...) {
        // Released on both ways out; the exception goes on after that, and port and timer are left
        // closed.
        dialogo->Release();
        throw;
    }
    dialogo->Release();
    // A framing already in place is kept, so it is created here just when the stored set-up did
    // not get that far.
    if (!ComDataPacketLeitor)
        ComDataPacketLeitor.emplace("", "\r\n");
    try {
        ComPortLeitor.Open();
        TimerLeitor->SetEnabled(true);
    } catch (const platform::os::SerialError&) {
        // A port the set-up cannot open leaves the form without the reader, as the button's errors do.
    }
    AtualizaLeds();
}

namespace {

// Links the texts of the list to the port's values and is read in the direction from value to
// text. The texts have to equal the items given to the list in the constructor, or the current
// setting would not be selected.
const std::pair<const char*, platform::os::Parity> kParidades[] = {{"Nenhum", platform::os::Parity::None},
                                                                   {"Par", platform::os::Parity::Even},
                                                                   {"Ímpar", platform::os::Parity::Odd},
                                                                   {"Marca", platform::os::Parity::Mark},
                                                                   {"Espaço", platform::os::Parity::Space}};
// Used like the parities: the present value selects the text the list starts with.
const std::pair<const char*, platform::os::FlowControl> kFluxos[] = {{"Nenhum", platform::os::FlowControl::None},
                                                                     {"Hardware", platform::os::FlowControl::Hardware},
                                                                     {"Software", platform::os::FlowControl::Software}};

// Creates a labelled list for the dialog and selects the current value. The label's name comes
// from the list's by dropping its first two characters: "CB_Paridade" gives "L_Paridade".
ComboBox* Lista(Form& form, const std::string& nome, const std::string& rotulo, std::vector<std::string> itens, int top,
                const std::string& atual)
{
    Rotulo(form, &form, "L" + nome.substr(2), rotulo, 8, top + 3, 120);
    auto* lista = Posiciona(new ComboBox(&form, nome, &form), 130, top, 150);
    lista->Style = ComboStyle::DropDownList;
    lista->Items = std::move(itens);
    // Set after the items, because a list without free typing can select just a text that it
    // already contains.
    lista->SetText(atual);
    return lista;
}

}

// The settings are copied, so the dialog works on its own set and the caller takes it over when
// the answer is OK. Each control starts with the present value.
TF_Leitor_CodBar::TF_Leitor_CodBar(Component* AOwner, const platform::os::SerialSettings& Atual)
    : TFilter(AOwner, "F_Leitor_CodBar"), Configuracao(Atual)
{
    Caption = "Leitor CodBar";
    Width = 300;
    Height = 260;
    Rotulo(*this, this, "L_Porta", "Porta", 8, 43, 120);
    E_Porta = Posiciona(new Edit(this, "E_Porta", this), 130, 40, 150);
    E_Porta->SetText(Atual.port);
    CB_Velocidade = Lista(*this, "CB_Velocidade", "Bits por segundo", {"2400", "4800", "9600", "19200", "38400"}, 66,
                          std::to_string(Atual.baudRate));
    CB_BitsDados = Lista(*this, "CB_BitsDados", "Bits de dados", {"5", "6", "7", "8"}, 92, std::to_string(Atual.dataBits));
    // The position follows the enumeration of stop bits, so the value converted to a number picks
    // the text: 1, 1.5 or 2.
    const char* paradas[] = {"1", "1.5", "2"};
    CB_BitsParada = Lista(*this, "CB_BitsParada", "Bits de parada", {"1", "1.5", "2"}, 118,
                          paradas[static_cast<int>(Atual.stopBits)]);
    // Stays empty if the value is not in the table, and the list then starts without a selection.
    std::string paridade;
    for (const auto& [texto, valor] : kParidades)
        if (valor == Atual.parity)
            paridade = texto;
    CB_Paridade = Lista(*this, "CB_Paridade", "Paridade", {"Nenhum", "Par", "Ímpar", "Marca", "Espaço"}, 144, paridade);
    std::string fluxo;
    for (const auto& [texto, valor] : kFluxos)
        if (valor == Atual.flowControl)
            fluxo = texto;
    CB_ControleFluxo = Lista(*this, "CB_ControleFluxo", "Controle de fluxo", {"Nenhum", "Hardware", "Software"}, 170, fluxo);
}

// Turns the texts into settings and closes the dialog when they are accepted. Numbers are parsed
// from the list items, which hold digits alone.
void TF_Leitor_CodBar::B_OKClick(Component*)
{
    // The members are filled by position, in the order used by ConfiguraLeitorCodBar as well. The
    // item "1.5" is compared as text and not parsed, since the decimal sign a parser expects can
    // depend on the locale.
    const ParametroLeitor parametro{platform::text::Trim(E_Porta->Text()),
                                    platform::text::StrToFloat(CB_Velocidade->Text()),
                                    platform::text::StrToFloat(CB_BitsDados->Text()),
                                    CB_BitsParada->Text() == "1.5" ? 1.5 : platform::text::StrToFloat(CB_BitsParada->Text()),
                                    CB_Paridade->Text() == "Espaço" ? std::string() : CB_Paridade->Text(),
                                    CB_ControleFluxo->Text()};
    // If the values are not accepted the dialog stays open with the port edit focused, and
    // Configuracao keeps what it held before, because the assignment did not take place.
    try {
        Configuracao = ConfiguracaoLeitor(Configuracao, parametro);
    } catch (const platform::os::SerialError& erro) {
        MessageDlg(erro.what(), MsgDlgType::Error, mbOK);
        E_Porta->SetFocus();
        return;
    }
    // Setting the result is what closes the dialog, so it stands after the conversion has
    // succeeded.
    ModalResult = mrOk;
}

// One poll of the serial line. What has arrived is added to the framing, and each complete packet
// is handled. Since it runs on the form's timer it must not wait.
void TF_Titulo_Pagar_Detalhe_Modalidade::TimerLeitorTimer(Component*)
{
    if (!ComPortLeitor.IsOpen() || !ComDataPacketLeitor)
        return;
    try {
        // A wait of zero returns at once with what is there, possibly nothing or half a code; the
        // framing keeps the half until a later poll brings the rest.
        ComDataPacketLeitor->Feed(ComPortLeitor.Read(std::chrono::milliseconds(0)));
    } catch (const platform::os::SerialError&) {
        // A line that fails is closed, so its error is reported once.
        ComPortLeitor.Close();
        // Without this the next tick would meet the same failed line. The lamps are updated before
        // the exception goes on to the user.
        TimerLeitor->SetEnabled(false);
        AtualizaLeds();
        throw;
    }
    // A loop, because two codes read in quick succession can arrive within one interval of 100
    // milliseconds.
    while (const auto leitura = ComDataPacketLeitor->Next())
        ComDataPacketLeitorPacket(*leitura);
}

// Puts a code that was read into the edit which bank, layout and modality call for. It sets the
// text alone; check and decoding follow when the user presses Enter or leaves the edit.
void TF_Titulo_Pagar_Detalhe_Modalidade::ComDataPacketLeitorPacket(const std::string& Str)
{
    if (!MainTable || !MainTable->Active())
        return;
    const std::string nome = EditDoLeitor(MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").AsFloat(), leiaute_pagfor,
                                          MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString());
    // No edit fits as long as paying bank and modality do not lead to one; the code is then
    // dropped after the message and has to be read again.
    if (nome.empty()) {
        MessageDlg("Atenção!\nInforme o Banco da Modalidade para Ler o Codbar!", MsgDlgType::Error, mbOK);
        return;
    }
    dynamic_cast<CustomEdit*>(FindComponent(nome))->SetText(platform::text::Trim(Str));
}

// One query settles the order of precedence: the bank stored with this payment, then the
// supplier's, then that of an account of its entity. With the first two empty and 341 on the
// account the result is 341.
Variant TF_Titulo_Pagar_Detalhe_Modalidade::BancoDoFornecedorDoTitulo()
{
    platform::db::Query consulta("Q_BancoFornecedor", "Data_Base");
    // The inner NVL is the second and third choice, the outer one puts the stored payment in front
    // of them.
    consulta.SQL().Add("SELECT /*PRG #6018 */ NVL(M.CODIGO_BANCO_FORNECEDOR, NVL(F.CODIGO_BANCO, E.CODIGO_BANCO)) CODIGO_BANCO");
    consulta.SQL().Add("  FROM TALVO_FIN.TITULO_PAGAR T");
    consulta.SQL().Add("  JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR");
    // An outer join, because a new payment has no stored row yet. Its id is then null and matches
    // nothing, so the supplier's bank comes through instead of an empty result.
    consulta.SQL().Add("  LEFT JOIN TALVO_FIN.TITULO_PAGAR_MODALIDADE M ON M.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR");
    consulta.SQL().Add("       AND M.ID_TITULO_PAGAR_MODALIDADE = :titulo_modalidade");
    consulta.SQL().Add("  LEFT JOIN TALVO_FIN.CONTA_CORRENTE_ENTIDADE E ON E.ID_CONTA_CORRENTE_ENTIDADE =");
    // The smallest id selects one active account. Joined directly, an entity with several accounts
    // would return several lines for the title.
    consulta.SQL().Add("       (SELECT MIN(E2.ID_CONTA_CORRENTE_ENTIDADE) FROM TALVO_FIN.CONTA_CORRENTE_ENTIDADE E2");
    consulta.SQL().Add("         WHERE E2.ID_ENTIDADE = F.ID_ENTIDADE AND E2.ATIVA = 1)");
    consulta.SQL().Add(" WHERE T.SEQUENCIAL_TITULO_PAGAR = :titulo");
    consulta.ParamByName("titulo").SetValue(MainTable->FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    consulta.ParamByName("titulo_modalidade").SetValue(MainTable->FieldByName("ID_TITULO_PAGAR_MODALIDADE").AsVariant());
    consulta.Open();
    // No line means the title itself, or its supplier, was not found; the callers treat this null
    // as "no bank known".
    if (consulta.Eof())
        return Variant::Null();
    return consulta.FieldByName("CODIGO_BANCO").AsVariant();
}

// Collects the controls of a slip page so that slip code can work without knowing the bank. The
// pointers belong to the form; the struct just refers to them.
TF_Titulo_Pagar_Detalhe_Modalidade::PaginaBoleto TF_Titulo_Pagar_Detalhe_Modalidade::PaginaDaAba(const Aba& aba) const
{
    auto rotulo = [this](const char* nome) { return dynamic_cast<Label*>(FindComponent(nome)); };
    return {dynamic_cast<Edit*>(FindComponent(aba.CodBar)), dynamic_cast<RadioGroup*>(FindComponent(aba.Leiaute)),
            rotulo(aba.NomeBanco), rotulo(aba.RotuloTipo), dynamic_cast<Control*>(FindComponent(aba.BancoCobranca))};
}

// These edits and choices are not bound to the row, so a code typed for one payment would still
// stand there for the next. Emptying them is up to this method.
void TF_Titulo_Pagar_Detalhe_Modalidade::LimpaEntradasCodBarra()
{
    for (Edit* codigo : {ed_Codigo_Barra, edtCodBarHSBC})
        codigo->SetText("");
    for (RadioGroup* leiaute : {rg_Linha_Barra, rgTipoLayoutHSBC})
        leiaute->SetItemIndex(0);
    for (const auto& aba : Abas()) {
        const PaginaBoleto pagina = PaginaDaAba(aba);
        pagina.Codigo->SetText("");
        // Back to the barcode. Where the index changes the choice's handler can run, so caption
        // and read-only state follow as after a click.
        pagina.Leiaute->SetItemIndex(0);
        if (aba.Contas)
            dynamic_cast<RadioGroup*>(FindComponent(aba.Contas->Leiaute))->SetItemIndex(0);
    }
}

// Fills a new row's empty account fields from the supplier. Each column is judged on its own, so a
// bank already given stays and missing digits are added beside it.
void TF_Titulo_Pagar_Detalhe_Modalidade::PreencheContaFornecedor()
{
    if (MainTable->State() != DatasetState::Insert)
        return;
    const Variant fornecedor = Titulo_.TituloAtual().FieldByName("CODIGO_FORNECEDOR").AsVariant();
    const std::pair<const char*, const char*> campos[] = {{"CODIGO_BANCO_FORNECEDOR", "codigo_banco"},
                                                          {"CONTA_CORRENTE_FORNECEDOR", "conta_corrente_fornecedor"},
                                                          {"DIGITO_CONTA_FORNECEDOR", "digito_conta_corrente"},
                                                          {"CODIGO_AGENCIA_FORNECEDOR", "codigo_agencia"},
                                                          {"DIGITO_AGENCIA_FORNECEDOR", "digito_agencia"}};
    // Each empty column costs a database lookup of its own; a column with a value costs none. A
    // supplier without the value leaves the column null.
    for (const auto& [coluna, origem] : campos)
        if (MainTable->FieldByName(coluna).IsNull()) {
            const Variant valor = U_TALVO::RetornaCampo("TALVO_MAT.Fornecedor", origem, "Codigo_Fornecedor", "", fornecedor);
            if (!valor.IsNull())
                MainTable->FieldByName(coluna).SetAsVariant(valor);
        }
}

// Refreshes the name of the slip's bank from the row. It is called for display and for a bank just
// entered, so an unknown code shows an empty name.
void TF_Titulo_Pagar_Detalhe_Modalidade::RotulaBancoCobranca()
{
    // A paying bank without a slip page has no label to write to.
    const auto pagina = PaginaDoBanco();
    if (!pagina)
        return;
    const auto& banco = MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR");
    const std::string nome =
        banco.IsNull() ? "" : NomeBanco(banco.AsVariant());
    pagina->NomeBanco->Caption = nome;
    const Aba* aba = AbaVisivel();
    // The table tab of 237 reports an unknown bank here; the exit it was called from goes on.
    if (aba && nome.empty() && !banco.IsNull() && aba->Banco == 237)
        Avisa("Banco não encontrado. Verifique!", dynamic_cast<Control*>(FindComponent(aba->BancoCobranca)));
}

// Shows the description of the barcode type. Id and bank are compared together, so a type left
// over from another bank finds no line and the label is emptied.
void TF_Titulo_Pagar_Detalhe_Modalidade::RotulaTipoCodBar()
{
    const auto pagina = PaginaDoBanco();
    if (!pagina)
        return;
    platform::db::Query consulta("Q_DescricaoTipoCodBar", "Data_Base");
    consulta.SQL().Add("SELECT DESCRICAO FROM TALVO_FIN.TIPO_CODBAR");
    consulta.SQL().Add(" WHERE ID_TIPO_CODBAR = :id AND CODIGO_BANCO = :banco");
    // A null in either parameter matches nothing in SQL, so an incomplete row needs no separate
    // test.
    consulta.ParamByName("id").SetValue(MainTable->FieldByName("ID_TIPO_CODBAR").AsVariant());
    consulta.ParamByName("banco").SetValue(MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").AsVariant());
    consulta.Open();
    pagina->NomeTipo->Caption =
        consulta.Eof() ? std::string() : consulta.FieldByName("DESCRICAO").AsString();
}

// Search for a barcode type among those of the slip's bank. Afterwards it runs the type edit's
// exit, so that the choice takes effect as if it had been typed.
void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaTipoCodBar(DBEdit* Edit, DBEdit* Banco)
{
    Edit->SetFocus();
    const auto& banco = MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR");
    // Types cannot be listed without a bank. The focus goes to the bank edit and the search stops
    // without a message.
    if (banco.IsNull()) {
        Banco->SetFocus();
        Abort();
    }
    // The bank is bound as an extra parameter beside the typed word; the second column, the id, is
    // returned.
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT /*PRG #6018 */ DESCRICAO \"Descrição\", ID_TIPO_CODBAR \"Código\" FROM TALVO_FIN.TIPO_CODBAR",
         " WHERE CODIGO_BANCO = :CODIGO_BANCO AND UPPER(DESCRICAO) LIKE :WordSearch"},
        2, true, {{"CODIGO_BANCO", banco.AsVariant()}});
    if (escolhido.IsNull())
        return;
    MainTable->FieldByName("ID_TIPO_CODBAR").SetAsFloat(escolhido.AsFloat());
    TipoCodBarExit(Edit);
}

// The code stands in the first column of this search, unlike the bank and type searches, where it
// is the second; hence the 1 in the call.
void TF_Titulo_Pagar_Detalhe_Modalidade::PesquisaCodigoPagamentoInss(DBEdit* Edit)
{
    Edit->SetFocus();
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT /*PRG #6018 */ CODIGO \"Código\", SUBSTR(DESCRICAO, 1, 250) \"Descrição\"",
         "  FROM TALVO_RH.PARAMETRO_PAGAMENTO_INSS WHERE UPPER(DESCRICAO) LIKE :WordSearch"},
        1, true);
    if (escolhido.IsNull())
        return;
    MainTable->FieldByName("CODIGO_PARAMETRO_PAG_INSS").SetAsFloat(escolhido.AsFloat());
    // The row now has the code alone; the exit adds id and description.
    CodigoPagamentoInssExit(Edit);
}

// With a favoured party the bank data come from the title, so the searches that would replace them
// are switched off. F3 goes through the same buttons and is blocked along with them.
void TF_Titulo_Pagar_Detalhe_Modalidade::TravaFavorecido()
{
    // For these three banks the button is left alone here.
    for (const auto& aba : Abas())
        if (aba.Banco != 422 && aba.Banco != 637 && aba.Banco != 41)
            dynamic_cast<Control*>(FindComponent(aba.PesquisaCredito))->Enabled = false;
    psqBancoCredito->Enabled = false;
    psqBancoHSBC->Enabled = false;
    // Goes by the bound column and not by names, so it reaches the groups of each tab, those of
    // the first-layout pages included.
    for (Component* componente : Components())
        if (auto* grupo = dynamic_cast<DBRadioGroup*>(componente); grupo && grupo->DataLink.FieldName() == "TIPO_PESSOA_FAVORECIDO")
            grupo->ReadOnly = true;
}

// Adds two searches to the tax page of 409, over the same statement: one button beside the revenue
// code and a new field for the document type with a second button.
void TF_Titulo_Pagar_Detalhe_Modalidade::CriaPesquisasGps(Control* Pagina)
{
    auto* receita = dynamic_cast<DBEdit*>(FindComponent("dbeCodReceitaUnb"));
    // Made narrower than the 180 it was built with, so that the button at 150 stands clear of it.
    receita->Width = 140;
    auto* codigo = Botao(*this, receita->Parent(), "psqCodPagGPSUnb", "...", 150, 16);
    auto* painel = Painel(*this, Pagina, "pnlTipoDocumentoTribUnb", 400, 172, 190, 40);
    Rotulo(*this, painel, "lblTipoDocUnb", "Tipo Documento", 0, 0, 190);
    auto* tipo = Campo(*this, painel, "dbeTipoDocUnb", DS_, "TIPO_DOCUMENTO", 0, 16, 140);
    auto* documento = Botao(*this, painel, "psqTipoDocUnb", "...", 150, 16);
    // Both searches run over the GPS codes: the code's first column, the document type's third.
    const std::tuple<Button*, DBEdit*, int, const char*> pesquisas[] = {{codigo, receita, 1, "CODIGO_RECEITA_TRIBUTO"},
                                                                        {documento, tipo, 3, "TIPO_DOCUMENTO"}};
    for (const auto& [botao, edit, coluna, campo] : pesquisas) {
        // The values are captured by copy, since the array and the loop variables are gone by the
        // time the button is clicked.
        botao->OnClick = [this, edit, coluna, campo](Component*) {
            edit->SetFocus();
            const Variant escolhido = EscolhePesquisaGlobal({SQL_TipoDocUnb()}, coluna, false);
            if (!escolhido.IsNull())
                MainTable->FieldByName(campo).SetAsString(escolhido.AsString());
        };
        // F3 is tied to the button's visibility, so a layout that hides the search also takes away
        // the key.
        edit->OnKeyDown = [botao](Component*, int& Key, ShiftState) {
            if (Key == VK_F3 && botao->Visible)
                botao->Click();
        };
    }
}

// Stores the name of the payee bank for the first-layout page. An unknown code gives an empty name
// without a message, and an empty bank leaves the former name alone.
void TF_Titulo_Pagar_Detalhe_Modalidade::BancoCreditoBradescoExit(Component*)
{
    const auto& banco = MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR");
    if (!Editavel(*MainTable) || banco.IsNull())
        return;
    MainTable->FieldByName("BANCO_CREDITO")
        .SetAsString(NomeBanco(banco.AsVariant()));
}

// Used when the paying bank is entered. It proposes the bank found for the title together with its
// name, and writes nothing on a row that is just being viewed.
void TF_Titulo_Pagar_Detalhe_Modalidade::AssumeBancoFornecedor()
{
    const auto estado = MainTable->State();
    if (estado != DatasetState::Insert && estado != DatasetState::Edit)
        return;
    const Variant banco = BancoDoFornecedorDoTitulo();
    auto& campo = MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR");
    // On a new row a bank already entered is respected. On a row being edited the found value may
    // be written over it, and as the query prefers the stored payment this is normally the saved
    // bank.
    if (banco.IsNull() || campo.ReadOnly || (estado == DatasetState::Insert && !campo.IsNull()))
        return;
    // Code and name are written together; the edit's exit is not run, so the checks for an unknown
    // bank do not apply here.
    campo.SetAsVariant(banco);
    MainTable->FieldByName("BANCO_CREDITO")
        .SetAsString(NomeBanco(banco));
}

// Beside the FGTS identification, the Conectividade Social seal and its digit.
void TF_Titulo_Pagar_Detalhe_Modalidade::LacreFgts(Panel& Painel, DBEdit& Identificacao, const std::string& Sufixo)
{
    // Makes room in a panel of 190: the identification takes 70, the seal stands from 76 to 156,
    // the dash at 158, and the digit from 166 to 190, the right edge.
    Identificacao.Width = 70;
    // The label is found by the same suffix as the new controls; if the caller named it otherwise
    // it keeps its width and nothing fails.
    if (auto* rotulo = dynamic_cast<Label*>(FindComponent("lblFGTS" + Sufixo)))
        rotulo->Width = 74;
    Rotulo(*this, &Painel, "lblLacreFGTS" + Sufixo, "Lacre Conectividade Social", 76, 0, 114);
    auto* lacre = Campo(*this, &Painel, "dbeLacreFGTS" + Sufixo, DS_, "NUMERO_LACRE_CONECT_SOCIAL", 76, 16, 80);
    Rotulo(*this, &Painel, "lblDigitoLacreFGTS" + Sufixo, "-", 158, 19, 6);
    auto* digito = Campo(*this, &Painel, "dbeDigitoLacreFGTS" + Sufixo, DS_, "DIGITO_LACRE_CONECT_SOCIAL", 166, 16, 24);
    // Both are stored in capitals, like the identification beside them.
    for (DBEdit* e : {lacre, digito})
        e->CharCase = EditCharCase::UpperCase;
}

// The handlers the bank tabs name, each served by its control's event.
const std::vector<Controles::Manipulador>& TF_Titulo_Pagar_Detalhe_Modalidade::Manipuladores()
{
    // An entry with one name stands for a handler whose name begins with its control's, such as
    // "psqBancoBBClick". Where the control is called otherwise the second text names it:
    // "cadBancoClick" is served by "cadBancoBB". A control renamed in the table has to be followed
    // here.
    static const std::vector<Controles::Manipulador> manipuladores = {
        {"CkBPgtoFGTSSicoobPropertiesChange"}, {"DBCBFormaLancamentoBradescoChange"}, {"DBEdTipoCodBarSicoobExit"},
        {"DBEdit156Exit"}, {"DBEdit156KeyDown"}, {"DBEdit184Exit"}, {"DBEdtCodBancoFornSicoobExit"},
        {"DBEdtCodBancoFornSicoobKeyDown"}, {"DBLkC_ModalidadeSicoobChange"},
        {"EdtCodBarraBanrisulCtaTriComCodigoBarraExit"}, {"EdtCodBarraSicoobCtaTriComCodigoBarraExit"},
        {"EdtCodBarraSicoobExit"}, {"EdtCodBarraSicoobKeyDown"}, {"EdtCodBarraSofisaCtaTriComCodigoBarraExit"},
        {"EdtLinDig1BanrisulCtaTriComCodigoBarraExit"}, {"EdtLinDig1SicoobCtaTriComCodigoBarraExit"},
        {"EdtLinDig1SofisaCtaTriComCodigoBarraExit"}, {"Edt_CodigoPagamentoSicoobExit"},
        {"Edt_CodigoPagamentoSicoobKeyDown"}, {"PageControl1Change"}, {"RdGTipoLayoutSicoobClick"},
        {"RdGTipoLayoutTributosBanrisulClick"}, {"RdGTipoLayoutTributosSicoobClick"},
        {"RdGTipoLayoutTributosSofisaClick"}, {"SpBBancoFornSicoobClick"}, {"SpBCodigoBarraSicoobClick"},
        {"SpBCodigoPagamentoSicoobClick"}, {"SpBTipoCodigoBarraSicoobClick"}, {"SpeedButton13Click"},
        {"SpeedButton16Click"}, {"SpeedButton18Click"}, {"SpeedButton20Click"}, {"SpeedButton22Click"},
        {"SpeedButton23Click"}, {"SpeedButton24Click"}, {"SpeedButton26Click"}, {"SpeedButton27Click"},
        {"SpeedButton28Click"}, {"SpeedButton29Click"}, {"SpeedButton30Click"}, {"SpeedButton32Click"},
        {"SpeedButton39Click"}, {"btnApagaCodBarBBClick"}, {"btnBanrisulBancoFornecedorClick"},
        {"btnBanrisulBancoTTClick"}, {"btnBanrisulCodBarraLimpaClick"},
        {"btnBanrisulCodBrrasLimpaLinhaDigitavelClick"}, {"btnBanrisulTipoCodigoBarraClick"},
        {"btnBanrisulTributoCodPagamentoClick"}, {"btnSafraBancoFornecedorClick"}, {"btnSafraBancoTTClick"},
        {"btnSafraCodBarraLimpaClick"}, {"btnSafraTipoCodigoBarraClick"}, {"btnSofisaBancoFornecedorClick"},
        {"btnSofisaBancoTTClick"}, {"btnSofisaCodBarraLimpaClick"}, {"btnSofisaCodBrrasLimpaLinhaDigitavelClick"},
        {"btnSofisaTipoCodigoBarraClick"}, {"btnSofisaTributoCodPagamentoClick"}, {"ckPagFGTSRealPropertiesChange"},
        {"ckb_Sofisa_tipo_chave_pixPropertiesChange"}, {"cmbBanrisulModalidadeChange"}, {"cmbSafraModalidadeChange"},
        {"cmbSofisaModalidadeChange"}, {"cxDBRG_tipo_chave_pixPropertiesChange"}, {"cxTipoChavePropertiesChange"},
        {"dbFormaLancamentoChange"}, {"dbFormaLancamentoCtbChange"}, {"dbFormaLancamentoItauChange"},
        {"dbFormaLancamentoRealChange"}, {"dbFormaLancamentoSantanderChange"}, {"dbFormaLancamentoUnbChange"},
        {"dbeCampoBoletoBBExit"}, {"dbeCampoBoletoItauExit"}, {"dbeCampoBoletoRealExit"},
        {"dbeCampoBoletoSantanderExit"}, {"dbeCampoBoletoUnbExit"}, {"dbeCampoBoletouCtbExit"},
        {"dbeCodBancoFornBradescoExit"}, {"dbeCodBancoFornBradescoKeyDown"}, {"dbeCodBancoFornCtbExit"},
        {"dbeCodBancoFornCtbKeyDown"}, {"dbeCodBancoFornExit"}, {"dbeCodBancoFornItauExit"},
        {"dbeCodBancoFornItauKeyDown"}, {"dbeCodBancoFornKeyDown"}, {"dbeCodBancoFornRealExit"},
        {"dbeCodBancoFornRealKeyDown"}, {"dbeCodBancoFornSantanderExit"}, {"dbeCodBancoFornSantanderKeyDown"},
        {"dbeCodBancoFornUnbExit"}, {"dbeCodBancoFornUnbKeyDown"}, {"dbeCodReceitaUnbKeyDown"},
        {"dbeFilialCitiBankExit"}, {"dbeFilialCitiBankKeyDown"}, {"dbeTipoDocUnbKeyDown"}, {"dbtCodBancoFornBBExit"},
        {"dbtCodBancoFornBBKeyDown"}, {"dbtCodBancoFornBradescoExit"}, {"dbtCodBancoFornBradescoKeyDown"},
        {"dbtCodBancoFornCtbExit"}, {"dbtCodBancoFornCtbKeyDown"}, {"dbtCodBancoFornItauExit"},
        {"dbtCodBancoFornItauKeyDown"}, {"dbtCodBancoFornRealExit"}, {"dbtCodBancoFornRealKeyDown"},
        {"dbtCodBancoFornSantanderExit"}, {"dbtCodBancoFornSantanderKeyDown"}, {"dbtCodBancoFornUnbExit"},
        {"dbtCodBancoFornUnbKeyDown"}, {"dbtCodigoPagamentoBradescoExit"}, {"dbtCodigoPagamentoBradescoKeyDown"},
        {"dbtCodigoPagamentoItauExit"}, {"dbtCodigoPagamentoItauKeyDown"}, {"dbtTipoCodBarBBExit"},
        {"dbtTipoCodBarBBKeyDown"}, {"dbtTipoCodBarBradescoExit"}, {"dbtTipoCodBarBradescoKeyDown"},
        {"dbtTipoCodBarCtbExit"}, {"dbtTipoCodBarCtbKeyDown"}, {"dbtTipoCodBarItauExit"},
        {"dbtTipoCodBarItauKeyDown"}, {"dbtTipoCodBarRealExit"}, {"dbtTipoCodBarRealKeyDown"},
        {"dbtTipoCodBarSantanderExit"}, {"dbtTipoCodBarSantanderKeyDown"}, {"dbtTipoCodBarUnbExit"},
        {"dbtTipoCodBarUnbKeyDown"}, {"edtBanrisulBancoFornecedorExit"}, {"edtBanrisulBancoFornecedorKeyDown"},
        {"edtBanrisulBancoFornecedorTTExit"}, {"edtBanrisulBancoFornecedorTTKeyDown"}, {"edtBanrisulCodBarraTTExit"},
        {"edtBanrisulCodBarraTTKeyDown"}, {"edtBanrisulTipoCodBarraTTExit"}, {"edtBanrisulTipoCodBarraTTKeyDown"},
        {"edtBanrisulTributoCodPagamentoExit"}, {"edtBanrisulTributoCodPagamentoKeyDown"}, {"edtCodBarBBExit"},
        {"edtCodBarBBKeyDown"}, {"edtCodBarBradescoExit"}, {"edtCodBarBradescoKeyDown"}, {"edtCodBarCtbExit"},
        {"edtCodBarCtbKeyDown"}, {"edtCodBarItauExit"}, {"edtCodBarItauKeyDown"}, {"edtCodBarRealExit"},
        {"edtCodBarRealKeyDown"}, {"edtCodBarSantanderExit"}, {"edtCodBarSantanderKeyDown"}, {"edtCodBarUnbExit"},
        {"edtCodBarUnbKeyDown"}, {"edtCodBarraBradescoCtaTriComCodigoBarraExit"},
        {"edtCodBarraSantanderCtaTriComCodigoBarraExit"}, {"edtLinDig1BradescoCtaTriComCodigoBarraExit"},
        {"edtLinDig1SantanderCtaTriComCodigoBarraExit"}, {"edtSafraBancoFornecedorExit"},
        {"edtSafraBancoFornecedorKeyDown"}, {"edtSafraBancoFornecedorTTExit"}, {"edtSafraBancoFornecedorTTKeyDown"},
        {"edtSafraCodBarraTTExit"}, {"edtSafraCodBarraTTKeyDown"}, {"edtSafraTipoCodBarraTTExit"},
        {"edtSafraTipoCodBarraTTKeyDown"}, {"edtSofisaBancoFornecedorExit"}, {"edtSofisaBancoFornecedorKeyDown"},
        {"edtSofisaBancoFornecedorTTExit"}, {"edtSofisaBancoFornecedorTTKeyDown"}, {"edtSofisaCodBarraTTExit"},
        {"edtSofisaCodBarraTTKeyDown"}, {"edtSofisaTipoCodBarraTTExit"}, {"edtSofisaTipoCodBarraTTKeyDown"},
        {"edtSofisaTributoCodPagamentoExit"}, {"edtSofisaTributoCodPagamentoKeyDown"}, {"edt_Banrisul_chave_pixExit"},
        {"edt_Banrisul_chave_pixKeyPress"}, {"edt_Sofisa_chave_pixExit"}, {"edt_Sofisa_chave_pixKeyPress"},
        {"psqBancoBB1Click"}, {"psqBancoBBClick"}, {"psqBancoBradesco1Click"}, {"psqBancoBradescoClick"},
        {"psqBancoCtb1Click"}, {"psqBancoCtbClick"}, {"psqBancoItau1Click"}, {"psqBancoItauClick"},
        {"psqBancoReal1Click"}, {"psqBancoRealClick"}, {"psqBancoSantander1Click"}, {"psqBancoSantanderClick"},
        {"psqBancoUnb1Click"}, {"psqBancoUnbClick"}, {"psqCodPagGPSUnbClick"}, {"psqCodigoPagamentoBradescoClick"},
        {"psqCodigoPagamentoItauClick"}, {"psqFilialCitiBankClick"}, {"psqTipoCodBarBBClick"},
        {"psqTipoCodBarCtbClick"}, {"psqTipoCodBarItauClick"}, {"psqTipoCodBarRealClick"},
        {"psqTipoCodBarSantanderClick"}, {"psqTipoCodBarUnbClick"}, {"psqTipoCodBarbradescoClick"},
        {"psqTipoDocUnbClick"}, {"rgTipoLayoutBBClick"}, {"rgTipoLayoutBradescoCtaTriComCodigoBarraClick"},
        {"rgTipoLayoutCtbClick"}, {"rgTipoLayoutItauClick"}, {"rgTipoLayoutRealClick"},
        {"rgTipoLayoutSantanderClick"}, {"rgTipoLayoutSantanderCtaTriComCodigoBarraClick"}, {"rgTipoLayoutUnbClick"},
        {"rgpBanrisulTipoLayoutClick"}, {"rgpSafraTipoLayoutClick"}, {"rgpSofisaTipoLayoutClick"},
        {"SpeedButton31Click", "cadBancoSicoob"}, {"SpeedButton36Click", "cadBancoSofisa"}, {"cadBancoClick", "cadBancoBB"},
        {"cxDBCheckBox1PropertiesChange", "ckPagFGTSBB"},
        {"ckb_Barisul_tipo_chave_pixPropertiesChange", "ckb_Banrisul_tipo_chave_pix"}
    };
    return manipuladores;
}
