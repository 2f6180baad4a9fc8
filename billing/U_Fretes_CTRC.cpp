/*
 * Runs the freight bill list: it filters bills by company, period and state, and offers entry,
 * deletion, cancelling, release and manifests on them. The select, insert and update are all
 * generated from one column list. FiltrarTipo reopens the list and ends in Q_FretesAfterScroll,
 * which turns the current row and the company's parameters into button states. Release goes bill
 * by bill: EtapaTitulos sets the title flags that GeraNotaFreteCTRC then reads, so it has to run
 * first. Cancelling and release write straight to the database, past the cached rows, and
 * therefore refilter when they finish.
 */
#include "billing/U_Fretes_CTRC.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Fretes_CTRC_Detalhe.h"
#include "billing/U_Fretes_CTRC_Titulo.h"
#include "billing/U_ManifestoCarga.h"
#include "core/C_DetailGrid2.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <cmath>
#include <optional>

using namespace platform::ui;
using namespace U_Fretes_CTRC;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

ComponentRef<TF_Fretes_CTRC> F_Fretes_CTRC;

namespace U_Fretes_CTRC {

namespace {

// A null flag reads as 0, so a column that was never filled behaves like one switched off.
int Inteiro(const Variant& v) { return v.IsNull() ? 0 : static_cast<int>(v.AsInteger()); }

// The first column of the named query's first row; nothing without a row.
std::optional<Variant> PrimeiroDe(const char* Nome, const std::vector<std::string>& Linhas, double Empresa)
{
    Query q(Nome, "Data_Base");
    q.SQL().SetStrings(Linhas);
    // Bound only when the text has the parameter: the numbering query shared between companies has
    // none, and its Empresa argument goes unused.
    if (q.Params().FindParam("CODIGO_EMPRESA"))
        q.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa);
    q.Open();
    // No row and a row holding null are different answers, and NumeroCTRC depends on it: the first
    // gives nullopt, the second a Variant that is null.
    if (q.IsEmpty())
        return std::nullopt;
    return q.Fields()[0].AsVariant();
}

}

