// The header amounts the items carry: ICMS ST, freight, import tax and the weights.
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/Query.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Both callers pass sums without GROUP BY, which return exactly one row even for an invoice with
// no items. That is why they read the fields straight away without testing for an empty result.
void AbreSomaItens(Query& Q, std::initializer_list<const char*> Sql, const Variant& Nota)
{
    Q.SQL().AddStrings(Sql);
    Q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota);
    Q.Open();
}

}

// Opens the header for editing only from Browse, so an insert or edit already in progress keeps
// its pending values.
void TF_Nota_Entrada_Detalhe_Novo::EditaCabecalho()
{
    if (MainTable->State() == DatasetState::Browse)
        MainTable->Edit();
}

// Replaces ICMS ST, freight and import tax in the header with the sums over the stored items, then
// saves. Item changes must be in the database before this call, because the sums are read there.
// An invoice without items gets 0 in all three.
void TF_Nota_Entrada_Detalhe_Novo::AtualizaValorNota()
{
    Query q(nullptr, "Q_Valor_Itens", "Data_Base");
    AbreSomaItens(q,
                  {"SELECT NVL(SUM(VALOR_ICMS_ST), 0) ST, NVL(SUM(VALOR_FRETE), 0) FRETE,",
                   "       NVL(SUM(VALOR_IMPOSTO_IMPORTACAO), 0) IMPORTACAO",
                   "  FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"},
                  MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    EditaCabecalho();
    MainTable->FieldByName("SUBSTITUICAO_ICMS").SetAsFloat(q.FieldByName("ST").AsFloat());
    MainTable->FieldByName("FRETE").SetAsFloat(q.FieldByName("FRETE").AsFloat());
    MainTable->FieldByName("VALOR_IMPOSTO_IMPORTACAO").SetAsFloat(q.FieldByName("IMPORTACAO").AsFloat());
    Grava();
    // Grava has stored the header, and it is put back into edit so that the form can go on
    // changing it.
    MainTable->Edit();
}

// Derives net and gross weight from the items. A 'KG' item counts its quantity: 10 gives 10.
// Otherwise, with APURACAO_QUANTIDADE_EXPEDIDA at 0 or Null, 5 boxes at a net weight of 2 give 10,
// and QUANTIDADE stands in for a Null box count. A product whose net weight is Null adds nothing
// to either sum, as SUM skips Null.
void TF_Nota_Entrada_Detalhe_Novo::PesoNota()
{
    Query q(nullptr, "Q_Peso_Nota", "Data_Base");
    AbreSomaItens(q,
                  {"SELECT NVL(SUM(LIQUIDO), 0) LIQUIDO, NVL(SUM(LIQUIDO + TARA), 0) BRUTO FROM (",
                   "SELECT CASE WHEN I.CODIGO_UNIDADE_MEDIDA = 'KG' THEN I.QUANTIDADE",
                   "            WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 0",
                   "            THEN NVL(I.QUANTIDADE_CAIXA, I.QUANTIDADE) * P.PESO_LIQUIDO",
                   "            ELSE I.QUANTIDADE END LIQUIDO,",
                   "       NVL(P.QUANTIDADE_EMBALAGEM, 1) * NVL(P.EMBALAGEM_INDIVIDUAL, 0) + NVL(E.PESO, 0)",
                   "         + NVL(P.EMBALAGEM_COLETIVA, 0) TARA",
                   "  FROM TALVO_MAT.ITEM_ENTRADA I, TALVO_VEN.PRODUTO P, TALVO_VEN.EMBALAGEM E",
                   " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                   "   AND P.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND E.ID_EMBALAGEM(+) = P.ID_EMBALAGEM)"},
                  MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    // Unlike AtualizaValorNota, this neither opens the header for editing nor saves it. The caller
    // must already have it in an editable state and save afterwards.
    MainTable->FieldByName("PESO_LIQUIDO").SetAsFloat(q.FieldByName("LIQUIDO").AsFloat());
    MainTable->FieldByName("PESO_BRUTO").SetAsFloat(q.FieldByName("BRUTO").AsFloat());
}

// Builds the currency controls in code and binds code and description to the same invoice source.
// The description field is filled by DBEdit31Exit, so the text next to the code follows it only
// after that handler has run.
void TF_Nota_Entrada_Detalhe_Novo::CriaMoeda()
{
    using namespace platform::ui;
    DBEdit31 = new DBEdit(this, "DBEdit31", pnTopoEsquerdo);
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(DBEdit31, 710, 244, 40, 21);
    DBEdit31->SetDataSource(&Lista_.DS_Nota_Entrada);
    DBEdit31->SetDataField("CODIGO_INDICE");
    auto* legenda = new Label(this, "lblDBEdit31", pnTopoEsquerdo);
    legenda->Caption = "Moeda";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(legenda, 710, 228, 80, 14);
    b_moeda = new SpeedButton(this, "b_moeda", pnTopoEsquerdo);
    b_moeda->Caption = "...";
    b_moeda->Hint = "Pesquisa Moeda (F3)";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(b_moeda, 752, 244, 22, 21);
    DBTextMoeda = new DBText(this, "DBTextMoeda", pnTopoEsquerdo);
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(DBTextMoeda, 780, 248, 180, 14);
    DBTextMoeda->SetDataSource(&Lista_.DS_Nota_Entrada);
    DBTextMoeda->SetDataField("DESCRICAO_INDICE");
    DBEdit31->OnExit = [this](Component* s) { DBEdit31Exit(s); };
    DBEdit31->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit31KeyDown(s, Key, Shift); };
    b_moeda->OnClick = [this](Component* s) { b_moedaClick(s); };
}

// Calls the handler directly, so the button's Enabled state has to be tested here for F3 to
// respect a locked currency.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit31KeyDown(platform::ui::Component*, int& Key, platform::ui::ShiftState)
{
    if (Key == platform::ui::VK_F3 && b_moeda->Enabled)
        b_moedaClick(b_moeda);
}

// Looks up the description for the current code. Outside Edit and Insert it leaves at once, so
// tabbing through an invoice that is only being viewed writes nothing.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit31Exit(platform::ui::Component*)
{
    if (MainTable->State() != DatasetState::Edit && MainTable->State() != DatasetState::Insert)
        return;
    MainTable->FieldByName("DESCRICAO_INDICE")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "",
                                        MainTable->FieldByName("CODIGO_INDICE").AsVariant()));
}

void TF_Nota_Entrada_Detalhe_Novo::b_moedaClick(platform::ui::Component*)
{
    if (Visible && DBEdit31->CanFocus())
        DBEdit31->SetFocus();
    auto& q = F_PesquisaGlobal->Query;
    q.SQL().Clear();
    q.SQL().AddStrings({"SELECT I.DESCRICAO \"Descrição\", I.CODIGO_INDICE \"Código\" FROM TALVO_FIN.INDICE I",
                        " ORDER BY I.DESCRICAO"});
    // The statement has no word filter parameter, so the word search is switched off. Result
    // column 2 is the code, the value that CODIGO_INDICE needs.
    F_PesquisaGlobal->WordSearch = false;
    F_PesquisaGlobal->ResultField = 2;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    // A Null result means nothing was chosen, and the invoice keeps its currency without being put
    // into edit.
    if (escolhido.IsNull())
        return;
    EditaCabecalho();
    MainTable->FieldByName("CODIGO_INDICE").SetValue(escolhido);
    // Setting the field in code does not leave the edit, so the description is refreshed by this
    // explicit call.
    DBEdit31Exit(b_moeda);
}
