/*
 * Imports a CT-e with no user at the screen, by filling one of two entry forms and calling its
 * save handler. Pendencia returns the first setting that blocks the import, and ImportaCTe does
 * not call it, so the caller has to ask beforehand. ImportaCTe installs the given exception
 * handler, runs the form chosen by formAtual and then puts everything back. Two global flags mark
 * the automatic import while it lasts. GravaLogErro keeps the resulting message on the rows of the
 * integration protocol.
 */
#include "purchasing/U_ImportacaoMultiCTe.h"

#include "core/U_TALVO.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_RegraImpostoEntrada.h"

using namespace platform::ui;
using platform::text::Variant;

namespace U_ImportacaoMultiCTe {

namespace {

// Q and CR must stay above the messages: constants of one source file are initialised in order of
// definition, and the texts below are built from these two.
const std::string Q = "\"";
const std::string CR = "\r";

const std::string kRegrasInativas =
    "É necessário ativar as Regras de Imposto Automático para realizar a importação do Multi Cte";
const std::string kEmissaoAnterior =
    "Data de Emissão é " + Q + "anterior" + Q + " a data de ativação das Regras de Imposto Automático";
const std::string kSemCategoria = "Não foi configurado uma " + Q + "Categoria de Entrada" + Q +
                                  " para a importação do Multi Cte!" + CR +
                                  "Verifique em: Parâmetros Módulo de Vendas -> Aba " + Q + "Multi CTe" + Q + " -> " +
                                  Q + "Categoria CTe" + Q + ".";
const std::string kSemConta = "Não foi configurado uma " + Q + "Conta Contábil" + Q +
                              " para a importação do Multi Cte!" + CR +
                              "Verifique em: Parâmetros Módulo de Vendas -> Aba " + Q + "Multi CTe" + Q +
                              " -> Distribuição Financeira -> " + Q + "Conta Contábil" + Q + ".";
const std::string kSemObjetoCusto = "Não foi configurado um " + Q + "Objeto de Custo" + Q +
                                    " para a importação do Multi Cte!" + CR +
                                    "Verifique em: Parâmetros Módulo de Vendas -> Aba " + Q + "Multi CTe" + Q +
                                    " -> Distribuição Financeira -> " + Q + "Objeto de Custo" + Q + ".";

// A template, so that both form classes can be filled by the same code through members of equal
// name. Both flags are raised before ExecutaWS runs and stay on through the save, until ImportaCTe
// lowers them.
template <class Form> void Preenche(Form& form, const CTeImportado& cte)
{
    form.CodigoEmpresa = cte.empresa;
    form.UfEmpresa = cte.uf;
    form.nChaveAcesso = cte.chave;
    form.nEspecie = "CTE";
    U_ImportacaoXML::ImportacaoAutomatica = true;
    ImportacaoMultiCTeEmCurso = true;
    form.ExecutaWS("CTE");
}

template <class Form> void Datas(Form& form, const CTeImportado& cte)
{
    // DateOf drops the time, so 10 May 14:30 is entered as 10 May. The exit handler is called by
    // hand because no user leaves the category field here.
    form.edt_DataEmi->SetDate(platform::text::DateOf(cte.emissao));
    form.edt_Data->SetDate(platform::text::DateOf(cte.entrada));
    form.edt_CategoriaEntrada->SetText(platform::text::FloatToStr(cte.categoria));
    form.edt_CategoriaEntradaExit(form.edt_CategoriaEntrada);
}

void ImportaFormAtual(Component* dono, const CTeImportado& cte, platform::db::Dataset& parametros)
{
    // Datas comes after CarregaDadosNotaFiscal so that the dates and category in cte stand over
    // whatever the load put in those fields.
    auto& form = CriaImportacao(dono, F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, cte.xml);
    Preenche(form, cte);
    form.HabilitaDesabilitaImpostoEntradaAutomatico();
    form.CarregaDadosNotaFiscal();
    Datas(form, cte);
    // CONTA is a different field from the MULTICTE_CONTA_CONTABIL tested in Pendencia, so the
    // parameters query has to supply both.
    form.MultiCte_CONTA = parametros.FieldByName("CONTA").AsFloat();
    form.MultiCte_OBJETO_CUSTO = parametros.FieldByName("MULTICTE_OBJETO_CUSTO").AsFloat();
    form.MultiCte_DESCR_CONTA_CONTABIL_MC = parametros.FieldByName("DESCR_CONTA_CONTABIL_MC").AsString();
    form.MultiCte_DESCR_OBJETO_CUSTO_MC = parametros.FieldByName("DESCR_OBJETO_CUSTO_MC").AsString();
    form.B_GravaClick(form.B_Grava);
}

void ImportaFormAnterior(Component* dono, const CTeImportado& cte)
{
    auto& form = CriaImportacao(dono, F_Nota_Entrada_DE_PARA_Produtos_V2_Novo, cte.xml);
    Preenche(form, cte);
    // FormShow is called directly to prepare the form before the dates go in. This path receives
    // no parameters, so account and cost object are not handed over.
    form.FormShow(&form);
    Datas(form, cte);
    form.B_GravaClick(form.B_Grava);
}

}

// The checks run in order and the first that fails gives the message; an empty text means that
// nothing blocks the import.
std::string Pendencia(const platform::text::DateTime& Emissao, double Categoria, platform::db::Dataset& Parametros)
{
    if (!U_RegraImpostoEntrada::UtilizaImpostoEntradaAutomatico())
        return kRegrasInativas;
    const Variant inicio = U_RegraImpostoEntrada::DataInicioImpostoEntradaAutomatico();
    // Whole days are compared: with a start of 10 May 12:00, an issue on 10 May 08:00 passes and
    // one on 9 May is refused. A null start date sets no limit.
    if (!inicio.IsNull() && platform::text::DateOf(Emissao) < platform::text::DateOf(inicio.AsDateTime()))
        return kEmissaoAnterior;
    if (Parametros.IsEmpty() || Categoria == 0)
        return kSemCategoria;
    if (Parametros.FieldByName("MULTICTE_CONTA_CONTABIL").AsFloat() == 0)
        return kSemConta;
    // The cost object is demanded only when POSSUI_CENTRO_CUSTO is 1.
    if (Parametros.FieldByName("POSSUI_CENTRO_CUSTO").AsInteger() == 1 &&
        Parametros.FieldByName("MULTICTE_OBJETO_CUSTO").AsFloat() == 0)
        return kSemObjetoCusto;
    return {};
}

void GravaLogErro(const std::string& Tabela, int Protocolo, const std::string& Texto)
{
    platform::db::Query grava("Q_GravaLogErro", "Data_Base");
    // The table name is joined into the text because SQL cannot bind an identifier as a parameter.
    grava.SQL().Add("UPDATE " + Tabela + " SET CTE_LOG_ERROS = :CTE_LOG_ERROS"
                    " WHERE PROTOCOLO_INTEGRACAO = :PROTOCOLO_INTEGRACAO");
    // An empty text stores null, which wipes the error left by an earlier attempt.
    if (Texto.empty())
        grava.ParamByName("CTE_LOG_ERROS").Clear();
    else
        grava.ParamByName("CTE_LOG_ERROS").SetAsString(Texto);
    grava.ParamByName("PROTOCOLO_INTEGRACAO").SetAsInteger(Protocolo);
    grava.ExecSQL();
}

void ImportaCTe(Component* Dono, const CTeImportado& CTe, platform::db::Dataset& Parametros,
                const ExceptionEvent& Tratador)
{
    const ExceptionEvent tratadorAnterior = App().OnException;
    App().OnException = Tratador;
    // Shared by the normal and the failing exit. Both form references are released whichever was
    // used, and the former handler returns last, so Tratador stays installed during the release.
    const auto restaura = [&] {
        ImportacaoMultiCTeEmCurso = false;
        U_ImportacaoXML::ImportacaoAutomatica = false;
        LiberaImportacao(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo);
        LiberaImportacao(F_Nota_Entrada_DE_PARA_Produtos_V2_Novo);
        App().OnException = tratadorAnterior;
    };
    try {
        if (CTe.formAtual)
            ImportaFormAtual(Dono, CTe, Parametros);
        else
            ImportaFormAnterior(Dono, CTe);
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
}

}
