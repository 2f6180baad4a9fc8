// The item's FIFO campaign and its billing criterion: the campaign the product may join, its
// search and check, and the product, unit, quantity and price the item is billed in.
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Format.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include <functional>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using U_DigitacaoPedidoControles::Cria;
using U_DigitacaoPedidoControles::Numero;

namespace {

// The order's header row, read from the global order form. The company, issue date, agent and
// price table used below come from here, so they follow the order as it stands on screen. The
// reference is good only while that form is open and should not be stored.
Query& Cabecalho()
{
    if (!F_DigitacaoPedidoDetalhe)
        throw std::logic_error("A ficha do item só abre a partir da ficha do pedido, que não está aberta");
    return *F_DigitacaoPedidoDetalhe->MainTable;
}

// A code as the number it is, for the statements the search dialog takes whole.
std::string Codigo(const Variant& Valor)
{
    // The mask gives plain digits without decimals or separators, which keeps the code valid
    // inside the SQL text.
    return platform::text::FormatFloat("0", Numero(Valor));
}

// The test comes first because a hidden or disabled edit cannot take the focus, as with the
// campaign edit that MostraCampanha locks.
void Foca(Control* Edit)
{
    if (Edit->CanFocus())
        Edit->SetFocus();
}

// A value chosen in a search goes into the item's field; false when the search was cancelled.
bool Toma(Query& Item, const char* Campo, const Variant& Escolhido)
{
    // A cancelled search leaves the field untouched, and the false result keeps the callers from
    // running the exit handler that would look up the new value.
    if (Escolhido.IsNull())
        return false;
    Item.FieldByName(Campo).SetValue(Escolhido);
    return true;
}

}

// MainTable is tested first because it may still be null. The exit handlers ask this before they
// write, so that moving through the edits of an item that is only being viewed changes nothing.
bool TF_DigitacaoPedidoDetalheProduto::ItemEmEdicao() const
{
    return MainTable && (Inserindo() || Editando());
}

void TF_DigitacaoPedidoDetalheProduto::CriaCampanha()
{
    PnlItemPedidoCampanhaFIFO = Cria<Panel>(this, "PnlItemPedidoCampanhaFIFO", TabSheet1, 290, 310, 310, 44);
    // The panel starts hidden; MostraCampanha shows it for an item that has a campaign, and
    // DisponibilidadeCampanha for a product that may join one.
    PnlItemPedidoCampanhaFIFO->Visible = false;
    Cria<Label>(this, "lblCampanha", PnlItemPedidoCampanhaFIFO, 2, 2, 60, 14, "Campanha");
    edtI_CamanhaFIFO = Cria<DBEdit>(this, "edtI_CamanhaFIFO", PnlItemPedidoCampanhaFIFO, 2, 18, 60, 21);
    // Only the field name is set here and on the billing page. The data source has to be set
    // through the links that LigacoesCampanhaFaturamento returns.
    edtI_CamanhaFIFO->SetDataField("ID_CAMPANHA_FIFO");
    B_Campanha = Cria<SpeedButton>(this, "B_Campanha", PnlItemPedidoCampanhaFIFO, 64, 18, 22, 21, "...");
    DBText13 = Cria<DBText>(this, "DBText13", PnlItemPedidoCampanhaFIFO, 90, 22, 215, 16);
    DBText13->SetDataField("DESCRICAO_CAMPANHA");
    B_Campanha->OnClick = [this](Component*) { B_CampanhaClick(); };
    edtI_CamanhaFIFO->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) {
        edtI_CamanhaFIFOKeyDown(Sender, Key, Shift);
    };
    edtI_CamanhaFIFO->OnExit = [this](Component*) { edtI_CamanhaFIFOExit(); };
}

