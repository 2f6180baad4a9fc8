// The item form's shipping criteria: loading from the day's production, the sales order, the
// slaughter destination and the FIFO/FEFO criteria, each written at once by its sub-form.
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoDetalheProdutoCriterioExpedicao.h"

#include <cmath>
#include <functional>

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// The criterion sub-form of one button press, released however the press ends.
struct SubForm {
    // The pointer filled here is not a field of SubForm but the shared sub-form variable, and the
    // destructor frees through that same variable. Two SubForm objects alive at once would
    // overwrite each other's pointer, so each handler below holds a single one as a local.
    explicit SubForm(TF_DigitacaoPedidoDetalheProduto& Item)
    {
        F_DigitacaoPedidoDetalheProdutoCriterioExpedicao = Create<TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao>(Item);
    }
    ~SubForm() { F_DigitacaoPedidoDetalheProdutoCriterioExpedicao->Free(); }
    TF_DigitacaoPedidoDetalheProdutoCriterioExpedicao& operator*() const
    {
        return *F_DigitacaoPedidoDetalheProdutoCriterioExpedicao;
    }
};

}

// Builds the controls of TabSheet2, which must already exist because it is the parent of the
// panels and the group box. The edits and texts get field names here but no data source;
// LigaCriterioExpedicao connects them later.
void TF_DigitacaoPedidoDetalheProduto::CriaCriterioExpedicao()
{
    pnlPermiteCarregarProducaoDia = Cria<Panel>(this, "pnlPermiteCarregarProducaoDia", TabSheet2, 0, 0, 220, 22);
    DBCheckBox1 = Cria<DBCheckBox>(this, "DBCheckBox1", pnlPermiteCarregarProducaoDia, 4, 2, 210, 17,
                                   "Permite Carregar Produção Dia");
    pnlDesativarValidacaoOrdemVenda = Cria<Panel>(this, "pnlDesativarValidacaoOrdemVenda", TabSheet2, 220, 0, 280, 22);
    DBCheckBox2 = Cria<DBCheckBox>(this, "DBCheckBox2", pnlDesativarValidacaoOrdemVenda, 4, 2, 270, 17,
                                   "Desativar Validação da Ordem de Venda");
    // Both check boxes store their state as 1 or 0 in the item's field, so one loop gives them the
    // same mapping.
    for (auto [caixa, campo] : {std::pair{DBCheckBox1, "PERMITE_CARREGAR_PRODUCAO_DIA"}, {DBCheckBox2, "DESATIVAR_CONTRATO"}}) {
        caixa->SetDataField(campo);
        caixa->ValueChecked = "1";
        caixa->ValueUnchecked = "0";
    }
    DBCheckBox2->OnClick = [this](Component*) { DBCheckBox2Click(); };
    Panel3 = Cria<Panel>(this, "Panel3", TabSheet2, 0, 24, 610, 44);
    lblOrdemVenda = Cria<Label>(this, "lblOrdemVenda", Panel3, 4, 2, 100, 14, "Ordem de Venda");
    DBEdit9 = Cria<DBEdit>(this, "DBEdit9", Panel3, 4, 18, 70, 21);
    DBEdit9->SetDataField("ID_ORDEM_VENDA");
    b_OrdemVenda = Cria<SpeedButton>(this, "b_OrdemVenda", Panel3, 76, 18, 22, 21, "...");
    DBText9 = Cria<DBText>(this, "DBText9", Panel3, 102, 22, 190, 14);
    DBText9->SetDataField("DESC_ORDEM_VENDA");
    Label28 = Cria<Label>(this, "Label28", Panel3, 300, 2, 100, 14, "Mercado Destino");
    dbedtDestinoAbate = Cria<DBEdit>(this, "dbedtDestinoAbate", Panel3, 300, 18, 70, 21);
    dbedtDestinoAbate->SetDataField("ID_DESTINO_ABATE");
    btnDestinoAbate = Cria<SpeedButton>(this, "btnDestinoAbate", Panel3, 372, 18, 22, 21, "...");
    DBText15 = Cria<DBText>(this, "DBText15", Panel3, 398, 22, 200, 14);
    DBText15->SetDataField("DESCRICAO_DESTINO_ABATE");
    DBEdit9->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) { DBEdit9KeyDown(Sender, Key, Shift); };
    dbedtDestinoAbate->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) {
        dbedtDestinoAbateKeyDown(Sender, Key, Shift);
    };
    b_OrdemVenda->OnClick = [this](Component*) { b_OrdemVendaClick(); };
    btnDestinoAbate->OnClick = [this](Component*) { btnDestinoAbateClick(); };
    DBEdit9->OnExit = [this](Component*) { DBEdit9Exit(); };
    dbedtDestinoAbate->OnExit = [this](Component*) { dbedtDestinoAbateExit(); };

    gbFifoFefo = Cria<GroupBox>(this, "gbFifoFefo", TabSheet2, 0, 70, 610, 128, " FIFO / FEFO ");
    Cria<Label>(this, "lblCriterio", gbFifoFefo, 8, 18, 50, 14, "Critério");
    RBDataProducao = Cria<RadioButton>(this, "RBDataProducao", gbFifoFefo, 60, 16, 130, 17, "Data de Produção");
    RbDataValidade = Cria<RadioButton>(this, "RbDataValidade", gbFifoFefo, 200, 16, 130, 17, "Data de Validade");
    // The default is set before the OnClick handlers are attached. Those handlers reach DBGrid1
    // through AtualizaColunasCriterio, and the grid is created only a few lines further down.
    RBDataProducao->SetChecked(true);
    RBDataProducao->OnClick = [this](Component*) { RBDataProducaoClick(); };
    RbDataValidade->OnClick = [this](Component*) { RbDataValidadeClick(); };
    DBGrid1 = Cria<DBGrid>(this, "DBGrid1", gbFifoFefo, 4, 38, 540, 86);
    DBGrid1->SetDataSource(&DS_CriterioExpedicao);
    // All three columns are declared, but AtualizaColunasCriterio decides which are shown: the two
    // dates or the quantity.
    DBGrid1->Columns = {{"DATA_INICIAL", "Data Inicial"}, {"DATA_FINAL", "Data Final"}, {"QUANTIDADE", "Quantidade"}};
    DBGrid1->ReadOnly = true;
    DBGrid1->OnDblClick = [this](Component*) { DBGrid1DblClick(); };
    // Each row holds a reference to the form's own button pointer, so assigning b.botao in the
    // loop fills B_Adiciona, B_Altera or B_Exclui itself. The last member is the method that the
    // button runs.
    const struct {
        Button*& botao;
        const char *nome, *texto, *dica;
        void (TF_DigitacaoPedidoDetalheProduto::*acao)();
    } botoes[] = {{B_Adiciona, "B_Adiciona", "+", "Inclui Itens Pedido", &TF_DigitacaoPedidoDetalheProduto::b_adicionaClick},
                  {B_Altera, "B_Altera", "...", "Altera Itens Pedido", &TF_DigitacaoPedidoDetalheProduto::b_alteraClick},
                  {B_Exclui, "B_Exclui", "-", "Exclui Itens Pedido", &TF_DigitacaoPedidoDetalheProduto::B_ExcluiClick}};
    // The buttons are stacked beside the grid at tops 38, 66 and 94. With a height of 25 the last
    // one ends at 119, inside the 128 of the group box.
    int topo = 38;
    for (const auto& b : botoes) {
        b.botao = Cria<Button>(this, b.nome, gbFifoFefo, 548, topo, 50, 25, b.texto);
        b.botao->Hint = b.dica;
        // The method pointer is copied into the lambda because the table is a local and is gone by
        // the time a button is clicked.
        b.botao->OnClick = [this, acao = b.acao](Component*) { (this->*acao)(); };
        topo += 28;
    }
    CriaSQLCriterio();
}

