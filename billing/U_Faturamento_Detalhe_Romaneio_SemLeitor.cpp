// The closing dialog's "Pedido Sem Leitor" page of the "OUTR" branch: shipped weight and quantity typed
// per item, written at once, the order's shipped mark recomputed.
#include "billing/U_Faturamento_Detalhe_Romaneio.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::db::WithQuery;
using platform::text::Variant;
using U_Faturamento_Detalhe_Romaneio::Cria;

namespace {

// The manifest's items shipped without reader, with their product and packaging weight.
std::string ItensSemLeitorSQL()
{
    // The gross weight is rebuilt from the net one: 10 pieces with 20 kg net and a packaging of
    // 0.5 kg give 5 kg of packaging and 25 kg gross. The left joins keep an item whose product has
    // no packaging, which then weighs 0. The text ends inside its WHERE clause, so a caller can
    // append an ORDER BY or wrap it as a subquery.
    return "SELECT I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, "
           "       I.TIPO_UNIDADE_MEDIDA, DECODE(I.TIPO_UNIDADE_MEDIDA, 'P', 'KG', 'U', 'PC', 'L', 'LT', '-') "
           "         DESCRICAO_TIPO_UNIDADE_MEDIDA, I.QUANTIDADE QUANTIDADE_PEDIDO, I.EXPEDIDO, "
           "       I.QUANTIDADE_EXPEDIDO QUANTIDADE_EXPEDIDA, I.QUANTIDADE_PESO PESO_EXPEDIDO, "
           "       NVL(I.QUANTIDADE_EXPEDIDO, 0) * NVL(EB.PESO, 0) PESO_EMBALAGEM, "
           "       NVL(I.QUANTIDADE_PESO, 0) + NVL(I.QUANTIDADE_EXPEDIDO, 0) * NVL(EB.PESO, 0) PESO_BRUTO "
           "  FROM TALVO_VEN.ITEM_PEDIDO I "
           "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
           "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
           "  LEFT JOIN TALVO_VEN.EMBALAGEM EB ON EB.ID_EMBALAGEM = PR.ID_EMBALAGEM "
           " WHERE P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND I.MODO_EMBARQUE = 'B' ";
}

// Closing first makes the query run again with the new value, so this serves both to change
// manifest and to re-read the same one after a write.
void Reabre(Query& Q, const char* Parametro, double Romaneio)
{
    Q.Close();
    Q.ParamByName(Parametro).SetAsFloat(Romaneio);
    Q.Open();
}

}

