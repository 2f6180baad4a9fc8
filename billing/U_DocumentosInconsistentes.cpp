/*
 * Lists the fiscal documents behind one panel of the billing console and can send their manifests
 * back to the console's main search. One SQL text holds the filters of all panels as marked
 * blocks; ExibeNotasPainel switches off every block, switches on those of the requested panel,
 * fills the parameters and shows the window modally. The button then loads the manifest keys into
 * a shared IN list, sets the console's period and filters, and runs its search. The blocks must be
 * chosen before the query is opened.
 */
#include "billing/U_DocumentosInconsistentes.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Regras.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"

#include <map>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// The complete list of blocks in kSQL, used to switch them all off. A block added to the SQL but
// not here would stay active for every panel.
const std::vector<std::string> kBlocos = {
    "CRITERIO-DATA-SAIDA",    "CRITERIO-EMISSAO-NORMAL",           "CRITERIO-FATURADO",
    "CRITERIO-FATURADO-02",   "CRITERIO-AUTORIZADO",               "CRITERIO-DIGITACAO",
    "CRITERIO-PROCESSAMENTO", "CRITERIO-CONTINGENCIA",             "CRITERIO-CONTINGENCIA-ANTERIORES",
    "CRITERIO-EMISSAO-CONTINGENCIA", "CRITERIO-DENEGADO",          "CRITERIO-CANCELADA",
};

// Block names per panel code, without the CRITERIO- prefix that BlocosPainel adds. COA replaces
// DATA-SAIDA with CONTINGENCIA-ANTERIORES: one asks for the chosen day and the other for earlier
// days, so together they would match nothing.
const std::map<std::string, std::vector<std::string>> kBlocosPainel = {
    {"F", {"DATA-SAIDA", "EMISSAO-NORMAL"}},
    {"A", {"DATA-SAIDA", "EMISSAO-NORMAL", "AUTORIZADO"}},
    {"DI", {"DATA-SAIDA", "EMISSAO-NORMAL", "DIGITACAO"}},
    {"P", {"DATA-SAIDA", "EMISSAO-NORMAL", "PROCESSAMENTO"}},
    {"CO", {"DATA-SAIDA", "CONTINGENCIA", "EMISSAO-CONTINGENCIA", "PROCESSAMENTO"}},
    {"COA", {"CONTINGENCIA-ANTERIORES", "CONTINGENCIA", "EMISSAO-CONTINGENCIA", "PROCESSAMENTO"}},
    {"D", {"DATA-SAIDA", "EMISSAO-NORMAL", "DENEGADO"}},
    {"C", {"DATA-SAIDA", "EMISSAO-NORMAL", "CANCELADA"}},
};

