/*
 * Links an order item's export row to the incoming note its goods came in on. The note's key is
 * typed, or picked in a search opened by the button or F3, and both ways end in DBEditnotaExit,
 * which checks the key and copies the note's number, date, series and supplier into the row. The
 * rows come from the data source given to the constructor, but the search takes the product from
 * the global item form, which must therefore be open.
 */
#include "sales/U_DigitacaoPedidoDetalheProdutoExportacao.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include <stdexcept>

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using platform::text::Variant;

ComponentRef<TF_DigitacaoPedidoDetalheProdutoExportacao> F_DigitacaoPedidoDetalheProdutoExportacao;

namespace {

// The search dialog takes its statement whole: a key goes in as the number it is.
std::string Numero(const Variant& Valor)
{
    // A null key becomes 0, so the statement built around it stays valid SQL. The mask leaves no
    // decimals or separators: 1234 goes in as 1234.
    return platform::text::FormatFloat("0", Valor.IsNull() ? 0.0 : Valor.AsFloat());
}

// The incoming notes of operation 1501 or 2501 with a balance of the product's material left, but
// those this item already exports.
std::string NotasComSaldo(const Variant& Item, const Variant& Produto)
{
    // The balance is the quantity bought less two sums: what outgoing notes with SITUACAO 'I'
    // exported, and what orders with a SITUACAO other than 'C' hold. With 1000 bought, 300 on such
    // notes and 200 on such orders, 500 is left. Each NVL turns a missing sum into 0; without it
    // the balance of an untouched note would be null, fail the test above 0 and drop out of the
    // list.
    const std::string saldo =
        "I.QUANTIDADE "
        " - NVL((SELECT SUM(E.QUANTIDADE_EXPORTADA) FROM TALVO_MAT.ITEM_NOTA_EXPORTACAO E "
        "          JOIN TALVO_MAT.ITEM_NOTA_SERVICO S ON S.ID_ITEM_NOTA = E.ID_ITEM_NOTA "
        "          JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = S.SEQUENCIAL_NOTA_SAIDA "
        "         WHERE E.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA "
        "           AND E.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND NS.SITUACAO = 'I'), 0) "
        " - NVL((SELECT SUM(X.QUANTIDADE_EXPORTADA) FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO X "
        "          JOIN TALVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_ITEM_PEDIDO = X.SEQUENCIAL_ITEM_PEDIDO "
        "          JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IP.SEQUENCIAL_PEDIDO "
        "         WHERE X.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA "
        "           AND X.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND PE.SITUACAO <> 'C'), 0)";
    // The outer SELECT is there because a WHERE cannot use an alias of its own level, and the
    // balance is filtered by its alias. TRUNC drops the decimals of the operation code, so 1501.02
    // counts as 1501. The product is reached through its material, so products that share a
    // material see the same notes.
    return "SELECT * FROM (SELECT T.SEQUENCIAL_NOTA_ENTRADA \"Código\", T.DATA_ENTRADA \"Data Entrada\", "
           "       N.ESPECIE \"Espécie\", N.SERIE \"Série\", T.NOTA_ENTRADA \"Documento\", "
           "       F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL \"Fornecedor\", I.QUANTIDADE \"Quantidade Compra\", "
           "       I.CODIGO_UNIDADE_MEDIDA \"Unidade Medida\", " +
           saldo +
           " \"Saldo\" "
           "  FROM TALVO_MAT.NOTA_ENTRADA T "
           "  JOIN TALVO_NFE.NOTA_FISCAL N ON N.ID_NOTA_FISCAL = T.ID_NOTA_FISCAL "
           "  JOIN TALVO_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA "
           "  JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR "
           "  JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_MATERIAL = I.CODIGO_MATERIAL "
           " WHERE TRUNC(I.CODIGO_NATUREZA_OPERACAO) IN ('1501', '2501') "
           "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO X "
           "                    WHERE X.SEQUENCIAL_ITEM_PEDIDO = " + Numero(Item) +
           "                      AND X.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA "
           "                      AND X.CODIGO_MATERIAL = I.CODIGO_MATERIAL) "
           "   AND P.CODIGO_PRODUTO = " + Numero(Produto) + ") WHERE \"Saldo\" > 0";
}

}