// Sets up the criteria dataset with its write statements and events, and the query that gives the
// item's quantity in units. It only assigns SQL; ReabreCriterioExpedicao and LeQuantidadePedido
// bind the parameters and open the queries.
void TF_DigitacaoPedidoDetalheProduto::CriaSQLCriterio()
{
    // AUTOMATICO is read so that the change and delete buttons can refuse automatic rows. It is
    // absent from the insert and update statements below, so this form does not write it.
    Q_CriterioExpedicao.SQL().SetStrings(
        {"SELECT ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, ",
         "       AUTOMATICO, NUMERO_LOTE, CRITERIO ",
         "  FROM talvo_ven.criterio_expedicao ",
         " WHERE sequencial_item_pedido = :sequencial_item_pedido"});
    Upd_CriterioExpedicao.InsertSQL.SetStrings(
        {"INSERT INTO talvo_ven.criterio_expedicao (ID_CRITERIO_EXPEDICAO, SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL, ",
         "       DATA_FINAL, QUANTIDADE, USUARIO_CRIACAO, NUMERO_LOTE, CRITERIO) ",
         "VALUES (:ID_CRITERIO_EXPEDICAO, :SEQUENCIAL_ITEM_PEDIDO, :DATA_INICIAL, :DATA_FINAL, :QUANTIDADE, ",
         "        :USUARIO_CRIACAO, :NUMERO_LOTE, :CRITERIO)"});
    // The row is located by the OLD_ key, the value from before the edit, so the update still
    // finds it if the key itself is among the changes.
    Upd_CriterioExpedicao.ModifySQL.SetStrings(
        {"UPDATE talvo_ven.criterio_expedicao SET ID_CRITERIO_EXPEDICAO = :ID_CRITERIO_EXPEDICAO, ",
         "       SEQUENCIAL_ITEM_PEDIDO = :SEQUENCIAL_ITEM_PEDIDO, DATA_INICIAL = :DATA_INICIAL, DATA_FINAL = :DATA_FINAL, ",
         "       QUANTIDADE = :QUANTIDADE, USUARIO_CRIACAO = :USUARIO_CRIACAO, NUMERO_LOTE = :NUMERO_LOTE, ",
         "       CRITERIO = :CRITERIO ",
         " WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO"});
    Upd_CriterioExpedicao.DeleteSQL.SetStrings(
        {"DELETE FROM talvo_ven.criterio_expedicao WHERE ID_CRITERIO_EXPEDICAO = :OLD_ID_CRITERIO_EXPEDICAO"});
    Q_CriterioExpedicao.UpdateObject = &Upd_CriterioExpedicao;
    Q_CriterioExpedicao.SetCachedUpdates(true);
    Q_CriterioExpedicao.AfterInsert = [this](platform::db::Dataset&) { Q_CriterioExpedicaoAfterInsert(); };
    Q_CriterioExpedicao.BeforePost = [this](platform::db::Dataset&) { Q_CriterioExpedicaoBeforePost(); };
    Q_CriterioExpedicao.AfterPost = [this](platform::db::Dataset&) { Q_CriterioExpedicaoAfterPost(); };
    Q_CriterioExpedicao.AfterDelete = [this](platform::db::Dataset&) { Q_CriterioExpedicaoAfterDelete(); };
    // Quantity of the item in units, counting components. A product without composition gives its
    // own quantity; one with composition gives the item quantity times each component's quantity.
    // For 10 units of a product made of 2 of one component and 3 of another, the result is 10*2 +
    // 10*3 = 50. Unit types other than 'U' count as 0. The item key is needed in both halves,
    // hence two parameters that must receive the same value.
    Q_Peso.SQL().SetStrings(
        {"SELECT SUM(quantidade) quantidade FROM ( ",
         "  SELECT DECODE(i.tipo_unidade_medida, 'U', i.quantidade, 0) quantidade ",
         "    FROM talvo_ven.item_pedido i ",
         "   WHERE i.sequencial_item_pedido = :sequencial_item_pedido ",
         "     AND NOT EXISTS (SELECT 1 FROM talvo_ven.composicao c WHERE c.sequencial_produto = i.sequencial_produto) ",
         "  UNION ALL ",
         "  SELECT SUM(DECODE(i.tipo_unidade_medida, 'U', i.quantidade, 0) * c.quantidade) quantidade ",
         "    FROM talvo_ven.item_pedido i, talvo_ven.composicao c ",
         "   WHERE c.sequencial_produto = i.sequencial_produto ",
         "     AND i.sequencial_item_pedido = :sequencial_item_pedido2) "});
}