// Sets up the page's queries, grid and events without opening any of them; the page stays hidden
// until ExibeItensSemLeitor decides for the current manifest.
void TF_Faturamento_Detalhe_Romaneio::CriaPaginaSemLeitor()
{
    TabPedidoSemLeitorBrovenza = Cria<TabSheet>(this, "TabPedidoSemLeitorBrovenza", PageControl1, "Pedido Sem Leitor");
    TabPedidoSemLeitorBrovenza->TabVisible = false;
    dbgItensSemLeitorBrovenza = Cria<DBGrid>(this, "dbgItensSemLeitorBrovenza", TabPedidoSemLeitorBrovenza);
    dbgItensSemLeitorBrovenza->Align = AlignMode::Client;
    dbgItensSemLeitorBrovenza->SetDataSource(&DS_ItensSemLeitorBrovenza);
    dbgItensSemLeitorBrovenza->Columns = {
        {"SEQUENCIAL_PEDIDO", "Pedido", 64, TextAlign::Left, true, true},
        {"CODIGO_PRODUTO", "Produto", 64, TextAlign::Left, true, true},
        {"DESCRICAO_PRODUTO", "Descrição", 200, TextAlign::Left, true, true},
        {"DESCRICAO_TIPO_UNIDADE_MEDIDA", "Und.", 40, TextAlign::Left, true, true},
        {"QUANTIDADE_PEDIDO", "Qtd. Pedido", 80, TextAlign::Right, true, true},
        {"PESO_BRUTO", "Expedido (Kg)", 90, TextAlign::Right, true, false, clInfoBk},
        {"QUANTIDADE_EXPEDIDA", "Quantidade", 80, TextAlign::Right, true, false, clInfoBk},
        {"PESO_EMBALAGEM", "Peso Embalagem", 90, TextAlign::Right, true, true}};
    Q_ItensSemLeitorBrovenza.SQL().SetStrings({ItensSemLeitorSQL(), " ORDER BY I.SEQUENCIAL_ITEM_PEDIDO "});
    // The list is only a form to type in: its rows are written by the post itself.
    UPD_ItensSemLeitorBrovenza.ModifySQL.Add("BEGIN NULL; END;");
    Q_ItensSemLeitorBrovenza.SetCachedUpdates(true);
    Q_ItensSemLeitorBrovenza.UpdateObject = &UPD_ItensSemLeitorBrovenza;
    CriaTotaisSemLeitor();
    // The names and item counts are there for reading only. Of this row, the columns named in
    // Upd_Pedido below are the ones written back.
    Q_Pedido.SQL().SetStrings(
        {"SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.ORDEM_CARREGAMENTO, C.RAZAO_SOCIAL NOME_CLIENTE, ",
         "       R.NOME_FANTASIA NOME_REPRESENTANTE, ",
         "       (SELECT COUNT(1) FROM TALVO_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) ",
         "         QUANTIDADE_ITENS, ",
         "       (SELECT COUNT(1) FROM TALVO_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
         "           AND I.EXPEDIDO = 1) QUANTIDADE_ITENS_EXPEDIDOS, ",
         "       P.OBSERVACAO, P.EXPEDIDO ",
         "  FROM TALVO_VEN.PEDIDO P ",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
         "  LEFT JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE ",
         " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "});
    // OLD_SEQUENCIAL_PEDIDO carries the key as it was read, so the row is found by its stored key.
    Upd_Pedido.ModifySQL.SetStrings({"UPDATE TALVO_VEN.PEDIDO ",
                                     "   SET SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO, NUMERO_PEDIDO = :NUMERO_PEDIDO, ",
                                     "       ORDEM_CARREGAMENTO = :ORDEM_CARREGAMENTO, OBSERVACAO = :OBSERVACAO, ",
                                     "       EXPEDIDO = :EXPEDIDO ",
                                     " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO "});
    // With cached updates, a Post on this query stays in memory until
    // Q_ItensSemLeitorBrovenzaAfterPost applies it.
    Q_Pedido.SetCachedUpdates(true);
    Q_Pedido.UpdateObject = &Upd_Pedido;
    // Ordered totals sum the items, while shipped totals sum the lots. The lots are summed in
    // subqueries of their own because joining them to the items would count an ordered quantity
    // once per lot. An item without a unit type falls under units, through the NVL to a blank.
    // Having aggregates and no GROUP BY, the query returns one row even for a manifest without
    // items.
    Q_TotalItensBrovenza.SQL().SetStrings(
        {"SELECT NVL(SUM(CASE WHEN I.TIPO_UNIDADE_MEDIDA = 'P' THEN I.QUANTIDADE END), 0) QUANTIDADE_PEDIDO_PESO, ",
         "       NVL(SUM(CASE WHEN NVL(I.TIPO_UNIDADE_MEDIDA, ' ') <> 'P' THEN I.QUANTIDADE END), 0) ",
         "         QUANTIDADE_PEDIDO_UND, ",
         "       (SELECT NVL(SUM(L.PESO), 0) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L ",
         "          JOIN TALVO_VEN.PEDIDO PL ON PL.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO ",
         "         WHERE PL.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) QUANTIDADE_EXPEDIDO_PESO, ",
         "       (SELECT NVL(SUM(L.QUANTIDADE), 0) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L ",
         "          JOIN TALVO_VEN.PEDIDO PL ON PL.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO ",
         "         WHERE PL.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) QUANTIDADE_EXPEDIDO_UND ",
         "  FROM TALVO_VEN.ITEM_PEDIDO I ",
         "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
         " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "});
    Q_ItensSemLeitorBrovenza.AfterOpen = [](Dataset& D) {
        for (const char* peso : {"PESO_BRUTO", "PESO_EXPEDIDO", "PESO_EMBALAGEM"})
            D.FieldByName(peso).DisplayFormat = ",0.000";
        D.FieldByName("QUANTIDADE_EXPEDIDA").DisplayFormat = ",0";
        // The ordered quantity is formatted row by row, since its decimals depend on the unit of
        // that item.
        D.FieldByName("QUANTIDADE_PEDIDO").OnGetText = [](platform::db::Field& F, bool) {
            return FormataQuantidadeItemSemLeitor(F);
        };
    };
    // Rows can only come from the query: the abort stops the grid from appending an empty one.
    Q_ItensSemLeitorBrovenza.BeforeInsert = [](Dataset&) { Abort(); };
    // The two handlers split a save in order: the first checks the typed values and writes the
    // item, the second recomputes the order's mark and reloads the list.
    Q_ItensSemLeitorBrovenza.BeforePost = [this](Dataset& D) { Q_ItensSemLeitorBrovenzaBeforePost(D); };
    Q_ItensSemLeitorBrovenza.AfterPost = [this](Dataset& D) { Q_ItensSemLeitorBrovenzaAfterPost(D); };
}

