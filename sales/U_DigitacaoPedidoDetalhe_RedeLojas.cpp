// The store-network distribution of the order record: the tab with one row per item and one
// quantity column per store in use, the store picker behind "Destinos", and the quantity checks.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoDetalhesRedeLojas.h"
#include "sales/U_DigitacaoPedidoSQL.h"
#include "sales/U_DigitacaoPedidoTelas.h"

#include <algorithm>

using namespace platform::ui;
using platform::text::Variant;
using U_DigitacaoPedidoDetalhesRedeLojas::Coluna;
using U_DigitacaoPedidoDetalhesRedeLojas::kLojas;
using U_DigitacaoPedidoTelas::Cria;

namespace {

// Shared by the validators of the slot columns, which refuse a typed value, and by the BeforePost
// handler, which refuses the row.
const char* const kUltrapassa = "Operação não permitida! A quantidade total distribuída não pode ultrapassar a quantidade "
                                "do pedido. Por favor verifique.";
// One more than the widths of the six shown fixed columns together: 60 + 200 + 60 + 70 + 40 + 100
// = 530. A change to those widths has to be carried over here.
constexpr int kLarguraFixa = 531;
constexpr int kLarguraLoja = 80;
constexpr int kCaracteresFantasia = 11;
constexpr TColor kAmareloClaro = 8454143;
// The company name is selected for slots 1 to 15 only; a higher slot has no such field in the
// dataset.
constexpr int kRazoesSociais = 15;

// The average weight of a unit of the item: the stock's, else the product's, else 0.
const char* const kPesoMedio = "NVL(I.PESO_MEDIO_ESTOQUE, NVL(P.PESO_LIQUIDO, 0))";

// Builds the grid's SELECT, one row per order item. Each slot n joins the client table once more
// under its own alias, C1, C2 and so on, so the names of all the stores arrive in the item's own
// row. The joins are outer ones, so an empty slot gives null names instead of dropping the item.
std::vector<std::string> ItemDistribuicaoRede()
{
    std::string colunas, total, lojas;
    for (int n = 1; n <= kLojas; ++n) {
        const std::string c = "C" + std::to_string(n);
        colunas += ", D." + Coluna("CODIGO_CLIENTE", n) + ", D." + Coluna("QUANTIDADE", n) + ", " + c +
                   ".NOME_FANTAZIA " + Coluna("NOME_FANTASIA", n) +
                   (n <= kRazoesSociais ? ", " + c + ".RAZAO_SOCIAL " + Coluna("RAZAO_SOCIAL", n) : "");
        // Each term needs its own NVL: in SQL one null quantity would make the whole sum null.
        total += std::string(n > 1 ? " + " : "") + "NVL(D." + Coluna("QUANTIDADE", n) + ", 0)";
        lojas += " LEFT JOIN TALVO_FIN.CLIENTE " + c + " ON " + c + ".CODIGO_CLIENTE = D." + Coluna("CODIGO_CLIENTE", n);
    }
    const std::string pm = kPesoMedio;
    // For an unshipped item in units the weight is quantity times average weight: 10 units at 2.5
    // give 25. For an unshipped item in another unit the count is quantity over average weight,
    // but at least 1: 30 at 12 gives 2.5, 5 at 12 gives 1. NULLIF turns a zero average into null,
    // so the test fails and ELSE gives 1 instead of a division by zero. Shipped items use their
    // shipped figures, or QUANTIDADE where those are null or 0.
    return {"SELECT D.ID_PEDIDO_DISTRIBUICAO_REDE" + colunas + ", ",
            "       " + total + " TOTAL_DISTRIBUIDO, ",
            "       P.CODIGO_PRODUTO, P.DESCRICAO, I.QUANTIDADE, ",
            "       CASE WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_PESO, 0), I.QUANTIDADE) ",
            "            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, 0) * " + pm,
            "            ELSE NVL(I.QUANTIDADE, 0) END PESO_ITEM, ",
            "       CASE WHEN I.EXPEDIDO = 1 THEN NVL(NULLIF(I.QUANTIDADE_EXPEDIDO, 0), I.QUANTIDADE) ",
            "            WHEN I.TIPO_UNIDADE_MEDIDA = 'U' THEN NVL(I.QUANTIDADE, 1) ",
            "            WHEN I.QUANTIDADE / NULLIF(" + pm + ", 0) >= 1 THEN I.QUANTIDADE / " + pm,
            "            ELSE 1 END QUANTIDADE_ITEM, ",
            "       DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'UN', 'P', 'KG') TIPO_UNIDADE_MEDIDA ",
            "  FROM TALVO_VEN.ITEM_PEDIDO I ",
            "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
            "  LEFT JOIN TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE D ON D.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO ",
            lojas,
            " WHERE I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ",
            " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO "};
}

// The focus one shown column to the left.
void VoltaUmaCelula(CxGridDBTableView& View)
{
    const auto colunas = View.VisibleColumns();
    const auto focada = std::find(colunas.begin(), colunas.end(), View.FocusedColumn());
    // The focus stays put when it is on the first shown column or on a column that is not shown.
    if (focada != colunas.end() && focada != colunas.begin())
        View.SetFocusedColumn(*(focada - 1));
}

// The statement sent for an edited row. It writes the slot quantities and nothing else: store
// codes and TOTAL_DISTRIBUIDO are not in the SET list. A row without an
// ID_PEDIDO_DISTRIBUICAO_REDE would match nothing, which is why preparaDistribuicaoRede has the
// missing rows created before the grid is filled.
std::vector<std::string> AtualizaQuantidades()
{
    std::string campos;
    for (int n = 1; n <= kLojas; ++n)
        campos += std::string(n > 1 ? ", " : "") + Coluna("QUANTIDADE", n) + " = :" + Coluna("QUANTIDADE", n);
    return {"UPDATE TALVO_VEN.PEDIDO_DISTRIBUICAO_REDE SET " + campos,
            " WHERE ID_PEDIDO_DISTRIBUICAO_REDE = :OLD_ID_PEDIDO_DISTRIBUICAO_REDE"};
}

}