void TF_DigitacaoPedidoDetalheProduto::MostraDestinoAbate(bool Visivel)
{
    for (Control* c : std::initializer_list<Control*>{Label28, dbedtDestinoAbate, btnDestinoAbate, DBText15})
        c->Visible = Visivel;
}

// Points the item-bound controls at the item's data source. DBGrid1 is left out because it shows
// the criteria rows through DS_CriterioExpedicao.
void TF_DigitacaoPedidoDetalheProduto::LigaCriterioExpedicao(platform::db::DataSource& Itens)
{
    for (FieldDataLink* ligacao : {&DBCheckBox1->DataLink, &DBCheckBox2->DataLink, &DBEdit9->DataLink, &DBText9->DataLink,
                                   &dbedtDestinoAbate->DataLink, &DBText15->DataLink})
        ligacao->SetDataSource(&Itens);
}

// Prepares the tab for the current item: visibility first, then the item's criteria, then a reset
// of the state left by earlier button presses. PermiteDesativar only shows or hides the panel of
// the second check box and leaves its value alone.
void TF_DigitacaoPedidoDetalheProduto::MostraCriterioExpedicao(bool PermiteDesativar)
{
    pnlDesativarValidacaoOrdemVenda->Visible = PermiteDesativar;
    // The tab appears only when the employee record of the connected database user has
    // visualiza_criterio_expedicao equal to 1.
    TabSheet2->TabVisible = U_DigitacaoPedidoControles::Numero(U_TALVO::PrimeiroValor(
                                {"Select visualiza_criterio_expedicao from talvo_rh.funcionario where username = USER"})) == 1;
    ReabreCriterioExpedicao();
    AtualizaDadosReserva();
    // 0 means that the next post is an insert and 1 that it changes an existing row;
    // Q_CriterioExpedicaoBeforePost relies on this. The criterio flag below is raised by
    // B_ExcluiClick.
    situacao_alteracao = 0;
    criterio = 0;
}

