// The order record's fields that the category decides: the export page with the port of origin,
// the remittance page with the client in whose name the goods are sent and the return invoice
// an order re-bills; and the customer's purchase-order number.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoSQL.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// The search dialog takes its statement whole: a code goes in as the number it is.
std::string Codigo(const Variant& Valor)
{
    // The "0" format writes no decimals or separators, so 152 becomes "152". A null becomes "0",
    // which keeps the concatenated statement valid.
    return platform::text::FormatFloat("0", Valor.IsNull() ? 0.0 : Valor.AsFloat());
}

void Limpa(platform::db::Field& Campo)
{
    // A field that is already null is not assigned, so the record is not touched when there is
    // nothing to clear.
    if (!Campo.IsNull())
        Campo.SetValue(Variant::Null());
}

}

bool TF_DigitacaoPedidoDetalhe::ClienteRemessaNegativado(const Variant& Cliente)
{
    // A null client is answered without a query. Otherwise one matching history row is enough,
    // whatever its date, since the statement tests only the client and the reason type.
    return !Cliente.IsNull() &&
           !U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE ",
                                    " WHERE CODIGO_CLIENTE = :CLIENTE AND TIPO_MOTIVO = 7"},
                                   {{"CLIENTE", Cliente}})
                .IsNull();
}

// Reads the order's category again and makes the export and remittance pages follow it. Hiding a
// page also clears the order field that belongs to it, so a port or remittance client entered
// under an earlier category does not stay on the order.
void TF_DigitacaoPedidoDetalhe::HabilitaAbasCategoria()
{
    Q_Categoria.Close();
    Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant());
    Q_Categoria.Open();
    // Either condition is enough: a client whose state is "EX" gets the export page even if the
    // category's SUB_OPERACAO is not "EXP". Without a category row the page is hidden in both
    // cases.
    const bool exportacao = !Q_Categoria.IsEmpty() &&
                            (Q_Categoria.FieldByName("SUB_OPERACAO").AsString() == "EXP" || vUf_Cliente == "EX");
    Tab_Exp->TabVisible = exportacao;
    if (!exportacao)
        Limpa(MainTable->FieldByName("SEQUENCIAL_PORTO"));
    // Without a category there is no flag to read, so the remittance page and its fields stay as
    // they were.
    if (Q_Categoria.IsEmpty())
        return;
    const bool remessa = !Q_Categoria.FieldByName("GERAR_NOTA_REMESSA").IsNull() &&
                         Q_Categoria.FieldByName("GERAR_NOTA_REMESSA").AsInteger() == 1;
    tabRemessaContaOrdem->TabVisible = remessa;
    if (remessa) {
        // The status panel is a warning: it appears only when the remittance client already on the
        // order has a matching row in the block history.
        tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible =
            ClienteRemessaNegativado(MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").AsVariant());
        return;
    }
    tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible = false;
    Limpa(MainTable->FieldByName("CODIGO_CLIENTE_REMESSA"));
    auto& observacoes = F_DigitacaoPedido->Q_Observacoes;
    // The observations query may be closed at this point, so Active is tested before its field is
    // read. The remittance note is cleared only when it holds more than blanks.
    if (observacoes.Active() && !platform::text::Trim(observacoes.FieldByName("OBSERVACAO_NOTA_REMESSA").AsString()).empty())
        observacoes.FieldByName("OBSERVACAO_NOTA_REMESSA").SetValue(Variant::Null());
}

void TF_DigitacaoPedidoDetalhe::b_portoClick()
{
    if (DBEdit14->CanFocus())
        DBEdit14->SetFocus();
    const Variant porto = F_PesquisaGlobal5->Open(
        "SELECT SEQUENCIAL_PORTO \"Código\", DESCRICAO \"Descrição\", UF \"UF\" FROM TALVO_VEN.PORTO ORDER BY DESCRICAO",
        1, 2, 1, pgWordSearch, "");
    // A null means nothing was chosen, and the port already on the order is kept.
    if (porto.IsNull())
        return;
    MainTable->FieldByName("SEQUENCIAL_PORTO").SetValue(porto);
    // The value was set by code rather than typed, so the exit handler is called directly to fetch
    // the description.
    DBEdit14Exit();
}