void TF_Faturamento_Detalhe_Romaneio::CriaTotaisSemLeitor()
{
    // Beside the grid: ordered and shipped totals, by unit and by weight.
    auto* totais = Cria<GroupBox>(this, "gbTotalItensSemLeitor", TabPedidoSemLeitorBrovenza, "Total");
    totais->Align = AlignMode::Right;
    totais->Width = 220;
    for (auto [nome, texto, esquerda] : {std::tuple{"lblTotalUnd", "Und", 8}, std::tuple{"lblTotalPeso", "Peso", 108}}) {
        auto* rotulo = Cria<Label>(this, nome, totais, texto);
        rotulo->Left = esquerda;
        rotulo->Top = 18;
    }
    // Each entry holds the address of a member pointer, so the loop below both creates the edit
    // and stores it in the form's member.
    const std::tuple<DBEdit**, const char*, const char*, const char*, int, int> campos[] = {
        {&edtTotalPedidoUnd, "edtTotalPedidoUnd", "QUANTIDADE_PEDIDO_UND", "Total Pedido Unidade", 8, 36},
        {&edtTotalPedidoPeso, "edtTotalPedidoPeso", "QUANTIDADE_PEDIDO_PESO", "Total Pedido Peso", 108, 36},
        {&edtTotalExpedidoUnd, "edtTotalExpedidoUnd", "QUANTIDADE_EXPEDIDO_UND", "Total Expedido Unidade", 8, 64},
        {&edtTotalExpedidoPeso, "edtTotalExpedidoPeso", "QUANTIDADE_EXPEDIDO_PESO", "Total Expedido Peso", 108, 64}};
    for (const auto& [edit, nome, campo, dica, esquerda, topo] : campos) {
        *edit = U_Faturamento_Detalhe_Romaneio::CriaCampo(this, nome, totais, &DS_TotalItensBrovenza, campo);
        (*edit)->Hint = dica;
        (*edit)->Left = esquerda;
        (*edit)->Top = topo;
        (*edit)->Width = 96;
        (*edit)->ReadOnly = true;
        (*edit)->Color = clBtnFace;
    }
    Q_TotalItensBrovenza.AfterOpen = [](Dataset& D) {
        const std::pair<const char*, const char*> formatos[] = {{"QUANTIDADE_PEDIDO_PESO", ",0.000"},
                                                                {"QUANTIDADE_PEDIDO_UND", ",0"},
                                                                {"QUANTIDADE_EXPEDIDO_PESO", ",0.000"},
                                                                {"QUANTIDADE_EXPEDIDO_UND", ",0.00"}};
        for (const auto& [campo, formato] : formatos)
            D.FieldByName(campo).DisplayFormat = formato;
        D.First();  // the totals' edits show the formats
    };
}

// Kilos ('P') show three decimals and other units none; a null quantity shows as empty text rather
// than as 0.
std::string TF_Faturamento_Detalhe_Romaneio::FormataQuantidadeItemSemLeitor(platform::db::Field& Quantidade)
{
    const bool peso = Quantidade.DataSet().FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "P";
    return Quantidade.IsNull() ? std::string() : platform::text::FormatFloat(peso ? ",0.000" : ",0", Quantidade.AsFloat());
}