// Runs one statement or block that returns no rows. Values are bound by name, so their order is
// free, but each name in Parametros has to appear in the text as a parameter.
void ExecutaSQL(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    Query q(nullptr, "", "Data_Base");
    q.SQL().SetStrings(Linhas);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

// Proposes the number for a new bill. Environment 2 counts on from the highest number stored,
// environment 1 with UTILIZA_CTE on asks a database function, and any other combination makes no
// proposal and so ends at 1.
Variant NumeroCTRC(double Empresa, const ParametrosCTRC& P)
{
    std::optional<Variant> numero;
    if (P.IDENTIFICACAO_AMBIENTE_CTE == 2) {
        // With the control set to 1 the company has its own sequence; otherwise the maximum runs
        // over all companies whose control is 0 or null, which then share one. A highest number of
        // 120 gives 121, and with no bills NVL turns the null maximum into 0, which gives 1.
        if (P.CONTROLA_CTRC_EMPRESA == 1)
            numero = PrimeiroDe("Q_NumeroCTRC",
                                {"SELECT NVL(MAX(NUMERO_CTRC), 0) + 1 FROM TALVO_PEC.FRETE_CTRC",
                                 " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                                Empresa);
        else
            numero = PrimeiroDe("Q_NumeroCTRC",
                                {"SELECT NVL(MAX(F.NUMERO_CTRC), 0) + 1 FROM TALVO_PEC.FRETE_CTRC F",
                                 "  JOIN TALVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = F.CODIGO_EMPRESA",
                                 " WHERE NVL(P.CONTROLA_CTRC_EMPRESA, 0) = 0"},
                                Empresa);
    } else if (P.UTILIZA_CTE == 1 && P.IDENTIFICACAO_AMBIENTE_CTE == 1) {
        numero = PrimeiroDe("Q_NumeroCTRC", {"SELECT TALVO_MAT.GERAR_NUMERO_CTE(:CODIGO_EMPRESA) FROM DUAL"}, Empresa);
    }
    // A proposed null counts as not 0 and is taken; only a missing proposal or a 0 gives 1.
    if (!numero || (!numero->IsNull() && numero->AsFloat() == 0))
        return Variant(1.0);
    return *numero;
}

// Picks the series for a bill. With UTILIZA_CTE on in environment 1 it is the configured CTe
// series exactly as stored, even when empty; the fallback to "U" belongs to the category lookup
// only.
std::string SerieCTRC(double Empresa, const ParametrosCTRC& P)
{
    if (P.UTILIZA_CTE == 1 && P.IDENTIFICACAO_AMBIENTE_CTE == 1)
        return P.SERIE_CTE;
    const std::optional<Variant> serie = PrimeiroDe("Q_Parametro_Categoria",
                                     {"SELECT C.SERIE FROM TALVO_VEN.PARAMETROS P",
                                      "  JOIN TALVO_VEN.CATEGORIA_PEDIDO C",
                                      "    ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.CATEGORIA_FRETE_SAIDA",
                                      " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                                     Empresa);
    // Three cases end in "U": no parameter row with a matching category, a null series and an
    // empty one.
    return !serie || serie->IsNull() || serie->AsString().empty() ? "U" : serie->AsString();
}

// Works out the buttons for the current row; Antes supplies the present state for those a rule
// leaves as they are. The general rules come first and the CTe block overwrites them, so it must
// stay last. For example, Situacao "P", Liberado 0 and UTILIZA_CTE 0 turn on Exclui, Print,
// Visualiza and LiberarEmissao, and leave Libera, Cancela and Manifesto off.
Botoes EstadoBotoes(const std::string& Situacao, int Liberado, const std::string& SituacaoCTe, const ParametrosCTRC& P,
                    const Botoes& Antes)
{
    Botoes b;
    b.Exclui = Situacao == "P";
    if (Liberado != 1) {
        b.LegendaLiberar = kLiberarEmissao;
        b.LiberarEmissao = true;
    } else {
        // The caption is more than a label: b_liberar_emissaoClick compares it with this constant
        // to decide which of its two actions to run.
        b.LegendaLiberar = kLiberarAlteracao;
        // "D" is the state LiberaParaEmissao writes together with LIBERADO = 1, so a bill released
        // there can be unlocked again.
        b.LiberarEmissao = SituacaoCTe == "D";
    }
    b.Print = Situacao == "P";
    // True for an empty Situacao too, which is what an empty list passes in; the click handler
    // then stops for want of a selection.
    b.Libera = Situacao != "P";
    b.Visualiza = true;
    b.Cancela = b.Manifesto = Situacao == "I";
    if (P.UTILIZA_CTE == 1) {
        // Overrides the "D" condition above, so with CTe the button is on for each row; the
        // unlocking action reads the CTe state itself before touching a bill.
        b.LiberarEmissao = true;
        // Test environment: preview as it was; production: print as it was, the rest off.
        if (P.IDENTIFICACAO_AMBIENTE_CTE != 1) {
            b.Visualiza = Antes.Visualiza;
        } else {
            b.Print = Antes.Print;
            b.Visualiza = b.Cancela = b.Libera = b.Manifesto = false;
        }
    }
    return b;
}

// Prices a weight in kilograms at a rate per tonne: 12,345 kg at 80.00 is 12.345 * 80 = 987.60.
double ValorFrete(double PesoKg, double ValorTonelada)
{
    // The order of the two roundings affects the cents: 10.4448 becomes 10.445 at three places
    // first, and only that value is then rounded to two. Rounding once would start from 10.4448
    // instead.
    return U_TALVO::ArredondaDecimais(2, U_TALVO::ArredondaDecimais(3, PesoKg / 1000 * ValorTonelada));
}

// The single source for the list's select, the insert and the update, so a name added here enters
// all three at once. Each name must therefore be a real column of FRETE_CTRC and have a field of
// the same name in the list, unless Valor and ColunaLista both give it another.
const std::vector<std::string>& ColunasFrete()
{
    // Built on the first call and shared afterwards, which is why callers can keep the reference.
    static const std::vector<std::string> colunas = {
        "ID_FRETE_CTRC", "CODIGO_EMPRESA", "NUMERO_CTRC", "SERIE", "DATA_EMISSAO", "DATA_RETORNO",
        "DATA_PREVISAO_ENTREGA", "USUARIO_CANCELAMENTO", "LIBERADO", "SITUACAO_CTE", "TIPO_CONHECIMENTO",
        "TIPO_SERVICO", "TIPO_VIAGEM", "TIPO_FRETE", "TIPO_PRECO", "QUEMPAGA", "ID_ENTIDADE_REMETENTE",
        "ID_ENTIDADE_DESTINATARIO", "ID_ENTIDADE_CONSIGNATARIO", "PROPRIEDADE_RURAL_REMETENTE",
        "PROPRIEDADE_RURAL_DESTINATARIO", "ID_PROPRIEDADE_REMETENTE", "ID_PROPRIEDADE_DESTINATARIO",
        "ENDERECO_DESTINATARIO", "CIDADE_DESTINATARIO", "UF_DESTINATARIO", "ENDERECO_CONSIGNATARIO",
        "CIDADE_CONSIGNATARIO", "UF_CONSIGNATARIO", "ID_CIDADE_COLETA", "ID_CIDADE_ENTREGA", "ID_CIDADE_PLACA",
        "UF_PLACA", "CODIGO_VEICULO", "MARCA_VEICULO", "PLACA", "PLACA_CARRETA", "CODIGO_MOTORISTA", "TRANSPORTADORA",
        "ID_VIAGEM_TRANSPORTADORA", "ID_NATUREZA_CARGA", "QTDE_VOLUMES", "ESPECIE", "PESO_FATURA", "M3_LITROS",
        "TOTAL_FATURA", "UNIDADE_MEDIDA", "SEQUENCIAL_NOTA_SAIDA", "NOTA_SAIDA_TRANSPORTADA", "SERIE_NF_TRANSPORTADA",
        "EMISSAO_NF_TRANSPORTADA", "TOTAL_NF_TRANSPORTADA", "MODELO_NF_TRANSPORTADA", "NOTA_PROPRIA",
        "CODIGO_NATUREZA_OPERACAO", "ID_PRECO_FRETE", "PESO_FRETE", "VALOR_SUBTOTAL", "VALOR_SEC_CAT",
        "VALOR_DESPESAS", "VALOR_PEDAGIO", "VALOR_OUTROS", "BASE_CALCULO", "ALIQUOTA", "VALOR_ICMS",
        "ALIQUOTA_REDUCAO", "SITUACAO_TRIBUTACAO_ICMS", "VALOR_TOTAL", "CODIGO_FRETE", "EMPRESA_ORIGEM_FRETE",
        "OBSERVACAO", "NUMERO_RNTRC", "SEGURADORA", "NUMERO_APOLICE", "AVERBACAO", "RESPONSAVEL_SEGURO"};
    return colunas;
}

}

namespace {

// Written NVL 0 by the insert and the update.
bool ZeroQuandoNulo(const std::string& Coluna)
{
    static const std::vector<std::string> nvl = {"VALOR_SUBTOTAL", "VALOR_SEC_CAT", "VALOR_DESPESAS", "VALOR_PEDAGIO",
                                                 "VALOR_OUTROS", "VALOR_TOTAL", "BASE_CALCULO", "ALIQUOTA",
                                                 "VALOR_ICMS", "PROPRIEDADE_RURAL_REMETENTE",
                                                 "PROPRIEDADE_RURAL_DESTINATARIO", "CODIGO_FRETE"};
    return std::find(nvl.begin(), nvl.end(), Coluna) != nvl.end();
}

// The parameter a column is written from: the plate's state travels as UF_PLACA_V, the CFOP truncated.
std::string Valor(const std::string& Coluna)
{
    // Must match the alias ColunaLista gives this column, since the statement's parameters are
    // named after the list's fields.
    if (Coluna == "UF_PLACA")
        return ":UF_PLACA_V";
    // Drops the decimals when the bill is saved: 5353.1 in the row is stored as 5353.
    if (Coluna == "CODIGO_NATUREZA_OPERACAO")
        return "TRUNC(:CODIGO_NATUREZA_OPERACAO)";
    // Stores the day without its time, in line with the whole-day comparison in the list's filter.
    if (Coluna == "DATA_EMISSAO")
        return "TRUNC(:DATA_EMISSAO)";
    return ZeroQuandoNulo(Coluna) ? "NVL(:" + Coluna + ", 0)" : ":" + Coluna;
}

// Turns null into an empty string, so comparisons with "1" or "A" simply fail on a missing value.
std::string Texto(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }

// A column as the list reads it: amounts at two places as the database rounds, the issue date by its day.
std::string ColunaLista(const std::string& Coluna)
{
    // The joined plate city already supplies a field called UF_PLACA. Two columns of that name
    // inside the outer SELECT * would be ambiguous to Oracle, so the bill's own one is renamed.
    if (Coluna == "UF_PLACA")
        return "F.UF_PLACA UF_PLACA_V";
    // The row holds the rounded amount, and the update writes all the listed columns back, so
    // saving an edited bill stores the two-place value as well.
    if (Coluna == "VALOR_SUBTOTAL" || Coluna == "VALOR_TOTAL" || Coluna == "BASE_CALCULO")
        return "ROUND(F." + Coluna + ", 2) " + Coluna;
    if (Coluna == "DATA_EMISSAO")
        return "TRUNC(F.DATA_EMISSAO) DATA_EMISSAO";
    return "F." + Coluna;
}

}

// Queries are set up before the controls because the lookup and the grid attach to their data
// sources. RDprint1 and RDprint are then given separate page shapes, 48 lines by 100 columns and
// 51 by 170, both opening in preview.
TF_Fretes_CTRC::TF_Fretes_CTRC(Component* AOwner, std::string AName)
    : TF_EntryGrid2(AOwner, std::move(AName)), RDprint1(U_Preview::PrintUiPadrao()), RDprint(U_Preview::PrintUiPadrao())
{
    Caption = "Conhecimento de Transportes Rodoviário de Cargas";
    ConstroiConsultas();
    ConstroiControles();
    RDprint1.TamanhoQteLinhas = 48;
    RDprint1.TamanhoQteColunas = 100;
    RDprint1.TamanhoQteLPP = platform::print::Seis;
    RDprint1.FonteTamanhoPadrao = platform::print::S10cpp;
    RDprint1.PortaComunicacao = "LPT1";
    RDprint1.OpcoesPreview.Preview = true;
    RDprint.TamanhoQteLinhas = 51;
    RDprint.TamanhoQteColunas = 170;
    RDprint.TamanhoQteLPP = platform::print::Seis;
    RDprint.FonteTamanhoPadrao = platform::print::S20cpp;
    RDprint.PortaComunicacao = "LPT1";
    RDprint.OpcoesPreview.Preview = true;
    // Only this printer loses the print button in its preview; RDprint1 is left without that
    // setting.
    RDprint.OpcoesPreview.BotaoImprimir = platform::print::Invisivel;
}

TF_Fretes_CTRC::~TF_Fretes_CTRC() { DestroyComponents(); }

// Assembles the SQL and the dataset events. Nothing is opened here, because the filter and the
// company are not known until the form is shown.
void TF_Fretes_CTRC::ConstroiConsultas()
{
    // Lists only companies for which the database's permission function answers 1. ORDER BY 2
    // sorts on the built text, and its zero-padded code puts (02) ahead of (10).
    Q_Empresa.SQL().AddStrings({"SELECT CODIGO_EMPRESA, '(' || TRIM(TO_CHAR(CODIGO_EMPRESA, '09')) || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL,",
                                "       UF, CIDADE, RAMO_ATIVIDADE",
                                "  FROM TALVO_FIS.EMPRESA",
                                " WHERE TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1",
                                " ORDER BY 2"});
    // The supplier is a left join, so the company's parameters still come back when no freight
    // supplier is set.
    Q_Parametros.SQL().AddStrings({"SELECT P.FORNECEDOR_TITULO_FRETE, F.ID_ENTIDADE, P.SERIE, P.OBSERVACAO_CTRC,",
                                   "       P.ICMS_PAGO_TOMADOR, P.ESPECIE_NOTA_FRETE, P.SERIE_NOTA_FRETE,",
                                   "       P.CONTROLA_CTRC_EMPRESA, P.UTILIZA_CTE, P.IDENTIFICACAO_AMBIENTE_CTE, P.SERIE_CTE",
                                   "  FROM TALVO_VEN.PARAMETROS P",
                                   "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = P.FORNECEDOR_FRETE",
                                   " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    std::vector<std::string> sql = {"SELECT * FROM (", "SELECT"};
    // Each generated column ends in a comma, so fixed columns have to follow; with nothing after
    // the loop the select would not parse.
    for (const auto& c : ColunasFrete())
        sql.push_back("       " + ColunaLista(c) + ",");
    // All the joins are outer joins, so a bill stays listed when a linked party, city, driver or
    // carrier is missing. Aliases added here must not repeat a name from ColunasFrete, for the
    // same ambiguity that renames UF_PLACA. The state filter always takes three values, with
    // ParametrosFiltro filling the places of unticked boxes.
    sql.insert(sql.end(), {
        "       F.SITUACAO, F.DATA_CANCELAMENTO, F.ALTERADO, F.USUARIO_ALTERACAO, F.DATA_INCLUSAO, F.USUARIO_INCLUSAO,",
        "       F.SEQUENCIAL_NOTA_ENTRADA, F.SEQUENCIAL_NOTA_SAIDA_FRETE, F.NOTAS_MANIFESTO,",
        "       RE.NOME NOME_REMETENTE, RE.ENDERECO || ' ' || RE.NUMERO_ENDERECO END_REMETENTE, RE.CIDADE CID_REMETENTE,",
        "       RE.UF UF_REMETENTE, RE.CPF_CNPJ CPF_CNPJ_REMETENTE, RE.RG_INSCRICAO RG_INSC_REMETENTE,",
        "       DE.NOME NOME_DESTINATARIO, DE.ENDERECO || ' ' || DE.NUMERO_ENDERECO END_DESTIN, DE.CIDADE CID_DESTIN,",
        "       DE.UF UF_DESTIN, DE.CPF_CNPJ CPF_CNPJ_DESTINATARIO, DE.RG_INSCRICAO RG_INSC_DESTINATARIO,",
        "       CO.NOME NOME_CONSIGNATARIO, CO.CPF_CNPJ CPF_CNPJ_CONSIGNATARIO, CO.RG_INSCRICAO RG_INSC_CONSIGNATARIO,",
        "       CC.CIDADE CIDADE_COLETA, CC.UF UF_COLETA, CE.CIDADE CIDADE_ENTREGA, CE.UF UF_ENTREGA,",
        "       CP.CIDADE CIDADE_PLACA, CP.UF UF_PLACA,",
        "       N.CODIGO_EMPRESA EMPRESA_NOTA, N.NOTA_SAIDA, N.SEQUENCIAL_ROMANEIO,",
        "       NVL(NVL(F.NOTA_SAIDA_TRANSPORTADA, N.NOTA_SAIDA), 0) NOTA_SAIDA_TRANSPORTADA_V,",
        "       NC.DESCRICAO DESCRICAO_NATUREZA,",
        "       T.RAZAO_SOCIAL RAZAO_SOCIAL_TRANSPORTADORA, T.ENDERECO || ' ' || T.NUMERO ENDERECO_TRANSPORTADORA,",
        "       T.CIDADE CIDADE_TRANSPORTADORA, T.CGC CGC_TRANSPORTADORA, T.TELEFONE TELEFONE_TRANSPORTADORA,",
        "       M.NOME NOME_MOTORISTA, M.NUMERO_CNH CNH_MOTORISTA, ME.CPF_CNPJ CPF_MOTORISTA, ME.RG_INSCRICAO RG_MOTORISTA, ME.FONE FONE_MOTORISTA,",
        "       SUBSTR(TALVO_FRO.DESCRICAO_EQUIPAMENTO(F.CODIGO_VEICULO), 1, 30) DESCRICAO_VEICULO,",
        "       DECODE(F.QUEMPAGA, 0, 'Pago', 1, 'A Pagar', 3, 'Pago por') PAGO_PAGAR,",
        "       DECODE(F.UNIDADE_MEDIDA, 0, 'M3', 1, 'KG', 2, 'TON', 3, 'UNIDADE', 4, 'LITROS') DESCRICAO_UNIDADE,",
        "       ST.DESCRICAO DESCRICAO_SITUACAO_TRIBUTARIA",
        "  FROM TALVO_PEC.FRETE_CTRC F",
        "  LEFT JOIN TALVO_VEN.ENTIDADE RE ON RE.ID_ENTIDADE = F.ID_ENTIDADE_REMETENTE",
        "  LEFT JOIN TALVO_VEN.ENTIDADE DE ON DE.ID_ENTIDADE = F.ID_ENTIDADE_DESTINATARIO",
        "  LEFT JOIN TALVO_VEN.ENTIDADE CO ON CO.ID_ENTIDADE = F.ID_ENTIDADE_CONSIGNATARIO",
        "  LEFT JOIN TALVO_FIN.CIDADE CC ON CC.CODIGO_CIDADE = F.ID_CIDADE_COLETA",
        "  LEFT JOIN TALVO_FIN.CIDADE CE ON CE.CODIGO_CIDADE = F.ID_CIDADE_ENTREGA",
        "  LEFT JOIN TALVO_FIN.CIDADE CP ON CP.CODIGO_CIDADE = F.ID_CIDADE_PLACA",
        "  LEFT JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = F.SEQUENCIAL_NOTA_SAIDA",
        "  LEFT JOIN TALVO_PEC.NATUREZA_CARGA NC ON NC.ID_NATUREZA_CARGA = F.ID_NATUREZA_CARGA",
        "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = F.TRANSPORTADORA",
        "  LEFT JOIN TALVO_RH.FUNCIONARIO M ON M.CODIGO_FUNCIONARIO = F.CODIGO_MOTORISTA",
        "  LEFT JOIN TALVO_VEN.ENTIDADE ME ON ME.ID_ENTIDADE = M.ID_ENTIDADE",
        "  LEFT JOIN TALVO_FIS.SITUACAO_TRIBUTARIA ST ON ST.CODIGO_SITUACAO_TRIBUTARIA = F.SITUACAO_TRIBUTACAO_ICMS",
        " WHERE F.CODIGO_EMPRESA = :EMPRESA",
        "   AND F.SITUACAO IN (:Pendentes, :Impressos, :Cancelados)",
        "   AND TRUNC(F.DATA_EMISSAO) BETWEEN :DATA_INICIAL AND :DATA_FINAL",
        " ORDER BY F.NUMERO_CTRC, F.DATA_EMISSAO",
        ")"});
    Q_Fretes.SQL().SetStrings(sql);
    // Posting or deleting a row changes only the client's cache; the database sees it when
    // ApplyUpdates runs the matching statement of upd_Fretes.
    Q_Fretes.SetCachedUpdates(true);
    Q_Fretes.UpdateObject = &upd_Fretes;
    const auto& colunas = ColunasFrete();
    upd_Fretes.InsertSQL.Add("INSERT INTO TALVO_PEC.FRETE_CTRC (");
    // Names and values are written by two loops over the same vector, so position i in one list
    // always meets position i in the other. The last entry closes the parenthesis in place of a
    // comma.
    for (std::size_t i = 0; i < colunas.size(); ++i)
        upd_Fretes.InsertSQL.Add("  " + colunas[i] + (i + 1 < colunas.size() ? "," : ")"));
    upd_Fretes.InsertSQL.Add("VALUES (");
    for (std::size_t i = 0; i < colunas.size(); ++i)
        upd_Fretes.InsertSQL.Add("  " + Valor(colunas[i]) + (i + 1 < colunas.size() ? "," : ")"));
    upd_Fretes.ModifySQL.Add("UPDATE TALVO_PEC.FRETE_CTRC SET");
    // The key is left out because it identifies the row, and LIBERADO because it is changed by
    // statements of its own in the release and unlock actions; saving an edit must not write back
    // an older value from the cache.
    for (const auto& c : colunas)
        if (c != "ID_FRETE_CTRC" && c != "LIBERADO")
            upd_Fretes.ModifySQL.Add("  " + c + " = " + Valor(c) + ",");
    // Comes after the loop and has no trailing comma, which is what ends the SET list correctly.
    upd_Fretes.ModifySQL.Add("  ALTERADO = :ALTERADO, USUARIO_ALTERACAO = :USUARIO_ALTERACAO");
    // The OLD_ prefix asks for the value the row had when it was read, so the right record is
    // found whatever the current field holds.
    upd_Fretes.ModifySQL.Add("WHERE ID_FRETE_CTRC = :OLD_ID_FRETE_CTRC");
    // A deleted bill takes its transported notes with it.
    upd_Fretes.DeleteSQL.AddStrings({"BEGIN",
                                     "  DELETE FROM TALVO_PEC.FRETE_CTRC_NOTA WHERE ID_FRETE_CTRC = :OLD_ID_FRETE_CTRC;",
                                     "  DELETE FROM TALVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = :OLD_ID_FRETE_CTRC;",
                                     "END;"});
    Q_Fretes.AfterScroll = [this](Dataset& d) { Q_FretesAfterScroll(d); };
    Q_Fretes.AfterInsert = [this](Dataset& d) { Q_FretesAfterInsert(d); };
    Q_Fretes.BeforePost = [this](Dataset& d) { Q_FretesBeforePost(d); };
    // Formats are applied at each opening because the list is closed and reopened whenever the
    // filter changes.
    Q_Fretes.AfterOpen = [](Dataset& d) {
        for (const char* campo : {"VALOR_TOTAL", "PESO_FRETE", "TOTAL_NF_TRANSPORTADA"})
            d.FieldByName(campo).DisplayFormat = ",0.00";
        d.FieldByName("CODIGO_NATUREZA_OPERACAO").DisplayFormat = "0.#";
    };
    // Puts a bill back to pending and marks it as altered; LiberaCTRC binds the key and runs it.
    Q_LiberaCTRC.SQL().AddStrings({"UPDATE TALVO_PEC.FRETE_CTRC SET SITUACAO = 'P', ALTERADO = 1",
                                   " WHERE ID_FRETE_CTRC = :ID_FRETE_CTRC"});
    // The payer is the remitter when QUEMPAGA is 0, else the recipient; tax numbers compared as digits.
    const std::string pagador =
        "  JOIN TALVO_VEN.ENTIDADE PG ON PG.ID_ENTIDADE = DECODE(F.QUEMPAGA, 0, F.ID_ENTIDADE_REMETENTE, F.ID_ENTIDADE_DESTINATARIO)";
    // Gives a row when both the payer and the supplier set for freight titles have the tax number
    // of one of the group's companies. The inner joins mean that a company without that supplier
    // in its parameters gives none.
    Q_Verifica_Coligada.SQL().SetStrings(std::vector<std::string>
        {"SELECT 1 FROM TALVO_PEC.FRETE_CTRC F", pagador,
         "  JOIN TALVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = F.CODIGO_EMPRESA",
         "  JOIN TALVO_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = P.FORNECEDOR_TITULO_FRETE",
         "  JOIN TALVO_VEN.ENTIDADE FE ON FE.ID_ENTIDADE = FO.ID_ENTIDADE",
         " WHERE F.ID_FRETE_CTRC = :id_frete_ctrc",
         "   AND EXISTS (SELECT 1 FROM TALVO_FIS.EMPRESA E WHERE TALVO.SO_NUMERO(E.CGC) = TALVO.SO_NUMERO(PG.CPF_CNPJ))",
         "   AND EXISTS (SELECT 1 FROM TALVO_FIS.EMPRESA E WHERE TALVO.SO_NUMERO(E.CGC) = TALVO.SO_NUMERO(FE.CPF_CNPJ))"});
    // Gives a row when the company's third-party parameter is 1 and the payer is not one of the
    // group's companies. The query above needs the payer to be one, so a bill cannot satisfy both,
    // and GeraNotaFreteCTRC can treat the two flags as exclusive.
    Q_Terceiros.SQL().SetStrings(std::vector<std::string>
        {"SELECT 1 FROM TALVO_PEC.FRETE_CTRC F", pagador,
         "  JOIN TALVO_VEN.PARAMETROS P ON P.CODIGO_EMPRESA = F.CODIGO_EMPRESA",
         " WHERE F.ID_FRETE_CTRC = :id_frete_ctrc AND P.GERAR_RECEBER_FRETE_TERCEIRO = 1",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIS.EMPRESA E WHERE TALVO.SO_NUMERO(E.CGC) = TALVO.SO_NUMERO(PG.CPF_CNPJ))"});
    Q_Relatorio.SQL().SetStrings(U_ManifestoCarga::SQL_Relatorio());
    Q_Imprime.SQL().AddStrings({"UPDATE TALVO_PEC.MANIFESTO_CARGA SET SITUACAO = 'I' WHERE ID_FRETE_CTRC = :ID_FRETE_CTRC"});
    Q_PropriedadeRural.SQL().AddStrings(
        {"SELECT P.DESCRICAO \"Propriedade\", C.CIDADE \"Cidade\", C.UF \"UF\",",
         "       P.ENDERECO || ' ' || P.NUMERO \"Endereco\", P.INSCRICAO_PRODUTOR \"Inscricao\",",
         "       NVL(P.CNPJ_PROPRIEDADE, E.CPF_CNPJ) \"CPF\"",
         "  FROM TALVO_PEC.PROPRIEDADE_RURAL P",
         "  LEFT JOIN TALVO_FIN.CEP CEP ON CEP.CEP = P.CEP",
         "  LEFT JOIN TALVO_FIN.CIDADE C ON C.ID_CIDADE = CEP.CODIGO_CIDADE",
         "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_ENTIDADE",
         " WHERE P.ID_PROPRIEDADE_RURAL = :Propriedade"});
    MainTable = &Q_Fretes;
}

void TF_Fretes_CTRC::ConstroiControles()
{
    // One handler serves all three buttons and tells them apart by the sender.
    B_Novo->OnClick = B_Altera->OnClick = B_Exclui->OnClick = [this](Component* s) { B_NovoClick(s); };
    // The menu items pass the matching button instead of themselves, because B_NovoClick compares
    // the sender with the buttons and would do nothing for a menu item.
    Novo1->OnClick = [this](Component*) { B_NovoClick(B_Novo); };
    Altera1->OnClick = [this](Component*) { B_NovoClick(B_Altera); };
    Exclui1->OnClick = [this](Component*) { B_NovoClick(B_Exclui); };
    B_Print->Hint = "Imprime o Frete";
    B_Print->OnClick = [this](Component* s) { B_PrintClick(s); };
    auto botao = [this](const char* nome, const char* texto, NotifyEvent evento) {
        auto* b = CriaBotaoBarra(*this, ToolBar1, nome, texto, "", 90);
        b->OnClick = std::move(evento);
        return b;
    };
    // Shares its handler with B_Print; the sender handed on is what tells preview from printing.
    B_Visualiza = botao("B_Visualiza", "&Visualiza", [this](Component* s) { B_PrintClick(s); });
    B_Visualiza->Hint = "Visualiza o frete";
    B_Visualiza->ShowHint = true;
    B_Cancela = botao("B_Cancela", "&Cancelar", [this](Component* s) { B_CancelaClick(s); });
    B_Libera = botao("B_Libera", "&Liberar", [this](Component* s) { B_LiberaClick(s); });
    SpeedButton1 = botao("SpeedButton1", "&Manifesto", [this](Component* s) { SpeedButton1Click(s); });
    SpeedButton2 = botao("SpeedButton2", "&Imprime Manifesto", [this](Component* s) { SpeedButton2Click(s); });
    // Off until a row in situation "I" is current, which Q_FretesAfterScroll decides after the
    // first load.
    SpeedButton1->Enabled = SpeedButton2->Enabled = false;
    b_liberar_emissao = botao("b_liberar_emissao", kLiberarEmissao, [this](Component* s) { b_liberar_emissaoClick(s); });

    auto* cabecalho = new Panel(this, "Panel_Cabecalho", this);
    U_DistribuicaoZidovuve::Posiciona(cabecalho, 0, 40, 900, 56);
    auto* rotuloEmpresa = new Label(this, "Label_Empresa", cabecalho);
    rotuloEmpresa->Caption = "Empresa";
    U_DistribuicaoZidovuve::Posiciona(rotuloEmpresa, 8, 4, 60, 13);
    DBLookupComboBox1 = new DBLookupComboBox(this, "DBLookupComboBox1", cabecalho);
    DBLookupComboBox1->SetListSource(&DS_Empresa);
    DBLookupComboBox1->SetKeyField("CODIGO_EMPRESA");
    DBLookupComboBox1->SetListField("RAZAO_SOCIAL");
    U_DistribuicaoZidovuve::Posiciona(DBLookupComboBox1, 8, 20, 300, 21);
    // Parameters must be reloaded first: FiltrarTipo ends by computing the buttons from them, and
    // would otherwise use those of the previous company.
    DBLookupComboBox1->OnChange = [this](Component*) {
        AbreParametros();
        FiltrarTipo();
    };
    auto* rotuloPeriodo = new Label(this, "Label_Periodo", cabecalho);
    rotuloPeriodo->Caption = "Período";
    U_DistribuicaoZidovuve::Posiciona(rotuloPeriodo, 320, 4, 60, 13);
    DataInicial = new DateEdit(this, "DataInicial", cabecalho);
    DataFinal = new DateEdit(this, "DataFinal", cabecalho);
    U_DistribuicaoZidovuve::Posiciona(DataInicial, 320, 20, 90, 21);
    U_DistribuicaoZidovuve::Posiciona(DataFinal, 416, 20, 90, 21);
    // Only leaving the final date reloads the list, so a new initial date takes effect with the
    // next reload.
    DataFinal->OnExit = [this](Component*) { FiltrarTipo(); };
    auto* situacao = new GroupBox(this, "GroupBox_Situacao", cabecalho);
    situacao->Caption = "Situação";
    U_DistribuicaoZidovuve::Posiciona(situacao, 520, 0, 360, 52);
    // Each box refilters as soon as it is clicked, and its colour is the one the grid gives to
    // rows in that state.
    auto caixa = [this, situacao](const char* nome, const char* texto, int esquerda, TColor cor) {
        auto* c = new CheckBox(this, nome, situacao);
        c->Caption = texto;
        c->Font.Bold = true;
        c->Font.Color = cor;
        U_DistribuicaoZidovuve::Posiciona(c, esquerda, 20, 110, 17);
        c->OnClick = [this](Component*) { FiltrarTipo(); };
        return c;
    };
    cbPendentes = caixa("cbPendentes", "Pendentes", 8, clBlue);
    cbImpressos = caixa("cbImpressos", "Impressos", 124, clBlack);
    cbCancelados = caixa("cbCancelados", "Cancelados", 240, clRed);
    cbPendentes->SetChecked(true);

    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->MultiSelect = true;
    DBGrid1->SetDataSource(&DS_Fretes);
    DBGrid1->Columns = {{"NUMERO_CTRC", "Número"},           {"DATA_EMISSAO", "Emissão"},
                        {"NOME_REMETENTE", "Remetente"},      {"NOME_DESTINATARIO", "Destinatário"},
                        {"PESO_FRETE", "Peso Frete"},         {"VALOR_TOTAL", "Valor Total"},
                        {"PAGO_PAGAR", "Tipo"},               {"SEQUENCIAL_ROMANEIO", "Romaneio"}};
    for (auto& c : DBGrid1->Columns)
        c.ReadOnly = true;
    // Blue is pending and black is printed; any other state, not just "C", is shown in red.
    DBGrid1->OnRowColor = [](DBGrid& grade, Dataset& linha) {
        const std::string s = linha.FieldByName("SITUACAO").AsString();
        return RowText(grade, s == "P" ? clBlue : s == "I" ? clBlack : clRed);
    };
    // Double-click follows the edit button, so it cannot open a bill while editing is disabled.
    DBGrid1->OnDblClick = [this](Component*) {
        if (B_Altera->Enabled)
            B_NovoClick(B_Altera);
    };
    U_DistribuicaoZidovuve::Posiciona(DBGrid1, 4, 100, 900, 380);
    Width = 980;
    Height = 520;
}

// With no company chosen the result is 0, and the list and the parameters are then queried for
// company 0.
double TF_Fretes_CTRC::Empresa() const
{
    const Variant v = DBLookupComboBox1->KeyValue();
    return v.IsNull() ? 0 : v.AsFloat();
}

// Copies the loaded parameter row into a plain structure, so the rules above can work without the
// dataset. If the query is closed or has no row, the default-built structure is returned.
U_Fretes_CTRC::ParametrosCTRC TF_Fretes_CTRC::Parametros() const
{
    ParametrosCTRC p;
    if (!Q_Parametros.Active() || Q_Parametros.IsEmpty())
        return p;
    auto inteiro = [this](const char* c) {
        const Variant v = Q_Parametros.FieldByName(c).AsVariant();
        return v.IsNull() ? 0 : static_cast<int>(v.AsInteger());
    };
    p.CONTROLA_CTRC_EMPRESA = inteiro("CONTROLA_CTRC_EMPRESA");
    p.UTILIZA_CTE = inteiro("UTILIZA_CTE");
    p.IDENTIFICACAO_AMBIENTE_CTE = inteiro("IDENTIFICACAO_AMBIENTE_CTE");
    p.SERIE_CTE = Q_Parametros.FieldByName("SERIE_CTE").AsString();
    return p;
}

// Closes before binding so that the query runs again; this also picks up parameters changed in the
// database since the last load, which GeraNotaFreteCTRC relies on.
void TF_Fretes_CTRC::AbreParametros()
{
    Q_Parametros.Close();
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa());
    Q_Parametros.Open();
}

// The order matters: the list's parameters are given values, the base opens the list, the company
// and dates are chosen, the parameters are loaded, and only then is the real filter applied.
void TF_Fretes_CTRC::FormShow(Component* Sender)
{
    // The base opens the list before the filter is bound: its parameters are null, and no bill is listed.
    for (int i = 0; i < Q_Fretes.ParamCount(); ++i)
        if (!Q_Fretes.Params()[i].Bound())
            Q_Fretes.Params()[i].SetValue(Variant::Null());
    TF_EntryGrid2::FormShow(Sender);
    Q_Empresa.Close();
    Q_Empresa.Open();
    // With editar_frete set, the company and period already in the controls are kept; otherwise
    // the form starts on the current company and today by the server's clock.
    if (!editar_frete) {
        DBLookupComboBox1->SetKeyValue(U_TALVO::EmpresaAtual());
        const platform::text::DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
        DataInicial->SetDate(hoje);
        DataFinal->SetDate(hoje);
    }
    AbreParametros();
    b_liberar_emissao->Visible = Parametros().UTILIZA_CTE == 1;
    FiltrarTipo();
}

void TF_Fretes_CTRC::ParametrosFiltro()
{
    auto estado = [this](const char* nome, const CheckBox* caixa, const char* valor) {
        Q_Fretes.ParamByName(nome).SetAsString(caixa->Checked() ? valor : " ");
    };
    estado("Pendentes", cbPendentes, "P");
    estado("Impressos", cbImpressos, "I");
    estado("Cancelados", cbCancelados, "C");
    Q_Fretes.ParamByName("EMPRESA").SetAsFloat(Empresa());
    Q_Fretes.ParamByName("DATA_INICIAL").SetAsDateTime(DataInicial->Date());
    Q_Fretes.ParamByName("DATA_FINAL").SetAsDateTime(DataFinal->Date());
}

// Rebuilds the list from the filter controls. The buttons are refreshed by a direct call, so they
// are right for an empty result too, without counting on the opening to raise the scroll event.
void TF_Fretes_CTRC::FiltrarTipo()
{
    Q_Fretes.Close();
    ParametrosFiltro();
    Q_Fretes.Open();
    Q_FretesAfterScroll(Q_Fretes);
}

// Applies EstadoBotoes to the toolbar for the current row. An empty list is passed as empty texts
// and 0, since there is no row to read.
void TF_Fretes_CTRC::Q_FretesAfterScroll(Dataset& Q)
{
    if (!Q.Active())
        return;
    const bool vazio = Q.IsEmpty();
    // Has to be read before any button is set below, because in the CTe cases the result keeps the
    // present state of Print or Visualiza.
    Botoes antes;
    antes.Print = B_Print->Enabled;
    antes.Visualiza = B_Visualiza->Enabled;
    const Botoes b = EstadoBotoes(vazio ? "" : Q.FieldByName("SITUACAO").AsString(),
                                  vazio ? 0 : Inteiro(Q.FieldByName("LIBERADO").AsVariant()),
                                  vazio ? "" : Q.FieldByName("SITUACAO_CTE").AsString(), Parametros(),
                                  antes);
    // Deletion also needs NO_Delete to be off, whatever the state of the bill.
    B_Exclui->Enabled = Exclui1->Enabled = b.Exclui && !NO_Delete;
    b_liberar_emissao->Caption = b.LegendaLiberar;
    b_liberar_emissao->Enabled = b.LiberarEmissao;
    B_Print->Enabled = b.Print;
    B_Libera->Enabled = b.Libera;
    B_Visualiza->Enabled = b.Visualiza;
    B_Cancela->Enabled = b.Cancela;
    SpeedButton1->Enabled = SpeedButton2->Enabled = b.Manifesto;
}

// Returns a copy of the selected bookmarks, without those the list no longer recognises. Callers
// can then move the cursor or delete rows while they walk the copy.
std::vector<platform::db::Bookmark> TF_Fretes_CTRC::Selecao() const
{
    std::vector<platform::db::Bookmark> linhas;
    for (const auto marca : DBGrid1->SelectedRows())
        if (Q_Fretes.BookmarkValid(marca))
            linhas.push_back(marca);
    return linhas;
}

// Guards the actions that work on selected rows: with nothing selected it shows the given message,
// returns the focus to the grid and answers false. The selection is judged by Selecao, so stale
// bookmarks do not count.
bool TF_Fretes_CTRC::ExigeSelecao(const char* Mensagem)
{
    if (!Q_Fretes.Active() || Q_Fretes.IsEmpty() || Selecao().empty()) {
        MessageDlg(Mensagem, MsgDlgType::Information, mbOK);
        DBGrid1->SetFocus();
        return false;
    }
    return true;
}

void TF_Fretes_CTRC::B_NovoClick(Component* Sender)
{
    // The detail window receives this form as well as its owner, and a new one is created for each
    // click.
    F_Fretes_CTRC_Detalhe = Create<TF_Fretes_CTRC_Detalhe>(this, *this);
    Owned<TF_Fretes_CTRC_Detalhe> detalhe(F_Fretes_CTRC_Detalhe.get());
    if (Sender == B_Novo)
        detalhe->NovoRegistro(Q_Fretes);
    else if (Sender == B_Altera)
        detalhe->AlteraRegistro(Q_Fretes);
    else if (Sender == B_Exclui)
        ExcluirFretes();
}

// Deletes the selected bills after one confirmation for the whole set. An empty selection passes
// through without deleting anything.
void TF_Fretes_CTRC::ExcluirFretes()
{
    if (MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    platform::db::Database& banco = Q_Fretes.GetDatabase();
    // A transaction may already be open on this connection, so one is started only when there is
    // none.
    if (!banco.InTransaction())
        banco.StartTransaction();
    // Each bill is committed as it goes: a failure keeps the bills deleted before it.
    try {
        for (const auto marca : Selecao()) {
            Q_Fretes.GotoBookmark(marca);
            Q_Fretes.Delete();
            // Delete only marks the row in the cache; this call sends the block that removes the
            // bill's notes and then the bill.
            Q_Fretes.ApplyUpdates();
            if (banco.InTransaction())
                banco.Commit();
        }
    } catch (...) {
        if (banco.InTransaction())
            banco.Rollback();
        // Drops the change still waiting in the cache, so that a later ApplyUpdates does not send
        // it again; the error then goes on to the caller.
        Q_Fretes.CancelUpdates();
        throw;
    }
    // Reached only when every deletion went through: it tells the cache that its changes are
    // already in the database.
    Q_Fretes.CommitUpdates();
}

// One package call in its own block that commits.
void TF_Fretes_CTRC::ExecutaPacote(const std::string& Chamada,
                                   const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    // Chamada becomes part of the text, so it carries only the call and its placeholders, and
    // values go in as parameters. The COMMIT makes the call final before the caller's next
    // statement, so a failure there does not undo it; it also commits other work pending in the
    // same session.
    ExecutaSQL({"BEGIN", "  talvo_pec.pkg_frete_ctrc." + Chamada + ";", "  COMMIT;", "END;"}, Parametros);
}

void TF_Fretes_CTRC::LiberaCTRC(double Id)
{
    Q_LiberaCTRC.ParamByName("ID_FRETE_CTRC").SetAsFloat(Id);
    Q_LiberaCTRC.ExecSQL();
}

void TF_Fretes_CTRC::B_CancelaClick(Component*)
{
    if (MessageDlg("Deseja Realmente Cancelar o CTRC ???", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    if (!ExigeSelecao(kSelecioneFretes))
        return;
    // The list is not reopened inside the loop, since that would invalidate the remaining
    // bookmarks.
    for (const auto marca : Selecao()) {
        Q_Fretes.GotoBookmark(marca);
        ExecutaPacote("cancela_frete(:id)", {{"id", Q_Fretes.FieldByName("ID_FRETE_CTRC").AsVariant()}});
    }
    // Cleared before the reload because the bookmarks belong to the result about to be closed.
    DBGrid1->ClearSelection();
    FiltrarTipo();
}

// Takes each selected bill back to pending. Each one is finished on its own, so an error part way
// leaves the earlier bills already changed.
void TF_Fretes_CTRC::B_LiberaClick(Component*)
{
    if (!ExigeSelecao(kSelecioneFretes))
        return;
    if (MessageDlg("Deseja Voltar o Frete para a Situação Pendente ???", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    for (const auto marca : Selecao()) {
        Q_Fretes.GotoBookmark(marca);
        const Variant id = Q_Fretes.FieldByName("ID_FRETE_CTRC").AsVariant();
        // Undone before the state changes: if the package call fails, the bill keeps its situation
        // and is not shown as pending with its note still standing.
        ExecutaPacote("desfazer_nota(:id)", {{"id", id}});
        LiberaCTRC(id.AsFloat());
    }
    DBGrid1->ClearSelection();
    FiltrarTipo();
}

// One button with two actions, chosen by the caption that Q_FretesAfterScroll last set from the
// current row. Unlocking needs a selection, while release can fall back to the current row.
void TF_Fretes_CTRC::b_liberar_emissaoClick(Component*)
{
    if (b_liberar_emissao->Caption == kLiberarAlteracao) {
        if (!ExigeSelecao(kSelecioneFretes))
            return;
        if (MessageDlg("Deseja Liberar o Frete para alteração ???", MsgDlgType::Confirmation, mbYesNo) != mrYes)
            return;
        for (const auto marca : Selecao()) {
            Q_Fretes.GotoBookmark(marca);
            const Variant id = Q_Fretes.FieldByName("ID_FRETE_CTRC").AsVariant();
            // Read from the table and not from the list, because the CTe may have been authorised
            // after the list was loaded.
            const Variant cte = U_TALVO::PrimeiroValor(
                {"SELECT SITUACAO_CTE FROM TALVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = :ID"}, {{"ID", id}});
            if (Texto(cte) == "A") {
                MessageDlg("Não é possível Alterar o CTRC, pois o CTRC já está autorizado!", MsgDlgType::Error, mbOK);
                // Ends the whole run and not just this bill: those before it stay unlocked, those
                // after it are untouched, and the list is still refreshed below.
                break;
            }
            ExecutaPacote("desfazer_nota(:id)", {{"id", id}});
            LiberaCTRC(id.AsFloat());
            // Comes last, once the note is undone and the bill is pending, so that an error
            // earlier on leaves it marked as released.
            ExecutaSQL({"UPDATE TALVO_PEC.FRETE_CTRC SET LIBERADO = 0 WHERE ID_FRETE_CTRC = :ID"}, {{"ID", id}});
        }
    } else if (!Q_Fretes.IsEmpty()) {
        LiberaParaEmissao();
    }
    DBGrid1->ClearSelection();
    FiltrarTipo();
}

// Each selected bill is checked for its notes and titles, generated and released on its own, so that
// no bill is released unchecked and each released bill is marked.
void TF_Fretes_CTRC::LiberaParaEmissao()
{
    auto linhas = Selecao();
    // Without a selection, the bill under the cursor is released.
    if (linhas.empty())
        linhas.push_back(Q_Fretes.GetBookmark());
    for (const auto marca : linhas) {
        Q_Fretes.GotoBookmark(marca);
        const Variant id = Q_Fretes.FieldByName("ID_FRETE_CTRC").AsVariant();
        // A null answer means the bill has no transported note. The run stops here, and bills
        // released earlier in the loop stay released.
        if (U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_PEC.FRETE_CTRC_NOTA WHERE ID_FRETE_CTRC = :ID"}, {{"ID", id}})
                .IsNull()) {
            MessageDlg("Não é possível liberar o CTRC para emissão, pois não há notas transportadas cadastradas!",
                       MsgDlgType::Error, mbOK);
            return;
        }
        bool aplica = false;
        // The two results differ: a false return ends the run, because the user gave up or title
        // data is missing, while Aplica left false only passes over this bill.
        if (!EtapaTitulos(aplica))
            return;
        if (!aplica)
            continue;
        // Type 1 generates the note without marking the bill as printed.
        GeraNotaFreteCTRC(id, 1);
        // Runs after the generation, so a bill whose note fails is not marked. LIBERADO = 1
        // switches the button's caption to unlocking, and "D" is the state EstadoBotoes looks for.
        ExecutaSQL({"UPDATE TALVO_PEC.FRETE_CTRC SET LIBERADO = 1, SITUACAO_CTE = 'D' WHERE ID_FRETE_CTRC = :ID"},
                               {{"ID", id}});
    }
}

void TF_Fretes_CTRC::SpeedButton1Click(Component*)
{
    if (!Q_Fretes.Active() || Q_Fretes.IsEmpty() || Selecao().empty()) {
        MessageDlg("É necessário selecionar o(s) fretes !", MsgDlgType::Information, mbOK);
        DBGrid1->SetFocus();
        return;
    }
    F_ManifestoCarga = Create<TF_ManifestoCarga>(this, "F_ManifestoCarga");
    Owned<TF_ManifestoCarga> manifestos(F_ManifestoCarga.get());
    // The manifest window is given this company before its list is refreshed, so the two screens
    // agree on it.
    manifestos->DBLookupComboBox1->SetKeyValue(Variant(Empresa()));
    manifestos->Q_Empresa.Open();
    manifestos->Atualizar();
    manifestos->frete = 1;
    // Passes the window's own B_Novo as sender, as if the user had pressed it. The call comes
    // last, after the company and frete are set.
    manifestos->B_AlteraClick(manifestos->B_Novo);
}

// Decides whether the current bill needs titles and, if so, collects and checks their data in a
// dialog. Returns false to stop the caller; a true return with Aplica false means no title
// applies. The cursor must already be on the bill.
bool TF_Fretes_CTRC::EtapaTitulos(bool& Aplica)
{
    const Variant id = Q_Fretes.FieldByName("ID_FRETE_CTRC").AsVariant();
    // Closes first so that the query runs again for this bill, and closes afterwards so that no
    // result stays open.
    auto existe = [&id](Query& q) {
        q.Close();
        q.ParamByName("id_frete_ctrc").SetValue(id);
        q.Open();
        const bool achou = !q.IsEmpty();
        q.Close();
        return achou;
    };
    // These three flags are members because GeraNotaFreteCTRC reads them later; they describe the
    // last bill checked, not the whole selection.
    coligada = existe(Q_Verifica_Coligada);
    terceiros = existe(Q_Terceiros);
    titulos_configurados = Texto(U_TALVO::LeConfiguracao("gerar_titulo_frete_ctrc")) == "1";
    Aplica = coligada || titulos_configurados || terceiros;
    if (!Aplica)
        return true;
    F_Fretes_CTRC_Titulo = Create<TF_Fretes_CTRC_Titulo>(this, *this);
    Owned<TF_Fretes_CTRC_Titulo> dialogo(F_Fretes_CTRC_Titulo.get());
    if (dialogo->ShowModal() != mrOk) {
        MessageDlg(kProcessoCancelado, MsgDlgType::Information, mbOK);
        return false;
    }
    // A bill without a cargo nature, or a nature with a null flag, gives an empty text here and
    // counts as not including a payable title.
    const bool incluiPagar = Texto(U_TALVO::PrimeiroValor(
                                 {"SELECT N.INCLUI_TITULO_PAGAR FROM TALVO_PEC.NATUREZA_CARGA N",
                                  "  JOIN TALVO_PEC.FRETE_CTRC F ON F.ID_NATUREZA_CARGA = N.ID_NATUREZA_CARGA",
                                  " WHERE F.ID_FRETE_CTRC = :ID"},
                                 {{"ID", id}})) == "1";
    // The payable cost object is demanded only when the bill is between group companies and its
    // cargo nature asks for a payable title; in other cases it may stay empty and is sent as null.
    if (objeto_custo.empty() && coligada && incluiPagar) {
        MessageDlg("Objeto de custo do Titulo a Pagar/Nota Entrada não informado!\nO frete não será impresso.",
                   MsgDlgType::Error, mbOK);
        return false;
    }
    // A bill that is only between group companies has no receivable side, so the charge type is
    // not asked for. For a third-party payer it is required.
    if ((!coligada || titulos_configurados) && especie_cobranca_receber.empty()) {
        MessageDlg("Dados para o Titulo a Receber não informados!\nO frete não será impresso.", MsgDlgType::Error, mbOK);
        return false;
    }
    return true;
}

namespace {

// A code typed in the titles dialog as the number the package takes; an unreadable one (an empty one too,
// unless it stands for none) stops with its text.
Variant Numero(const std::string& Codigo, const char* Campo, bool NuloQuandoVazio)
{
    const std::string t = platform::text::Trim(Codigo);
    if (t.empty() && NuloQuandoVazio)
        return Variant::Null();
    try {
        std::size_t usados = 0;
        // Reads as much of the text as forms a number and reports the length used. "12x" gives 12
        // with two characters used out of three, so the comparison below rejects it instead of
        // sending 12.
        const double v = std::stod(t, &usados);
        if (usados == t.size())
            return Variant(v);
    } catch (const std::exception&) {
    }
    // Reached both when conversion throws, on unreadable or out-of-range text, and when characters
    // are left over, so each case ends in the same message naming the field.
    throw std::runtime_error(std::string("'") + t + "' não é um valor válido para " + Campo + ".");
}

}

// Generates the note for each selected bill with the title flags and data now held in the members,
// so all of them share one set of values.
void TF_Fretes_CTRC::GeraNotaFrete(int Tipo)
{
    for (const auto marca : Selecao()) {
        Q_Fretes.GotoBookmark(marca);
        GeraNotaFreteCTRC(Q_Fretes.FieldByName("ID_FRETE_CTRC").AsVariant(), Tipo);
    }
}

// Builds the package call for one bill. A third-party bill sends typed receivable data and a
// zeroed payable side; a group bill alone sends the reverse; a group bill with titles configured
// sends both.
void TF_Fretes_CTRC::GeraNotaFreteCTRC(const Variant& Id, int Tipo)
{
    AbreParametros();
    if (Q_Parametros.IsEmpty() || Q_Parametros.FieldByName("FORNECEDOR_TITULO_FRETE").IsNull()) {
        MessageBox("Fornecedor Nota/Título não Configurado!\nConfigure em Parâmetros Venda -> Aba Frete -> Entrada - CTRC",
                   "Atenção", MB_OK | MB_ICONWARNING);
        // The stop depends on Abort not returning: otherwise the note would be generated without a
        // supplier.
        platform::db::Abort();
    }
    const Variant hoje(U_TALVO::DataHoraServidor());
    std::vector<std::pair<std::string, Variant>> p = {{"id", Id}};
    // The due date typed in the dialog counts only with titles configured; a bill that is just
    // between group companies falls due today. An empty cost object is sent as null, but an empty
    // payable account stops the call with an error.
    if ((titulos_configurados || coligada) && !terceiros) {
        p.insert(p.end(), {{"objeto_custo_pagar", Numero(objeto_custo, "o objeto de custo a pagar", true)},
                           {"observacao", Variant(observacao)},
                           {"vencimento_pagar", titulos_configurados ? Variant(vencimento_pagar) : hoje},
                           {"empenho_pagar", Numero(empenho_pagar, "a conta a pagar", false)}});
    } else {
        // Both branches have to add the same names, since the call's text always carries all the
        // placeholders; a side that does not apply is sent as zeros, an empty note and today's
        // date.
        p.insert(p.end(), {{"objeto_custo_pagar", Variant(0)}, {"observacao", Variant(std::string())},
                           {"vencimento_pagar", hoje}, {"empenho_pagar", Variant(0)}});
    }
    if ((coligada && titulos_configurados) || terceiros) {
        p.insert(p.end(), {{"objeto_custo_receber", Numero(objeto_custo_receber, "o objeto de custo a receber", true)},
                           {"especie_cobranca_receber", Variant(especie_cobranca_receber)},
                           {"vencimento_receber", Variant(vencimento_receber)},
                           {"observacao_receber", Variant(observacao_receber)},
                           {"empenho_receber", Variant(empenho_receber)}});
    } else {
        p.insert(p.end(), {{"objeto_custo_receber", Variant(0)}, {"especie_cobranca_receber", Variant(0)},
                           {"vencimento_receber", hoje}, {"observacao_receber", Variant(std::string())},
                           {"empenho_receber", Variant(0)}});
    }
    // Values are matched by name, so the payable account can be last in the call although it is
    // added with the payable group.
    ExecutaPacote("gera_nota(:id, :objeto_custo_pagar, :observacao, :vencimento_pagar, :objeto_custo_receber,"
                  " :especie_cobranca_receber, :vencimento_receber, :observacao_receber, :empenho_receber, :empenho_pagar)",
                  p);
    // Type 0 also marks the bill as printed. By then the package call has committed, so an error
    // in this update leaves the note generated and the situation as it was.
    if (Tipo == 0)
        ExecutaSQL({"UPDATE TALVO_PEC.FRETE_CTRC SET SITUACAO = 'I' WHERE ID_FRETE_CTRC = :ID"}, {{"ID", Id}});
}