void TF_DigitacaoPedidoDetalheProduto::CriaAbaCriterioFaturamento()
{
    TabSheet3 = new TabSheet(this, "TabSheet3", PageControl1);
    TabSheet3->Caption = "Critério Faturamento";
    Cria<Label>(this, "lblProdutoFaturamento", TabSheet3, 8, 8, 120, 14, "Produto Faturamento");
    DBEdit4 = Cria<DBEdit>(this, "DBEdit4", TabSheet3, 8, 24, 80, 21);
    DBEdit4->SetDataField("CODIGO_PRODUTO_FATURAMENTO");
    b_DescFaturamento = Cria<SpeedButton>(this, "b_DescFaturamento", TabSheet3, 90, 24, 22, 21, "...");
    DBText6 = Cria<DBText>(this, "DBText6", TabSheet3, 118, 28, 400, 16);
    DBText6->SetDataField("NOME_PRODUTO_FATURAMENTO");
    Cria<Label>(this, "lblUnidadeFaturamento", TabSheet3, 8, 52, 140, 14, "Código Unidade Medida");
    DBEdit6 = Cria<DBEdit>(this, "DBEdit6", TabSheet3, 8, 68, 80, 21);
    DBEdit6->SetDataField("UNIDADE_MEDIDA_FATURAMENTO");
    btnUnidade = Cria<SpeedButton>(this, "btnUnidade", TabSheet3, 90, 68, 22, 21, "...");
    DBText7 = Cria<DBText>(this, "DBText7", TabSheet3, 118, 72, 300, 16);
    DBText7->SetDataField("DESC_UNIDADE_MEDIDA_FAT");
    Cria<Label>(this, "lblQuantidadeFaturamento", TabSheet3, 8, 96, 140, 14, "Quantidade Faturamento");
    DBEdit7 = Cria<DBEdit>(this, "DBEdit7", TabSheet3, 8, 112, 100, 21);
    DBEdit7->SetDataField("QUANTIDADE_FATURAMENTO");
    Cria<Label>(this, "lblValorFaturamento", TabSheet3, 160, 96, 160, 14, "Valor Unitário Faturamento");
    DBEdit8 = Cria<DBEdit>(this, "DBEdit8", TabSheet3, 160, 112, 100, 21);
    DBEdit8->SetDataField("VALOR_UNITARIO_FATURAMENTO");
    Cria<Label>(this, "lblTotalFaturamento", TabSheet3, 320, 96, 100, 14, "Total Pedido");
    DBText8 = Cria<DBText>(this, "DBText8", TabSheet3, 320, 116, 120, 16);
    DBText8->SetDataField("VALOR_TOTAL_FATURAMENTO");
    // The product and unit exits look up a description, while the quantity and price exits
    // recompute the total. The two buttons and F3 end in the same exits after a choice, so a
    // searched value is treated like a typed one.
    b_DescFaturamento->OnClick = [this](Component*) { b_DescFaturamentoClick(); };
    DBEdit4->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) { DBEdit4KeyDown(Sender, Key, Shift); };
    DBEdit4->OnExit = [this](Component*) { DBEdit4Exit(); };
    btnUnidade->OnClick = [this](Component*) { btnUnidadeClick(); };
    DBEdit6->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) { DBEdit6KeyDown(Sender, Key, Shift); };
    DBEdit6->OnExit = [this](Component*) { DBEdit6Exit(); };
    DBEdit7->OnExit = [this](Component*) { DBEdit7Exit(); };
    DBEdit8->OnExit = [this](Component*) { DBEdit8Exit(); };
}

std::vector<FieldDataLink*> TF_DigitacaoPedidoDetalheProduto::LigacoesCampanhaFaturamento()
{
    // These are the bound controls of CriaCampanha and CriaAbaCriterioFaturamento. A bound control
    // added to either must be added here too, or code that binds through this list will miss it.
    return {&edtI_CamanhaFIFO->DataLink, &DBText13->DataLink, &DBEdit4->DataLink, &DBText6->DataLink,
            &DBEdit6->DataLink,          &DBText7->DataLink,  &DBEdit7->DataLink, &DBEdit8->DataLink,
            &DBText8->DataLink};
}

void TF_DigitacaoPedidoDetalheProduto::MostraCriterioFaturamento()
{
    // The switch is kept per company, so it is read for the order's company. The value stays in
    // the member and exactly 1 shows the page.
    vVisualizaCriterioFat = static_cast<int>(Numero(U_TALVO::PrimeiroValor(
        {"Select habilita_criterio_faturamento from talvo_ven.parametros Where codigo_empresa = :codigo_empresa"},
        {{"codigo_empresa", Cabecalho().FieldByName("CODIGO_EMPRESA").AsVariant()}})));
    TabSheet3->TabVisible = vVisualizaCriterioFat == 1;
}

