/*
 * Manages the purchase orders linked to the invoice that is current in the list form's
 * Q_Nota_Entrada, on a tab built in code inside the invoice detail form. Adding a link saves the
 * header, opens the order form on the link query, and lets BeforePost look up the typed order,
 * fill in its key and refuse it with a message if a check fails. Posts and deletes then go from
 * the cached updates to the database in AfterPost. The same class shows the freight letter box and
 * the order history button of the items tab, and passes the editable state on to the livestock and
 * fuel groups. The handlers depend on the invoice's SEQUENCIAL_NOTA_ENTRADA, so the link query has
 * to be reopened when the current invoice changes.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Ordens.h"

#include "core/C_DetailGrid2.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Ordem_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

std::string MensagemEmissaoOrdem(const std::string& DataOrdem, const std::string& DataNota)
{
    return "A emissão da ordem compra (" + DataOrdem + ") não pode ser maior que a emissão da nota (" + DataNota +
           ") !";
}

bool validar_emissao_compra(const Variant& Categoria)
{
    // The lookup gives null when nothing is found for the category, and that counts as no
    // validation. A stored 1 turns the date check on; a 0 or a 2 leaves it off.
    const Variant valida = U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "VALIDAR_EMISSAO_ORDEM_COMPRA",
                                                 "SEQUENCIAL_CATEGORIA_ENTRADA", "", Categoria);
    return !valida.IsNull() && valida.AsInteger() == 1;
}

// Builds controls, SQL and handlers in dependency order. Cabecalho must already have its
// PageControl1, TabSheetItens and Q_Item_Entrada, because the tab, the history button and the
// scroll handler are attached to them here. The link query is not opened here; AoMostrarCabecalho
// or the tab's OnShow does that through AbreOrdens.
OrdensCompra::OrdensCompra(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista)
    : Component(&Cabecalho, "OrdensCompra"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    tsOrdemCompra = new TabSheet(&Cabecalho, "tsOrdemCompra", Cabecalho.PageControl1);
    tsOrdemCompra->Caption = "Ordem Compra";
    gbOrdemCompra = new GroupBox(&Cabecalho, "gbOrdemCompra", tsOrdemCompra);
    gbOrdemCompra->Caption = "Ordem Compra";
    gbOrdemCompra->Left = 8;
    gbOrdemCompra->Top = 0;
    gbOrdemCompra->Width = 968;
    gbOrdemCompra->Height = 212;
    // Each row carries the address of the member pointer to fill, so one loop can create both
    // buttons and still leave b_add_ordem and b_exclui_ordem set for the code below. The caption
    // is the hint up to its first space: "Adiciona registro " is cut at position 8 and gives
    // "Adiciona".
    const struct {
        const char* nome;
        const char* hint;
        SpeedButton** botao;
        int esquerda;
    } botoes[] = {{"b_add_ordem", "Adiciona registro ", &b_add_ordem, 8},
                  {"b_exclui_ordem", "Exclui registro ", &b_exclui_ordem, 92}};
    for (const auto& b : botoes) {
        *b.botao = new SpeedButton(&Cabecalho, b.nome, gbOrdemCompra);
        (*b.botao)->Hint = b.hint;
        (*b.botao)->Caption = std::string(b.hint).substr(0, std::string(b.hint).find(' '));
        (*b.botao)->Left = b.esquerda;
        (*b.botao)->Top = 16;
        (*b.botao)->Width = 80;
        (*b.botao)->Height = 24;
    }
    b_add_ordem->OnClick = [this](Component* s) { b_add_ordemClick(s); };
    b_exclui_ordem->OnClick = [this](Component* s) { b_exclui_ordemClick(s); };
    view_Ordem_Compra = new DBGrid(&Cabecalho, "view_Ordem_Compra", gbOrdemCompra);
    view_Ordem_Compra->Left = 8;
    view_Ordem_Compra->Top = 48;
    view_Ordem_Compra->Width = 600;
    view_Ordem_Compra->Height = 160;
    view_Ordem_Compra->ReadOnly = true;
    // The grid and F_Ordem share this data source, so the row selected in the grid is the row the
    // order form works on.
    view_Ordem_Compra->SetDataSource(&DS_Ordem_Compra_Entregue);
    view_Ordem_Compra->Columns = {{"ANO_ORDEM_COMPRA", "Ano", 50},
                                  {"NUMERO_ORDEM_COMPRA", "Número", 80},
                                  {"CODIGO_EMPENHO", "Conta Contábil", 100},
                                  {"PRAZO_PAGAMENTO", "Prazo Pagamento", 260}};
    PopupOrdem = new PopupMenu(&Cabecalho, "PopupOrdem");
    Adiciona1 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupOrdem, "AdicionaOrdem1", "Adiciona", "Ins");
    Adiciona1->OnClick = [this](Component* s) { Adiciona1Click(s); };
    Exclui1 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupOrdem, "ExcluiOrdem1", "Exclui", "Ctrl+Del");
    Exclui1->OnClick = [this](Component* s) { Exclui1Click(s); };
    view_Ordem_Compra->Popup = PopupOrdem;

    // Reads the links through a view and joins the order for display. The last line ends in a
    // comma because the lines from PrazoPagamento() must complete the select list, under the name
    // PRAZO_PAGAMENTO that the grid and BeforePost use. Those lines can rely on the alias OC,
    // which BeforePost's query also declares; renaming it means changing both.
    Q_Ordem_Compra_Entregue.SQL().AddStrings(
        {"SELECT V.ID_ORDEM_COMPRA_ENTREGUE, V.SEQUENCIAL_NOTA_ENTRADA, V.ANO_ORDEM_COMPRA, V.NUMERO_ORDEM_COMPRA,",
         "       OC.NUMERO_ORDEM, OC.CODIGO_EMPENHO, OC.VALOR_TOTAL,"});
    U_Nota_Entrada_Detalhe_Ordem_Novo::AdicionaLinhas(Q_Ordem_Compra_Entregue, U_Nota_Entrada_Detalhe_Ordem_Novo::PrazoPagamento());
    Q_Ordem_Compra_Entregue.SQL().AddStrings(
        {"  FROM TALVO_MAT.V_ORDEM_COMPRA_ENTREGUE V",
         "  LEFT JOIN TALVO_MAT.ORDEM_COMPRA OC ON OC.ANO_ORDEM_COMPRA = V.ANO_ORDEM_COMPRA",
         "                                   AND OC.NUMERO_ORDEM_COMPRA = V.NUMERO_ORDEM_COMPRA",
         " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         " ORDER BY V.ID_ORDEM_COMPRA_ENTREGUE"});
    // Rows come from a view with a join, so changes are held in the cache and written to the link
    // table by the three statements of Upd_Ordem_Compra_Entregue. The order's own columns, such as
    // VALOR_TOTAL, are absent from those statements and are never written back.
    Q_Ordem_Compra_Entregue.SetCachedUpdates(true);
    Upd_Ordem_Compra_Entregue.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.ORDEM_COMPRA_ENTREGUE",
         "  (ID_ORDEM_COMPRA_ENTREGUE, SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA)",
         "VALUES (:ID_ORDEM_COMPRA_ENTREGUE, :SEQUENCIAL_NOTA_ENTRADA, :ANO_ORDEM_COMPRA, :NUMERO_ORDEM_COMPRA)"});
    // The OLD_ parameters hold the values as they were read, so the stored row is still found
    // after its key is edited. Changing order 2024/15 to 2024/16 searches for 15 and writes 16.
    Upd_Ordem_Compra_Entregue.ModifySQL.AddStrings(
        {"UPDATE TALVO_MAT.ORDEM_COMPRA_ENTREGUE",
         "   SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA,",
         "       NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA",
         " WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA",
         "   AND ANO_ORDEM_COMPRA = :OLD_ANO_ORDEM_COMPRA AND NUMERO_ORDEM_COMPRA = :OLD_NUMERO_ORDEM_COMPRA"});
    // Finds the link by invoice, year and order number, not by ID_ORDEM_COMPRA_ENTREGUE, so the
    // delete covers whatever rows share those three values.
    Upd_Ordem_Compra_Entregue.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE",
         " WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA",
         "   AND ANO_ORDEM_COMPRA = :OLD_ANO_ORDEM_COMPRA AND NUMERO_ORDEM_COMPRA = :OLD_NUMERO_ORDEM_COMPRA"});
    Q_Ordem_Compra_Entregue.UpdateObject = &Upd_Ordem_Compra_Entregue;
    Q_Ordem_Compra_Entregue.AfterOpen = [this](Dataset& d) { Q_Ordem_Compra_EntregueAfterOpen(d); };
    Q_Ordem_Compra_Entregue.AfterInsert = [this](Dataset& d) { Q_Ordem_Compra_EntregueAfterInsert(d); };
    Q_Ordem_Compra_Entregue.BeforePost = [this](Dataset& d) { Q_Ordem_Compra_EntregueBeforePost(d); };
    Q_Ordem_Compra_Entregue.AfterPost = [this](Dataset& d) { Q_Ordem_Compra_EntregueAfterPost(d); };
    Q_Ordem_Compra_Entregue.AfterDelete = [this](Dataset& d) { Q_Ordem_Compra_EntregueAfterDelete(d); };
    tsOrdemCompra->OnShow = [this](Component*) { AbreOrdens(); };
    // Receives the data source whose query has its handlers bound just above, so records added
    // through the form pass through the same AfterInsert, BeforePost and AfterPost steps.
    F_Ordem = Create<TF_Nota_Entrada_Detalhe_Ordem_Novo>(&Cabecalho, DS_Ordem_Compra_Entregue, Cabecalho);
    CriaHistorico();
    Gado = new OrdensGado(Cabecalho, Lista, tsOrdemCompra);
    Abastecimento = new OrdensAbastecimento(Cabecalho, Lista, tsOrdemCompra);
    CriaCartaFrete();
}

void OrdensCompra::CriaCartaFrete()
{
    gbCartaFrete = new GroupBox(&Cabecalho_, "gbCartaFrete", tsOrdemCompra);
    gbCartaFrete->Caption = "Carta Frete";
    gbCartaFrete->Left = 8;
    gbCartaFrete->Top = 720;
    gbCartaFrete->Width = 600;
    gbCartaFrete->Height = 48;
    // Hidden until ExibeCartaFrete finds a letter on the invoice.
    gbCartaFrete->Visible = false;
    const struct {
        const char* nome;
        const char* campo;
        const char* legenda;
        int esquerda;
    } campos[] = {{"txtCartaFrete", "SEQUENCIAL_CARTA_FRETE", "Carta Frete", 8},
                  {"txtValorCTe", "VALOR_CTE", "Valor CT-e", 200},
                  {"txtValorCartaFrete", "VALOR_CARTA_FRETE", "Valor Carta Frete", 400}};
    for (const auto& c : campos) {
        auto* legenda = new Label(&Cabecalho_, "", gbCartaFrete);
        legenda->Caption = c.legenda;
        legenda->Left = c.esquerda;
        legenda->Top = 20;
        legenda->Width = 90;
        auto* texto = new DBText(&Cabecalho_, c.nome, gbCartaFrete);
        texto->Left = c.esquerda + 96;
        texto->Top = 20;
        texto->Width = 90;
        texto->SetDataSource(&DS_CartaFrete);
        texto->SetDataField(c.campo);
    }
    // The inner join means a letter without a matching CTE row returns nothing, leaving the box
    // visible with no record behind its texts.
    Q_CartaFrete.SQL().AddStrings(
        {"SELECT CF.SEQUENCIAL_CARTA_FRETE, CF.ID_CTE, C.VALOR_PRESTACAO_SERVICO_TOTAL VALOR_CTE,",
         "       CF.TOTAL_SUBCONTRATACAO VALOR_CARTA_FRETE",
         "  FROM TALVO_FIS.CTE_CARTA_FRETE CF",
         "  JOIN TALVO_FIS.CTE C ON C.ID_CTE = CF.ID_CTE",
         " WHERE CF.SEQUENCIAL_CARTA_FRETE = :SEQUENCIAL_CARTA_FRETE"});
    Q_CartaFrete.AfterOpen = [this](Dataset& d) { Q_CartaFreteAfterOpen(d); };
}

void OrdensCompra::ExibeCartaFrete()
{
    const Variant carta = Nota().FieldByName("SEQUENCIAL_CARTA_FRETE").AsVariant();
    // Closed before the null test, so the letter of the previously shown invoice does not stay
    // loaded when this one has none.
    Q_CartaFrete.Close();
    gbCartaFrete->Visible = !carta.IsNull();
    if (carta.IsNull())
        return;
    Q_CartaFrete.ParamByName("SEQUENCIAL_CARTA_FRETE").SetValue(carta);
    Q_CartaFrete.Open();
}

void OrdensCompra::Q_CartaFreteAfterOpen(Dataset& DataSet)
{
    for (const char* valor : {"VALOR_CTE", "VALOR_CARTA_FRETE"})
        DataSet.FieldByName(valor).DisplayFormat = "##,###,##0.00";
}

// Destroys the components in this destructor's body, while the object and the members its handlers
// use still exist. Left to the base class destructor, it would run after this class's members were
// gone.
OrdensCompra::~OrdensCompra() { DestroyComponents(); }

// Gives the list form's own dataset, not a copy: reads follow the row the list stands on, and Edit
// or field changes made here act on that same record.
Dataset& OrdensCompra::Nota() const { return Lista_.Q_Nota_Entrada; }

// Refreshes the whole tab for the current invoice. The situations F, C, R and O lock it; any other
// value, an empty one included, leaves it editable. The same flag goes to the livestock and fuel
// groups so that the three agree.
void OrdensCompra::AoMostrarCabecalho()
{
    AbreOrdens();
    const std::string situacao = Nota().FieldByName("SITUACAO").AsString();
    const bool editavel = situacao != "F" && situacao != "C" && situacao != "R" && situacao != "O";
    b_add_ordem->Enabled = editavel;
    b_exclui_ordem->Enabled = editavel;
    AtualizaHistorico();
    Gado->Abre(editavel);
    Abastecimento->Abre(editavel);
}

// Closes first so that the query runs again with the current invoice's key. It also serves to
// reread the links after the order form has changed them.
void OrdensCompra::AbreOrdens()
{
    Q_Ordem_Compra_Entregue.Close();
    Q_Ordem_Compra_Entregue.ParamByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_Ordem_Compra_Entregue.Open();
}

// The menu items go through the button handlers, which test the button's Enabled state. A shortcut
// such as Ins therefore does nothing on a locked invoice.
void OrdensCompra::Adiciona1Click(Component*) { b_add_ordemClick(b_add_ordem); }

void OrdensCompra::Exclui1Click(Component*) { b_exclui_ordemClick(b_exclui_ordem); }

void OrdensCompra::Q_Ordem_Compra_EntregueAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR_TOTAL").DisplayFormat = "###,###,##0.00";
}

// Fills the two columns the user does not type: the owning invoice and a new ID from the sequence.
// A number drawn for a row that is later cancelled is not reused, so gaps in the IDs are normal.
void OrdensCompra::Q_Ordem_Compra_EntregueAfterInsert(Dataset& DataSet)
{
    DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    DataSet.FieldByName("ID_ORDEM_COMPRA_ENTREGUE")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_ORDEM_COMPRA_ENTREGUE"));
}

bool OrdensCompra::PermiteVariasOrdens() const
{
    auto& parametro = Lista_.Q_NotaEntradaParametro;
    // With the parameters closed or without a row, the answer is no, so the stricter rule of a
    // single order per invoice applies.
    return parametro.Active() && !parametro.IsEmpty() &&
           parametro.FieldByName("PERMITE_VARIAS_ORDENS_COMPRA").AsInteger() != 0;
}

// The stored links: the one being changed counts too.
bool OrdensCompra::TemOrdem() const
{
    // Asks the database rather than the open dataset, so the row still being posted is not counted
    // until it has been stored.
    return !U_TALVO::PrimeiroValor(
                {"SELECT 1 FROM TALVO_MAT.V_ORDEM_COMPRA_ENTREGUE V",
                 " WHERE V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"},
                {{"SEQUENCIAL_NOTA_ENTRADA", Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}})
                .IsNull();
}

// Does not return: Abort raises an exception that cancels the post in progress without a second
// message. Callers rely on this and carry on after the call as if the check had passed.
void OrdensCompra::Recusa(const std::string& Mensagem)
{
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

void OrdensCompra::Q_Ordem_Compra_EntregueAfterPost(Dataset&)
{
    {
        // The write is committed before the cache is cleared. If ApplyUpdates throws, both Commit
        // and CommitUpdates are skipped, so the change remains pending in the dataset instead of
        // being marked as saved.
        platform::db::Transaction escrita(Q_Ordem_Compra_Entregue.GetDatabase());
        Q_Ordem_Compra_Entregue.ApplyUpdates();
        escrita.Commit();
    }
    Q_Ordem_Compra_Entregue.CommitUpdates();
}

// A deletion also waits in the cache, so it needs the same apply, commit and clear sequence as a
// post.
void OrdensCompra::Q_Ordem_Compra_EntregueAfterDelete(Dataset& DataSet) { Q_Ordem_Compra_EntregueAfterPost(DataSet); }

// Turns the typed NUMERO_ORDEM into a valid link or stops the post. The checks run in order:
// several orders allowed, number present, order found for a related supplier, issue dates. The
// order's key is copied into the row on the way, since the insert stores NUMERO_ORDEM_COMPRA and
// ANO_ORDEM_COMPRA, not the typed number.
void OrdensCompra::Q_Ordem_Compra_EntregueBeforePost(Dataset& DataSet)
{
    const std::string numeroOrdem = DataSet.FieldByName("NUMERO_ORDEM").AsString();
    if (!PermiteVariasOrdens() && !numeroOrdem.empty() && TemOrdem())
        Recusa(kVariasOrdensNaoPermitidas);
    // An empty number cancels the post silently; the check above skips empty numbers so that they
    // do not raise its message.
    if (numeroOrdem.empty())
        platform::db::Abort();
    Query ordem(nullptr, "", "Data_Base");
    ordem.SQL().AddStrings({"SELECT OC.NUMERO_ORDEM_COMPRA, OC.ANO_ORDEM_COMPRA, OC.CODIGO_EMPENHO, OC.DATA_EMISSAO,"});
    U_Nota_Entrada_Detalhe_Ordem_Novo::AdicionaLinhas(ordem, U_Nota_Entrada_Detalhe_Ordem_Novo::PrazoPagamento());
    // Trimmed on both sides, so padding blanks in the stored or the typed number do not prevent a
    // match.
    ordem.SQL().AddStrings({"  FROM TALVO_MAT.ORDEM_COMPRA OC", " WHERE TRIM(OC.NUMERO_ORDEM) = TRIM(:NUMERO_ORDEM)"});
    const auto relacionado = U_Nota_Entrada_Detalhe_Ordem_Novo::FornecedorRelacionado();
    // The supplier condition comes as a list of SQL lines. The first is joined with AND and the
    // rest continue it, so the list must not be empty. It also brings the :CGC_CHAVE parameter
    // that is set below.
    ordem.SQL().Add("   AND " + relacionado.front());
    for (std::size_t i = 1; i < relacionado.size(); ++i)
        ordem.SQL().Add(relacionado[i]);
    ordem.ParamByName("NUMERO_ORDEM").SetAsString(numeroOrdem);
    ordem.ParamByName("CGC_CHAVE").SetAsString(U_Nota_Entrada_Detalhe_Ordem_Novo::ChaveFornecedor(
        Nota().FieldByName("CGC_MATRIZ").AsString(), Nota().FieldByName("CGC_FORNECEDOR").AsString()));
    ordem.Open();
    // Must come before the copy: past this point a row is known to exist. An order of an unrelated
    // supplier ends here too, which is why the message covers both cases.
    if (ordem.IsEmpty())
        Recusa(kOrdemInexistente);
    for (const char* campo : {"NUMERO_ORDEM_COMPRA", "ANO_ORDEM_COMPRA", "CODIGO_EMPENHO", "PRAZO_PAGAMENTO"})
        DataSet.FieldByName(campo).SetValue(ordem.FieldByName(campo).AsVariant());
    const Variant emissaoOrdem = ordem.FieldByName("DATA_EMISSAO").AsVariant();
    const Variant emissaoNota = Nota().FieldByName("DATA_EMISSAO").AsVariant();
    // Refuses only an invoice dated before its order: an order of 11 March with an invoice of 10
    // March fails, while equal dates pass. If either date is null there is nothing to compare and
    // the link is accepted.
    if (validar_emissao_compra(Nota().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant()) &&
        !emissaoOrdem.IsNull() && !emissaoNota.IsNull() && emissaoNota.AsDateTime() < emissaoOrdem.AsDateTime())
        Recusa(MensagemEmissaoOrdem(ordem.FieldByName("DATA_EMISSAO").AsString(),
                                    Nota().FieldByName("DATA_EMISSAO").AsString()));
}

// Saves the header and leaves it in edit mode. A record already being inserted or edited keeps its
// state; one being browsed is first put into edit. The final Edit lets the code or the user go on
// changing fields after the save.
void OrdensCompra::GravaCabecalho()
{
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    Cabecalho_.Grava();
    Nota().Edit();
}

// Runs the whole addition: confirm, save the header, check the limit, open the order form, then
// recalculate and save again. Cancelling the question leaves everything untouched, since nothing
// has been saved by then.
void OrdensCompra::b_add_ordemClick(Component*)
{
    if (!b_add_ordem->Enabled)
        return;
    const bool temItens = !U_TALVO::PrimeiroValor(
                               {"SELECT 1 FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"},
                               {{"SEQUENCIAL_NOTA_ENTRADA", Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}})
                               .IsNull();
    if (temItens && MessageDlg(kPerguntaItensLancados, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // Saved before any link is created, because the link rows carry this invoice's key.
    GravaCabecalho();
    AbreOrdens();
    // Checked on freshly read links, so the user is told before filling in the form. BeforePost
    // repeats the rule when the row is posted.
    if (!PermiteVariasOrdens() && !Q_Ordem_Compra_Entregue.IsEmpty()) {
        MessageDlg(kVariasOrdensNaoPermitidas, MsgDlgType::Error, mbOK);
        return;
    }
    F_Ordem->NovoRegistro(Q_Ordem_Compra_Entregue);
    AbreOrdens();
    // The weight is recomputed and the exit handlers of two fields are called directly, as if the
    // user had just left them. They run between the two GravaCabecalho calls, while the header is
    // in edit mode, and the second call saves what they changed.
    Cabecalho_.PesoNota();
    Cabecalho_.DBEdit7Exit(Cabecalho_.DBEdit7);
    Cabecalho_.DBEdit29Exit(Cabecalho_.DBEdit29);
    GravaCabecalho();
}

void OrdensCompra::b_exclui_ordemClick(Component*)
{
    // The menu shortcut also arrives here, so both a locked invoice and an empty list have to be
    // turned away.
    if (!b_exclui_ordem->Enabled || Q_Ordem_Compra_Entregue.IsEmpty())
        return;
    F_Ordem->ExcluiRegistro(Q_Ordem_Compra_Entregue);
}

void OrdensCompra::CriaHistorico()
{
    b_Historico_OC = new SpeedButton(&Cabecalho_, "b_Historico_OC", Cabecalho_.TabSheetItens);
    b_Historico_OC->Hint = "Histórico OC";
    b_Historico_OC->Caption = "Histórico OC";
    b_Historico_OC->Left = 4;
    b_Historico_OC->Top = 256;
    b_Historico_OC->Width = 100;
    b_Historico_OC->Height = 24;
    b_Historico_OC->Visible = false;
    b_Historico_OC->OnClick = [this](Component* s) { b_Historico_OCClick(s); };
    // Lists the items of the invoice's linked orders that have the given material. Null amounts
    // count as zero: 100 ordered with nothing recorded as received leaves a balance of 100, and
    // with 30 received it leaves 70. The left join keeps an item whose material is not registered.
    Q_ItensOrdemCompra.SQL().AddStrings(
        {"SELECT IC.ANO_ORDEM_COMPRA, IC.NUMERO_ORDEM_COMPRA, IC.ID_ITEM_COMPRA, IC.CODIGO_MATERIAL,",
         "       M.NOME DESCR_MATERIAL, IC.QUANTIDADE, IC.QUANTIDADE_RECEBIDA, IC.CODIGO_UNIDADE_MEDIDA,",
         "       IC.VALOR_UNITARIO, IC.FRETE, NVL(IC.VALOR_ICMS_ST, 0) + NVL(IC.VALOR_IPI, 0) VALOR_IMPOSTOS,",
         "       IC.DESCONTO_VALOR, IC.ACRESCIMO_VALOR, IC.VALOR_TOTAL,",
         "       IC.ANO_ORDEM_COMPRA || '/' || IC.NUMERO_ORDEM_COMPRA ANO_NUMERO_ORDEM_COMPRA,",
         "       NVL(IC.QUANTIDADE, 0) - NVL(IC.QUANTIDADE_RECEBIDA, 0) QUANTIDADE_SALDO,",
         "       IC.CODIGO_MATERIAL || ' - ' || M.NOME CODIGO_DESCRICAO_MATERIAL",
         "  FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OE",
         " INNER JOIN TALVO_MAT.ITEM_COMPRA IC ON IC.ANO_ORDEM_COMPRA = OE.ANO_ORDEM_COMPRA",
         "       AND IC.NUMERO_ORDEM_COMPRA = OE.NUMERO_ORDEM_COMPRA",
         "  LEFT JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = IC.CODIGO_MATERIAL",
         " WHERE OE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND IC.CODIGO_MATERIAL = :CODIGO_MATERIAL"});
    Q_ItensOrdemCompra.AfterOpen = [](Dataset& d) {
        for (const char* campo :
             {"VALOR_UNITARIO", "FRETE", "VALOR_IMPOSTOS", "ACRESCIMO_VALOR", "DESCONTO_VALOR", "VALOR_TOTAL"})
            d.FieldByName(campo).DisplayFormat = "#,###,###,##0.00";
        for (const char* campo : {"QUANTIDADE", "QUANTIDADE_RECEBIDA", "QUANTIDADE_SALDO"})
            d.FieldByName(campo).DisplayFormat = "#,###,###,##0.0000 UN";
    };
    Q_ItensOrdemCompra.AfterScroll = [this](Dataset& d) { Q_ItensOrdemCompraAfterScroll(d); };
    // Bound once the history button exists.
    Cabecalho_.Q_Item_Entrada.AfterScroll = [this](Dataset& d) { Cabecalho_.Q_Item_EntradaAfterScroll(d); };
}

void OrdensCompra::Q_ItensOrdemCompraAfterScroll(Dataset&) { AtualizaHistorico(); }

// Decides whether the history button is visible for the current invoice item. A closed or empty
// item dataset gives a null material, which hides the button without querying. The joins and
// filters match those of Q_ItensOrdemCompra, so a visible button means the history has rows;
// change the two together.
void OrdensCompra::AtualizaHistorico()
{
    auto& item = Cabecalho_.Q_Item_Entrada;
    const Variant material =
        item.Active() && !item.IsEmpty() ? item.FieldByName("CODIGO_MATERIAL").AsVariant() : Variant::Null();
    b_Historico_OC->Visible =
        !material.IsNull() &&
        !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_MAT.ORDEM_COMPRA_ENTREGUE OE",
                                 " INNER JOIN TALVO_MAT.ITEM_COMPRA IC ON IC.ANO_ORDEM_COMPRA = OE.ANO_ORDEM_COMPRA",
                                 "       AND IC.NUMERO_ORDEM_COMPRA = OE.NUMERO_ORDEM_COMPRA",
                                 " WHERE OE.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND IC.CODIGO_MATERIAL = :MATERIAL"},
                                {{"NOTA", Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
                                 {"MATERIAL", material}})
             .IsNull();
}

// Needs a current row in Q_Item_Entrada, which b_Historico_OCClick checks beforehand.
void OrdensCompra::AbreItensOrdemCompra()
{
    Q_ItensOrdemCompra.Close();
    Q_ItensOrdemCompra.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_ItensOrdemCompra.ParamByName("CODIGO_MATERIAL")
        .SetValue(Cabecalho_.Q_Item_Entrada.FieldByName("CODIGO_MATERIAL").AsVariant());
    Q_ItensOrdemCompra.Open();
}

void OrdensCompra::b_Historico_OCClick(Component*)
{
    if (!b_Historico_OC->Visible || Cabecalho_.Q_Item_Entrada.IsEmpty())
        return;
    AbreItensOrdemCompra();
    // The button's state dates from its last refresh, and links may have been removed since, so
    // the result is tested again before the window is created.
    if (Q_ItensOrdemCompra.IsEmpty())
        return;
    Owned<TF_Nota_Entrada_Detalhe_OC_Novo> janela(Create<TF_Nota_Entrada_Detalhe_OC_Novo>(&Cabecalho_, DS_ItensOrdemCompra));
    // The window starts with the notes of the first item listed. They are loaded before ShowModal
    // because that call does not return until the window is closed.
    Q_ItensOrdemCompra.First();
    janela->AbreNotas(Q_ItensOrdemCompra.FieldByName("ANO_ORDEM_COMPRA").AsVariant(),
                      Q_ItensOrdemCompra.FieldByName("NUMERO_ORDEM_COMPRA").AsVariant(),
                      Q_ItensOrdemCompra.FieldByName("CODIGO_MATERIAL").AsVariant());
    janela->ShowModal();
}

}
