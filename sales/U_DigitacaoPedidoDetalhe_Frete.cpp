// The order record's "&Fretes" page: the freight value, the NF-e freight modality the order may
// take and whether the freight is charged to the client; and the order's currency index.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/U_TALVO.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoControles.h"

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// Reads null as 0, so the comparisons below need no null test. An order without a modality is thus
// treated like modality 0.
double Numero(const Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

}

// Builds the page, binds it to the order and sets the text of the modality query.
// buscaModalidadeFretePadrao needs that text in place before it opens the query.
void TF_DigitacaoPedidoDetalhe::CriaPaginaFretes()
{
    Cria<Label>(this, "lblValorFrete", TabFretes, 8, 8, 120, 14, "Valor do Frete ");
    edtValorFrete = Cria<DBEdit>(this, "edtValorFrete", TabFretes, 8, 24, 100, 21);
    edtValorFrete->SetDataSource(&DS_Pedido);
    edtValorFrete->SetDataField("VALOR_FRETE");
    Cria<Label>(this, "lblModalidade", TabFretes, 8, 52, 120, 14, "Modalidade Frete");
    dblkModalidadeFrete = Cria<DBLookupComboBox>(this, "dblkModalidadeFrete", TabFretes, 8, 68, 360, 21);
    dblkModalidadeFrete->SetDataSource(&DS_Pedido);
    dblkModalidadeFrete->SetDataField("CODIGO_MODALIDADE_FRETE");
    dblkModalidadeFrete->SetListSource(&DS_ModalidadePadrao);
    dblkModalidadeFrete->SetKeyField("CODIGO_MODALIDADE_FRETE");
    dblkModalidadeFrete->SetListField("DESC_MODALIDADE");
    dblkModalidadeFrete->OnSelect = [this](Component*) { dblkModalidadeFreteCloseUp(); };
    chkCobrarFrete = Cria<DBCheckBox>(this, "chkCobrarFrete", TabFretes, 8, 100, 200, 17, "Cobrar Frete do Cliente");
    chkCobrarFrete->SetDataSource(&DS_Pedido);
    chkCobrarFrete->SetDataField("COBRAR_FRETE_VENDA");
    // The box stores 1 and 0, the values that cxDBCheckBox1PropertiesChange compares as numbers.
    chkCobrarFrete->ValueChecked = "1";
    chkCobrarFrete->ValueUnchecked = "0";
    chkCobrarFrete->OnClick = [this](Component*) { cxDBCheckBox1PropertiesChange(); };
    // The first half of the UNION lists the modalities other than the client's, with the company's
    // default marked PADRAO. The second adds the client's own, also marked, with its charge flag.
    // The -1 keeps the exclusion from dropping every row when the client has no modality. Marked
    // rows come first, the lower code leading. Modalities 3 and 4 appear only from major version
    // 4: '4.00' gives 4 and lists them, '3.10' gives 3 and does not.
    Q_ModalidadePadrao.SQL().SetStrings({
        "SELECT /*PRG#270*/ X.CODIGO_MODALIDADE_FRETE, ",
        "       SUBSTR(X.CODIGO_MODALIDADE_FRETE || ' - ' || X.DESCRICAO, 1, 120) DESC_MODALIDADE, X.PADRAO, ",
        "       X.COBRAR_FRETE_VENDA ",
        "  FROM (SELECT M.CODIGO_MODALIDADE_FRETE, M.DESCRICAO, ",
        "               CASE WHEN TO_CHAR(M.CODIGO_MODALIDADE_FRETE) = P.FRETE_PADRAO THEN 1 ELSE 0 END PADRAO, ",
        "               0 COBRAR_FRETE_VENDA ",
        "          FROM TALVO_FIS.MODALIDADE_FRETE_NFE M, TALVO_VEN.PARAMETROS P ",
        "         WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
        "           AND M.CODIGO_MODALIDADE_FRETE <> NVL((SELECT C.CODIGO_MODALIDADE_FRETE FROM TALVO_FIN.CLIENTE C ",
        "                                                  WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE), -1) ",
        "        UNION ",
        "        SELECT M.CODIGO_MODALIDADE_FRETE, M.DESCRICAO, 1 PADRAO, NVL(C.COBRAR_FRETE_VENDA, 0) COBRAR_FRETE_VENDA ",
        "          FROM TALVO_FIS.MODALIDADE_FRETE_NFE M, TALVO_FIN.CLIENTE C ",
        "         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE AND M.CODIGO_MODALIDADE_FRETE = C.CODIGO_MODALIDADE_FRETE) X, ",
        "       TALVO_VEN.PARAMETROS V ",
        " WHERE V.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
        "   AND (NVL(TO_NUMBER(SUBSTR(V.VERSAO_XML_NFE, 1, 1)), 0) >= 4 OR X.CODIGO_MODALIDADE_FRETE NOT IN (3, 4)) ",
        " ORDER BY X.PADRAO DESC, X.CODIGO_MODALIDADE_FRETE",
    });
}