// Locks the shipping controls once part of the item has been shipped, that is, when EXPEDIDO is
// above zero. DBCheckBox2 is not in the list; its click handler checks EXPEDIDO itself.
void TF_DigitacaoPedidoDetalheProduto::HabilitaCriterioExpedicao()
{
    const bool livre = MainTable->FieldByName("EXPEDIDO").AsFloat() <= 0;
    for (Control* c : std::initializer_list<Control*>{DBCheckBox1, lblOrdemVenda, DBEdit9, b_OrdemVenda, DBText9, Label28,
                                                      dbedtDestinoAbate, btnDestinoAbate, DBText15, B_Adiciona, B_Altera,
                                                      B_Exclui})
        c->Enabled = livre;
}

// The criteria follow the item by hand, not through a linked dataset, so this must run again
// whenever the current item changes. The query is closed first so that the new key takes effect on
// opening.
void TF_DigitacaoPedidoDetalheProduto::ReabreCriterioExpedicao()
{
    Q_CriterioExpedicao.Close();
    Q_CriterioExpedicao.ParamByName("sequencial_item_pedido")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant());
    Q_CriterioExpedicao.Open();
}

// Keeps one criterion type per item. Once a criteria row exists the radio buttons are locked and
// follow its CRITERIO; a row of type "L" leaves both unchecked. With no rows they are unlocked and
// keep their present choice.
void TF_DigitacaoPedidoDetalheProduto::AtualizaCriterioFIFO()
{
    const bool vazio = Q_CriterioExpedicao.IsEmpty();
    RBDataProducao->Enabled = RbDataValidade->Enabled = vazio;
    if (!vazio) {
        const std::string tipo = Q_CriterioExpedicao.FieldByName("CRITERIO").AsString();
        RBDataProducao->SetChecked(tipo == "P");
        RbDataValidade->SetChecked(tipo == "V");
    }
    AtualizaColunasCriterio();
}

void TF_DigitacaoPedidoDetalheProduto::AtualizaColunasCriterio()
{
    const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
    // The inequality acts as an exclusive or. With a date type chosen, the date columns give false
    // != true and are shown, while QUANTIDADE gives true != true and is hidden. With neither
    // button checked the result is reversed.
    for (Column& coluna : DBGrid1->Columns)
        coluna.Visible = (coluna.FieldName == "QUANTIDADE") != datas;
}