// A block lies between its (I) and (F) marks, which are SQL comments and must match the names in
// kBlocos letter for letter. The OVER () columns repeat the same total, earliest and latest date
// on each row, so any row can supply them. They are computed in X and can be filtered only from
// outside it, which is why CRITERIO-FATURADO-02 sits after Y. Company 0 means all companies. The
// LEFT JOINs keep documents that lack a manifest, category, model or entity.
const std::vector<std::string> kSQL = {
    "SELECT Y.* FROM ( ",
    "SELECT X.*, SUM(X.NOTAS_PEDIDO) OVER () NOTAS_FISCAIS, SUM(X.IMPRESSAS_PEDIDO) OVER () NOTAS_IMPRESSAS, ",
    "       MIN(X.DATA_ROMANEIO) OVER () MENOR_DATA, MAX(X.DATA_ROMANEIO) OVER () MAIOR_DATA ",
    "  FROM ( ",
    "SELECT NVL(MNF.CODIGO, MCP.CODIGO) MODELO, NS.ESPECIE, NS.SERIE, NS.NOTA_SAIDA, NS.SEQUENCIAL_ROMANEIO, ",
    "       SUBSTR(TALVO_NFE.descricao_situacao(F.SITUACAO), 1, 100) DESCRICAO_SITUACAO, ",
    "       SUBSTR(TALVO_NFE.descricao_forma_emissao(F.FORMA_EMISSAO), 1, 100) DESCRICAO_FORMA_EMISSAO, ",
    "       DECODE(NVL(P.REENTREGA, 0), 0, 'Não', 'Sim') REENTREGA, ",
    "       E.CODIGO_ENTIDADE DESTINATARIO, E.RAZAO_SOCIAL nome_dest, NS.DATA_EMISSAO, TRUNC(R.DATA) DATA_ROMANEIO, ",
    "       (SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA N2 ",
    "         WHERE N2.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND NVL(N2.ORIGEM, 'A') <> 'M') NOTAS_PEDIDO, ",
    "       (SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA N2 ",
    "         WHERE N2.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO AND NVL(N2.ORIGEM, 'A') <> 'M' ",
    "           AND (N2.SITUACAO IN ('C', 'R', 'I') ",
    "                OR (N2.SITUACAO = 'G' AND NVL(CP.GERA_DOC_SEM_VALIDADE_FISCAL, 0) <> 0))) IMPRESSAS_PEDIDO ",
    "  FROM TALVO_MAT.NOTA_SAIDA NS ",
    "  JOIN TALVO_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL ",
    "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO ",
    "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
    "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MNF ON MNF.ID_MODELO_DOCUMENTO_EFD = F.ID_MODELO_DOCUMENTO_EFD ",
    "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MCP ON MCP.ID_MODELO_DOCUMENTO_EFD = CP.ID_MODELO_DOCUMENTO_EFD ",
    "  LEFT JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO ",
    "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.CODIGO_CLIENTE = NS.CODIGO_CLIENTE ",
    " WHERE NS.ORIGEM = 'A' ",
    "   AND (NS.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0) ",
    "/*CRITERIO-DATA-SAIDA(I)*/",
    "   AND TRUNC(NS.DATA_SAIDA) = :DATA_FATURAMENTO ",
    "/*CRITERIO-DATA-SAIDA(F)*/",
    "/*CRITERIO-EMISSAO-NORMAL(I)*/",
    "   AND F.FORMA_EMISSAO = 1 ",
    "/*CRITERIO-EMISSAO-NORMAL(F)*/",
    "/*CRITERIO-FATURADO(I)*/",
    "   AND P.SITUACAO = 'F' ",
    "/*CRITERIO-FATURADO(F)*/",
    "/*CRITERIO-AUTORIZADO(I)*/",
    "   AND F.SITUACAO = 'A' ",
    "/*CRITERIO-AUTORIZADO(F)*/",
    "/*CRITERIO-DIGITACAO(I)*/",
    "   AND F.SITUACAO = 'D' ",
    "/*CRITERIO-DIGITACAO(F)*/",
    "/*CRITERIO-PROCESSAMENTO(I)*/",
    "   AND F.SITUACAO = 'P' ",
    "/*CRITERIO-PROCESSAMENTO(F)*/",
    "/*CRITERIO-CONTINGENCIA(I)*/",
    "   AND F.SITUACAO = 'P' ",
    "/*CRITERIO-CONTINGENCIA(F)*/",
    "/*CRITERIO-EMISSAO-CONTINGENCIA(I)*/",
    "   AND F.FORMA_EMISSAO IN (2, 3, 4, 5) ",
    "/*CRITERIO-EMISSAO-CONTINGENCIA(F)*/",
    "/*CRITERIO-CONTINGENCIA-ANTERIORES(I)*/",
    "   AND TRUNC(NS.DATA_SAIDA) < :DATA_FATURAMENTO ",
    "/*CRITERIO-CONTINGENCIA-ANTERIORES(F)*/",
    "/*CRITERIO-DENEGADO(I)*/",
    "   AND F.SITUACAO = 'G' ",
    "/*CRITERIO-DENEGADO(F)*/",
    "/*CRITERIO-CANCELADA(I)*/",
    "   AND F.SITUACAO = 'C' ",
    "/*CRITERIO-CANCELADA(F)*/",
    "       ) X ",
    "       ) Y ",
    " WHERE 1 = 1 ",
    "/*CRITERIO-FATURADO-02(I)*/",
    "   AND Y.NOTAS_IMPRESSAS < Y.NOTAS_FISCAIS ",
    "/*CRITERIO-FATURADO-02(F)*/",
    " ORDER BY Y.NOTA_SAIDA ",
};

}

// Keeps a reference to the console, which must therefore outlive this window.
TF_DocumentosInconsistentes::TF_DocumentosInconsistentes(Component* AOwner, TF_Faturamento& Console,
                                                         std::string AName)
    : TF_Consult_Form5(AOwner, std::move(AName)), console_(Console)
{
    Caption = "Documentos Inconsistentes";
    Width = 980;
    Height = 460;
    Position = FormPosition::ScreenCenter;
    b_detalhe->Visible = false;
    b_imprime->Visible = false;
    b_exibir_notas = CriaBotaoBarra(*this, ToolBar1, "b_exibir_notas", "Exibir Notas",
                                    "Exibir as notas inconsistentes na tela principal", 100);
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->SetDataSource(&DS_Documentos);
    // The names are matched to the query's columns; nome_dest is unquoted in the SQL, so the
    // database returns it as NOME_DEST.
    DBGrid1->Columns = {{"MODELO", "Mod"},
                        {"ESPECIE", "Esp"},
                        {"SERIE", "Série"},
                        {"NOTA_SAIDA", "Documento"},
                        {"SEQUENCIAL_ROMANEIO", "Romaneio"},
                        {"DESCRICAO_SITUACAO", "Situação", 120},
                        {"DESCRICAO_FORMA_EMISSAO", "Modo", 120},
                        {"REENTREGA", "Reentrega"},
                        {"DESTINATARIO", "Destinatário"},
                        {"NOME_DEST", "Razão Social", 220},
                        {"DATA_EMISSAO", "Emissão"}};
    // Loaded with all blocks active, which contradict each other, for instance on F.SITUACAO. The
    // query makes sense only after ExibeNotasPainel has narrowed it.
    for (const auto& linha : kSQL)
        Q_Documentos.SQL().Add(linha);
    b_exibir_notas->OnClick = [this](Component* Sender) { b_exibir_notasClick(Sender); };
}

