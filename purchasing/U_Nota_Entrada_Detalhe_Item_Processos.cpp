/*
 * Lets the user list, add, change and delete the suspended tax processes tied to one invoice item
 * under one retention kind, each with its amount. The constructor builds the grid, the SQL and the
 * dataset events; FormShow then binds item, kind and company and loads the rows. A new row gets
 * its keys in the insert event, its process from the search dialog and its amount from typing in
 * the grid. A post passes the amount check and then, like a deletion, is written in its own
 * transaction.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Processos.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/MoneySum.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;
using namespace U_Nota_Entrada_Detalhe_Item_Processos;

namespace U_Nota_Entrada_Detalhe_Item_Processos {

// The test is for 0 alone: 1 gives "A", and so would 2 or -1.
std::string TipoProcessoRetencao(int Tipo)
{
    return Tipo == 0 ? "P" : "A";
}

}

namespace {

// These columns are joined in from the process tables, and the insert and update statements don't
// write them. The search handler copies them into the row by name, so both SELECTs must keep the
// same aliases.
const char* const kCamposSuspensao[] = {"numero_processo", "descricao_tipo_processo", "codigo_suspensao",
                                        "descricao_indicativo_suspensao", "data_decisao"};

}

// The three arguments stay fixed for the life of the form. FormShow passes them to the query, and
// the item and kind are also stamped on new rows.
TF_Nota_Entrada_Detalhe_Item_Processos::TF_Nota_Entrada_Detalhe_Item_Processos(Component* AOwner,
                                                                               double pSequencialItemEntrada,
                                                                               std::string pTipo, double pCodigoEmpresa)
    : TF_Single_Form5(AOwner, "F_Nota_Entrada_Detalhe_Item_Processos"),
      FSequencialItemEntrada(pSequencialItemEntrada), FTipo(std::move(pTipo)), FCodigoEmpresa(pCodigoEmpresa)
{
    Caption = "Valores não retidos por Processos Administrativos/Judiciais";
    Width = 860;
    Height = 320;
    pnlBotoes = new Panel(this, "pnlBotoes", this);
    pnlBotoes->Align = AlignMode::Right;
    pnlBotoes->Width = 90;
    b_add_obj_custo_empenho = CriaBotaoBarra(*this, pnlBotoes, "b_add_obj_custo_empenho", "Adiciona", "Adiciona", 80);
    b_exc_obj_custo_empenho = CriaBotaoBarra(*this, pnlBotoes, "b_exc_obj_custo_empenho", "Exclui", "Exclui", 80);
    b_add_obj_custo_empenho->Left = b_exc_obj_custo_empenho->Left = 5;
    b_add_obj_custo_empenho->Top = 8;
    b_exc_obj_custo_empenho->Top = 40;
    b_add_obj_custo_empenho->OnClick = [this](Component* s) { b_add_obj_custo_empenhoClick(s); };
    b_exc_obj_custo_empenho->OnClick = [this](Component* s) { b_exc_obj_custo_empenhoClick(s); };

    grdProcessosItemEntrada = new CxGrid(this, "grdProcessosItemEntrada", this);
    grdProcessosItemEntrada->Align = AlignMode::Client;
    grdProcessosItemEntradaDBTableView1 =
        grdProcessosItemEntrada->CreateView<CxGridDBTableView>("grdProcessosItemEntradaDBTableView1");
    auto& v = *grdProcessosItemEntradaDBTableView1;
    v.SetDataSource(&dsItemProcesso);
    v.ShowFooter = true;
    CxGridDBColumn* processo = v.CreateColumn("Column1", "numero_processo", "Processo", 150);
    // The process can't be typed: the cell is read-only and its button opens the search, so the
    // number, the id and the joined columns come from the same suspension.
    processo->Properties.Kind = EditKind::ButtonEdit;
    processo->Properties.ReadOnly = true;
    processo->Properties.OnButtonClick = [this](CellEditor&, int) {
        grdProcessosItemEntradaDBTableView1Column1PropertiesButtonClick();
    };
    v.CreateColumn("Column2", "descricao_tipo_processo", "Tipo", 100)->Editing = false;
    v.CreateColumn("Column3", "codigo_suspensao", "Código Indicativo", 100)->Editing = false;
    v.CreateColumn("Column4", "descricao_indicativo_suspensao", "Indicativo de Suspensão", 200)->Editing = false;
    v.CreateColumn("Column5", "data_decisao", "Data Decisão", 80)->Editing = false;
    // The one column the user types in; the others are read-only or closed to editing.
    CxGridDBColumn* valor = v.CreateColumn("Column6", "valor", "Valor Retido", 100);
    valor->Properties.Kind = EditKind::Currency;
    valor->Properties.DisplayFormat = "R$ ,0.00";
    valor->Properties.Alignment = TextAlign::Right;
    valor->Content.Color = clInfoBk;
    v.FooterSummaryItems.emplace_back(valor, SummaryKind::Sum, "R$ ,0.00");

    // The company filter takes the parent's processes when FILIAL lists the company as a branch
    // with COLIGADA = 0, and its own only when there is no such entry. If company 5 is such a
    // branch of 1, it sees processes of company 1; company 1, without an entry, sees its own. The
    // description views are left joins, so a code without a description keeps its row.
    qryItemProcesso.SQL().AddStrings(
        {"SELECT P.ID_ITEM_ENTRADA_PROCESSO, P.SEQUENCIAL_ITEM_ENTRADA, P.TIPO, P.ID_REINF_PROCESSO_SUSPENSAO, P.VALOR,",
         "       RP.NUMERO_PROCESSO, TP.DESCRICAO DESCRICAO_TIPO_PROCESSO, S.CODIGO_SUSPENSAO,",
         "       IX.DESCRICAO DESCRICAO_INDICATIVO_SUSPENSAO, S.DATA_DECISAO",
         "  FROM TALVO_MAT.ITEM_ENTRADA_PROCESSO P",
         " INNER JOIN TALVO_FIS.REINF_PROCESSO_SUSPENSAO S ON S.ID_REINF_PROCESSO_SUSPENSAO = P.ID_REINF_PROCESSO_SUSPENSAO",
         " INNER JOIN TALVO_FIS.REINF_PROCESSO RP ON RP.ID_REINF_PROCESSO = S.ID_REINF_PROCESSO",
         "  LEFT JOIN TALVO_FIS.V_REINF_TIPO_PROCESSO TP ON TP.CODIGO = RP.CODIGO_TIPO_PROCESSO",
         "  LEFT JOIN TALVO_FIS.V_REINF_INDICATIVO_SUSPENSAO IX ON IX.CODIGO = S.CODIGO_INDICATIVO_SUSPENSAO",
         " WHERE P.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada AND P.TIPO = :tipo",
         "   AND RP.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F",
         "                              WHERE F.CODIGO_EMPRESA_FILIAL = :codigo_empresa AND F.COLIGADA = 0",
         "                             UNION",
         "                             SELECT E.CODIGO_EMPRESA FROM TALVO_FIS.EMPRESA E",
         "                              WHERE E.CODIGO_EMPRESA = :codigo_empresa",
         "                                AND NOT EXISTS (SELECT 1 FROM TALVO_FIS.FILIAL G",
         "                                                 WHERE G.CODIGO_EMPRESA_FILIAL = E.CODIGO_EMPRESA",
         "                                                   AND G.COLIGADA = 0))",
         " ORDER BY P.ID_ITEM_ENTRADA_PROCESSO"});
    // The rows come from a join, so changes are cached and written by the three explicit
    // statements below, which touch ITEM_ENTRADA_PROCESSO alone.
    qryItemProcesso.SetCachedUpdates(true);
    qryItemProcesso.UpdateObject = &updItemProcesso;
    updItemProcesso.InsertSQL.Add(
        "INSERT INTO TALVO_MAT.ITEM_ENTRADA_PROCESSO (ID_ITEM_ENTRADA_PROCESSO, SEQUENCIAL_ITEM_ENTRADA, TIPO, "
        "ID_REINF_PROCESSO_SUSPENSAO, VALOR) VALUES (:ID_ITEM_ENTRADA_PROCESSO, :SEQUENCIAL_ITEM_ENTRADA, :TIPO, "
        ":ID_REINF_PROCESSO_SUSPENSAO, :VALOR)");
    // An update changes only the suspension and the amount; item and kind keep the values given at
    // insert.
    updItemProcesso.ModifySQL.Add(
        "UPDATE TALVO_MAT.ITEM_ENTRADA_PROCESSO SET ID_REINF_PROCESSO_SUSPENSAO = :ID_REINF_PROCESSO_SUSPENSAO, "
        "VALOR = :VALOR WHERE ID_ITEM_ENTRADA_PROCESSO = :OLD_ID_ITEM_ENTRADA_PROCESSO");
    updItemProcesso.DeleteSQL.Add(
        "DELETE FROM TALVO_MAT.ITEM_ENTRADA_PROCESSO WHERE ID_ITEM_ENTRADA_PROCESSO = :OLD_ID_ITEM_ENTRADA_PROCESSO");
    qryItemProcesso.AfterOpen = [this](Dataset& d) { qryItemProcessoAfterOpen(d); };
    qryItemProcesso.AfterInsert = [this](Dataset& d) { qryItemProcessoAfterInsert(d); };
    qryItemProcesso.BeforePost = [this](Dataset& d) { qryItemProcessoBeforePost(d); };
    qryItemProcesso.AfterPost = [this](Dataset& d) { qryItemProcessoAfterPost(d); };
    // A deletion is cached too, so it shares the handler that writes a post.
    qryItemProcesso.AfterDelete = [this](Dataset& d) { qryItemProcessoAfterPost(d); };
}

// The components go first, while the members their handlers reach through the captured pointer
// still exist.
TF_Nota_Entrada_Detalhe_Item_Processos::~TF_Nota_Entrada_Detalhe_Item_Processos() { DestroyComponents(); }

bool TF_Nota_Entrada_Detalhe_Item_Processos::EmEdicao() const
{
    return qryItemProcesso.State() == DatasetState::Edit || qryItemProcesso.State() == DatasetState::Insert;
}

// Adds up the rows held in the dataset instead of asking the database, so it covers the item and
// kind the query was opened for.
double TF_Nota_Entrada_Detalhe_Item_Processos::valorTotalDosProcessos()
{
    return platform::db::SumCents(qryItemProcesso, "valor");
}

void TF_Nota_Entrada_Detalhe_Item_Processos::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Closing first makes Open run again with the parameters below, so showing the form a second
    // time rereads the table.
    qryItemProcesso.Close();
    qryItemProcesso.ParamByName("sequencial_item_entrada").SetAsFloat(FSequencialItemEntrada);
    qryItemProcesso.ParamByName("tipo").SetAsString(FTipo);
    qryItemProcesso.ParamByName("codigo_empresa").SetAsFloat(FCodigoEmpresa);
    qryItemProcesso.Open();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoAfterOpen(Dataset& DataSet)
{
    // The mask groups 20 digits as 7, 2, 4, 1, 2 and 4, so 00012345620204036100 reads
    // 0001234.56.2020.4.03.6100.
    DataSet.FieldByName("numero_processo").EditMask = "9999999\\.99\\.9999\\.9\\.99\\.9999;0;_";
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoAfterInsert(Dataset& DataSet)
{
    // The key is drawn at insert, not at post, so the row already carries it when the INSERT
    // statement runs.
    DataSet.FieldByName("ID_ITEM_ENTRADA_PROCESSO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_ITEM_ENTRADA_PROCESSO"));
    DataSet.FieldByName("sequencial_item_entrada").SetAsFloat(FSequencialItemEntrada);
    DataSet.FieldByName("tipo").SetAsString(FTipo);
}

void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoBeforePost(Dataset& DataSet)
{
    // With a process chosen, an amount of 0.00 or less is refused and 0.01 passes. Abort has to
    // stop the post here, or the AfterPost handler would write the row.
    if (DataSet.FieldByName("valor").AsFloat() <= 0 && !DataSet.FieldByName("numero_processo").AsString().empty()) {
        MessageDlg(kValorRetidoNaoInformado, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

// The cached change goes to the table at once.
void TF_Nota_Entrada_Detalhe_Item_Processos::qryItemProcessoAfterPost(Dataset&)
{
    platform::db::Transaction transacao(qryItemProcesso.GetDatabase());
    qryItemProcesso.ApplyUpdates();
    transacao.Commit();
    // The cache is cleared only after Commit has returned; clearing it earlier would drop the
    // pending change if the commit failed.
    qryItemProcesso.CommitUpdates();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::b_add_obj_custo_empenhoClick(Component*)
{
    // Posting the open row first runs its amount check, and a refusal there keeps the new row from
    // being appended.
    if (EmEdicao())
        qryItemProcesso.Post();
    qryItemProcesso.Append();
    // The search opens at once on the new row, and leaving it without a choice removes the row
    // again.
    grdProcessosItemEntradaDBTableView1Column1PropertiesButtonClick();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::b_exc_obj_custo_empenhoClick(Component*)
{
    if (qryItemProcesso.IsEmpty())
        return;
    // The AfterDelete event commits the removal immediately, so closing the form later can't undo
    // it.
    qryItemProcesso.Delete();
    if (grdProcessosItemEntrada->CanFocus())
        grdProcessosItemEntrada->SetFocus();
}

void TF_Nota_Entrada_Detalhe_Item_Processos::grdProcessosItemEntradaDBTableView1Column1PropertiesButtonClick()
{
    const Variant suspensao = F_PesquisaGlobal5->Open(
        "SELECT S.ID_REINF_PROCESSO_SUSPENSAO \"ID\", P.NUMERO_PROCESSO \"Numero Processo\", "
        "S.CODIGO_INDICATIVO_SUSPENSAO \"Indicativo Suspensão\", "
        "CASE P.CODIGO_TIPO_PROCESSO WHEN 1 THEN 'Administrativo' WHEN 2 THEN 'Judicial' END \"Tipo Processo\", "
        "P.INICIO_VALIDADE \"Inicio Validade\", P.FIM_VALIDADE \"Fim Validade\" "
        "FROM TALVO_FIS.REINF_PROCESSO_SUSPENSAO S "
        "INNER JOIN TALVO_FIS.REINF_PROCESSO P ON P.ID_REINF_PROCESSO = S.ID_REINF_PROCESSO",
        1, 2, 1, pgWordSearch, "");
    // Without a choice the edit is cancelled: a row just appended disappears, and a stored row
    // loses its unposted changes, the amount included.
    if (suspensao.IsNull()) {
        qryItemProcesso.Cancel();
        return;
    }
    // Coming from the add button the row is already in insert state; a stored row must enter edit
    // state before its fields can be set.
    if (!EmEdicao())
        qryItemProcesso.Edit();
    qryItemProcesso.FieldByName("id_reinf_processo_suspensao").SetValue(suspensao);
    // The search hands back only the id, so a second read gets the display values, through the
    // same joins as the main query.
    platform::db::Query dados(nullptr, "Q_Suspensao", "Data_Base");
    dados.SQL().AddStrings(
        {"SELECT P.NUMERO_PROCESSO, TP.DESCRICAO DESCRICAO_TIPO_PROCESSO, S.CODIGO_SUSPENSAO,",
         "       IX.DESCRICAO DESCRICAO_INDICATIVO_SUSPENSAO, S.DATA_DECISAO",
         "  FROM TALVO_FIS.REINF_PROCESSO_SUSPENSAO S",
         " INNER JOIN TALVO_FIS.REINF_PROCESSO P ON P.ID_REINF_PROCESSO = S.ID_REINF_PROCESSO",
         "  LEFT JOIN TALVO_FIS.V_REINF_TIPO_PROCESSO TP ON TP.CODIGO = P.CODIGO_TIPO_PROCESSO",
         "  LEFT JOIN TALVO_FIS.V_REINF_INDICATIVO_SUSPENSAO IX ON IX.CODIGO = S.CODIGO_INDICATIVO_SUSPENSAO",
         " WHERE S.ID_REINF_PROCESSO_SUSPENSAO = :ID"});
    dados.ParamByName("ID").SetValue(suspensao);
    dados.Open();
    // The row is left unposted, because the amount still has to be typed and the post check asks
    // for it.
    for (const char* campo : kCamposSuspensao)
        qryItemProcesso.FieldByName(campo).SetValue(dados.FieldByName(campo).AsVariant());
}

void TF_Nota_Entrada_Detalhe_Item_Processos::B_SairClick(Component* Sender)
{
    // The pending row is posted before the base class handles the exit, so a change isn't lost; a
    // refused amount stops the exit too.
    if (EmEdicao() && qryItemProcesso.Modified())
        qryItemProcesso.Post();
    TF_Single_Form5::B_SairClick(Sender);
}