// Sets up the tab, the grid and its queries. All slot columns are created here and stay hidden;
// montaGridDistribuicaoRede later shows those that have a store, so no column is created or
// destroyed while the form is in use.
void TF_DigitacaoPedidoDetalhe::CriaDistribuicaoRede()
{
    tabDistribuicaoRede->TabVisible = false;
    btnDestinos = Cria<SpeedButton>(this, "btnDestinos", tabDistribuicaoRede, 4, 4, 90, 25, "Destinos");
    btnDestinos->Hint = "Adicionar Clientes Distribuição";
    btnDestinos->OnClick = [this](Component*) { btnDestinosClick(); };
    cxGridDistribuicaoRede = Cria<CxGrid>(this, "cxGridDistribuicaoRede", tabDistribuicaoRede, 4, 34, 740, 310);
    cxGridDistribuicaoRede->OnExit = [this](Component*) { cxGridDistribuicaoRedeExit(); };
    auto* view = cxGridDistribuicaoRedeDBBTV =
        cxGridDistribuicaoRede->CreateView<CxGridDBBandedTableView>("cxGridDistribuicaoRedeDBBTV");
    view->SetDataSource(&DS_ItemDistribuicaoRede);
    view->ImmediatePost = true;
    view->AddBand("", kLarguraFixa);
    view->AddBand("Distribuição");
    const struct {
        const char* campo;
        const char* titulo;
        int largura;
    } fixas[] = {{"CODIGO_PRODUTO", "Produto", 60},    {"DESCRICAO", "Descrição", 200},
                 {"QUANTIDADE_ITEM", "Qtde", 60},     {"PESO_ITEM", "Peso", 70},
                 {"TIPO_UNIDADE_MEDIDA", "Und.", 40}, {"TOTAL_DISTRIBUIDO", "Total   Distribuido", 100},
                 {"ID_PEDIDO_DISTRIBUICAO_REDE", "", 0}};
    int posicao = 0;
    for (const auto& c : fixas) {
        auto* coluna = view->CreateColumn(std::string("cxGridDistribuicaoRedeDBBTV") + c.campo, c.campo, c.titulo, c.largura);
        coluna->Editing = false;
        // Width 0 marks the row id, which is kept in the view but not shown.
        coluna->Visible = c.largura > 0;
        coluna->ColIndex = posicao++;
    }
    for (int n = 1; n <= kLojas; ++n) {
        auto* coluna = view->CreateColumn("cxGridDistribuicaoRedeDBBTV" + Coluna("QUANTIDADE", n), Coluna("QUANTIDADE", n),
                                          "", 100);
        coluna->BandIndex = 1;
        coluna->ColIndex = n;
        coluna->Visible = false;
        coluna->Properties.Kind = EditKind::Currency;
        coluna->Properties.DisplayFormat = "###,##0.000";
        coluna->Content.Color = kAmareloClaro;
        // The validators of the 50 slots: one family, each passing its own slot.
        coluna->Properties.OnValidate = [this, n](CellEditor&, Variant& DisplayValue, std::string& ErrorText, bool& Error) {
            if (calculaTotalDistribuido(DisplayValue, n) > Q_ItemDistribuicaoRede.FieldByName("QUANTIDADE").AsFloat()) {
                ErrorText = kUltrapassa;
                Error = true;
            }
        };
    }
    Q_ItemDistribuicaoRede.SQL().SetStrings(ItemDistribuicaoRede());
    Q_LocalizaColuna.SQL().SetStrings(U_DigitacaoPedidoDetalhesRedeLojas::LocalizaColuna(false));
    // With cached updates Post changes only the row in memory. The SELECT is a join, so the update
    // object supplies the statement for the one table to be written, and the AfterPost handler
    // sends it.
    Q_ItemDistribuicaoRede.SetCachedUpdates(true);
    Q_ItemDistribuicaoRede.UpdateObject = &UPD_ItemDistribuicaoRede;
    UPD_ItemDistribuicaoRede.ModifySQL.SetStrings(AtualizaQuantidades());
    Q_ItemDistribuicaoRede.AfterOpen = [this](platform::db::Dataset&) { Q_ItemDistribuicaoRedeAfterOpen(); };
    Q_ItemDistribuicaoRede.BeforePost = [this](platform::db::Dataset&) { Q_ItemDistribuicaoRedeBeforePost(); };
    Q_ItemDistribuicaoRede.AfterPost = [this](platform::db::Dataset&) { Q_ItemDistribuicaoRedeAfterPost(); };
}

