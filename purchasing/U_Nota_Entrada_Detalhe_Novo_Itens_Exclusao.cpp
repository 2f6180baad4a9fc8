/*
 * Deletes the checked items of an entry invoice, and also counts and sets the check marks. The
 * button handler checks the selection, opens one transaction and deletes row by row. Each Delete
 * passes through the before-delete handler, which asks for confirmations and removes dependent
 * rows, and then the after-delete handler, which drops the DIFAL payables once the dataset is
 * empty. The work ends with ApplyUpdates, the header discounts and the commit, in that order. An
 * exception on the way, including a refused question, cancels the cached changes.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

namespace {

constexpr const char* kSelecioneTodos =
    "Atenção! \r\nSelecione Todos os itens para realizar a exclusão.\r\nNão é permitido excluir itens individuais "
    "quando a Nota Fiscal for importada por XML";
constexpr const char* kNenhumSelecionado = "Não há ítens selecionados!";
constexpr const char* kConfirmaExclusao = "Deseja excluir todos os registros selecionados?";
constexpr const char* kEtiquetasImpressas =
    "Atenção!Existem etiquetas impressas para o lote de validade!Se confirmar a exclusão as etiquetas deverão ser "
    "substituídas!Deseja continuar?";
constexpr const char* kAjusteRecepcao =
    "Atenção! Este item possui ajuste de recepção física, e caso seja excluído o ajuste será excluído também. Deseja "
    "Continuar?";

// The item's rows that go with it (its assets' rows and CIAP instalments too).
constexpr const char* kDependentes[] = {
    "DELETE FROM TALVO_MAT.ITEM_ENTRADA_ADICAO WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM",
};

// The first value must be non-null for a match to count, so the SQL passed here has to select a
// constant such as 1.
bool Existe(const std::vector<std::string>& Sql, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    return !U_TALVO::PrimeiroValor(Sql, Parametros).IsNull();
}

// An answer other than yes, such as closing the dialog, also aborts. In the delete handler this
// stops the whole batch, not just the current row.
void Confirma(const char* Pergunta)
{
    if (MessageDlg(Pergunta, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
}

bool Selecionado(Dataset& Q)
{
    return Q.FieldByName("SELECIONADO").AsInteger() == 1;
}

}

int TF_Nota_Entrada_Detalhe_Novo::QuantidadeItensSelecionados()
{
    // Counting moves the dataset's cursor, so the current record number is kept and put back when
    // there was one.
    int selecionados = 0;
    const int atual = Q_Item_Entrada.RecNo();
    for (Q_Item_Entrada.First(); !Q_Item_Entrada.Eof(); Q_Item_Entrada.Next())
        selecionados += Selecionado(Q_Item_Entrada) ? 1 : 0;
    if (atual > 0)
        Q_Item_Entrada.SetRecNo(atual);
    return selecionados;
}

void TF_Nota_Entrada_Detalhe_Novo::MarcaItens(int Valor)
{
    // Controls stay off during the walk, and both the normal and the failing path must turn them
    // on again.
    Q_Item_Entrada.DisableControls();
    const int atual = Q_Item_Entrada.RecNo();
    try {
        for (Q_Item_Entrada.First(); !Q_Item_Entrada.Eof(); Q_Item_Entrada.Next()) {
            Q_Item_Entrada.Edit();
            Q_Item_Entrada.FieldByName("SELECIONADO").SetAsInteger(Valor);
            // While this flag is set, Q_Item_EntradaBeforePost leaves early, so changing a mark
            // does not run the item rules. It must be set before Post.
            vSelecao = true;
            Q_Item_Entrada.Post();
        }
    } catch (...) {
        if (atual > 0)
            Q_Item_Entrada.SetRecNo(atual);
        Q_Item_Entrada.EnableControls();
        vSelecao = false;
        throw;
    }
    if (atual > 0)
        Q_Item_Entrada.SetRecNo(atual);
    Q_Item_Entrada.EnableControls();
    vSelecao = false;
}

// The checked rows go in one transaction: a refusal or a failure at any of them leaves every item and its
// dependent rows as they were. The header's discount follows the stored items once they are all gone, as the
// stored sum still holds the earlier rows while each row is deleted.
void TF_Nota_Entrada_Detalhe_Novo::b_exclui_itemClick(Component*)
{
    if (Q_Item_Entrada.IsEmpty() || !b_exclui_item->Enabled)
        return;
    const int selecionados = QuantidadeItensSelecionados();
    // An invoice imported from XML is deleted whole or not at all: with 5 items, 3 checked are
    // refused and 5 go on. This test comes before the zero test, so an imported invoice with
    // nothing checked gets this message.
    if (MainTable->FieldByName("IMPORTADA").AsInteger() == 1 && selecionados != Q_Item_Entrada.RecordCount()) {
        MessageDlg(kSelecioneTodos, MsgDlgType::Warning, mbOK);
        return;
    }
    if (selecionados == 0) {
        MessageDlg(kNenhumSelecionado, MsgDlgType::Information, mbOK);
        return;
    }
    if (MessageDlg(kConfirmaExclusao, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // Opened after the last early return, so the transaction covers just the deletes and the
    // discount update.
    platform::db::Transaction exclusao(Q_Item_Entrada.GetDatabase());
    Q_Item_Entrada.DisableControls();
    try {
        Q_Item_Entrada.First();
        while (!Q_Item_Entrada.Eof()) {
            // Delete leaves the cursor on the following row, so Next is called just for rows that
            // stay. Calling it after a Delete would skip a row.
            if (Selecionado(Q_Item_Entrada))
                Q_Item_Entrada.Delete();
            else
                Q_Item_Entrada.Next();
        }
        // The item deletes are cached until here. They must reach the database before
        // DescontosDosItens, which works from the stored items.
        Q_Item_Entrada.ApplyUpdates();
        DescontosDosItens();
        exclusao.Commit();
    } catch (...) {
        Q_Item_Entrada.CancelUpdates();
        Q_Item_Entrada.EnableControls();
        throw;
    }
    // The cached changes are dropped only after the database commit; until then CancelUpdates can
    // still bring the rows back.
    Q_Item_Entrada.CommitUpdates();
    Q_Item_Entrada.EnableControls();
    // This runs after the commit, so a failure here no longer undoes the deletion.
    if (AcertaRateioItens())
        AbreItens();
}

// Asked only while the delete can still be refused; the dependent rows go after both answers.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaBeforeDelete(Dataset& Q)
{
    vSelecao = false;
    const Variant item = Q.FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsVariant();
    // The query is closed before its parameter changes so that Open runs it again for this item.
    Q_VerificaLoteValidade.Close();
    Q_VerificaLoteValidade.ParamByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(item);
    Q_VerificaLoteValidade.Open();
    const bool etiquetasImpressas = !Q_VerificaLoteValidade.IsEmpty();
    Q_VerificaLoteValidade.Close();
    if (etiquetasImpressas)
        Confirma(kEtiquetasImpressas);
    // The search is by material and invoice, not by item, so two rows with the same material both
    // raise the question.
    if (Existe({"SELECT 1 FROM TALVO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE",
                " WHERE CODIGO_MATERIAL = :MATERIAL AND SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
               {{"MATERIAL", Q.FieldByName("CODIGO_MATERIAL").AsVariant()},
                {"NOTA", Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}}))
        Confirma(kAjusteRecepcao);
    for (const char* sql : kDependentes) {
        Query exclui(nullptr, "", "Data_Base");
        exclui.SQL().Add(sql);
        exclui.ParamByName("ITEM").SetValue(item);
        exclui.ExecSQL();
    }
    U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio::ExcluiBensItem(item);
}

// With the last item gone, the DIFAL payables of the invoice go too.
void TF_Nota_Entrada_Detalhe_Novo::Q_Item_EntradaAfterDelete(Dataset& Q)
{
    // Runs after each deleted row, but passes the test just when none is left, still inside the
    // button's transaction.
    if (Q.IsEmpty())
        ExcluiTitulosDifal(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant(),
                           MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
}

// The payables of the invoice's DIFAL tax rows, when the company makes them.
void TF_Nota_Entrada_Detalhe_Novo::ExcluiTitulosDifal(const Variant& Empresa, const Variant& Nota)
{
    // NVL turns an empty setting into 0, and the null test below covers a lookup that brings no
    // value. Both mean that no payables are deleted.
    const Variant gera = U_TALVO::RetornaCampo("TALVO_MAT.PARAMETRO_MATERIAIS", "NVL(GERAR_TITULO_PAGAR_DIFAL, 0)",
                                               "CODIGO_EMPRESA", "", Empresa);
    if (gera.IsNull() || gera.AsFloat() != 1)
        return;
    Query exclui(nullptr, "", "Data_Base");
    // The payables are found through the invoice's tax rows, so this must run while those rows
    // still exist.
    exclui.SQL().AddStrings({"DELETE FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA IN (",
                             "  SELECT T.SEQUENCIAL_TRIBUTACAO_ENTRADA FROM TALVO_MAT.TRIBUTACAO_ENTRADA T",
                             "   WHERE T.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND T.CODIGO_TIPO_TRIBUTACAO = 4",
                             "     AND T.DIFERENCIAL_ALIQUOTA IS NOT NULL AND T.CODIGO_TIPO_IMPOSTO = 1)"});
    exclui.ParamByName("NOTA").SetValue(Nota);
    exclui.ExecSQL();
}