// Hands the listed documents over to the console: first the manifest keys, then the period and
// filters, and last the search that uses them.
void TF_DocumentosInconsistentes::b_exibir_notasClick(Component*)
{
    // The same list number is used for clearing and filling. Without the clearing, manifests from
    // an earlier use would be added to these.
    U_TALVO::LimpaClausulaIn(99);
    // The loop leaves the cursor past the last row, so the user's row is remembered and restored.
    // The dates read further down are the same on every row.
    const auto atual = Q_Documentos.GetBookmark();
    for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next())
        U_TALVO::InsereClausulaIn(99, Variant(Q_Documentos.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat()));
    if (atual)
        Q_Documentos.GotoBookmark(atual);
    // The period goes first: the console's search then finds the documents' manifests.
    console_.ComboPeriodo->SetItemIndex(U_Faturamento::PeriodoPersonalizado);
    console_.pnData->Visible = true;
    // The period spans the earliest to the latest manifest date of the listed documents, not the
    // billing date the panel was opened with.
    console_.DataInicial->SetDate(Q_Documentos.FieldByName("MENOR_DATA").AsDateTime());
    console_.DataFinal->SetDate(Q_Documentos.FieldByName("MAIOR_DATA").AsDateTime());
    console_.SetexibindoNotasPaineis(1);
    // All four boxes are ticked so that none of these states is filtered out of the search.
    for (CheckBox* caixa : {console_.cbPendentes, console_.cbAptosFaturar, console_.cbFaturados, console_.cbAutorizados})
        caixa->SetChecked(true);
    console_.pgcPrincipal->SetActivePage(console_.tbsFaturamento);
    // Runs only after every filter above is set, because it searches with the console's current
    // values.
    console_.b_executaClick(this);
    // Ends the ShowModal in ExibeNotasPainel and brings the user back to the console.
    Close();
}

namespace U_DocumentosInconsistentes {

// For "A" the result is CRITERIO-DATA-SAIDA, CRITERIO-EMISSAO-NORMAL and CRITERIO-AUTORIZADO. An
// unknown code gives an empty list, and no block is then switched on.
std::vector<std::string> BlocosPainel(const std::string& Codigo)
{
    std::vector<std::string> blocos;
    const auto painel = kBlocosPainel.find(Codigo);
    if (painel != kBlocosPainel.end())
        for (const auto& nome : painel->second)
            blocos.push_back("CRITERIO-" + nome);
    return blocos;
}

void ExibeNotasPainel(TF_Faturamento& Console, const std::string& Codigo)
{
    const Owned<TF_DocumentosInconsistentes> janela(Create<TF_DocumentosInconsistentes>(&Console, Console));
    auto& consulta = janela->Q_Documentos;
    // Everything goes off before the panel's own blocks go on; in the opposite order the second
    // call would undo the first.
    U_TALVO::AtivaBlocoSQL(consulta, kBlocos, false);
    U_TALVO::AtivaBlocoSQL(consulta, BlocosPainel(Codigo), true);
    // The SQL compares this with a truncated date, so for a match on the day the value must carry
    // no time of day.
    consulta.ParamByName("DATA_FATURAMENTO").SetAsDateTime(Console.edtDataFaturamentoControle->Date());
    consulta.ParamByName("CODIGO_EMPRESA").SetAsFloat(Console.EmpresaEscolhida());
    consulta.Open();
    // With nothing to list, the user is told and Abort ends the operation before the window is
    // shown.
    if (consulta.IsEmpty()) {
        MessageDlg("Sem dados para exibir!", MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    janela->ShowModal();
}

}

namespace {
// Set at program start, this hook lets the console open the window without depending on this
// class.
const bool instalado = [] {
    MostraDocumentosInconsistentes = U_DocumentosInconsistentes::ExibeNotasPainel;
    return true;
}();
}
