/*
 * Turns a payment-form code into what the modality screen shows and what the modality row holds,
 * bank by bank. The Layout functions touch neither controls nor dataset: they return a LayoutTela
 * whose maps are keyed by control or column name, plus column writes (Escritas) and named actions
 * (Acoes) for the caller to carry out. AplicaFormaLancamentoBB and LimpaCamposBanco write straight
 * into the row. Banks 41, 422, 637 and 756 share one table of control names and a set of helpers.
 * LimpaCamposBanco reads the code from MODALIDADE_PAGAMENTO, so that column must be set first, and
 * Anterior carries the previous code from one call to the next.
 */
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Layout.h"

#include <algorithm>
#include <initializer_list>
#include <stdexcept>

#include "platform/text/Strings.h"

namespace U_Titulo_Pagar_Detalhe_Modalidade {

namespace {

// Compares whole text, so "1" does not match "01". An empty list gives false, which the panel
// tables use to keep a panel hidden for a whole family of codes.
bool Em(const std::string& codigo, const std::vector<const char*>& codigos)
{
    return std::any_of(codigos.begin(), codigos.end(), [&](const char* c) { return codigo == c; });
}

// The tax panels of a bank: each shown for its codes.
void PaineisTributo(LayoutTela& tela, const std::string& codigo,
                    std::initializer_list<std::pair<const char*, std::initializer_list<const char*>>> paineis)
{
    // Each listed panel gets an entry, true or false. Writing the false ones matters: a panel
    // shown for the previous code would otherwise stay on screen after the code changes.
    for (const auto& [painel, codigos] : paineis)
        tela.Visiveis[painel] = Em(codigo, codigos);
}

}

// One branch per family of codes picks the page and panels, then the lines after the branches run
// for any code. An unknown or empty code therefore leaves Casou unset by this function but still
// gets the enabled and visible entries at the end.
LayoutTela LayoutBB(const std::string& Codigo, int PagamentoFgts)
{
    LayoutTela tela;
    // Takes the page list by value so that it can be moved into the result. It also sets Casou, so
    // a branch that calls it counts as a match.
    auto pagina = [&](const char* ativa, std::vector<std::string> paginas, bool favorecido, bool dados) {
        tela.Casou = true;
        tela.PaginaAtiva = ativa;
        tela.Paginas = std::move(paginas);
        tela.Visiveis["pnlFavorecidoBB"] = favorecido;
        tela.Visiveis["pnlDadosFavorecidoBB"] = dados;
    };
    if (Em(Codigo, {"01", "02", "03", "04", "05", "10"})) {
        pagina("TabCreditoCCBB", {"TabCreditoCCBB"}, true, true);
    } else if (Em(Codigo, {"30", "31"})) {
        pagina("TabDupBancariaBB", {"TabDupBancariaBB"}, true, true);
        tela.RefrescaGrade = true;
    } else if (Codigo == "11") {
        // The tax page joins the collection page just when PagamentoFgts is 1, and then shows the
        // FGTS panel alone, since the loop below hides the other tax panels.
        std::vector<std::string> paginas = {"TabDupBancariaBB"};
        if (PagamentoFgts == 1)
            paginas.push_back("TabTributoBB");
        pagina("TabDupBancariaBB", paginas, true, false);
        for (const char* painel : {"pnlDataExercicioBB", "pnlParcelaTributoBB", "pnlReceitaTributoBB",
                                   "pnlValorOutrasEntidadesBB", "pnlIeTributoBB", "pnlDividaAtivaTributoBB",
                                   "pnlTipoServicoTributoBB"})
            tela.Visiveis[painel] = false;
        tela.Visiveis["pnlFGTSBB"] = PagamentoFgts == 1;
        // Tests for 0 and not for "other than 1": a value such as -1 adds no tax page and writes
        // no FINALIDADE_DOC either.
        if (PagamentoFgts == 0)
            tela.Escritas.emplace_back("FINALIDADE_DOC", "98");
        tela.RefrescaGrade = true;
    } else if (Em(Codigo, {"16", "17", "18", "21", "22", "23", "24"})) {
        pagina("TabTributoBB", {"TabTributoBB"}, false, false);
        // The two panels with empty lists are hidden for all seven codes. For "18", for example,
        // the exercise, revenue and other-entities panels are shown and the rest are hidden.
        PaineisTributo(tela, Codigo,
                       {{"pnlDataExercicioBB", {"16", "17", "18", "21", "22", "23", "24"}},
                        {"pnlParcelaTributoBB", {"22", "23", "24"}},
                        {"pnlReceitaTributoBB", {"18"}},
                        {"pnlValorOutrasEntidadesBB", {"16", "17", "18", "22", "23", "24"}},
                        {"pnlIeTributoBB", {"21", "22", "23", "24"}},
                        {"pnlDividaAtivaTributoBB", {"22", "23", "24"}},
                        {"pnlTipoServicoTributoBB", {}},
                        {"pnlFGTSBB", {}}});
        // The label tells the user which digits to type: a full date for "16", month and year for
        // the others, with the instalment number added for "21".
        tela.Rotulos["lblExercicioBB"] = Codigo == "16"   ? "Exercício (DDMMAAAA)"
                                         : Codigo == "21" ? "Exercício (MMAAAA) / N° Parcela"
                                                          : "Exercício (MMAAAA)";
    }
    // From here on the entries depend on the code alone, outside the branches, so that a control
    // disabled for one code is enabled again by the next. With an empty code the four controls
    // below are all enabled.
    tela.Habilitados["CODIGO_BANCO_FORNECEDOR"] = Codigo != "10";
    tela.Habilitados["CONTA_FORNECEDOR"] = !Em(Codigo, {"02", "10"});
    // The key is the group's name, a dot and the item's index, so this entry concerns just the
    // first item of the group. ItensHabilitados builds its keys the same way.
    tela.Habilitados["rgTipoServicoBB.0"] = Codigo != "05";
    tela.Habilitados["rgTipoServicoDupBB"] = !Em(Codigo, {"30", "31"});
    tela.Visiveis["pnlTipoServPagBB"] = Codigo != "04";
    tela.Visiveis["PAGAMENTO_FGTS"] = Codigo == "11";
    return tela;
}

// Works like LayoutBB, but also sets a page title: the form's own text, or that text behind a
// fixed prefix for taxes without a barcode. CodigoFavorecido matters only for the bank edit near
// the end.
LayoutTela LayoutSantander(const std::string& Codigo, const std::string& Texto, double CodigoFavorecido)
{
    LayoutTela tela;
    const std::string semCodigo = "Tributos e Impostos SEM código de barras - " + Texto;
    // One flag drives both payee panels, so they are shown or hidden together. The page list holds
    // just the active page.
    auto pagina = [&](const char* ativa, const std::string& titulo, bool favorecido) {
        tela.Casou = true;
        tela.PaginaAtiva = ativa;
        tela.TituloPagina = titulo;
        tela.Paginas = {ativa};
        tela.Visiveis["pnlFavorecidoSantander"] = favorecido;
        tela.Visiveis["pnlDadosFavorecidoSantander"] = favorecido;
    };
    if (Em(Codigo, {"01", "03", "05", "10", "20", "35"})) {
        pagina("TabCreditoCCSantander", Texto, true);
        // For "20" and "35" the FGTS panel gets no entry at all, which differs from an entry of
        // false: the layout then says nothing about that panel.
        if (!Em(Codigo, {"20", "35"}))
            tela.Visiveis["pnlFGTSSantander"] = false;
        tela.Visiveis["pnlTipoContaSantander"] = Codigo == "03";
        tela.Visiveis["pnlCamaraCompensacaoSantander"] = Codigo == "03";
        tela.Visiveis["pnlTipoServicoSantander"] = true;
    } else if (Codigo == "11") {
        pagina("TabContasTributosComCodigoBarrasSantander", Texto, true);
        tela.Acoes.push_back("LeiauteB");
        // Written for each "11" with no test of an FGTS flag, unlike LayoutBB, where the same
        // value depends on PagamentoFgts being 0.
        tela.Escritas.emplace_back("FINALIDADE_DOC", "98");
        tela.RefrescaGrade = true;
    } else if (Em(Codigo, {"30", "31"})) {
        pagina("TabDupBancariaSantander", Texto, true);
        tela.RefrescaGrade = true;
    } else if (Em(Codigo, {"16", "17", "18", "22", "23", "24"})) {
        pagina("TabTributoSantander", semCodigo, false);
        PaineisTributo(tela, Codigo,
                       {{"pnlDataExercicioSantander", {"16", "17", "18", "22", "23", "24"}},
                        {"pnlTipoServicoTributoSantander", {"16", "17", "18", "22", "23", "24"}},
                        {"pnlParcelaTributoSantander", {"22", "23", "24"}},
                        {"pnlIeTributoSantander", {"22", "23", "24"}},
                        {"pnlDividaAtivaTributoSantander", {"22", "23", "24"}},
                        {"pnlReceitaTributoSantander", {"18"}},
                        {"pnlValorOutrasEntidadesSantander", {"16", "17", "18"}},
                        {"pnlFGTSSantander", {}}});
        // "16" and "18" take a full date; "17", "22", "23" and "24" take month and year.
        tela.Rotulos["lblExercicioSantander"] =
            Em(Codigo, {"16", "18"}) ? "Exercício (\"DDMMAAAA\")" : "Exercício (\"MMAAAA\")";
        // The reference number is enabled for "16" and disabled for "17". The other tax codes
        // write no entry, so the control stays as it was.
        if (Codigo == "16" || Codigo == "17")
            tela.Habilitados["NUMERO_REFERENCIA_TRIBUTO"] = tela.Habilitados["lblNumReferenciaSantander"] =
                Codigo == "16";
    } else if (Em(Codigo, {"25", "26", "27"})) {
        pagina("TabIpvaSantander", semCodigo, false);
    }
    // The credit page's bank edit and its search; the collection page's bank stays as it is.
    tela.Habilitados["dbeCodBancoFornSantander"] = tela.Habilitados["psqBancoSantander1"] =
        Codigo != "01" && CodigoFavorecido == 0;
    // The list is that of the credit page without "35", so that code opens the credit page with
    // the observation panel hidden.
    tela.Visiveis["pnlObservacao"] = Em(Codigo, {"01", "03", "05", "10", "20"});
    return tela;
}

// The position of a row is the item index that AplicaFormaLancamentoBB receives, so adding or
// moving a row changes the meaning of the indexes after it. After text and code, each row gives
// the columns to empty, the values written in any state and the values written on a new row only.
// The table is built on the first call and handed out by reference.
const std::vector<FormaLancamentoBB>& FormasLancamentoBB()
{
    static const std::vector<const char*> contribuinte = {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"};
    // Shared by most rows from "30" on. It goes in the new-row position, so changing the form of
    // an existing row leaves its FINALIDADE_DOC alone.
    static const std::vector<std::pair<const char*, const char*>> tributo = {{"FINALIDADE_DOC", "98"}};
    static const std::vector<FormaLancamentoBB> formas = {
        {"Crédito em Conta Corrente", "01", contribuinte, {{"CODIGO_BANCO_FORNECEDOR", "1"}}, {}},
        {"Crédito Administrativo", "02",
         {"CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"}, {}, {}},
        {"DOC/TED - Documento de Crédito", "03", contribuinte, {}, {}},
        {"Cartão Salário", "04", contribuinte, {{"FINALIDADE_DOC", "30"}}, {}},
        {"Crédito em Conta Poupança", "05", {}, {}, {{"FINALIDADE_DOC", "20"}}},
        {"OP à disposição", "10",
         {"CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO", "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
          "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"},
         {}, {}},
        {"Liquidação de Títulos do próprio Banco", "30", {}, {}, tributo},
        {"Pagamento de Títulos de outros Bancos", "31", {}, {}, tributo},
        {"Pagamento de Contas e Tributos com Código de Barras", "11", {}, {}, tributo},
        {"Tributo - DARF Normal", "16", {}, {}, tributo},
        {"Tributo - GPS (Guia da Previdência Social)", "17", {}, {}, tributo},
        {"Tributo - DARF Simples", "18", {}, {},
         {{"FINALIDADE_DOC", "98"}, {"CODIGO_RECEITA_TRIBUTO", "6106"}, {"VALOR_RECEITA_BRUTA_ACUMULADA", "0"}}},
        {"Tributo - DARJ", "21", {}, {}, tributo},
        {"Tributo - GARE-SP ICMS", "22", {}, {}, tributo},
        {"Tributo - GARE-SP DR", "23", {}, {}, tributo},
        {"Tributo - GARE-SP ITCMD", "24", {}, {}, tributo},
    };
    return formas;
}

// Writes in layers, later ones winning: general clearing, new-row defaults, then the chosen form's
// own code, clearing and values. Item 9 ("16") on a new row gets FINALIDADE_DOC "20" first and
// ends with "98"; on an existing row the column is not touched.
void AplicaFormaLancamentoBB(platform::db::Dataset& Registro, int Item)
{
    const bool inclusao = Registro.State() == platform::db::DatasetState::Insert;
    // Runs before the item is checked, so the INSS parameter is dropped even when no form is
    // chosen.
    for (const char* campo : {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"})
        Registro.FieldByName(campo).Clear();
    if (inclusao) {
        // Defaults for a new row, which the form below may replace: "04" turns the "20" into "30"
        // and "05" writes "20" again.
        Registro.FieldByName("TIPO_PESSOA_FAVORECIDO").SetAsString("F");
        Registro.FieldByName("FINALIDADE_DOC").SetAsString("20");
    }
    const auto& formas = FormasLancamentoBB();
    // An index of -1, or one past the table, stops here. The clearing and defaults above have been
    // applied by then, and MODALIDADE_PAGAMENTO keeps its value.
    if (Item < 0 || Item >= static_cast<int>(formas.size()))
        return;
    const FormaLancamentoBB& forma = formas[static_cast<size_t>(Item)];
    Registro.FieldByName("MODALIDADE_PAGAMENTO").SetAsString(forma.Codigo);
    // Emptying comes before the writes, so a column named in both lists of a row would end up with
    // the written value.
    for (const char* campo : forma.Esvazia)
        Registro.FieldByName(campo).Clear();
    for (const auto& [campo, valor] : forma.Sempre)
        Registro.FieldByName(campo).SetAsString(valor);
    // These come last so that they replace the general defaults set at the top for a new row.
    if (inclusao)
        for (const auto& [campo, valor] : forma.NaInclusao)
            Registro.FieldByName(campo).SetAsString(valor);
}

// Builds a query with no table behind it: one SELECT from dual per payment code, joined by UNION
// ALL. The text is assembled once, on the first call, and the same string is returned from then
// on.
const std::string& SQL_TipoDocUnb()
{
    static const std::string sql = [] {
        // Maps a document type to its payment codes. Each code stands under one type, and because
        // the rows are joined with UNION ALL a repeated code would show up twice in the list.
        const std::pair<const char*, std::vector<const char*>> tipos[] = {
            {"1", {"1201", "3204", "4006", "6440"}},
            {"2", {"6009", "6106", "6203", "6300", "8001", "8109", "8133", "8141", "8150", "8168", "8176", "8206", "8257"}},
            {"3", {"2003", "2011", "2020", "2100", "2119", "2305", "2402", "2437", "2445", "2500", "2607", "2615", "2631",
                   "2640", "2909", "2917", "3000", "4103", "4316", "5037", "5045", "5053", "5061", "5088", "5096", "5100",
                   "5118", "5126", "5134", "6408"}},
            {"6", {"2208", "2216", "2321", "2429", "2658", "2682", "2704", "2712", "2801", "2810", "3107", "6432"}},
            {"7", {"1007", "1104", "1120", "1147", "1406", "1457", "1503", "1554", "1600", "1651", "1708", "6467"}},
            {"8", {"6459", "9008", "9016"}},
            {"9", {"4200", "4308"}}};
        // Descriptions for four codes; the others get a generic text that ends in the code itself.
        // The text goes between single quotes as it stands, so an entry must not contain an
        // apostrophe.
        const std::pair<std::string, const char*> descricoes[] = {
            {"1007", "Contribuinte Individual - Recolhimento Mensal - NIT/PIS/PASEP"},
            {"2100", "Empresas em Geral CNPJ"},
            {"2208", "Empresas em Geral CEI"},
            {"9016", "Devolução de pagamento de benefício referente a depósito judicial efetuado pelo INSS - NB "
                     "(preenchimento exclusivo pelo INSS)"}};
        std::string texto;
        for (const auto& [tipo, codigos] : tipos)
            for (const char* codigo : codigos) {
                std::string descricao = std::string("Código de Pagamento GPS ") + codigo;
                for (const auto& [conhecido, oficial] : descricoes)
                    if (conhecido == codigo)
                        descricao = oficial;
                // The separator goes before each row except the first, which is known by the text
                // still being empty. The column aliases stay in the first SELECT, which names the
                // columns of a union.
                texto += std::string(texto.empty() ? "" : "\nUNION ALL\n") + "SELECT /*PRG #6018 */ '" + codigo
                    + "' \"Código\", '" + descricao + "' \"Descrição\", '" + tipo + "' \"Tipo documento\" FROM dual";
            }
        // Sorts by the third column, the document type. The order of the codes inside one type is
        // not fixed by the query.
        return texto + "\nORDER BY 3";
    }();
    return sql;
}

// Same construction as SQL_TipoDocUnb, with branch code and name. The codes are quoted text so
// that "001" keeps its leading zeros. There is no ORDER BY, so the query itself does not fix the
// order of the rows.
const std::string& SQL_FilialCitiBank()
{
    static const std::string sql = [] {
        const std::pair<const char*, const char*> filiais[] = {
            {"001", "SÃO PAULO"}, {"003", "RIO DE JANEIRO"}, {"004", "CAMPINAS"},       {"006", "RECIFE"},
            {"007", "SALVADOR"},  {"008", "BRASILIA"},       {"009", "BELO HORIZONTE"}, {"010", "CURITUBA"},
            {"011", "PORTO ALEGRE"}, {"016", "RIBEIRÃO PRETO"}, {"021", "CAMPO GRANDE"}};
        std::string texto;
        for (const auto& [codigo, filial] : filiais)
            texto += std::string(texto.empty() ? "" : "\nUNION ALL\n") + "SELECT /*PRG #6018 */ '" + codigo
                + "' \"Código\", '" + filial + "' \"Filial\" FROM dual";
        return texto;
    }();
    return sql;
}

}

namespace U_Titulo_Pagar_Detalhe_Modalidade {

namespace {

// Kept by value: a table of them outlives the braces it was written with.
using Codigos = std::vector<const char*>;

// Radio-group items enabled only for their codes.
void ItensHabilitados(LayoutTela& tela, const std::string& codigo, const std::string& grupo,
                      std::initializer_list<std::pair<std::initializer_list<int>, Codigos>> itens)
{
    // Each listed item gets an entry, true or false, under a key such as "rgTipoServicoItau.5".
    // Indexes absent from the table get none, and an index listed twice would keep the result of
    // its last row.
    for (const auto& [indices, codigos] : itens)
        for (int indice : indices)
            tela.Habilitados[grupo + "." + std::to_string(indice)] = Em(codigo, codigos);
}

// A row of a bank table: the active sub-page, the pages shown, the payee panels (unset: untouched).
void Pagina(LayoutTela& tela, const char* ativa, std::vector<std::string> paginas, const char* favorecido,
            std::optional<bool> mostraFavorecido, const char* dados, std::optional<bool> mostraDados,
            std::vector<std::string> intocadas = {})
{
    // Marks the layout as matched and replaces the page lists. The panel maps are only added to,
    // so entries written earlier for other panels survive.
    tela.Casou = true;
    // A null name becomes an empty one. The Pix branches of Itaú and Bradesco pass null because
    // they show a page without naming an active sub-page.
    tela.PaginaAtiva = ativa ? ativa : "";
    tela.Paginas = std::move(paginas);
    tela.Intocadas = std::move(intocadas);
    // An optional without a value writes no entry, which is not the same as false: false hides the
    // panel, no entry leaves it as it is.
    if (mostraFavorecido)
        tela.Visiveis[favorecido] = *mostraFavorecido;
    if (mostraDados)
        tela.Visiveis[dados] = *mostraDados;
}

// The payee's branch and account columns without the bank code, which LiberaConta enables on its
// own line.
const char* kContas[] = {"CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                         "DIGITO_CONTA_FORNECEDOR"};

// The tax panels shared by Itaú and Bradesco CNAB 240, named with the bank's suffix.
void PaineisTributoCnab(LayoutTela& tela, const std::string& codigo, const std::string& sufixo,
                        const std::string& codigoPagamento)
{
    // The payment-code panel comes in as a full name because the two banks do not form it alike:
    // Itaú's has no suffix and Bradesco's does. For "22" the first six panels are shown and the
    // last four hidden; for "17" the exercise, service-type and other-entities panels are shown.
    const std::pair<std::string, Codigos> paineis[] = {
        {"pnlDataExercicio" + sufixo, {"16", "17", "18", "22"}},
        {"pnlTipoServicoTributo" + sufixo, {"16", "17", "18", "22"}},
        {"pnlParcelaTributo" + sufixo, {"22"}},
        {"pnlIeTributo" + sufixo, {"22"}},
        {"pnlDividaAtivaTributo" + sufixo, {"22"}},
        {"pnlHonorario" + sufixo, {"22"}},
        {"pnlReceitaTributo" + sufixo, {"18"}},
        {"pnlValorOutrasEntidades" + sufixo, {"16", "17", "18"}},
        {codigoPagamento, {"16"}},
        {"pnlNumReferencia" + sufixo, {"16"}}};
    for (const auto& [painel, codigos] : paineis)
        tela.Visiveis[painel] = Em(codigo, codigos);
    tela.Rotulos["lblExercicio" + sufixo] = Em(codigo, {"16", "18"}) ? "Exercício (DDMMAAAA)" : "Exercício (MMAAAA)";
}

}

// Looks for a code in a comma-separated list, ignoring spaces around the items but not around the
// code. For "10" in "01, 10" the first pass cuts "01", the second cuts " 10", trims it to "10" and
// matches. Whole items are compared, so "1" is not found in that list.
bool NaLista(const std::string& Codigo, const std::string& Lista)
{
    // Needed because an empty list, or one with a trailing comma, yields an empty item that an
    // empty code would match.
    if (Codigo.empty())
        return false;
    size_t inicio = 0;
    while (inicio <= Lista.size()) {
        // When no comma is left, find returns npos, and min brings it down to the list's length so
        // that the last item is cut correctly. The next start is then past the end, which stops
        // the loop.
        const size_t fim = std::min(Lista.find(',', inicio), Lista.size());
        std::string item = Lista.substr(inicio, fim - inicio);
        item.erase(0, item.find_first_not_of(' '));
        // For an empty item find_last_not_of returns npos, and adding 1 wraps it to 0, so the
        // erase leaves the item empty.
        item.erase(item.find_last_not_of(' ') + 1);
        if (item == Codigo)
            return true;
        inicio = fim + 1;
    }
    return false;
}

// Follows the same plan as LayoutBB: a branch for the page, then entries that depend on the code
// alone and are written even when no branch matched.
LayoutTela LayoutReal(const std::string& Codigo, int PagamentoFgts)
{
    LayoutTela tela;
    const char* fav = "pnlFavorecidoReal";
    const char* dados = "pnlDadosFavorecidoReal";
    if (Em(Codigo, {"01", "02", "03", "10", "20", "41", "43"})) {
        Pagina(tela, "TabCreditoCCReal", {"TabCreditoCCReal"}, fav, true, dados, true);
        // The other three codes of this branch, "20", "41" and "43", write no entry for these two
        // panels.
        if (Em(Codigo, {"01", "02", "03", "10"}))
            tela.Visiveis["pnlDataExercicio"] = tela.Visiveis["pnlFGTSReal"] = false;
    } else if (Em(Codigo, {"30", "31"})) {
        Pagina(tela, "TabDupBancariaReal", {"TabDupBancariaReal"}, fav, true, dados, true);
        tela.RefrescaGrade = true;
    } else if (Codigo == "11") {
        std::vector<std::string> paginas = {"TabDupBancariaReal"};
        if (PagamentoFgts == 1)
            paginas.push_back("TabTributoReal");
        Pagina(tela, "TabDupBancariaReal", paginas, fav, true, dados, false);
        for (const char* painel : {"pnlTipoServicoTributoReal", "pnlDataExercicio", "pnlParcelaTributoReal",
                                   "pnlIeTributoReal", "pnlDividaAtivaTributoReal", "pnlReceitaTributoReal",
                                   "pnlValorOutrasEntidadesReal"})
            tela.Visiveis[painel] = false;
        // With PagamentoFgts at 1 the tax page is in the list and this is the one tax panel left
        // visible on it. At 0 the purpose "98" is written instead, and any other value does
        // neither.
        tela.Visiveis["pnlFGTSReal"] = PagamentoFgts == 1;
        if (PagamentoFgts == 0)
            tela.Escritas.emplace_back("FINALIDADE_DOC", "98");
        tela.RefrescaGrade = true;
    } else if (Em(Codigo, {"16", "17", "18", "19", "22", "23", "24"})) {
        Pagina(tela, "TabTributoReal", {"TabTributoReal"}, fav, false, dados, false);
        PaineisTributo(tela, Codigo,
                       {{"pnlTipoServicoTributoReal", {"16", "17", "18", "19", "22", "23", "24"}},
                        {"pnlFGTSReal", {}},
                        {"pnlDataExercicio", {"16", "17", "18", "22", "23", "24"}},
                        {"pnlParcelaTributoReal", {"22", "23", "24"}},
                        {"pnlIeTributoReal", {"22", "23", "24"}},
                        {"pnlDividaAtivaTributoReal", {"22", "23", "24"}},
                        {"pnlReceitaTributoReal", {"18"}},
                        {"pnlValorOutrasEntidadesReal", {"16", "17", "18"}}});
        // "19" hides the exercise panel in the table above, so its label is left alone.
        if (Codigo != "19")
            tela.Rotulos["lblExercicio"] =
                Em(Codigo, {"16", "18"}) ? "Exercício (\"DDMMAAAA\")" : "Exercício (\"MMAAAA\")";
        // "16" enables the reference number and "17" disables it; the remaining tax codes write no
        // entry.
        if (Em(Codigo, {"16", "17"}))
            tela.Habilitados["lblReferenciaTributo"] = tela.Habilitados["dbeReferenciaTributo"] = Codigo == "16";
    } else if (Em(Codigo, {"25", "26", "27"})) {
        Pagina(tela, "TabIpvaReal", {"TabIpvaReal"}, fav, false, dados, false);
    }
    // Visible for any code other than "27", including codes that do not open the IPVA page, so
    // leaving "27" brings the panel back.
    tela.Visiveis["pnlParcelaIpvaReal"] = Codigo != "27";
    tela.Habilitados["dbeCodBancoFornReal"] = tela.Habilitados["psqBancoReal1"] = Codigo != "01";
    tela.Habilitados["CONTA_CORRENTE_FORNECEDOR"] = tela.Habilitados["DIGITO_CONTA_FORNECEDOR"] =
        !Em(Codigo, {"02", "10"});
    tela.Habilitados["rgTipoServicoDupReal"] = !Em(Codigo, {"30", "31"});
    tela.Visiveis["PAGAMENTO_FGTS"] = Codigo == "11";
    return tela;
}

// The codes have this bank's own grouping: "05", "06" and "07" are the tax forms here, while Itaú
// places the same codes on its credit page. Lists from another bank cannot be reused.
LayoutTela LayoutUnibanco(const std::string& Codigo)
{
    LayoutTela tela;
    const char* fav = "pnlFavorecidoUnb";
    const char* dados = "pnlDadosFavorecidoUnb";
    if (Em(Codigo, {"01", "02", "03", "04"})) {
        Pagina(tela, "TabCreditoCCUnb", {"TabCreditoCCUnb"}, fav, true, dados, true);
    } else if (Em(Codigo, {"30", "31"})) {
        Pagina(tela, "TabDupBancariaUnb", {"TabDupBancariaUnb"}, fav, true, dados, true);
        tela.RefrescaGrade = true;
    } else if (Em(Codigo, {"05", "06", "07"})) {
        Pagina(tela, "TabTributoUnb", {"TabTributoUnb"}, fav, true, dados, false);
        // Year comes first at this bank: year and month for "07", a full date for "05" and "06".
        tela.Rotulos["lblExercicioUnb"] = Codigo == "07" ? "Exercício (AAAAMM)" : "Exercício (AAAAMMDD)";
        tela.Habilitados["lblReferenciaTributoUnb"] = tela.Habilitados["dbeReferenciaTributoUnb"] = Codigo != "05";
        tela.Visiveis["pnlTipoDocumentoTribUnb"] = Codigo == "07";
        for (const char* painel : {"pnlDataExercicioUnb", "pnlValorOutrasEntidadesUnb", "pnlTipoServicoTributoUnb"})
            tela.Visiveis[painel] = true;
        for (const char* painel : {"pnlFGTSUnb", "pnlParcelaTributoUnb", "pnlIeTributoUnb", "pnlDividaAtivaTributoUnb"})
            tela.Visiveis[painel] = false;
    }
    // These entries are written after the branches because each belongs to a single code, and
    // leaving that code for any other must undo them.
    tela.Visiveis["pnlReceitaTributoUnb"] = Codigo == "05";
    tela.Visiveis["psqCodPagGPSUnb"] = Codigo == "07";
    tela.Habilitados["rgCamaraCompensacaoUnb.2"] = Codigo == "01";
    // "01" and "02" enable items 0 to 3. Items 4 and 5 are for "04" and also for an empty code, so
    // before a form is chosen those two are the ones enabled; "03" disables all six.
    for (int item = 0; item < 4; ++item)
        tela.Habilitados["rgTipoServicoUnb." + std::to_string(item)] = Em(Codigo, {"01", "02"});
    for (int item : {4, 5})
        tela.Habilitados["rgTipoServicoUnb." + std::to_string(item)] = Codigo.empty() || Codigo == "04";
    return tela;
}

// The codes have three digits here, so "81" would not match "081". Codes outside the two branches
// leave the page alone and still get the branch-office entry and the action at the end.
LayoutTela LayoutCitibank(const std::string& Codigo)
{
    LayoutTela tela;
    if (Em(Codigo, {"071", "072", "073", "083"})) {
        Pagina(tela, "TabCreditoCCCtb", {"TabCreditoCCCtb"}, "pnlFavorecidoCtb", true, "pnlDadosFavorecidoCtb", true);
    } else if (Codigo == "081") {
        Pagina(tela, "TabDupBancariaCtb", {"TabDupBancariaCtb"}, "pnlFavorecidoCtb", true, "pnlDadosFavorecidoCtb", true);
        tela.RefrescaGrade = true;
    }
    tela.Visiveis["pnlFilialCCCtb"] = Codigo == "073";
    // Added whatever the code, matched or not, so the caller meets this action on each layout of
    // this bank.
    tela.Acoes.push_back("SaiFilialSeCredito");
    return tela;
}

// Besides the page, works out which service types may be picked for each code. The tables at the
// end run for any code, and one that is in none of their lists disables all the listed items.
LayoutTela LayoutItau(const std::string& Codigo)
{
    LayoutTela tela;
    const char* fav = "pnlFavorecidoItau";
    const char* dados = "pnlDadosFavorecidoItau";
    if (Em(Codigo, {"01", "02", "03", "05", "06", "07", "10", "41", "43", "60"})) {
        Pagina(tela, "TabCreditoCCItau", {"TabCreditoCCItau"}, fav, true, dados, true);
    } else if (Em(Codigo, {"13", "19", "28", "30", "31"})) {
        Pagina(tela, "TabDupBancariaItau", {"TabDupBancariaItau"}, fav, true, dados, true);
        // The collection page serves five codes, but the payer panel is for "30" and "31"; the
        // other three hide it.
        tela.Visiveis["pnlPagadorItau"] = Em(Codigo, {"30", "31"});
        tela.RefrescaGrade = true;
    } else if (Em(Codigo, {"16", "17", "18", "22"})) {
        // The credit page is named as untouched: it is neither shown nor hidden by this layout.
        // The Pix branch does the same.
        Pagina(tela, "TabTributoItau", {"TabTributoItau"}, fav, true, dados, false, {"TabCreditoCCItau"});
        PaineisTributoCnab(tela, Codigo, "Itau", "pnlCodigoPagamento");
    } else if (Em(Codigo, {"25", "27"})) {
        Pagina(tela, "TabIpvaItau", {"TabIpvaItau"}, fav, true, dados, false);
    } else if (Em(Codigo, {"45", "47"})) {
        // Neither an active page nor payee panels are given, so those parts of the screen keep
        // their state.
        Pagina(tela, nullptr, {"tbPIX"}, fav, std::nullopt, dados, std::nullopt, {"TabCreditoCCItau"});
        // The two Pix forms exclude each other: "47" is filled in with a QR code, "45" with a key
        // and its type.
        tela.Habilitados["memoQRCode"] = Codigo == "47";
        tela.Habilitados["cxTipoChave"] = tela.Habilitados["memoChave"] = Codigo == "45";
        tela.Indices["cxDBRG_itau_pix"] = 2;
    }
    // "02" and "10" take no payee account, so the edit and its labels are disabled together. The
    // same pair is used for BB, Real and Bradesco.
    tela.Habilitados["CONTA_FORNECEDOR"] = !Em(Codigo, {"02", "10"});
    for (const char* rotulo : {"lblAgFornItau", "lblDigAgFornItau", "lblContaFornItau", "lblDigContaFornItau"})
        tela.Habilitados[rotulo] = !Em(Codigo, {"02", "10"});
    // Read by code, the table gives for "05" items 0, 2, 5 and 8; for "60" item 4 alone; for the
    // tax code "16" item 3 alone. Each of the nine items appears in one row, so the rows do not
    // overwrite one another.
    ItensHabilitados(tela, Codigo, "rgTipoServicoItau",
                     {{{0, 5}, {"01", "02", "03", "05", "10", "41"}},
                      {{1, 6, 7}, {"01", "02", "03", "10", "41"}},
                      {{2, 8}, {"01", "02", "03", "05", "06", "07", "10", "13", "30", "31", "41", "43"}},
                      {{3}, {"16", "17", "18", "19", "21", "22", "25", "27", "28", "29"}},
                      {{4}, {"01", "02", "03", "10", "41", "60"}}});
    ItensHabilitados(tela, Codigo, "rgTipoServicoDupItau", {{{0, 1}, {"13", "30", "31"}}, {{2}, {"19", "28"}}});
    return tela;
}

// Close to LayoutItau but with its own code lists and page names, such as a page for "11" and a
// place for "04" on the credit page, so a change to one bank does not carry over to the other.
LayoutTela LayoutBradescoCnab240(const std::string& Codigo)
{
    LayoutTela tela;
    const char* fav = "pnlFavorecidoBradesco";
    const char* dados = "pnlDadosFavorecidoBradesco";
    if (Em(Codigo, {"01", "02", "03", "04", "05", "10", "41", "43"})) {
        Pagina(tela, "TabCreditoCCBradesco", {"TabCreditoCCBradesco"}, fav, true, dados, true);
    } else if (Em(Codigo, {"19", "30", "31"})) {
        Pagina(tela, "TabDupBancariaBradesco", {"TabDupBancariaBradesco"}, fav, true, dados, true);
        tela.RefrescaGrade = true;
    } else if (Codigo == "11") {
        Pagina(tela, "TabContasTributosComCodigoBarras", {"TabContasTributosComCodigoBarras"}, fav, true, dados, true);
        // The barcode page asks for an action in place of the grid refresh that the collection
        // page uses.
        tela.Acoes.push_back("LeiauteB");
    } else if (Em(Codigo, {"16", "17", "18", "22"})) {
        Pagina(tela, "TabTributoBradesco", {"TabTributoBradesco"}, fav, true, dados, false);
        PaineisTributoCnab(tela, Codigo, "Bradesco", "pnlCodigoPagamentoBradesco");
    } else if (Em(Codigo, {"25", "27"})) {
        Pagina(tela, "TabIpvaBradeco", {"TabIpvaBradeco"}, fav, true, dados, false);
    } else if (Em(Codigo, {"45", "47"})) {
        Pagina(tela, nullptr, {"TabPix"}, fav, std::nullopt, dados, std::nullopt);
        tela.Habilitados["cxDBRG_tipo_chave_pix"] = tela.Habilitados["DBM_chave_pix"] = Codigo == "45";
        tela.Habilitados["DBM_pix_qrcode"] = Codigo == "47";
        tela.Indices["cxDBRG_tipo_do_pagamento"] = 0;
    }
    tela.Habilitados["CONTA_FORNECEDOR"] = !Em(Codigo, {"02", "10"});
    for (const char* rotulo : {"lblAgFornBradesco", "lblDigAgFornBradesco", "lblContaFornBradesco",
                               "lblDigContaFornBradesco"})
        tela.Habilitados[rotulo] = !Em(Codigo, {"02", "10"});
    // For "04" item 4 is the one item enabled, while "01" enables all of them except item 3, which
    // is for taxes.
    ItensHabilitados(tela, Codigo, "rgTipoServicoBradesco",
                     {{{0, 5}, {"01", "02", "03", "05", "10", "41"}},
                      {{1, 6, 7}, {"01", "02", "03", "10", "41"}},
                      {{2}, {"01", "02", "03", "05", "10", "30", "31", "41", "43"}},
                      {{3}, {"16", "17", "18", "19", "21", "22", "25", "27"}},
                      {{4}, {"01", "02", "03", "04", "10", "41"}},
                      {{8}, {"01", "02", "03", "05", "06", "10", "30", "31", "41", "43"}}});
    ItensHabilitados(tela, Codigo, "rgTipoServicoDupBradesco",
                     {{{0}, {"30", "31"}}, {{1}, {"13", "30", "31"}}, {{2}, {"19", "28"}}});
    return tela;
}

}

namespace U_Titulo_Pagar_Detalhe_Modalidade {

using platform::db::DatasetState;

// Finds the control names of one of the four banks that share the LayoutBanco4 helpers, or returns
// nullptr, so it also serves to ask whether a bank belongs to the group. The table is static and
// the pointer stays valid for the whole run.
const Banco4* Banco4Se(double banco)
{
    // Sub-pages are listed in the order of the Sub enum: credit, collection, barcode, tax, Pix. An
    // empty name means the bank has no such sub-page: 422 stops after collection, and 637 is the
    // one with Pix. The bank's own function must not ask for an empty one.
    static const Banco4 bancos[] = {
        {41, "pgcBanrisulTipoDocumentos",
         {"tabBanrisulContaCorrente", "tabBanrisulTT", "tabBanrisulContasTributosComCodigoBarras", "tabBanrisulTributo", ""},
         "PnlBanrisulFavorecido", "rgpBanrisulCamaraCompensacao", "btnBanrisulBancoFornecedor",
         {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia", "lblBanrisulTributoCodPagamento",
          "edtBanrisulTributoCodPagamento", "btnBanrisulTributoCodPagamento", "ettBanrisulTributoCodPagamento"},
         "LblExercicioBanrisul", "edtExercicioBanrisul"},
        {422, "pgcSafraTipoDocumentos", {"tabSafraContaCorrente", "tabSafraTitulo", "", "", ""}, "PnlSafraFavorecido",
         "rgpSafraCamaraCompensacao", "btnSafraBancoFornecedor", {}, "", ""},
        {637, "pgcSofisaTipoDocumentos",
         {"tabSofisaContaCorrente", "tabSofisaTT", "tabSofisaContasTributosComCodigoBarras", "tabSofisaTributo",
          "tabSofisaPIX"},
         "pnlSofisaFavorecido", "rgpSofisaCamaraCompensacao", "btnSofisaBancoFornecedor",
         {"lblSofisaTributoNumeroReferencia", "edtSofisaTributoNumeroReferencia", "lblSofisaTributoCodPagamento",
          "edtSofisaTributoCodPagamento", "btnSofisaTributoCodPagamento", "ettSofisaTributoCodPagamento"},
         "LblExercicioSofisa", "edtExercicioSofisa"},
        {756, "PgCSicoob",
         {"TbSCreditoCCSicoob", "TbSDupBancariaSicoob", "TbSContasTributosComCodigoBarrasSicoob", "TbSTributoSicoob", ""},
         "PnlFavorecidoCPF_CNPJSicoob", "cxDBRadioGroup28", "SpeedButton29",
         {"Label310", "DBEdit189", "Label320", "Edt_CodigoPagamentoSicoob", "SpBCodigoPagamentoSicoob", "DBText25"},
         "LblExercicioSicoob", "DBEditExercicioSicoob"},
    };
    for (const auto& b : bancos)
        if (b.Banco == banco)
            return &b;
    return nullptr;
}

namespace {

// For callers that cannot go on without a table row: where Banco4Se returns nullptr, this throws.
const Banco4& Banco4De(double banco)
{
    if (const Banco4* b = Banco4Se(banco))
        return *b;
    // The cast drops the decimals, so the message reads "33" and not "33.000000".
    throw std::invalid_argument("Não há rotina de layout de pagamento para o banco " + std::to_string(static_cast<long long>(banco)));
}

// Used as an index into SubPaginas, so its order must match the order of the names in the bank
// table.
enum Sub { SubCredito, SubCobranca, SubCodBarra, SubTributo, SubPix };

// Shows a single sub-page. It also turns PaginasVisiveis on, which LayoutBanco4 starts as false,
// so a code that reaches no call to this function leaves the pages hidden.
void MostraSub(LayoutTela& tela, const Banco4& b, Sub sub, const char* titulo = nullptr)
{
    tela.PaginasVisiveis = true;
    tela.PaginaAtiva = b.SubPaginas[sub];
    tela.Paginas = {b.SubPaginas[sub]};
    // Without a title no entry is written. Safra passes one, while the other three banks leave it
    // out.
    if (titulo)
        tela.TituloPagina = titulo;
}

// Opens the payee's bank, branch and account for typing. The exit action is requested only when a
// bank is already filled in, so a bank of 0 adds none.
void LiberaConta(LayoutTela& tela, const Banco4& b, double bancoFornecedor)
{
    tela.Habilitados["CODIGO_BANCO_FORNECEDOR"] = true;
    for (const char* coluna : kContas)
        tela.Habilitados[coluna] = true;
    tela.Habilitados[b.PesquisaBanco] = true;
    if (bancoFornecedor > 0)
        tela.Acoes.push_back("SaiBancoCredito");
}

// Screen side of a collection form. The overload further down that takes a Dataset is the data
// side and clears the columns.
void Cobranca(LayoutTela& tela, const Banco4& b, const EntradaLayoutBanco& e, const char* titulo = nullptr)
{
    MostraSub(tela, b, SubCobranca, titulo);
    tela.RefrescaGrade = true;
    if (e.BancoCobrancaPreenchido)
        tela.Acoes.push_back("SaiBancoCobranca");
}

// The payee panel that LayoutBanco4 turned on is hidden again, and the six reference and
// payment-code controls are shown for "16" alone. The list in longos names the codes whose
// exercise is a full date.
void Tributo(LayoutTela& tela, const Banco4& b, const std::string& codigo, const std::string& longos)
{
    MostraSub(tela, b, SubTributo);
    tela.Visiveis[b.Favorecido] = false;
    for (const auto& controle : b.Referencia)
        tela.Visiveis[controle] = codigo == "16";
    const bool longo = NaLista(codigo, longos);
    tela.Rotulos[b.RotuloExercicio] = longo ? "Exercício (DDMMAAAA)" : "Exercício (MMAAAA)";
    // The length must agree with the label above: eight digits for DDMMAAAA, six for MMAAAA. With
    // "16, 18" as the list, "17" gives 6.
    tela.Tamanhos[b.EditExercicio] = longo ? 8 : 6;
}

void CodigoDeBarras(LayoutTela& tela, const Banco4& b, const EntradaLayoutBanco& e)
{
    MostraSub(tela, b, SubCodBarra);
    // A stored layout of 0 asks for the B action; any other value asks for the L action.
    tela.Acoes.push_back(e.LeiauteCodBarra == 0 ? "LeiauteB" : "LeiauteL");
}

// True in the two states in which the row accepts writes. Layouts are also built for a row that is
// just being viewed, and column writes must be left out then.
bool Editando(const EntradaLayoutBanco& e)
{
    return e.Estado == DatasetState::Edit || e.Estado == DatasetState::Insert;
}

// The credit branch also serves Pix by key ("45"), which has no sub-page of its own at this bank.
void Banrisul(LayoutTela& tela, const Banco4& b, const std::string& c, const EntradaLayoutBanco& e)
{
    if (NaLista(c, "01, 03, 05, 10, 41, 43, 45")) {
        MostraSub(tela, b, SubCredito);
        tela.Habilitados[b.Camara] = NaLista(c, "01, 10");
        for (const char* pix : {"pnlBanrisulPix", "ckb_Banrisul_tipo_chave_pix", "ckb_Banrisul_tipo_conta",
                                "edt_Banrisul_chave_pix"})
            tela.Habilitados[pix] = c == "45";
        LiberaConta(tela, b, e.BancoFornecedor);
        if (Editando(e)) {
            // "01" and "10" give null and write nothing, since their clearing code is chosen in
            // the group enabled above. On a new row LayoutBanco4 has already queued an empty
            // CODIGO_COMPENSACAO; this write is queued after it, so "03" ends with "700" when they
            // are applied in order.
            const char* camara = NaLista(c, "03, 05") ? "700" : NaLista(c, "41, 43") ? "018" : c == "45" ? "009" : nullptr;
            if (camara)
                tela.Escritas.emplace_back("CODIGO_COMPENSACAO", camara);
        }
        tela.Acoes.push_back("CliqueTipoChave");
    } else if (NaLista(c, "20, 30, 31")) {
        Cobranca(tela, b, e);
    } else if (c == "11") {
        CodigoDeBarras(tela, b, e);
    } else if (NaLista(c, "16, 17, 18")) {
        Tributo(tela, b, c, "16, 18");
    }
}

// This bank uses letter codes and two sub-pages. There is no barcode, tax or Pix branch, which
// agrees with the empty names in its table row.
void Safra(LayoutTela& tela, const Banco4& b, const std::string& c, const EntradaLayoutBanco& e)
{
    if (NaLista(c, "CC, DOC, TED, CHQ")) {
        const bool cheque = c == "CHQ";
        MostraSub(tela, b, SubCredito, cheque ? "Cheque Administrativo" : "DOC / TED / Crédito em Conta");
        tela.Visiveis["pnlSafraCamaraCompensacao"] = !cheque;
        if (!cheque) {
            // The form already decides the clearing type, so the group is set (DOC 0, TED 1, CC 2)
            // and locked. For a cheque the whole panel is hidden and no index is written.
            tela.Indices[b.Camara] = c == "DOC" ? 0 : c == "TED" ? 1 : 2;
            tela.Habilitados[b.Camara] = false;
        }
        LiberaConta(tela, b, e.BancoFornecedor);
        tela.Indices["rgSafraTipoDocumento"] = 5;
        tela.Indices["rgSafraCodigoOcorrencia"] = 0;
    } else if (NaLista(c, "CAB, COB")) {
        Cobranca(tela, b, e, "Liquidação de cobrança");
        // On the collection page the defaults fill in just when nothing is selected, a negative
        // index. The credit branch above sets its two groups without looking at what was there.
        if (e.TipoDocumentoSafra < 0)
            tela.Indices["rgSafraTipoDocumentoTT"] = 5;
        if (e.OcorrenciaSafra < 0)
            tela.Indices["rgSafraCodigoOcorrenciaTT"] = 0;
    }
}

// Sofisa and Sicoob: clearing group free for some credit codes, fixed in edit state for the others.
void CreditoComCamara(LayoutTela& tela, const Banco4& b, const std::string& c, const EntradaLayoutBanco& e,
                      const std::string& livres)
{
    MostraSub(tela, b, SubCredito);
    // For a code in livres the group is enabled and the stored clearing code is blanked in any
    // state. For the others the code is fixed: "700" for "03", "018" for the rest. It is queued in
    // edit state only, as LimpaCamposBanco writes the same values on a new row.
    const bool livre = NaLista(c, livres);
    tela.Habilitados[b.Camara] = livre;
    if (livre)
        tela.Escritas.emplace_back("CODIGO_COMPENSACAO", "");
    else if (e.Estado == DatasetState::Edit)
        tela.Escritas.emplace_back("CODIGO_COMPENSACAO", c == "03" ? "700" : "018");
    // Unlike LiberaConta, this path writes no enabled entries for the account controls and just
    // asks for the exit action.
    if (e.BancoFornecedor > 0)
        tela.Acoes.push_back("SaiBancoCredito");
}

// Widest set of codes of the four banks: twelve tax codes and a Pix sub-page of its own. Of the
// tax codes, "16" and "18" use a full date and the rest use month and year.
void Sofisa(LayoutTela& tela, const Banco4& b, const std::string& c, const EntradaLayoutBanco& e)
{
    if (NaLista(c, "01, 04, 05, 50, 70, 03, 41, 43, 44")) {
        CreditoComCamara(tela, b, c, e, "01, 04, 05, 50, 70");
    } else if (NaLista(c, "30, 31")) {
        Cobranca(tela, b, e);
    } else if (NaLista(c, "45, 47")) {
        MostraSub(tela, b, SubPix);
        tela.Habilitados["ckb_Sofisa_tipo_chave_pix"] = tela.Habilitados["edt_Sofisa_chave_pix"] = c == "45";
        tela.Habilitados["edt_sofisa_pix_qrcode"] = c == "47";
        tela.Indices["ckb_sofisa_tipo_do_pagamento"] = 0;
    } else if (c == "11") {
        CodigoDeBarras(tela, b, e);
    } else if (NaLista(c, "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27")) {
        Tributo(tela, b, c, "16, 18");
    }
}

// Same helpers as Sofisa with shorter lists: two credit codes with a free clearing group, three
// tax codes and no Pix.
void Sicoob(LayoutTela& tela, const Banco4& b, const std::string& c, const EntradaLayoutBanco& e)
{
    if (NaLista(c, "01, 05, 03, 41, 43")) {
        CreditoComCamara(tela, b, c, e, "01, 05");
    } else if (NaLista(c, "30, 31")) {
        Cobranca(tela, b, e);
    } else if (c == "11") {
        CodigoDeBarras(tela, b, e);
    } else if (NaLista(c, "16, 17, 18")) {
        Tributo(tela, b, c, "16, 18");
    }
}

}

// Sets what the four banks have in common, then hands over to the bank's own function, which adds
// to the result. Casou is true even for a code that no branch knows; in that case the pages stay
// hidden and the payee panel stays visible. Throws for a bank outside the table.
LayoutTela LayoutBanco4(double Banco, const std::string& Codigo, const EntradaLayoutBanco& Entrada)
{
    const Banco4& b = Banco4De(Banco);
    LayoutTela tela;
    tela.Casou = true;
    tela.PaginasVisiveis = false;
    tela.Visiveis[b.Favorecido] = true;
    // Assigns the whole list, so it has to run before the bank functions, which append to it. With
    // the order reversed their clearing code would be lost.
    if ((Banco == 41 || Banco == 422) && Entrada.Estado == DatasetState::Insert)
        tela.Escritas = {{"CODIGO_COMPENSACAO", ""}, {"TIPO_CHAVE", ""}};
    if (Banco == 41)
        Banrisul(tela, b, Codigo, Entrada);
    else if (Banco == 422)
        Safra(tela, b, Codigo, Entrada);
    else if (Banco == 637)
        Sofisa(tela, b, Codigo, Entrada);
    else
        Sicoob(tela, b, Codigo, Entrada);
    return tela;
}

namespace {

using platform::db::Dataset;

// Column groups that LimpaCamposBanco and its helpers empty together. They overlap on purpose of
// use: clearing one group can also clear columns of another, so check the neighbouring lists
// before adding or removing a name.
const std::vector<const char*> kBoleto = {"CODIGO_BARRA_BOLETO",    "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2",
                                          "LINHA_DIGITAVEL_BLOCO3", "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO",
                                          "DATA_PAGAMENTO_BOLETO"};
const std::vector<const char*> kFgts = {"ID_FGTS", "NUMERO_LACRE_CONECT_SOCIAL", "DIGITO_LACRE_CONECT_SOCIAL"};
const std::vector<const char*> kInss = {"CODIGO_PARAMETRO_PAG_INSS", "DESCRICAO_PARAMETRO_PAG_INSS",
                                        "ID_PARAMETRO_PAGAMENTO_INSS"};
// Contains the three columns of kInss, so clearing this group also drops the INSS parameter.
const std::vector<const char*> kTributo = {"CODIGO_RECEITA_TRIBUTO", "NUMERO_REFERENCIA_TRIBUTO", "TIPO_CONTRIBUINTE",
                                           "ID_CONTRIBUINTE", "NOME_CONTRIBUINTE", "EXERCICIO",
                                           "VALOR_OUTRAS_ENTIDADES", "CODIGO_PARAMETRO_PAG_INSS",
                                           "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"};
const std::vector<const char*> kTransferencia = {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED",
                                                 "INDICATIVO_FORMA_PAGAMENTO"};
const std::vector<const char*> kConta = {"CODIGO_BANCO_FORNECEDOR",   "BANCO_CREDITO",
                                         "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR",
                                         "CONTA_CORRENTE_FORNECEDOR", "DIGITO_CONTA_FORNECEDOR"};
// Repeats the kBoleto columns except the barcode itself and adds the QR code. CHAVE_PIX and
// TIPO_CHAVE are not in it, so the callers decide separately whether to keep the key.
const std::vector<const char*> kPix = {"PIX_QRCODE",
                                       "LINHA_DIGITAVEL_BLOCO1", "LINHA_DIGITAVEL_BLOCO2", "LINHA_DIGITAVEL_BLOCO3",
                                       "LINHA_DIGITAVEL_BLOCO4", "DATA_VENCIMENTO_BOLETO", "DATA_PAGAMENTO_BOLETO"};

// Takes pointers so that the lists are not copied. The lists passed in are namespace constants and
// outlive the call.
void Limpa(Dataset& registro, std::initializer_list<const std::vector<const char*>*> conjuntos)
{
    for (const auto* conjunto : conjuntos)
        for (const char* coluna : *conjunto)
            registro.FieldByName(coluna).Clear();
}

void Escreve(Dataset& registro, const char* coluna, const std::string& valor)
{
    registro.FieldByName(coluna).SetAsString(valor);
}

// A value made of spaces counts as empty, so a default or the supplier's key may replace it.
bool Vazio(const Dataset& registro, const char* coluna)
{
    return platform::text::Trim(registro.FieldByName(coluna).AsString()).empty();
}

// The barcode-entry reset writes VALOR_DOCUMENTO; the barcode-type reset ID_TIPO_CODBAR.
void ReiniciaEntrada(Dataset& registro, Limpeza& l)
{
    // The column and the flag go together: the row is emptied here, and the flag travels back in
    // the returned Limpeza for the caller to act on. ReiniciaTipo follows the same scheme.
    registro.FieldByName("VALOR_DOCUMENTO").Clear();
    l.ReiniciaEntrada = true;
}
void ReiniciaTipo(Dataset& registro, Limpeza& l)
{
    registro.FieldByName("ID_TIPO_CODBAR").Clear();
    l.ReiniciaTipo = true;
}

// Empties what belongs to transfers, FGTS, taxes and an earlier slip, then sets the purpose. It
// raises no reset flag, and VALOR_DOCUMENTO and ID_TIPO_CODBAR keep their values.
void Cobranca(Dataset& r, std::string& anterior, const std::string& c)
{
    Limpa(r, {&kTransferencia, &kFgts, &kTributo, &kBoleto});
    Escreve(r, "FINALIDADE_DOC", "3");
    anterior = c;
}

// Both resets are made whatever the previous code was. The tax columns are not cleared as a group,
// so they survive a change from one tax form to another.
void Tributo(Dataset& r, Limpeza& l, std::string& anterior, const std::string& c, bool semReferencia)
{
    Limpa(r, {&kTransferencia, &kBoleto});
    ReiniciaTipo(r, l);
    ReiniciaEntrada(r, l);
    // Callers pass true for codes other than "16", the one whose reference number and payment code
    // are shown on the screen.
    if (semReferencia) {
        r.FieldByName("NUMERO_REFERENCIA_TRIBUTO").Clear();
        Limpa(r, {&kInss});
    }
    Escreve(r, "FINALIDADE_DOC", "3");
    anterior = c;
}

void CreditoBanrisul(Dataset& r, Limpeza& l, std::string& anterior, const std::string& c, int indiceTipoChave,
                     const ChavePixFornecedor& fornecedor)
{
    // Starts enabled and is turned off below for codes with a fixed clearing code, so "01" and
    // "45" leave it on.
    l.HabilitaCamara = true;
    Limpa(r, {&kBoleto, &kFgts, &kTributo});
    // Cleared here so that the defaults loop below finds it empty and writes "01" again. The other
    // three columns in that loop keep a value already present.
    r.FieldByName("INDICATIVO_FORMA_PAGAMENTO").Clear();
    ReiniciaEntrada(r, l);
    // The barcode type is reset only on arriving from another family: from "30" to "01" it is,
    // from "01" to "03" it is not. An empty previous code means a first choice and resets nothing.
    if (!anterior.empty() && !NaLista(anterior, "01, 10, 03, 41, 43, 45"))
        ReiniciaTipo(r, l);
    for (const auto& [coluna, valor] : {std::pair{"FINALIDADE_TED", "5"}, std::pair{"FINALIDADE_DOC", "20"},
                                        std::pair{"COMP_TIPO_SERVICO", "01"},
                                        std::pair{"INDICATIVO_FORMA_PAGAMENTO", "01"}})
        if (Vazio(r, coluna))
            Escreve(r, coluna, valor);
    if (NaLista(c, "03, 41, 43, 10")) {
        l.HabilitaCamara = false;
        Escreve(r, "CODIGO_COMPENSACAO", c == "03" ? "700" : "018");
    } else {
        r.FieldByName("CODIGO_COMPENSACAO").Clear();
    }
    // Must stand before the early return, or the next change would compare against an outdated
    // code.
    anterior = c;
    if (c != "45")
        return;
    Escreve(r, "CODIGO_COMPENSACAO", "009");
    // An index below 4, including -1 for no selection, drops the account and the stored key. This
    // must come before the emptiness tests, which then fetch the supplier's key; from index 4 on
    // the account and key already in the row are kept.
    if (indiceTipoChave < 4) {
        Limpa(r, {&kConta});
        r.FieldByName("TIPO_CHAVE").Clear();
        r.FieldByName("CHAVE_PIX").Clear();
    }
    Limpa(r, {&kPix});
    // The supplier is asked once, and only if the key or its type is missing. Each is then filled
    // on its own, so a typed key stays even when just its type was blank.
    if (Vazio(r, "CHAVE_PIX") || Vazio(r, "TIPO_CHAVE")) {
        const auto [chave, tipo] = fornecedor();
        if (Vazio(r, "CHAVE_PIX"))
            Escreve(r, "CHAVE_PIX", chave);
        if (Vazio(r, "TIPO_CHAVE"))
            Escreve(r, "TIPO_CHAVE", tipo);
    }
    l.CliqueTipoChave = true;
}

// Unlike CreditoBanrisul, it overwrites the four transfer defaults without looking at their
// current values. The list parameter names the codes that count as the same family for the type
// reset, and ted those that clear under "018".
void CreditoSofisaSicoob(Dataset& r, Limpeza& l, std::string& anterior, const std::string& c, const std::string& lista,
                         const std::string& ted)
{
    Limpa(r, {&kBoleto, &kFgts, &kTributo});
    r.FieldByName("INDICATIVO_FORMA_PAGAMENTO").Clear();
    ReiniciaEntrada(r, l);
    if (!anterior.empty() && !NaLista(anterior, lista))
        ReiniciaTipo(r, l);
    Escreve(r, "FINALIDADE_TED", "5");
    Escreve(r, "FINALIDADE_DOC", "20");
    Escreve(r, "COMP_TIPO_SERVICO", "01");
    Escreve(r, "INDICATIVO_FORMA_PAGAMENTO", "01");
    if (c == "03")
        Escreve(r, "CODIGO_COMPENSACAO", "700");
    else if (NaLista(c, ted))
        Escreve(r, "CODIGO_COMPENSACAO", "018");
    else
        r.FieldByName("CODIGO_COMPENSACAO").Clear();
    anterior = c;
}

}

// Prepares a new row for the form stored in it: common defaults, then the cleaning for the bank
// and family of codes. Anterior is both read and updated, so the caller must keep the same string
// between calls. The returned flags tell which resets the screen has to follow.
Limpeza LimpaCamposBanco(Dataset& Registro, double Banco, std::string& Anterior, int IndiceTipoChave,
                         const ChavePixFornecedor& Fornecedor)
{
    Limpeza l;
    // An existing row is left as stored: no column is written and the flags come back with their
    // initial values.
    if (Registro.State() != DatasetState::Insert)
        return l;
    const std::string c = Registro.FieldByName("MODALIDADE_PAGAMENTO").AsString();
    Escreve(Registro, "TIPO_PESSOA_FAVORECIDO", "F");
    Registro.FieldByName("TIPO_CONTRIBUINTE").SetAsInteger(2);
    auto& bancoFornecedor = Registro.FieldByName("CODIGO_BANCO_FORNECEDOR");
    // A bank of 0 is turned into null, so that "no bank" has one form in the row. A null value is
    // left alone.
    if (!bancoFornecedor.IsNull() && bancoFornecedor.AsFloat() == 0)
        bancoFornecedor.Clear();
    if (Banco == 41) {
        if (NaLista(c, "01, 03, 10, 41, 43, 45"))
            CreditoBanrisul(Registro, l, Anterior, c, IndiceTipoChave, Fornecedor);
        else if (NaLista(c, "20, 30, 31"))
            Cobranca(Registro, Anterior, c);
        else if (NaLista(c, "16, 17, 18"))
            Tributo(Registro, l, Anterior, c, c != "16");
    } else if (Banco == 422) {
        // These two columns are set before the code is checked, so they are filled even when the
        // code is none of the six.
        Escreve(Registro, "INDICATIVO_FORMA_PAGAMENTO", "01");
        Escreve(Registro, "TIPO_DOCUMENTO", "OUT");
        if (NaLista(c, "CC, DOC, TED, CHQ, CAB, COB")) {
            Limpa(Registro, {&kBoleto, &kFgts, &kTributo});
            Registro.FieldByName("FINALIDADE_DOC").Clear();
            // Collection drops the transfer columns and resets the barcode type; the other four
            // codes keep those columns and reset the barcode entry instead.
            if (NaLista(c, "CAB, COB")) {
                for (const char* coluna : {"CODIGO_COMPENSACAO", "COMP_TIPO_SERVICO", "FINALIDADE_TED"})
                    Registro.FieldByName(coluna).Clear();
                ReiniciaTipo(Registro, l);
            } else {
                ReiniciaEntrada(Registro, l);
            }
            Anterior = c;
        }
    } else {
        // Any bank other than 41 and 422 comes here and, unless it is 637, is handled with the
        // Sicoob lists. The bank is not checked against the table, so callers should pass one of
        // the four.
        const bool sofisa = Banco == 637;
        if (NaLista(c, sofisa ? "01, 03, 05, 41, 43, 44, 50, 70" : "01, 03, 05, 41, 43"))
            CreditoSofisaSicoob(Registro, l, Anterior, c, sofisa ? "01, 03, 05, 41, 43, 44" : "01, 03, 05, 41, 43",
                                sofisa ? "41, 43, 44" : "41, 43");
        else if (NaLista(c, "30, 31"))
            Cobranca(Registro, Anterior, c);
        else if (NaLista(c, sofisa ? "16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27" : "16, 17, 18"))
            Tributo(Registro, l, Anterior, c, c != "16");
        else if (sofisa && NaLista(c, "45, 47")) {
            // Starts the Pix form blank: account, QR code and slip columns, then the key and its
            // type, which kPix does not include. The supplier's key is not fetched here, unlike
            // Banrisul's "45".
            Limpa(Registro, {&kConta, &kPix});
            Registro.FieldByName("TIPO_CHAVE").Clear();
            Registro.FieldByName("CHAVE_PIX").Clear();
        }
    }
    return l;
}

}