// Closing first makes the query run again with the current order's number, even if it was already
// open.
void TF_DigitacaoPedidoDetalhe::AbreDistribuicaoRede()
{
    Q_ItemDistribuicaoRede.Close();
    Q_ItemDistribuicaoRede.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    Q_ItemDistribuicaoRede.Open();
}

void TF_DigitacaoPedidoDetalhe::ckbDistribuicaoRedeClick()
{
    if (!ckbDistribuicaoRede->Enabled)
        return;
    // The field has to be set before the tab is shown: opening the query runs the AfterOpen
    // handler, which reads this field to decide whether the slot columns can be edited.
    if (EmEdicaoCabecalho())
        MainTable->FieldByName("DISTRIBUICAO_REDE").SetAsInteger(ckbDistribuicaoRede->Checked() ? 1 : 0);
    MostraDistribuicaoRede();
}

void TF_DigitacaoPedidoDetalhe::MostraDistribuicaoRede()
{
    const bool ligada = ckbDistribuicaoRede->Checked();
    tabDistribuicaoRede->TabVisible = ligada;
    if (ligada)
        AbreDistribuicaoRede();
    else
        Q_ItemDistribuicaoRede.Close();
}

// Saves a header in edit and returns it to editing before the picker opens. If Grava throws, the
// picker is not opened and the grid is not rebuilt, since the guard does not exist yet.
void TF_DigitacaoPedidoDetalhe::btnDestinosClick()
{
    if (EmEdicaoCabecalho()) {
        Grava();
        Altera();
    }
    // The destructor runs however the method is left from here on, also when creating or showing
    // the form throws. It frees the picker, clears the global pointer and then rebuilds the grid
    // from what is stored.
    struct Remonta {
        TF_DigitacaoPedidoDetalhe& detalhe;
        ~Remonta()
        {
            if (F_DigitacaoPedidoDetalhesRedeLojas) {
                F_DigitacaoPedidoDetalhesRedeLojas->Free();
                F_DigitacaoPedidoDetalhesRedeLojas = nullptr;
            }
            detalhe.montaGridDistribuicaoRede();
        }
    } remonta{*this};
    F_DigitacaoPedidoDetalhesRedeLojas = Create<TF_DigitacaoPedidoDetalhesRedeLojas>(this);
    F_DigitacaoPedidoDetalhesRedeLojas->ShowModal();
}