void TF_DigitacaoPedidoDetalheProduto::DBCheckBox2Click()
{
    // For an item with shipped quantity the handler leaves early, so it cannot re-enable controls
    // that HabilitaCriterioExpedicao has locked.
    if (MainTable->FieldByName("EXPEDIDO").AsFloat() != 0)
        return;
    const bool desativa = DBCheckBox2->Checked();
    DBEdit9->Enabled = DBText9->Enabled = b_OrdemVenda->Enabled = !desativa;
    DBEdit9->Color = desativa ? clMenu : clWindow;
    // The order is cleared only while the item is being edited, so a click event outside an edit
    // changes the look of the controls and not the record.
    if (desativa && ItemEmEdicao()) {
        MainTable->FieldByName("ID_ORDEM_VENDA").Clear();
        MainTable->FieldByName("DESC_ORDEM_VENDA").Clear();
    }
}

// Offers only the sales orders that contain this product. The key is formatted without decimals or
// separators, so 1234.0 enters the SQL text as 1234.
void TF_DigitacaoPedidoDetalheProduto::b_OrdemVendaClick()
{
    if (DBEdit9->CanFocus())
        DBEdit9->SetFocus();
    // The product key is the form's own number, written into the search as it is.
    const Variant ordem = F_PesquisaGlobal5->Open(
        "select ov.id_ordem_venda \"Código\", ov.descricao \"Descrição\" from talvo_ven.ordem_venda ov "
        " where exists (select 1 from talvo_ven.ordem_venda_item ovi where ovi.id_ordem_venda = ov.id_ordem_venda "
        "                  and ovi.sequencial_produto = " +
            platform::text::FormatFloat("0", sequencial_produto) + ")",
        1, 2, 3, pgWordSearch, "");
    // A null result means that nothing was chosen, and the item keeps its present order.
    if (ordem.IsNull())
        return;
    MainTable->FieldByName("ID_ORDEM_VENDA").SetValue(ordem);
    // Called directly because setting the field from code does not make the edit lose focus, and
    // the description is filled in by the exit handler.
    DBEdit9Exit();
}

// Keeps DESC_ORDEM_VENDA in step with the typed or chosen code: an empty code empties the
// description, otherwise it is looked up by key. Outside an edit it does nothing, so merely
// passing through the field leaves the record alone.
void TF_DigitacaoPedidoDetalheProduto::DBEdit9Exit()
{
    if (!ItemEmEdicao())
        return;
    const auto& id = MainTable->FieldByName("ID_ORDEM_VENDA");
    MainTable->FieldByName("DESC_ORDEM_VENDA")
        .SetValue(id.IsNull() ? Variant()
                              : U_TALVO::RetornaCampo("TALVO_VEN.ORDEM_VENDA", "DESCRICAO", "ID_ORDEM_VENDA", "",
                                                      Variant(id.AsFloat())));
}

// Lists active destinations, where a null ATIVO counts as active. dbedtDestinoAbateExit applies
// the same condition, so a typed code and a chosen one obey the same rule.
void TF_DigitacaoPedidoDetalheProduto::btnDestinoAbateClick()
{
    if (dbedtDestinoAbate->CanFocus())
        dbedtDestinoAbate->SetFocus();
    const Variant destino = F_PesquisaGlobal5->Open(
        "select id_destino_abate \"Código\", descricao \"Descrição\", sigla \"Sigla\" from talvo_pec.destino_abate "
        " where NVL(ATIVO,1) = 1 ",
        1, 2, 3, pgWordSearch, "");
    if (destino.IsNull())
        return;
    MainTable->FieldByName("ID_DESTINO_ABATE").SetValue(destino);
    dbedtDestinoAbateExit();
}

// Checks the destination code and fills in its description. An empty code is accepted and just
// clears the description.
void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateExit()
{
    const auto& id = MainTable->FieldByName("ID_DESTINO_ABATE");
    auto& descricao = MainTable->FieldByName("DESCRICAO_DESTINO_ABATE");
    if (id.IsNull()) {
        descricao.Clear();
        return;
    }
    const Variant achado = U_TALVO::RetornaCampo("talvo_pec.destino_abate", "descricao", "id_destino_abate",
                                                 "NVL(ATIVO,1) = 1 ", Variant(id.AsFloat()));
    // A code that is unknown or inactive is removed after the warning, and Abort ends the handler
    // before the null lookup result can be written as the description.
    if (achado.IsNull()) {
        MessageDlg("Destino Abate não cadastrado ou inativo!", MsgDlgType::Warning, mbOK);
        MainTable->FieldByName("ID_DESTINO_ABATE").Clear();
        platform::db::Abort();
    }
    descricao.SetValue(achado);
}