void TF_DigitacaoPedidoDetalhe::DBEdit14Exit()
{
    if (platform::text::Trim(DBEdit14->Text()).empty())
        return;
    // The description is looked up by the field's value, not by the text on screen. A code with no
    // port gives a null description and no message.
    const Variant descricao =
        U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ DESCRICAO FROM TALVO_VEN.PORTO WHERE SEQUENCIAL_PORTO = :PORTO"},
                               {{"PORTO", MainTable->FieldByName("SEQUENCIAL_PORTO").AsVariant()}});
    MainTable->FieldByName("DESCRICAO_PORTO").SetValue(descricao);
}

void TF_DigitacaoPedidoDetalhe::SpeedButton4Click()
{
    if (DBEdit15->CanFocus())
        DBEdit15->SetFocus();
    const Variant agente = MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant();
    // A client can be linked to several representatives, and the join yields one row for each
    // link; DISTINCT folds these into one.
    std::string sql = "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", C.RAZAO_SOCIAL "
                      "\"Razão Social\", C.CGC \"CNPJ\" FROM TALVO_FIN.CLIENTE C "
                      "JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE "
                      "JOIN TALVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE";
    // With an agent on the order, the list is limited to clients whose link to that agent has not
    // been excluded. Agent 152 adds WHERE CR.CODIGO_REPRESENTANTE = 152 and the two exclusion
    // tests; the leading spaces keep the joined pieces apart.
    if (!agente.IsNull())
        sql += " WHERE CR.CODIGO_REPRESENTANTE = " + Codigo(agente) +
               " AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL";
    sql += " ORDER BY E.FANTASIA";
    const Variant cliente = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, "");
    if (cliente.IsNull())
        return;
    MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").SetValue(cliente);
    // A chosen client goes through the same check against the agent as a typed one.
    DBEdit15Exit();
}

// Validates the remittance client and fills in its name. Of the three ways out, no client and
// client not found both hide the status panel; a client that is found leaves the panel to
// ConsultaClienteNotaRemessaSituacaoSEFAZ.
void TF_DigitacaoPedidoDetalhe::DBEdit15Exit()
{
    const Variant cliente = MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").AsVariant();
    if (cliente.IsNull()) {
        tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible = false;
        return;
    }
    // The name comes back only if the client has a link to the order's agent that is not excluded,
    // so an existing client of another agent is also reported as not found.
    const Variant nome = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG#270*/ E.NOME FROM TALVO_FIN.CLIENTE C ",
         "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE ",
         "  JOIN TALVO_FIN.CLIENTE_REPRESENTANTE CR ON CR.CODIGO_CLIENTE = C.CODIGO_CLIENTE ",
         " WHERE C.CODIGO_CLIENTE = :CLIENTE AND CR.CODIGO_REPRESENTANTE = :AGENTE ",
         "   AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL"},
        {{"CLIENTE", cliente}, {"AGENTE", MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant()}});
    if (nome.IsNull()) {
        MessageDlg("Cliente não Encontrado", MsgDlgType::Error, mbOK);
        // Code and name are cleared together, so the order keeps neither a refused client nor the
        // name of the previous one.
        MainTable->FieldByName("RAZAO_CLIENTE_REMESSA").SetValue(Variant::Null());
        MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").SetValue(Variant::Null());
        tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible = false;
        return;
    }
    MainTable->FieldByName("RAZAO_CLIENTE_REMESSA").SetValue(nome);
    F_DigitacaoPedido->ConsultaClienteNotaRemessaSituacaoSEFAZ();
}

void TF_DigitacaoPedidoDetalhe::IniciaItensSeCompleto()
{
    // Moves on to the items by clicking the add button, but only while the order is being inserted
    // and once all nine header checks have passed. A field handler must therefore set its own flag
    // before calling this; an order opened for editing does not trigger the click.
    if (MainTable->State() == platform::db::DatasetState::Insert && Agente_OK && Cliente_OK && Categoria_OK && DataEntrega_OK &&
        TabelaPreco_OK && CondicaoPagamento_OK && EspeciePagamento_OK && NotaDevolucao_Ok && QuantidadePrevista_OK)
        B_Adiciona->Click();
}

