#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Layout.h"

#include <algorithm>
#include <initializer_list>

namespace U_Titulo_Pagar_Detalhe_Modalidade {

namespace {

bool Em(const std::string& codigo, std::initializer_list<const char*> codigos)
{
    return std::any_of(codigos.begin(), codigos.end(), [&](const char* c) { return codigo == c; });
}

// The tax panels of a bank: each shown for its codes.
void PaineisTributo(LayoutTela& tela, const std::string& codigo,
                    std::initializer_list<std::pair<const char*, std::initializer_list<const char*>>> paineis)
{
    for (const auto& [painel, codigos] : paineis)
        tela.Visiveis[painel] = Em(codigo, codigos);
}

}

LayoutTela LayoutBB(const std::string& Codigo, int PagamentoFgts)
{
    LayoutTela tela;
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
        std::vector<std::string> paginas = {"TabDupBancariaBB"};
        if (PagamentoFgts == 1)
            paginas.push_back("TabTributoBB");
        pagina("TabDupBancariaBB", paginas, true, false);
        for (const char* painel : {"pnlDataExercicioBB", "pnlParcelaTributoBB", "pnlReceitaTributoBB",
                                   "pnlValorOutrasEntidadesBB", "pnlIeTributoBB", "pnlDividaAtivaTributoBB",
                                   "pnlTipoServicoTributoBB"})
            tela.Visiveis[painel] = false;
        tela.Visiveis["pnlFGTSBB"] = PagamentoFgts == 1;
        if (PagamentoFgts == 0)
            tela.Escritas.emplace_back("FINALIDADE_DOC", "98");
        tela.RefrescaGrade = true;
    } else if (Em(Codigo, {"16", "17", "18", "21", "22", "23", "24"})) {
        pagina("TabTributoBB", {"TabTributoBB"}, false, false);
        PaineisTributo(tela, Codigo,
                       {{"pnlDataExercicioBB", {"16", "17", "18", "21", "22", "23", "24"}},
                        {"pnlParcelaTributoBB", {"22", "23", "24"}},
                        {"pnlReceitaTributoBB", {"18"}},
                        {"pnlValorOutrasEntidadesBB", {"16", "17", "18", "22", "23", "24"}},
                        {"pnlIeTributoBB", {"21", "22", "23", "24"}},
                        {"pnlDividaAtivaTributoBB", {"22", "23", "24"}},
                        {"pnlTipoServicoTributoBB", {}},
                        {"pnlFGTSBB", {}}});
        tela.Rotulos["lblExercicioBB"] = Codigo == "16"   ? "Exercício (DDMMAAAA)"
                                         : Codigo == "21" ? "Exercício (MMAAAA) / N° Parcela"
                                                          : "Exercício (MMAAAA)";
    }
    tela.Habilitados["CODIGO_BANCO_FORNECEDOR"] = Codigo != "10";
    tela.Habilitados["CONTA_FORNECEDOR"] = !Em(Codigo, {"02", "10"});
    tela.Habilitados["rgTipoServicoBB.0"] = Codigo != "05";
    tela.Habilitados["rgTipoServicoDupBB"] = !Em(Codigo, {"30", "31"});
    tela.Visiveis["pnlTipoServPagBB"] = Codigo != "04";
    tela.Visiveis["PAGAMENTO_FGTS"] = Codigo == "11";
    return tela;
}

LayoutTela LayoutSantander(const std::string& Codigo, const std::string& Texto, double CodigoFavorecido)
{
    LayoutTela tela;
    const std::string semCodigo = "Tributos e Impostos SEM código de barras - " + Texto;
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
        if (!Em(Codigo, {"20", "35"}))
            tela.Visiveis["pnlFGTSSantander"] = false;
        tela.Visiveis["pnlTipoContaSantander"] = Codigo == "03";
        tela.Visiveis["pnlCamaraCompensacaoSantander"] = Codigo == "03";
        tela.Visiveis["pnlTipoServicoSantander"] = true;
    } else if (Codigo == "11") {
        pagina("TabContasTributosComCodigoBarrasSantander", Texto, true);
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
        tela.Rotulos["lblExercicioSantander"] =
            Em(Codigo, {"16", "18"}) ? "Exercício (\"DDMMAAAA\")" : "Exercício (\"MMAAAA\")";
        if (Codigo == "16" || Codigo == "17")
            tela.Habilitados["NUMERO_REFERENCIA_TRIBUTO"] = Codigo == "16";
    } else if (Em(Codigo, {"25", "26", "27"})) {
        pagina("TabIpvaSantander", semCodigo, false);
    }
    tela.Habilitados["CODIGO_BANCO_FORNECEDOR"] = Codigo != "01" && CodigoFavorecido == 0;
    tela.Visiveis["pnlObservacao"] = Em(Codigo, {"01", "03", "05", "10", "20"});
    return tela;
}

const std::vector<FormaLancamentoBB>& FormasLancamentoBB()
{
    static const std::vector<const char*> contribuinte = {"TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE"};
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

void AplicaFormaLancamentoBB(platform::db::Dataset& Registro, int Item)
{
    const bool inclusao = Registro.State() == platform::db::DatasetState::Insert;
    for (const char* campo : {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"})
        Registro.FieldByName(campo).Clear();
    if (inclusao) {
        Registro.FieldByName("TIPO_PESSOA_FAVORECIDO").SetAsString("F");
        Registro.FieldByName("FINALIDADE_DOC").SetAsString("20");
    }
    const auto& formas = FormasLancamentoBB();
    if (Item < 0 || Item >= static_cast<int>(formas.size()))
        return;
    const FormaLancamentoBB& forma = formas[static_cast<size_t>(Item)];
    Registro.FieldByName("MODALIDADE_PAGAMENTO").SetAsString(forma.Codigo);
    for (const char* campo : forma.Esvazia)
        Registro.FieldByName(campo).Clear();
    for (const auto& [campo, valor] : forma.Sempre)
        Registro.FieldByName(campo).SetAsString(valor);
    if (inclusao)
        for (const auto& [campo, valor] : forma.NaInclusao)
            Registro.FieldByName(campo).SetAsString(valor);
}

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