void TF_DigitacaoPedidoDetalheProduto::MostraCampanha()
{
    const bool campanha = Numero(MainTable->FieldByName("ID_CAMPANHA_FIFO").AsVariant()) > 0;
    // An item that already has a campaign cannot change it, so its edit and search button are
    // locked. Without one they are enabled even though the panel is hidden below, ready for
    // DisponibilidadeCampanha to show it.
    edtI_CamanhaFIFO->Enabled = B_Campanha->Enabled = !campanha;
    if (!campanha) {
        PnlItemPedidoCampanhaFIFO->Visible = false;
        return;
    }
    // DBEdit3 is locked for an item with a campaign whatever the state of the order, DBEdit2 only
    // when the order's FECHADO is 1. Neither is enabled again here, and the return above leaves
    // both as it found them.
    DBEdit3->Enabled = false;
    if (Cabecalho().FieldByName("FECHADO").AsInteger() == 1)
        DBEdit2->Enabled = false;
    PnlItemPedidoCampanhaFIFO->Visible = true;
}

void TF_DigitacaoPedidoDetalheProduto::DisponibilidadeCampanha(const std::string& CodigoProduto)
{
    Query& cabecalho = Cabecalho();
    // One campaign has to meet all the conditions at once: the order's company, its issue date,
    // the typed product, the order's agent and its price table. BETWEEN includes both ends, so a
    // campaign that starts on the issue date counts. The header holds the agent's entity code
    // while the campaign lists representatives, hence the step through ENTIDADE. The value found
    // is not used; a null result means that no campaign fits.
    const bool disponivel =
        !U_TALVO::PrimeiroValor(
             {"select cf.id_campanha_fifo from talvo_ven.campanha_fifo cf ",
              " where cf.codigo_empresa = :codigo_empresa ",
              "   and :date_referencia between cf.data_vigencia_inicial and cf.data_vigencia_final ",
              "   and exists (select 1 from talvo_ven.campanha_fifo_item cfi, talvo_ven.produto p ",
              "                where cfi.id_campanha_fifo = cf.id_campanha_fifo ",
              "                  and cfi.sequencial_produto = p.sequencial_produto and p.codigo_produto = :codigo_produto) ",
              "   and exists (select 1 from talvo_ven.campanha_fifo_representante cfr, talvo_fin.representante r, ",
              "                      talvo_ven.entidade e ",
              "                where cfr.id_campanha_fifo = cf.id_campanha_fifo ",
              "                  and cfr.codigo_representante = r.codigo_representante and r.id_entidade = e.id_entidade ",
              "                  and e.codigo_entidade = :codigo_entidade_representante) ",
              "   and exists (select 1 from talvo_ven.campanha_fifo_tabela_preco cft, talvo_ven.tabela_preco tp ",
              "                where cft.id_campanha_fifo = cf.id_campanha_fifo ",
              "                  and cft.sequencial_tabela_preco = tp.sequencial_tabela_preco ",
              "                  and tp.numero_tabela = :numero_tabela)"},
             {{"codigo_empresa", cabecalho.FieldByName("CODIGO_EMPRESA").AsVariant()},
              {"date_referencia", cabecalho.FieldByName("DATA_EMISSAO").AsVariant()},
              {"codigo_produto", Variant(CodigoProduto)},
              {"codigo_entidade_representante", cabecalho.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").AsVariant()},
              {"numero_tabela", cabecalho.FieldByName("NUMERO_TABELA").AsVariant()}})
             .IsNull();
    PnlItemPedidoCampanhaFIFO->Visible = disponivel;
    // When no campaign fits, the item's campaign is cleared, so one chosen for a product typed
    // earlier does not stay on the item behind a hidden panel.
    if (disponivel)
        Foca(edtI_CamanhaFIFO);
    else
        MainTable->FieldByName("ID_CAMPANHA_FIFO").Clear();
}

bool TF_DigitacaoPedidoDetalheProduto::CampanhaValidaProduto(const std::string& CodigoProduto)
{
    Query& cabecalho = Cabecalho();
    // Checks the one campaign on the item, where DisponibilidadeCampanha looks for any that fits.
    // Product, issue date and company are compared here, but not the agent or the price table. An
    // item without a campaign binds a null ID, which matches no row, so the answer is false.
    return !U_TALVO::PrimeiroValor(
                {" select 1 from talvo_ven.campanha_fifo campanha where exists(select 1 FROM talvo_ven.produto p, ",
                 "talvo_ven.campanha_fifo_item cfi where cfi.sequencial_produto = p.sequencial_produto and ",
                 "cfi.id_campanha_fifo = campanha.id_campanha_fifo and p.codigo_produto = :codigo_produto ) and ",
                 ":data_emissao between campanha.data_vigencia_inicial and campanha.data_vigencia_final and ",
                 "campanha.codigo_empresa = :codigo_empresa and campanha.id_campanha_fifo = :id_campanha_fifo "},
                {{"codigo_produto", Variant(CodigoProduto)},
                 {"data_emissao", cabecalho.FieldByName("DATA_EMISSAO").AsVariant()},
                 {"codigo_empresa", cabecalho.FieldByName("CODIGO_EMPRESA").AsVariant()},
                 {"id_campanha_fifo", MainTable->FieldByName("ID_CAMPANHA_FIFO").AsVariant()}})
                .IsNull();
}

void TF_DigitacaoPedidoDetalheProduto::B_CampanhaClick()
{
    // F3 calls this handler directly, so the button's own disabled state would not stop it. The
    // test keeps the campaign of a locked item from being replaced that way.
    if (!B_Campanha->Enabled || !MainTable)
        return;
    Foca(edtI_CamanhaFIFO);
    Query& cabecalho = Cabecalho();
    // The date goes into the statement as text, so this mask and the one in to_date must agree.
    // The time of day is dropped, and the campaign's dates are compared with the start of the
    // issue day.
    const std::string emissao =
        platform::text::FormatDateTime("dd/mm/yyyy", cabecalho.FieldByName("DATA_EMISSAO").AsDateTime());
    const std::string sql =
        "select campanha.id_campanha_fifo \"Código\", campanha.descricao \"Descrição\", "
        "campanha.data_vigencia_inicial \"Vigência Inicial\", campanha.data_vigencia_final \"Vigência Final\" "
        "from talvo_ven.campanha_fifo campanha where exists (select 1 from talvo_ven.produto p, "
        "talvo_ven.campanha_fifo_item cfi where cfi.sequencial_produto = p.sequencial_produto and "
        "cfi.id_campanha_fifo = campanha.id_campanha_fifo and p.codigo_produto = " +
        Codigo(MainTable->FieldByName("CODIGO_PRODUTO").AsVariant()) + ") and to_date('" + emissao +
        "', 'dd/mm/yyyy') between campanha.data_vigencia_inicial and campanha.data_vigencia_final "
        "and campanha.codigo_empresa = " +
        Codigo(cabecalho.FieldByName("CODIGO_EMPRESA").AsVariant()) + " order by campanha.data_vigencia_inicial desc";
    // The search form is shared with the other searches, so its caption is changed for this one
    // and put back straight after. That happens before the choice is used, because the exit
    // handler below may abort and skip what follows it.
    F_PesquisaGlobal5->Caption = "Pesquisa Campanha FIFO";
    const Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, "");
    F_PesquisaGlobal5->Caption = "Pesquisa";
    if (Toma(*MainTable, "ID_CAMPANHA_FIFO", escolhido))
        edtI_CamanhaFIFOExit();
}