// Saves the pending item before its criteria are touched and then puts it back into edit mode. The
// criteria rows refer to the item's key, and the quantity checks read item_pedido from the
// database, so they would otherwise miss values still held in the form. An item that is not being
// edited is left as it is.
void TF_DigitacaoPedidoDetalheProduto::GravaItemCriterio()
{
    if (ItemEmEdicao()) {
        Grava();
        MainTable->Edit();
    }
}

// Stores in quantidade_pedido the ceiling that Q_CriterioExpedicaoBeforePost enforces. It reads
// the saved item, so it has to run after GravaItemCriterio.
void TF_DigitacaoPedidoDetalheProduto::LeQuantidadePedido()
{
    const Variant item = MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant();
    Q_Peso.Close();
    Q_Peso.ParamByName("sequencial_item_pedido").SetValue(item);
    Q_Peso.ParamByName("sequencial_item_pedido2").SetValue(item);
    Q_Peso.Open();
    quantidade_pedido = Q_Peso.FieldByName("quantidade").AsFloat();
}

// Adds a criterion by hand, which is refused for an item in a FIFO campaign. The item is saved,
// the insert mode set and the ceiling read before the sub-form opens, because the post inside it
// depends on all three.
void TF_DigitacaoPedidoDetalheProduto::b_adicionaClick()
{
    if (MainTable->FieldByName("ID_CAMPANHA_FIFO").AsFloat() != 0) {
        MessageDlg("Para a campanha FIFO o critério de Expedição será incluido automaticamente!", MsgDlgType::Warning,
                   mbYes);
        return;
    }
    SubForm sub(*this);
    GravaItemCriterio();
    situacao_alteracao = 0;
    LeQuantidadePedido();
    (*sub).NovoRegistro(Q_CriterioExpedicao);
    ReabreCriterioExpedicao();
}

// Changes the current criterion; a row marked AUTOMATICO is refused before anything is saved or
// created.
void TF_DigitacaoPedidoDetalheProduto::b_alteraClick()
{
    if (Q_CriterioExpedicao.FieldByName("AUTOMATICO").AsFloat() == 1) {
        MessageDlg("Critério de Expedição incluido automaticamente, não será possível Alterar !", MsgDlgType::Warning,
                   mbYes);
        return;
    }
    SubForm sub(*this);
    GravaItemCriterio();
    // Taken before the sub-form opens, since at post time the field already holds the new
    // quantity. The value is rounded to a whole number; with the default rounding mode halves go
    // to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4.
    peso_anterior = static_cast<int>(std::nearbyint(Q_CriterioExpedicao.FieldByName("QUANTIDADE").AsFloat()));
    situacao_alteracao = 1;
    LeQuantidadePedido();
    (*sub).AlteraRegistro(Q_CriterioExpedicao);
}

void TF_DigitacaoPedidoDetalheProduto::B_ExcluiClick()
{
    if (Q_CriterioExpedicao.FieldByName("AUTOMATICO").AsFloat() == 1) {
        MessageDlg("Critério de Expedição incluido automaticamente, não será possível Excluir !", MsgDlgType::Warning,
                   mbYes);
        return;
    }
    SubForm sub(*this);
    // Its destructor reloads the criteria and raises the criterio flag even if the deletion leaves
    // by an exception. Being declared after sub, it is destroyed first, so the reload happens
    // while the sub-form still exists.
    struct Reabre {
        TF_DigitacaoPedidoDetalheProduto& form;
        ~Reabre()
        {
            form.ReabreCriterioExpedicao();
            form.criterio = 1;
        }
    } reabre{*this};
    int resposta = 0;
    (*sub).ExcluiRegistro(Q_CriterioExpedicao, true, resposta);
}

// Gives a new row its key from the database sequence and ties it to the current item, before the
// user fills in the rest.
void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoAfterInsert()
{
    Q_CriterioExpedicao.FieldByName("ID_CRITERIO_EXPEDICAO")
        .SetAsFloat(U_TALVO::ProximaSequencia("Talvo_Ven.SQ_Criterio_Expedicao"));
    Q_CriterioExpedicao.FieldByName("SEQUENCIAL_ITEM_PEDIDO")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant());
}