// The item's key has to be read before the query closes; Locate then puts the cursor back on the
// row the user was on.
void TF_Faturamento_Detalhe_Romaneio::ReabreItensSemLeitor()
{
    const Variant item = Q_ItensSemLeitorBrovenza.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant();
    Reabre(Q_ItensSemLeitorBrovenza, "sequencial_romaneio", Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    Q_ItensSemLeitorBrovenza.Locate("SEQUENCIAL_ITEM_PEDIDO", item);
}

// Wraps the page's own item list, so the check counts the same items the user sees, narrowed to
// one order. This text must be set before the first save, because the after-post handler only
// binds the two parameters and opens it.
void TF_Faturamento_Detalhe_Romaneio::DefineVerificaItensSemLeitor()
{
    Q_VerificaItensSemLeitorBrovenza.SQL().SetStrings(
        {"SELECT count(1) total, sum(decode(v.expedido, 1, 1, 0)) total_expedido FROM (", ItensSemLeitorSQL(), ") v ",
         " WHERE v.sequencial_pedido = :sequencial_pedido"});
    Q_VerificaItensSemLeitorBrovenza.ParamByName("sequencial_pedido").SetDataType(platform::db::DataType::Float);
}

// Picks at most one of the two pages for the manifest. In freight mode the company's branch is not
// looked up and stays empty, so the "OUTR" page cannot appear there.
void TF_Faturamento_Detalhe_Romaneio::ExibeItensSemLeitor(bool Frete)
{
    vRamoAtividade = Frete ? std::string()
                           : U_TALVO::RamoAtividadeEmpresa(Romaneio().FieldByName("CODIGO_EMPRESA").AsFloat());
    // The pages go with an item boarded without reader; a warehouse expedition lists every item for its weights.
    const bool semLeitor =
        U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO I",
                                "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO",
                                " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO AND I.MODO_EMBARQUE = 'B'"},
                               {{"ROMANEIO", Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsVariant()}})
            .AsInteger() > 0;
    TabPedidoSemLeitor->TabVisible = semLeitor && vRamoAtividade != "OUTR";
    TabPedidoSemLeitorBrovenza->TabVisible = semLeitor && vRamoAtividade == "OUTR";
    // Has to follow the visibility lines, since it returns at once when the "OUTR" page is hidden.
    RegravaItensSemLeitor();
}

// Runs each listed item through the same save as typed input, so merely showing the page writes to
// the database: item weights, billing quantity and the order's shipped mark are all recomputed.
void TF_Faturamento_Detalhe_Romaneio::RegravaItensSemLeitor()
{
    if (!TabPedidoSemLeitorBrovenza->TabVisible)
        return;
    const double romaneio = Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    Reabre(Q_ItensSemLeitorBrovenza, "sequencial_romaneio", romaneio);
    Reabre(Q_TotalItensBrovenza, "SEQUENCIAL_ROMANEIO", romaneio);
    // The keys are gathered beforehand because a save closes and reopens the list, which would
    // upset a loop walking the dataset itself.
    std::vector<Variant> itens;
    for (Q_ItensSemLeitorBrovenza.First(); !Q_ItensSemLeitorBrovenza.Eof(); Q_ItensSemLeitorBrovenza.Next())
        itens.push_back(Q_ItensSemLeitorBrovenza.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant());
    // Each save re-reads the list: the rows are found again by their key. A refused row (its warning shown)
    // ends the re-save there, its edit given up.
    try {
        for (const Variant& item : itens)
            if (Q_ItensSemLeitorBrovenza.Locate("SEQUENCIAL_ITEM_PEDIDO", item)) {
                // Nothing is changed between Edit and Post; the pair is there to fire the post
                // handlers, which do the writing.
                Q_ItensSemLeitorBrovenza.Edit();
                Q_ItensSemLeitorBrovenza.Post();
            }
    } catch (const platform::db::EAbort&) {
        Q_ItensSemLeitorBrovenza.Cancel();
    }
}