void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOExit()
{
    if (!ItemEmEdicao())
        return;
    // There are three cases: a campaign that exists is checked and brings its description and
    // price, one that is not found is refused, and an item without one only loses its description.
    // Unless a refusal aborts, all of them go on to refresh the product's availability.
    const Variant campanha = MainTable->FieldByName("ID_CAMPANHA_FIFO").AsVariant();
    const std::string produto = platform::text::Trim(MainTable->FieldByName("CODIGO_PRODUTO").AsString());
    if (Numero(campanha) != 0) {
        const Variant descricao =
            U_TALVO::RetornaCampo("TALVO_VEN.CAMPANHA_FIFO", "DESCRICAO", "ID_CAMPANHA_FIFO", "", campanha);
        // A campaign whose description is blank is treated like one that does not exist.
        if (!descricao.IsNull() && !platform::text::Trim(descricao.AsString()).empty()) {
            // The check also fails when the campaign does not cover the product or belongs to
            // another company, not just when its dates do not fit.
            if (!CampanhaValidaProduto(produto)) {
                MessageDlg("Data de vigência da campanha " + Codigo(campanha) + " está fora da data de emissão deste pedido!",
                           MsgDlgType::Warning, mbOK);
                Foca(edtI_CamanhaFIFO);
                platform::db::Abort();
            }
            MainTable->FieldByName("DESCRICAO_CAMPANHA").SetValue(descricao);
            // The unit price is taken again only after the campaign has been accepted, and it
            // replaces whatever price the item had.
            MainTable->FieldByName("VALOR_UNITARIO").SetAsFloat(PrecoTabelaItem(produto));
        } else if (edtI_CamanhaFIFO->CanFocus()) {
            // This refusal applies only while the edit can take the focus. With the edit locked or
            // hidden, a campaign that is not found does not stop the user, and the description
            // stays as it was.
            MessageDlg("Não foi localizado Campanha. Por favor verifique.", MsgDlgType::Warning, mbOK);
            MainTable->FieldByName("DESCRICAO_CAMPANHA").Clear();
            edtI_CamanhaFIFO->SetFocus();
            platform::db::Abort();
        }
    } else {
        MainTable->FieldByName("DESCRICAO_CAMPANHA").Clear();
    }
    // Availability is looked up by product, so there is nothing to refresh before one is typed.
    if (produto.empty())
        return;
    const Variant sequencial = U_TALVO::PrimeiroValor(
        {"select sequencial_produto, nvl(codigo_unidade_peso, codigo_unidade_medida) codigo_unidade_medida ",
         "from talvo_ven.produto where codigo_produto = :codigo_produto"},
        {{"codigo_produto", Variant(produto)}});
    if (sequencial.IsNull())
        return;
    // The key is stored before AbreDisponibilidade is called, and a product code that is not found
    // returns above, leaving the previous key and its availability in place.
    sequencial_produto = Numero(sequencial);
    AbreDisponibilidade();
}