// Prepares the rows, rereads them, then shows one column per slot in use. The store codes are read
// from the current row alone and head the whole grid, so a slot has to hold the same store in all
// rows of an order. With no rows, all slot columns are hidden.
void TF_DigitacaoPedidoDetalhe::montaGridDistribuicaoRede()
{
    preparaDistribuicaoRede();
    AbreDistribuicaoRede();
    auto& bandas = cxGridDistribuicaoRedeDBBTV->Bands;
    bandas[0].Width = kLarguraFixa;
    bandas[1].Visible = false;
    int mostradas = 0;
    for (int n = 1; n <= kLojas; ++n) {
        auto* coluna = cxGridDistribuicaoRedeDBBTV->GetColumnByFieldName(Coluna("QUANTIDADE", n));
        const Variant loja = Q_ItemDistribuicaoRede.IsEmpty() ? Variant()
                                                               : Q_ItemDistribuicaoRede.FieldByName(Coluna("CODIGO_CLIENTE", n)).AsVariant();
        coluna->Visible = !loja.IsNull();
        if (loja.IsNull())
            continue;
        const std::string fantasia = Q_ItemDistribuicaoRede.FieldByName(Coluna("NOME_FANTASIA", n)).AsString();
        // Store 1234 named "Supermercado Central" is headed "1234", a line break and
        // "Supermercad", the first 11 characters.
        coluna->Caption = platform::text::FormatFloat("0", loja.AsFloat()) + "\r" +
                          platform::text::Copy(fantasia, 1, kCaracteresFantasia);
        ++mostradas;
    }
    // Three stores make the band 240 wide; with none it keeps the hidden state set above.
    if (mostradas > 0) {
        bandas[1].Visible = true;
        bandas[1].Width = kLarguraLoja * mostradas;
    }
}

// Rows are created before the slots are looked up, so GravaColuna has rows to work on. When
// SITUACAO is "C" the located stores are not written again.
void TF_DigitacaoPedidoDetalhe::preparaDistribuicaoRede()
{
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    U_DigitacaoPedidoDetalhesRedeLojas::CriaLinhasFaltantes(pedido);
    Q_LocalizaColuna.Close();
    Q_LocalizaColuna.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    Q_LocalizaColuna.Open();
    if (MainTable->FieldByName("SITUACAO").AsString() != "C")
        for (Q_LocalizaColuna.First(); !Q_LocalizaColuna.Eof(); Q_LocalizaColuna.Next())
            U_DigitacaoPedidoDetalhesRedeLojas::GravaColuna(pedido, Q_LocalizaColuna.FieldByName("COLUNA").AsInteger(),
                                                            Q_LocalizaColuna.FieldByName("CODIGO_CLIENTE").AsVariant());
    Q_LocalizaColuna.Close();
}