void TF_DigitacaoPedidoDetalhe::b_nota_devClick()
{
    if (DBNotaDevolucao->CanFocus())
        DBNotaDevolucao->SetFocus();
    // The list is limited by company, status and category but not by client. A note of another
    // client can thus be picked here, and it is DBNotaDevolucaoExit that refuses it.
    const Variant nota = F_PesquisaGlobal5->Open(
        "SELECT NE.SEQUENCIAL_NOTA_ENTRADA \"Chave\", NE.ESPECIE \"Espécie\", NE.SERIE \"Série\", "
        "       NE.NUMERO_NOTA \"Documento\", NE.DATA_EMISSAO \"Data Emissão\", NE.DATA_ENTRADA \"Data Entrada\", "
        "       C.CODIGO_CLIENTE \"Código Cliente\", C.RAZAO_SOCIAL \"Razão Social\", C.CGC \"CNPJ\" "
        "  FROM TALVO_MAT.NOTA_ENTRADA NE "
        "  JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA "
        "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NE.CODIGO_CLIENTE "
        " WHERE NE.CODIGO_EMPRESA = " +
            Codigo(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant()) +
            "   AND NE.SITUACAO NOT IN ('F', 'C') AND CAT.SOLICITAR_BOLETIM_OCORRENCIA = 1 "
            " ORDER BY NE.DATA_ENTRADA DESC",
        1, 4, 3, pgWordSearch, "");
    if (nota.IsNull())
        return;
    MainTable->FieldByName("NOTA_DEVOLUCAO").SetValue(nota);
    DBNotaDevolucaoExit();
}

void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoExit()
{
    const Variant nota = MainTable->FieldByName("NOTA_DEVOLUCAO").AsVariant();
    // Zero counts as no note, like null. Outside header editing nothing is checked, and
    // NotaDevolucao_Ok keeps its value.
    if (!EmEdicaoCabecalho() || nota.IsNull() || nota.AsFloat() == 0)
        return;
    platform::db::Query q("Q_NotaDevolucao", "Data_Base");
    // The status and category conditions of the search dialog are repeated because the number may
    // have been typed by hand; the order's client is added to them.
    q.SQL().SetStrings({"SELECT /*PRG#270*/ NE.NUMERO_NOTA, NE.SERIE FROM TALVO_MAT.NOTA_ENTRADA NE ",
                        "  JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA ",
                        " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :NOTA AND NE.SITUACAO NOT IN ('F', 'C') ",
                        "   AND CAT.SOLICITAR_BOLETIM_OCORRENCIA = 1 AND NE.CODIGO_CLIENTE = :CLIENTE"});
    q.ParamByName("NOTA").SetValue(nota);
    q.ParamByName("CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
    q.Open();
    if (q.IsEmpty()) {
        // The flag drops before the message and Abort, so a refused note keeps
        // IniciaItensSeCompleto from opening the items later, when another field passes its check.
        NotaDevolucao_Ok = false;
        MessageDlg("Atenção! Nota de Devolução não está aberta ou não pertence ao cliente informado neste pedido! Por "
                   "favor Verifique!",
                   MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
    MainTable->FieldByName("DESC_ENTRADA_DEV")
        .SetAsString("Nota: " + q.FieldByName("NUMERO_NOTA").AsString() + " Série: " + q.FieldByName("SERIE").AsString());
    MainTable->FieldByName("NRO_NOTA_DEV").SetValue(q.FieldByName("NUMERO_NOTA").AsVariant());
    // Must come before the call below, which reads this flag; set afterwards, a note entered last
    // would not start the items.
    NotaDevolucao_Ok = true;
    IniciaItensSeCompleto();
}

void TF_DigitacaoPedidoDetalhe::DBEdit12Exit()
{
    const std::string numero = MainTable->FieldByName("PEDIDO_CLIENTE").AsString();
    // An empty number is never written, and PermiteAlterarPedidoCliente can veto the change; in
    // both cases the stored number stays as it is.
    if (numero.empty() || !PermiteAlterarPedidoCliente())
        return;
    // Written at once, committed with the rest of the order.
    U_DigitacaoPedidoSQL::Executa({"UPDATE TALVO_VEN.PEDIDO SET PEDIDO_CLIENTE = :PEDIDO_CLIENTE ",
                                   " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
                                  {{"PEDIDO_CLIENTE", Variant(numero)},
                                   {"SEQUENCIAL_PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}});
}
