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

}