// Sums the row's slots as they would stand with novoValor in slot coluna, without touching the
// dataset. With 10, 20 and 5 stored and 8 typed into slot 2, the result is 10 + 8 + 5 = 23. A
// closed or empty dataset gives 0.
double TF_DigitacaoPedidoDetalhe::calculaTotalDistribuido(const Variant& novoValor, int coluna)
{
    if (!Q_ItemDistribuicaoRede.Active() || Q_ItemDistribuicaoRede.IsEmpty())
        return 0;
    // An editor may hand over a number, text or nothing: null and blank text count as 0, other
    // text is parsed.
    const double novo = novoValor.IsNumeric()                                   ? novoValor.AsFloat()
                        : novoValor.IsNull() || platform::text::Trim(novoValor.AsString()).empty() ? 0
                                                                                    : platform::text::StrToFloat(novoValor.AsString());
    double total = 0;
    for (int n = 1; n <= kLojas; ++n)
        total += n == coluna ? novo : Q_ItemDistribuicaoRede.FieldByName(Coluna("QUANTIDADE", n)).AsFloat();
    return total;
}

void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterOpen()
{
    Q_ItemDistribuicaoRede.FieldByName("TOTAL_DISTRIBUIDO").DisplayFormat = "###,###0.000";
    Q_ItemDistribuicaoRede.FieldByName("PESO_ITEM").DisplayFormat = "###,###0.000";
    Q_ItemDistribuicaoRede.FieldByName("QUANTIDADE_ITEM").DisplayFormat = "###,##0.#";
    // Decided anew at each opening, from the order's field and not from the check box.
    EditaColunasDistribuicao(MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1 && PedidoEditavel());
}

void TF_DigitacaoPedidoDetalhe::EditaColunasDistribuicao(bool Editavel)
{
    for (int n = 1; n <= kLojas; ++n)
        cxGridDistribuicaoRedeDBBTV->GetColumnByFieldName(Coluna("QUANTIDADE", n))->Editing = Editavel;
}

// Checks the whole row again, whichever way the post was started. A total equal to the item's
// quantity passes. On refusal, Abort stops the post, so the row stays in edit and nothing is sent.
void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeBeforePost()
{
    // Slot 1 taken as stored: the row's own total.
    const double total = calculaTotalDistribuido(Q_ItemDistribuicaoRede.FieldByName("QUANTIDADE_1").AsVariant(), 1);
    if (Q_ItemDistribuicaoRede.FieldByName("QUANTIDADE").AsFloat() < total) {
        MessageDlg(kUltrapassa, MsgDlgType::Error, mbOK);
        VoltaUmaCelula(*cxGridDistribuicaoRedeDBBTV);
        Abort();
    }
    // Refreshes the total shown in the grid without rereading the row.
    Q_ItemDistribuicaoRede.FieldByName("TOTAL_DISTRIBUIDO").SetAsFloat(total);
}

// ApplyUpdates sends the row's UPDATE; CommitUpdates then empties the cache, so the same change is
// not still pending at the next post.
void TF_DigitacaoPedidoDetalhe::Q_ItemDistribuicaoRedeAfterPost()
{
    Q_ItemDistribuicaoRede.ApplyUpdates();
    Q_ItemDistribuicaoRede.CommitUpdates();
}

// Posts a row still in edit when the focus leaves the grid, so the last typed quantities are not
// left pending. The BeforePost check applies here too.
void TF_DigitacaoPedidoDetalhe::cxGridDistribuicaoRedeExit()
{
    if (C_DetailGrid2::EmEdicao(&Q_ItemDistribuicaoRede))
        Q_ItemDistribuicaoRede.Post();
}