// Reloads the list for the order's company and client. Only an order being inserted also takes the
// first row as its modality, which the sort makes the default; an existing order keeps what it
// has.
void TF_DigitacaoPedidoDetalhe::buscaModalidadeFretePadrao()
{
    Q_ModalidadePadrao.Close();
    Q_ModalidadePadrao.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ModalidadePadrao.ParamByName("CODIGO_CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
    Q_ModalidadePadrao.Open();
    if (MainTable->State() != DatasetState::Insert || Q_ModalidadePadrao.IsEmpty())
        return;
    MainTable->FieldByName("CODIGO_MODALIDADE_FRETE")
        .SetValue(Q_ModalidadePadrao.FieldByName("CODIGO_MODALIDADE_FRETE").AsVariant());
    // Must run before the test below, because it sets chkCobrarFrete->Enabled from the modality
    // just written.
    dblkModalidadeFreteCloseUp();
    if (chkCobrarFrete->Enabled || !chkCobrarFrete->ReadOnly)
        chkCobrarFrete->SetChecked(Numero(Q_ModalidadePadrao.FieldByName("COBRAR_FRETE_VENDA").AsVariant()) == 1);
}

// Only modalities 0 and 3 let the freight be charged to the client. With modality 1, for example,
// the charge flag becomes 0, the box is disabled and the call at the end clears the freight value.
// For 0 or 3 the box is enabled only if the order is open; on a closed one it stays as it was.
void TF_DigitacaoPedidoDetalhe::dblkModalidadeFreteCloseUp()
{
    const double modalidade = Numero(MainTable->FieldByName("CODIGO_MODALIDADE_FRETE").AsVariant());
    const bool aberto = Numero(MainTable->FieldByName("FECHADO").AsVariant()) == 0;
    if (modalidade != 0 && modalidade != 3) {
        if (MainTable->State() == DatasetState::Edit || MainTable->State() == DatasetState::Insert)
            MainTable->FieldByName("COBRAR_FRETE_VENDA").SetAsInteger(0);
        chkCobrarFrete->Enabled = false;
    } else if (aberto) {
        chkCobrarFrete->Enabled = true;
    }
    cxDBCheckBox1PropertiesChange();
}

// Makes the freight value follow the charge flag. Without the charge the edit is grey and
// read-only and a positive value is reset to 0; with it the edit opens, provided the order is not
// closed.
void TF_DigitacaoPedidoDetalhe::cxDBCheckBox1PropertiesChange()
{
    const bool cobra = Numero(MainTable->FieldByName("COBRAR_FRETE_VENDA").AsVariant()) == 1;
    if (!cobra) {
        edtValorFrete->ReadOnly = true;
        edtValorFrete->Color = clBtnFace;
        // Fields are written only in Edit or Insert, so merely showing an order changes nothing.
        if ((MainTable->State() == DatasetState::Edit || MainTable->State() == DatasetState::Insert) &&
            Numero(MainTable->FieldByName("VALOR_FRETE").AsVariant()) > 0)
            MainTable->FieldByName("VALOR_FRETE").SetAsFloat(0);
    } else if (Numero(MainTable->FieldByName("FECHADO").AsVariant()) == 0) {
        edtValorFrete->ReadOnly = false;
        edtValorFrete->Color = clWhite;
    }
}

// Sets IndicePedidoAtual from the order's price table, for country code 5860 only. Without a
// matching table or index it becomes 0. Q_Item_PedidoBeforeOpen passes the value to the item
// query, so this has to run before the items are opened.
void TF_DigitacaoPedidoDetalhe::ValidaIndiceDolar()
{
    const Variant pais = U_TALVO::LeConfiguracao("codigo_pais_empresa");
    if (pais.IsNull() || pais.AsString() != "5860")
        return;
    IndicePedidoAtual = Numero(U_TALVO::PrimeiroValor(
        {"SELECT /*PRG#270*/ T.CODIGO_INDICE FROM TALVO_VEN.TABELA_PRECO T ",
         "  JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE ",
         " WHERE T.NUMERO_TABELA = :NUMERO_TABELA AND T.CODIGO_EMPRESA = :CODIGO_EMPRESA"},
        {{"NUMERO_TABELA", MainTable->FieldByName("NUMERO_TABELA").AsVariant()},
         {"CODIGO_EMPRESA", F_DigitacaoPedido->Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant()}}));
}