// Completes the row and refuses it when the item's criteria would exceed the ordered quantity. The
// type comes from the radio buttons, not from the sub-form's fields.
void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoBeforePost()
{
    auto& q = Q_CriterioExpedicao;
    q.FieldByName("USUARIO_CRIACAO").SetAsString(U_TALVO::UsuarioAtual());
    const bool datas = RBDataProducao->Checked() || RbDataValidade->Checked();
    // Clears the fields that do not belong to the chosen type: date criteria carry no lot number,
    // and lot criteria carry no dates.
    if (datas)
        q.FieldByName("NUMERO_LOTE").Clear();
    else {
        q.FieldByName("DATA_INICIAL").Clear();
        q.FieldByName("DATA_FINAL").Clear();
    }
    q.FieldByName("CRITERIO").SetAsString(RBDataProducao->Checked() ? "P" : RbDataValidade->Checked() ? "V" : "L");
    // The quantity limit applies only to items sold in units ('U'); for other unit types the row
    // is accepted at this point.
    if (MainTable->FieldByName("TIPO_UNIDADE_MEDIDA").AsString() != "U")
        return;
    // Sums what the database already holds for the item. A row being changed is included with its
    // old quantity; a new row is not yet there.
    const Variant gravado = U_TALVO::PrimeiroValor(
        {" SELECT /*PRG# 271*/ sum(decode(i.tipo_unidade_medida, 'U', c.quantidade)) quantidade  ",
         "   FROM talvo_ven.criterio_expedicao c, talvo_ven.item_pedido i ",
         "  WHERE c.sequencial_item_pedido = i.sequencial_item_pedido ",
         "    AND i.sequencial_item_pedido = :sequencial_item_pedido"},
        {{"sequencial_item_pedido", MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant()}});
    // Swaps the old quantity for the new one when changing a row. With 30 stored, changing a row
    // from 10 to 15 gives 30 - 10 + 15 = 35, while inserting a new row of 15 gives 30 - 0 + 15 =
    // 45. A null sum means no rows yet and counts as 0.
    const double total = (gravado.IsNull() ? 0.0 : gravado.AsFloat()) - (situacao_alteracao == 1 ? peso_anterior : 0) +
                         q.FieldByName("QUANTIDADE").AsFloat();
    // Reaching the ceiling exactly is allowed. quantidade_pedido was read when the add or change
    // button was pressed.
    if (total <= quantidade_pedido)
        return;
    MessageDlg("Quantidade do critério(" + platform::text::FloatToStr(total) +
                   ") deve ser menor ou igual a quantidade do Pedido(" + platform::text::FloatToStr(quantidade_pedido) +
                   ")!!\r\rObs: Aqui é considerado a quantidade da composição do produto.",
               MsgDlgType::Warning, mbOK);
    // Abort stops the post, so the row that is over the limit is not accepted into the dataset.
    platform::db::Abort();
}

// The first row posted for an item locks the criterion type, so the radio buttons are refreshed at
// once.
void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoAfterPost()
{
    AtualizaCriterioFIFO();
}

// Deleting the last row leaves the dataset empty, which unlocks the radio buttons for a new
// choice.
void TF_DigitacaoPedidoDetalheProduto::Q_CriterioExpedicaoAfterDelete()
{
    AtualizaCriterioFIFO();
}

// F3 in the sales-order or slaughter-destination edit presses its search button while enabled.
void TF_DigitacaoPedidoDetalheProduto::DBEdit9KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, b_OrdemVenda);
}

void TF_DigitacaoPedidoDetalheProduto::dbedtDestinoAbateKeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, btnDestinoAbate);
}

// Changing the type only switches the grid columns; the choice reaches the database through
// CRITERIO when a row is next posted.
void TF_DigitacaoPedidoDetalheProduto::RBDataProducaoClick()
{
    AtualizaColunasCriterio();
}

void TF_DigitacaoPedidoDetalheProduto::RbDataValidadeClick()
{
    AtualizaColunasCriterio();
}

// Goes through the change button's handler, so the refusal of automatic rows and the saving of the
// item apply to a double click too.
void TF_DigitacaoPedidoDetalheProduto::DBGrid1DblClick()
{
    b_alteraClick();
}