std::string TF_DigitacaoPedidoDetalheProduto::ProdutoFaturamento()
{
    // The code is trimmed, so one made of blanks counts as not given: with a blank billing code
    // and item product 120, the result is 120. The unit search and the unit check both use this,
    // so they agree on the product whose conversions count.
    const std::string faturamento = platform::text::Trim(MainTable->FieldByName("CODIGO_PRODUTO_FATURAMENTO").AsString());
    return faturamento.empty() ? platform::text::Trim(MainTable->FieldByName("CODIGO_PRODUTO").AsString()) : faturamento;
}

void TF_DigitacaoPedidoDetalheProduto::b_DescFaturamentoClick()
{
    if (!MainTable)
        return;
    Foca(DBEdit4);
    // Any product can be chosen for billing; the list is not narrowed by the item's product or by
    // the order.
    const Variant escolhido = F_PesquisaGlobal5->Open(
        "SELECT Descricao \"Descrição\", Codigo_Produto \"Cod. Produto\" FROM TALVO_VEN.Produto ORDER BY DESCRICAO", 2, 2, 3,
        pgWordSearch, "");
    if (Toma(*MainTable, "CODIGO_PRODUTO_FATURAMENTO", escolhido))
        DBEdit4Exit();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit4Exit()
{
    if (!ItemEmEdicao())
        return;
    // The name is simply set to what the lookup returns. Unlike the unit in DBEdit6Exit, a product
    // code is not refused here with a message.
    MainTable->FieldByName("NOME_PRODUTO_FATURAMENTO")
        .SetValue(U_TALVO::RetornaCampo("talvo_ven.produto", "descricao", "codigo_produto", "",
                                        MainTable->FieldByName("CODIGO_PRODUTO_FATURAMENTO").AsVariant()));
}

void TF_DigitacaoPedidoDetalheProduto::btnUnidadeClick()
{
    if (!MainTable)
        return;
    const std::string produto = ProdutoFaturamento();
    Foca(DBEdit6);
    // Only units in the conversions of the billed product's material are offered, the same rule
    // DBEdit6Exit applies to a typed unit. The product code goes in as a quoted string, where the
    // campaign search writes it as a number.
    const Variant escolhido = F_PesquisaGlobal5->Open(
        "SELECT U.DESCRICAO \"Descrição\", U.CODIGO_UNIDADE_MEDIDA \"Código\" FROM TALVO_MAT.UNIDADE_MEDIDA U, "
        "TALVO_MAT.CONVERSAO_UNIDADE C, TALVO_VEN.PRODUTO P WHERE U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO "
        "AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND P.CODIGO_PRODUTO = " +
            platform::text::QuotedStr(produto),
        2, 2, 1, pgSingle, "");
    if (Toma(*MainTable, "UNIDADE_MEDIDA_FATURAMENTO", escolhido))
        DBEdit6Exit();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit6Exit()
{
    if (!ItemEmEdicao())
        return;
    const std::string unidade = platform::text::Trim(MainTable->FieldByName("UNIDADE_MEDIDA_FATURAMENTO").AsString());
    // An empty unit is allowed and just clears the description.
    if (unidade.empty()) {
        MainTable->FieldByName("DESC_UNIDADE_MEDIDA_FAT").Clear();
        return;
    }
    // The unit has to be among the conversions of the product's material; being in UNIDADE_MEDIDA
    // is not enough. For example, a unit registered there but converted only for another material
    // gives no row and is refused.
    const Variant descricao = U_TALVO::PrimeiroValor(
        {"SELECT U.DESCRICAO FROM TALVO_MAT.UNIDADE_MEDIDA U, TALVO_MAT.CONVERSAO_UNIDADE C, TALVO_VEN.PRODUTO P WHERE ",
         "U.CODIGO_UNIDADE_MEDIDA = C.UNIDADE_MEDIDA_CONVERSAO AND C.CODIGO_MATERIAL = P.CODIGO_MATERIAL AND ",
         "C.UNIDADE_MEDIDA_CONVERSAO = :CODIGO_UNIDADE_FATURAMENTO AND P.CODIGO_PRODUTO = :CODIGO_PRODUTO"},
        {{"CODIGO_UNIDADE_FATURAMENTO", Variant(unidade)}, {"CODIGO_PRODUTO", Variant(ProdutoFaturamento())}});
    if (descricao.IsNull()) {
        MessageDlg("Unidade de Medida não permitida! É preciso cadastrar esta unidade de medida nas conversões de "
                   "unidade do cadastro de produto.",
                   MsgDlgType::Warning, mbOK);
        // The old description is cleared before the Abort, so it is not left beside a unit it does
        // not belong to.
        MainTable->FieldByName("DESC_UNIDADE_MEDIDA_FAT").Clear();
        platform::db::Abort();
    }
    MainTable->FieldByName("DESC_UNIDADE_MEDIDA_FAT").SetValue(descricao);
}

void TF_DigitacaoPedidoDetalheProduto::CalculaValorFaturamento()
{
    if (!ItemEmEdicao())
        return;
    // The product is handed on without rounding to the cent: a price of 2.35 and a quantity of
    // 12.5 give 29.375.
    MainTable->FieldByName("VALOR_TOTAL_FATURAMENTO")
        .SetAsFloat(platform::db::engine::DecimalProduct(
            Numero(MainTable->FieldByName("VALOR_UNITARIO_FATURAMENTO").AsVariant()),
            Numero(MainTable->FieldByName("QUANTIDADE_FATURAMENTO").AsVariant())));
}

// Either factor may be the last one typed, so this exit and DBEdit8Exit both recompute the total
// from the two fields.
void TF_DigitacaoPedidoDetalheProduto::DBEdit7Exit()
{
    CalculaValorFaturamento();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit8Exit()
{
    CalculaValorFaturamento();
}

void TF_DigitacaoPedidoDetalheProduto::edtI_CamanhaFIFOKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        B_CampanhaClick();
}

void TF_DigitacaoPedidoDetalheProduto::DBEdit4KeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        b_DescFaturamentoClick();
}

// F3 goes through the button's handler, so a unit chosen this way still passes the conversion
// check in DBEdit6Exit.
void TF_DigitacaoPedidoDetalheProduto::DBEdit6KeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        btnUnidadeClick();
}
