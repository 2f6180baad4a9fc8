/*
 * Shows which titles share a PEFIN item with the current title and produces that item's payment
 * slip on request. Opening the tab binds the title's key to two queries, one for the grouped
 * titles and one for the slip row, and the button is enabled only if the latter has a row. A click
 * first checks that the remittance is closed, then has the database create and commit a temporary
 * title, runs the slip engine on it, and finally deletes that title and clears its key on the
 * item. Because the temporary title is committed early, a later failure can't simply be rolled
 * back and is cleaned up by a separate transaction. The steps share the slip query's current row,
 * which is reopened and located again after the database has changed it.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe_Serasa.h"

#include "core/U_TALVO.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

namespace U_Titulo_Receber_Novo_Detalhe_Serasa {

std::optional<std::string> RemessaNaoFechada(const Variant& DataFechamento, const Variant& UsuarioFechamento,
                                             const std::string& NumeroRemessa)
{
    // Either mark is enough: a remittance with a closing date but no user, or the reverse, counts
    // as closed.
    if (!DataFechamento.IsNull() || !UsuarioFechamento.IsNull())
        return std::nullopt;
    return "Atenção! Não é possivel visualizar o boleto pois a remessa " + NumeroRemessa +
           " ainda não foi fechada. Por favor, verifique!";
}

namespace {

// The item columns its update object writes.
constexpr const char* kColunasItem[] = {
    "ID_SERASA_PEFIN", "CODIGO_OPERACAO", "DATA_OCORRENCIA_DIVIDA", "DATA_TERMINO_CONTRATO",
    "CODIGO_NATUREZA_OPERACAO", "CODIGO_CLIENTE", "ID_OCORRENCIA_SERASA", "VALOR", "NUMERO_CONTRATO",
    "DATA_COMPROMISSO", "VALOR_TOTAL_COMPROMISSO", "INDICADOR_TIPO_COMUNICADO", "CODIGO_ERROS", "DATA_BASE",
    "CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL", "NUMERO_TITULO", "CODIGO_BANCO", "SEQUENCIAL_CONTA_CORRENTE",
    "DATA_EMISSAO", "DATA_VENCIMENTO", "MULTA", "MORA_DIARIA", "DESCONTO", "NUMERO_TITULO_BANCO", "NOME_ARQUIVO",
    "BOLETO_IMPRESSO", "USUARIO_CRIACAO", "DATA_CRIACAO", "VALOR_BOLETO", "ID_ESPECIE_COBRANCA",
    "DATA_VENCIMENTO_ORIGINAL", "DATA_DESCONTO", "SEQ_CONTA_CORRESPONDENTE", "BANCO_CORRESPONDENTE",
    "SEQUENCIAL_TITULO_GERADO"};

// Both groups are 200 high, so the one placed at 34 ends at 234 and leaves a small gap before the
// other at 240. Changing the height means moving the second group.
GroupBox* Grupo(Component* Owner, const char* Nome, const char* Legenda, Control* Pai, int Topo)
{
    auto* g = new GroupBox(Owner, Nome, Pai);
    g->Caption = Legenda;
    g->Left = 4;
    g->Top = Topo;
    g->Width = 860;
    g->Height = 200;
    return g;
}

// The parameter Grupo hides the function of the same name in here. The grid fills its group and is
// read-only, so the cached slip row is changed by code and not by typing.
DBGrid* Grade(Component* Owner, const char* Nome, GroupBox* Grupo, platform::db::DataSource* Fonte)
{
    auto* d = new DBGrid(Owner, Nome, Grupo);
    d->Align = AlignMode::Client;
    d->ReadOnly = true;
    d->SetDataSource(Fonte);
    return d;
}

}

}

using namespace U_Titulo_Receber_Novo_Detalhe_Serasa;

// Detalhe is held by reference and used by the button's handler too, so the form has to outlive
// this object. Its TS_Serasa page must already exist, as CriaControles parents the controls on it.
TAbaSerasaPefin::TAbaSerasaPefin(TF_Titulo_Receber_Novo_Detalhe& ADetalhe)
    : Component(&ADetalhe, "AbaSerasaPefin"), Detalhe(ADetalhe)
{
    CriaConsultas();
    CriaControles();
}

void TAbaSerasaPefin::CriaConsultas()
{
    // The subselect finds the items the current title belongs to and the outer query returns the
    // titles of those items, the current one included. INDICE and ESPECIE_TITULO are left joins,
    // so a title without currency or species still appears.
    Q_OrigemSerasa.SQL().AddStrings(
        {"SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER, X.DESCRICAO DESCRICAO_INDICE, E.CODIGO_ESPECIE,",
         "       T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR",
         "  FROM TALVO_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D",
         "  JOIN TALVO_FIN.SERASA_PEFIN_ITEM I",
         "    ON I.ID_SERASA_PEFIN_ITEM = D.ID_SERASA_PEFIN_ITEM AND I.INDICADOR_TIPO_COMUNICADO = 'B'",
         "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = D.SEQUENCIAL_TITULO_RECEBER",
         "  LEFT JOIN TALVO_FIN.INDICE X ON X.CODIGO_INDICE = T.CODIGO_INDICE",
         "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
         " WHERE D.ID_SERASA_PEFIN_ITEM IN (SELECT P.ID_SERASA_PEFIN_ITEM FROM TALVO_FIN.SERASA_PEFIN_ITEM_DOCUMENTO P",
         "                                   WHERE P.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)",
         " ORDER BY T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_RECEBER"});
    Q_OrigemSerasa.AfterOpen = [this](Dataset& d) { Q_OrigemSerasaAfterOpen(d); };
    // Every item column travels, so that the update object writes them back as they are.
    Q_BoletoSerasa.SQL().AddStrings(
        {"SELECT I.*, S.DATA_FECHAMENTO, S.USUARIO_FECHAMENTO, S.NUMERO_REMESSA",
         "  FROM TALVO_FIN.SERASA_PEFIN_ITEM I",
         "  JOIN TALVO_FIN.SERASA_PEFIN S ON S.ID_SERASA_PEFIN = I.ID_SERASA_PEFIN",
         " WHERE I.INDICADOR_TIPO_COMUNICADO = 'B'",
         "   AND I.ID_SERASA_PEFIN_ITEM IN (SELECT D.ID_SERASA_PEFIN_ITEM FROM TALVO_FIN.SERASA_PEFIN_ITEM_DOCUMENTO D",
         "                                   WHERE D.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER)",
         " ORDER BY I.ID_SERASA_PEFIN_ITEM"});
    Q_BoletoSerasa.AfterOpen = [this](Dataset& d) { Q_BoletoSerasaAfterOpen(d); };
    // Builds "ID_SERASA_PEFIN = :ID_SERASA_PEFIN, CODIGO_OPERACAO = :CODIGO_OPERACAO" and so on;
    // the comma is skipped while the text is still empty. The remittance columns joined into the
    // query are not in the list, because they belong to another table.
    std::string atribuicoes;
    for (const char* coluna : kColunasItem)
        atribuicoes += std::string(atribuicoes.empty() ? "" : ", ") + coluna + " = :" + coluna;
    Upd_BoletoSerasa.ModifySQL.Add("UPDATE TALVO_FIN.SERASA_PEFIN_ITEM SET " + atribuicoes);
    // The OLD_ prefix binds the key as it was read. The key itself is not among the assigned
    // columns.
    Upd_BoletoSerasa.ModifySQL.Add(" WHERE ID_SERASA_PEFIN_ITEM = :OLD_ID_SERASA_PEFIN_ITEM");
    // With cached updates a Post stays in memory until ApplyUpdates sends it through the update
    // object, which lets GeraBoletoPefin write the row inside its own transaction.
    Q_BoletoSerasa.SetCachedUpdates(true);
    Q_BoletoSerasa.UpdateObject = &Upd_BoletoSerasa;
}

// The controls are owned by the form and not by this object, while their data sources are members
// here.
void TAbaSerasaPefin::CriaControles()
{
    Panel_Serasa = new Panel(&Detalhe, "Panel_Serasa", Detalhe.TS_Serasa);
    Panel_Serasa->Align = AlignMode::Top;
    Panel_Serasa->Height = 30;
    btnVisualizaBoletoSerasa = new SpeedButton(&Detalhe, "btnVisualizaBoletoSerasa", Panel_Serasa);
    btnVisualizaBoletoSerasa->Caption = "Visualiza";
    btnVisualizaBoletoSerasa->Left = 4;
    btnVisualizaBoletoSerasa->Top = 3;
    btnVisualizaBoletoSerasa->Width = 90;
    btnVisualizaBoletoSerasa->Height = 24;
    // Stays disabled until AbreSerasa has found a slip row.
    btnVisualizaBoletoSerasa->Enabled = false;
    btnVisualizaBoletoSerasa->OnClick = [this](Component* s) { btnVisualizaBoletoSerasaClick(s); };
    DBGrid_OrigemSerasa = Grade(&Detalhe, "DBGrid_OrigemSerasa",
                                Grupo(&Detalhe, "GB_OrigemSerasa", "Origem", Detalhe.TS_Serasa, 34), &DS_OrigemSerasa);
    DBGrid_OrigemSerasa->Columns = {{"CODIGO_EMPRESA", "Empresa", 60},       {"SEQUENCIAL_TITULO_RECEBER", "Chave", 80},
                                    {"DESCRICAO_INDICE", "Índice", 120},     {"CODIGO_ESPECIE", "Espécie", 60},
                                    {"NUMERO_TITULO", "Número Título", 120}, {"DATA_VENCIMENTO", "Vencimento", 90},
                                    {"VALOR", "Valor", 100}};
    DBGrid_BoletoSerasa =
        Grade(&Detalhe, "DBGrid_BoletoSerasa", Grupo(&Detalhe, "GB_BoletoSerasa", "Boleto Destino", Detalhe.TS_Serasa, 240),
              &DS_BoletoSerasa);
    DBGrid_BoletoSerasa->Columns = {{"CODIGO_EMPRESA", "Empresa", 60},         {"NUMERO_TITULO", "Número Título", 120},
                                    {"DATA_EMISSAO", "Emissão", 90},           {"DATA_VENCIMENTO", "Vencimento", 90},
                                    {"VALOR_BOLETO", "Valor Boleto", 100},     {"ID_ESPECIE_COBRANCA", "Espécie Cobrança", 60},
                                    {"NUMERO_TITULO_BANCO", "Nº Título Banco", 110}, {"DATA_BASE", "Data Base", 90},
                                    {"NUMERO_REMESSA", "Remessa", 70},         {"DATA_FECHAMENTO", "Fechamento", 90},
                                    {"USUARIO_FECHAMENTO", "Usuário Fechamento", 110}};
}

// Takes the key from the form's current title, so it has to run again when another title is shown.
// Closing before binding makes each query read afresh.
void TAbaSerasaPefin::AbreSerasa()
{
    const Variant titulo = Detalhe.MainTable->FieldByName("CHAVE").AsVariant();
    for (Query* q : {&Q_OrigemSerasa, &Q_BoletoSerasa}) {
        q->Close();
        q->ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(titulo);
        q->Open();
    }
    btnVisualizaBoletoSerasa->Enabled = !Q_BoletoSerasa.IsEmpty();
}

void TAbaSerasaPefin::Q_OrigemSerasaAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR").DisplayFormat = ",0.00";
}

void TAbaSerasaPefin::Q_BoletoSerasaAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR_BOLETO").DisplayFormat = ",0.00";
}

// The remittance check stands before the try block: a refusal happens while no temporary title
// exists, so there is nothing to remove.
void TAbaSerasaPefin::btnVisualizaBoletoSerasaClick(Component*)
{
    // Covers a call that does not come from a click, where the disabled button would not hold it
    // back and there may be no slip row.
    if (!btnVisualizaBoletoSerasa->Enabled)
        return;
    Query& b = Q_BoletoSerasa;
    if (const auto recusa = RemessaNaoFechada(b.FieldByName("DATA_FECHAMENTO").AsVariant(),
                                              b.FieldByName("USUARIO_FECHAMENTO").AsVariant(),
                                              b.FieldByName("NUMERO_REMESSA").AsString())) {
        MessageDlg(*recusa, MsgDlgType::Error, mbOK);
        // Abort ends the handler with an exception after the message has been shown, so the
        // generation below is not reached.
        platform::db::Abort();
    }
    // Copied out of the row because both steps below close and reopen the query.
    const Variant item = b.FieldByName("ID_SERASA_PEFIN_ITEM").AsVariant();
    try {
        GeraTituloPefin(item);
        GeraBoletoPefin(item);
    } catch (...) {
        // the block committed the temporary title: it goes, whatever failed after it
        if (b.Active())
            b.CancelUpdates();
        // Pending changes are dropped first, then the title is removed, and the original exception
        // goes on to the caller. If the run failed before a title was created, the removal finds
        // no key and deletes nothing.
        RemoveTituloGerado(item);
        throw;
    }
}

// The COMMIT inside the block makes the title permanent whatever happens to the surrounding
// transaction, which is why the click handler has a removal path. The function's result stays in
// the block; the key is read from the item's SEQUENCIAL_TITULO_GERADO, so the row must be reopened
// before GeraBoletoPefin uses it.
void TAbaSerasaPefin::GeraTituloPefin(const Variant& Item)
{
    platform::db::Transaction transacao(Q_BoletoSerasa.GetDatabase());
    Query bloco(nullptr, "Q_GeraBoletoPefin", "Data_Base");
    bloco.SQL().AddStrings(
        {"DECLARE",
         "  v_sequencial_titulo NUMBER;",
         "BEGIN",
         "  v_sequencial_titulo := talvo_fin.pkg_serasa_pefin_item.gera_boleto_pefin(:p_id_serasa_pefin_item);",
         "  COMMIT;",
         "END;"});
    bloco.ParamByName("p_id_serasa_pefin_item").SetValue(Item);
    bloco.ExecSQL();
    transacao.Commit();
    ReabreBoleto(Item);
}

void TAbaSerasaPefin::GeraBoletoPefin(const Variant& Item)
{
    platform::db::Transaction transacao(Q_BoletoSerasa.GetDatabase());
    // Kept in a variable because the row is reopened and its field cleared further down, while the
    // delete still needs the key.
    const Variant titulo = Q_BoletoSerasa.FieldByName("SEQUENCIAL_TITULO_GERADO").AsVariant();
    // Cleared first so that list 10 holds this title alone and nothing from an earlier use.
    U_TALVO::LimpaClausulaIn(10);
    U_TALVO::InsereClausulaIn(10, titulo);
    {
        // The inner block ends the engine's life before the title it worked on is deleted.
        const Owned<TF_eDocImpressaoBoleto> motor(Create<TF_eDocImpressaoBoleto>(&Detalhe));
        motor->ImpressaoBoletoPelaTelaTituloReceber = Detalhe.ImpressaoBoletoPelaTelaTituloReceber;
        motor->ID_SERASA_PEFIN_ITEM = Item.AsFloat();
        motor->Imprimir = 0;
        motor->Empresa = Detalhe.MainTable->FieldByName("CODIGO_EMPRESA").AsFloat();
        motor->GerarBoleto("M", "N", 0, Q_BoletoSerasa.FieldByName("DATA_BASE").AsDateTime(), "", true, true, false);
    }
    Query exclui(nullptr, "Q_ExcluiTituloGerado", "Data_Base");
    exclui.SQL().Add("DELETE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_GERADO");
    exclui.ParamByName("SEQUENCIAL_TITULO_GERADO").SetValue(titulo);
    exclui.ExecSQL();
    // The row as the engine left it, so that writing every column keeps the slip just stored.
    ReabreBoleto(Item);
    Q_BoletoSerasa.Edit();
    // The item must not keep the key of a title deleted just above.
    Q_BoletoSerasa.FieldByName("SEQUENCIAL_TITULO_GERADO").Clear();
    Q_BoletoSerasa.Post();
    // The update is sent inside the transaction, and CommitUpdates empties the cache only after
    // the commit has succeeded. Until then the click handler can still cancel the pending change.
    Q_BoletoSerasa.ApplyUpdates();
    transacao.Commit();
    Q_BoletoSerasa.CommitUpdates();
}

void TAbaSerasaPefin::RemoveTituloGerado(const Variant& Item)
{
    platform::db::Transaction transacao(Q_BoletoSerasa.GetDatabase());
    Query q(nullptr, "Q_RemoveTituloGerado", "Data_Base");
    // The title goes first because its key is looked up through the item; clearing the item's
    // column first would lose it. A null column matches no title.
    q.SQL().AddStrings({"DELETE FROM TALVO_FIN.TITULO_RECEBER",
                        " WHERE SEQUENCIAL_TITULO_RECEBER = (SELECT SEQUENCIAL_TITULO_GERADO FROM TALVO_FIN.SERASA_PEFIN_ITEM",
                        "                                     WHERE ID_SERASA_PEFIN_ITEM = :ITEM)"});
    q.ParamByName("ITEM").SetValue(Item);
    q.ExecSQL();
    q.SQL().Clear();
    q.SQL().Add("UPDATE TALVO_FIN.SERASA_PEFIN_ITEM SET SEQUENCIAL_TITULO_GERADO = NULL WHERE ID_SERASA_PEFIN_ITEM = :ITEM");
    q.ParamByName("ITEM").SetValue(Item);
    q.ExecSQL();
    transacao.Commit();
}

// Reopening alone would land on the first slip row, and a title may have several, so the item is
// located again. A missing item raises an error, which leads the click handler to its cleanup
// instead of working on another item's row.
void TAbaSerasaPefin::ReabreBoleto(const Variant& Item)
{
    Q_BoletoSerasa.Close();
    Q_BoletoSerasa.ParamByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Detalhe.MainTable->FieldByName("CHAVE").AsVariant());
    Q_BoletoSerasa.Open();
    if (!Q_BoletoSerasa.Locate("ID_SERASA_PEFIN_ITEM", Item))
        throw std::runtime_error("Item do Serasa/PEFIN " + Item.AsString() + " não encontrado.");
}