// Writes the item straight to the table, ahead of the dataset's own post. A refusal leaves by
// Abort before any update, with the row still in edit so that the user can correct it.
void TF_Faturamento_Detalhe_Romaneio::Q_ItensSemLeitorBrovenzaBeforePost(Dataset& D)
{
    // The weight is typed into the gross column. PESO_EXPEDIDO, loaded as the net weight, takes
    // over that gross value and hands it to :PESO below, so from here on it no longer means net.
    D.FieldByName("PESO_EXPEDIDO").SetValue(D.FieldByName("PESO_BRUTO").AsVariant());
    const double quantidade = D.FieldByName("QUANTIDADE_EXPEDIDA").AsFloat();
    if (quantidade <= 0) {
        MessageDlg("Atenção! Quantidade não pode ser menor ou igual a zero. Por favor, verifique!", MsgDlgType::Warning,
                   mbOK);
        Abort();
    }
    WithQuery("Data_Base", [&](Query& q) {
        // The net weight is the gross less the packaging: 25 kg typed for 10 pieces with a 0.5 kg
        // packaging stores 25 - 10 * 0.5 = 20 net and 25 gross. A weight of 0 stores the quantity
        // as both weights, so 10 pieces give 10 and 10. The NVL surrounds the whole subquery, so a
        // product without packaging deducts nothing. The item's EXPEDIDO mark is not touched.
        q.SQL().AddStrings({"UPDATE TALVO_VEN.ITEM_PEDIDO ",
                            "   SET QUANTIDADE_PESO = CASE WHEN :PESO = 0 THEN :QUANTIDADE ELSE :PESO - :QUANTIDADE * ",
                            "         NVL((SELECT EB.PESO FROM TALVO_VEN.PRODUTO PR ",
                            "                JOIN TALVO_VEN.EMBALAGEM EB ON EB.ID_EMBALAGEM = PR.ID_EMBALAGEM ",
                            "               WHERE PR.SEQUENCIAL_PRODUTO = (SELECT I.SEQUENCIAL_PRODUTO ",
                            "                                                FROM TALVO_VEN.ITEM_PEDIDO I ",
                            "                                               WHERE I.SEQUENCIAL_ITEM_PEDIDO = :ITEM)), 0) END, ",
                            "       QUANTIDADE_EXPEDIDO = :QUANTIDADE, QUANTIDADE_FATURAR = :QUANTIDADE, ",
                            "       QUANTIDADE_PESO_BRUTO = CASE WHEN :PESO = 0 THEN :QUANTIDADE ELSE :PESO END ",
                            " WHERE SEQUENCIAL_ITEM_PEDIDO = :ITEM AND SEQUENCIAL_PEDIDO = :PEDIDO "});
        q.ParamByName("PESO").SetAsFloat(D.FieldByName("PESO_EXPEDIDO").AsFloat());
        q.ParamByName("QUANTIDADE").SetAsFloat(quantidade);
        q.ParamByName("ITEM").SetValue(D.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant());
        q.ParamByName("PEDIDO").SetValue(D.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
        q.ExecSQL();
    });
    // Reopened after the update so that the totals beside the grid are read from the tables again.
    Reabre(Q_TotalItensBrovenza, "SEQUENCIAL_ROMANEIO", Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
}

// Brings the order's EXPEDIDO mark in line with its items after a save, then shows the list as now
// stored.
void TF_Faturamento_Detalhe_Romaneio::Q_ItensSemLeitorBrovenzaAfterPost(Dataset& D)
{
    // Both keys are taken first, while the posted row is still the current one; the steps below
    // discard the cache and reload the list.
    const Variant pedido = D.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    const double romaneio = Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    // The item is already in the table through the before-post handler, so the cached copy of the
    // edit is dropped instead of applied.
    Q_ItensSemLeitorBrovenza.CancelUpdates();
    Q_VerificaItensSemLeitorBrovenza.Close();
    Q_VerificaItensSemLeitorBrovenza.ParamByName("sequencial_romaneio").SetAsFloat(romaneio);
    Q_VerificaItensSemLeitorBrovenza.ParamByName("sequencial_pedido").SetValue(pedido);
    Q_VerificaItensSemLeitorBrovenza.Open();
    // The order counts as shipped when all its listed items are marked: 3 of 3 gives 1, 2 of 3
    // gives 0. The mark can therefore also go back from 1 to 0.
    const bool expedido = Q_VerificaItensSemLeitorBrovenza.FieldByName("total_expedido").AsFloat() >=
                          Q_VerificaItensSemLeitorBrovenza.FieldByName("total").AsFloat();
    Q_Pedido.Close();
    Q_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    Q_Pedido.Open();
    Q_Pedido.Edit();
    Q_Pedido.FieldByName("EXPEDIDO").SetAsInteger(expedido ? 1 : 0);
    Q_Pedido.Post();
    // Post only put the new mark in the cache; ApplyUpdates sends it through Upd_Pedido.
    // CommitUpdates comes afterwards so that the cache is not cleared when applying raises an
    // error.
    U_Faturamento_Detalhe_Romaneio::ArmazenaJa(Q_Pedido.GetDatabase(), [this] { Q_Pedido.ApplyUpdates(); });
    Q_Pedido.CommitUpdates();
    // Comes last so that the calculated packaging and gross weights are read anew from what was
    // saved.
    ReabreItensSemLeitor();
}