// Linhas is kept by reference and not owned, so it must live as long as the dialog.
TF_DigitacaoPedidoDetalheProdutoExportacao::TF_DigitacaoPedidoDetalheProdutoExportacao(
    Component* AOwner, platform::db::DataSource& Linhas, std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName)), linhas_(Linhas)
{
    Caption = "Detalhe Itens Exportação";
    Width = 470;
    Height = 250;
    Cria<Label>(this, "lblRE", this, 8, 44, 120, 14, "Número R.E.");
    DBEditRE = Cria<DBEdit>(this, "DBEditRE", this, 8, 60, 160, 21);
    Cria<Label>(this, "lblNota", this, 8, 88, 140, 14, "Chave Nota de Entrada");
    DBEditnota = Cria<DBEdit>(this, "DBEditnota", this, 8, 104, 100, 21);
    btnNE = Cria<SpeedButton>(this, "btnNE", this, 110, 104, 22, 21, "...");
    Cria<Label>(this, "lblNfe", this, 150, 88, 100, 14, "Nota de Entrada");
    DBTextnfe = Cria<DBText>(this, "DBTextnfe", this, 150, 108, 90, 14);
    Cria<Label>(this, "lblSerie", this, 250, 88, 40, 14, "Série");
    DBTextSerie = Cria<DBText>(this, "DBTextSerie", this, 250, 108, 40, 14);
    Cria<Label>(this, "lblDataEntrada", this, 300, 88, 100, 14, "Data de Entrada");
    DBTextDataEntrada = Cria<DBText>(this, "DBTextDataEntrada", this, 300, 108, 100, 14);
    Cria<Label>(this, "lblForn", this, 8, 132, 100, 14, "Fornecedor");
    DBTextForn = Cria<DBText>(this, "DBTextForn", this, 8, 148, 440, 14);
    Cria<Label>(this, "lblQtd", this, 8, 172, 140, 14, "Quantidade Exportada");
    DBEditqtd = Cria<DBEdit>(this, "DBEditqtd", this, 8, 188, 120, 21);
    // The table holds data links and not controls because edits and texts are different types that
    // both expose one, which lets a single loop bind them all. NOTA_ENTRADA, SERIE, DATA_ENTRADA
    // and FORNECEDOR are shown in texts the user cannot type in; DBEditnotaExit fills them.
    const std::pair<FieldDataLink*, const char*> campos[] = {
        {&DBEditRE->DataLink, "NUMERO_RE"},       {&DBEditnota->DataLink, "SEQUENCIAL_NOTA_ENTRADA"},
        {&DBTextnfe->DataLink, "NOTA_ENTRADA"},   {&DBTextSerie->DataLink, "SERIE"},
        {&DBTextDataEntrada->DataLink, "DATA_ENTRADA"}, {&DBTextForn->DataLink, "FORNECEDOR"},
        {&DBEditqtd->DataLink, "QUANTIDADE_EXPORTADA"}};
    for (const auto& [ligacao, campo] : campos) {
        ligacao->SetDataSource(&Linhas);
        ligacao->SetFieldName(campo);
    }
    FirstTabField = DBEditRE;
    btnNE->OnClick = [this](Component*) { btnNEClick(); };
    DBEditnota->OnExit = [this](Component*) { DBEditnotaExit(); };
    DBEditnota->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) { DBEditnotaKeyDown(Sender, Key, Shift); };
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaKeyDown(Component*, int& Key, ShiftState)
{
    // F3 takes the same path as the button, so a note found by key gets the same check.
    if (Key == VK_F3)
        btnNEClick();
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::btnNEClick()
{
    // The export rows are not asked for the product code; it is read below from the item form's
    // MainTable. Stopping here gives a clear error in place of a call through an empty reference.
    if (!F_DigitacaoPedidoDetalheProduto)
        throw std::logic_error("As linhas de exportação indireta só abrem a partir da ficha do item, que não está aberta");
    auto& linhas = *linhas_.DataSet();
    if (DBEditnota->CanFocus())
        DBEditnota->SetFocus();
    const Variant nota = F_PesquisaGlobal5->Open(
        NotasComSaldo(linhas.FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant(),
                      F_DigitacaoPedidoDetalheProduto->MainTable->FieldByName("CODIGO_PRODUTO").AsVariant()),
        1, 2, 1, pgSingle, "");
    // A cancelled search leaves the row as it was.
    if (nota.IsNull())
        return;
    linhas.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(nota);
    // Setting the field in code is not an exit of the edit, so the handler is called directly to
    // check the note and fill its details at once.
    DBEditnotaExit();
}

void TF_DigitacaoPedidoDetalheProdutoExportacao::DBEditnotaExit()
{
    auto& linhas = *linhas_.DataSet();
    const Variant nota = linhas.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    // A row without a note key is let through without a lookup or a message.
    if (nota.IsNull())
        return;
    // The join with ITEM_ENTRADA applies the search's two operation codes to a typed key as well.
    // A note with several such items comes back once for each, but the columns read belong to the
    // note and its supplier, so the first row is enough.
    platform::db::Query q("Q_NotaEntrada", "Data_Base");
    q.SQL().SetStrings({"SELECT N.NOTA_ENTRADA, N.DATA_ENTRADA, N.SERIE, ",
                        "       F.CODIGO_FORNECEDOR || '-' || F.RAZAO_SOCIAL FORNECEDOR ",
                        "  FROM TALVO_MAT.NOTA_ENTRADA N, TALVO_MAT.FORNECEDOR F, TALVO_MAT.ITEM_ENTRADA I ",
                        " WHERE F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR ",
                        "   AND I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA ",
                        "   AND N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA ",
                        "   AND trunc(i.codigo_natureza_operacao) IN('1501','2501') "});
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(nota);
    q.Open();
    // The Abort comes before the copies below, so a refused key does not overwrite the note
    // details already in the row. It also ends btnNEClick when the key came from there.
    if (q.IsEmpty()) {
        MessageDlg("Atenção, nota não encontrada no sistema ou já foi exportado todo o saldo deste item! Por favor "
                   "verifique!",
                   MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    // The number is copied as a float, while the other three go as variants and keep the type the
    // query gave them.
    linhas.FieldByName("NOTA_ENTRADA").SetAsFloat(q.FieldByName("NOTA_ENTRADA").AsFloat());
    for (const char* campo : {"DATA_ENTRADA", "SERIE", "FORNECEDOR"})
        linhas.FieldByName(campo).SetValue(q.FieldByName(campo).AsVariant());
}
