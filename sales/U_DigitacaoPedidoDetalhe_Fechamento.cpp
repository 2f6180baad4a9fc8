// Closing and reopening the order of the record form: the "&Fechar" / "&Reabrir" button, the
// checks on each side and the blocks that move FECHADO.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_DigitacaoPedidoSQL.h"

#include <cmath>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// True for a dataset in Edit or Insert. A null pointer gives false, so callers can pass MainTable
// without testing it first.
bool EmEdicao(const platform::db::Dataset* d)
{
    return d && (d->State() == DatasetState::Edit || d->State() == DatasetState::Insert);
}

// Tells the user why the operation is refused and then aborts. It does not return, so a failed
// check in FechaPedido or VerificaReabertura skips every later step, and the callers need no
// return of their own.
[[noreturn]] void Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

// Shared beginning of two refusals in VerificaReabertura. It ends in a space because the quoted
// number of the child order follows directly.
const char* const kDistribuicaoFilho = "Atenção! Este pedido possui Distribuição de Rede e o pedido filho ";

}

// The caption is the state that picks the direction: "&Fechar" closes the order and any other text
// reopens it. Both directions then run the same refresh of buttons, situation and freight. A
// refusal inside either one leaves through Abort, so that refresh is skipped and the caption stays
// as it was.
void TF_DigitacaoPedidoDetalhe::B_FecharPedidoClick(Component* Sender)
{
    if (B_FecharPedido->Caption != "&Fechar") {
        ReabrePedido();
    } else {
        // A distribution row still being typed is posted before any check, so the closing works on
        // what the user entered.
        if (MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1 && EmEdicao(&Q_ItemDistribuicaoRede))
            Q_ItemDistribuicaoRede.Post();
        FechandoPedido = true;
        ValidaPedidoMinimo();
        GeraSuperLinkCartao();
        FechaPedido();
        // Read after FechaPedido, which saves the header and takes it back into edit, so the value
        // belongs to the record as it now stands.
        const bool rede = MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1;
        // The form closes only when the order really ended up closed and the click came from the
        // button itself. A call with another Sender closes the order but leaves the form open.
        if (MainTable->FieldByName("FECHADO").AsInteger() == 1 && Sender == B_FecharPedido) {
            if (rede) {
                // The situation is queried again because the closing block has just run package
                // code in the database, whose effect the form's own record need not show.
                Q_BuscaSituacao.Close();
                Q_BuscaSituacao.ParamByName("SEQUENCIAL_PEDIDO")
                    .SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
                Q_BuscaSituacao.Open();
                const std::string situacao = Q_BuscaSituacao.FieldByName("SITUACAO_PED").AsString();
                // Two situations get a message of their own; with any other the form closes
                // without one.
                if (situacao == "Pendente")
                    MessageDlg("Atenção! Para gerar a Distribuição o pedido precisa primeiro ser Aprovado, sendo que no "
                               "momento da aprovação a distribuição será gerada automativamente!",
                               MsgDlgType::Warning, mbOK);
                else if (situacao == "Cancelado")
                    MessageDlg("Atenção! A Distribuição Rede foi gerada com sucesso! Este pedido será cancelado.",
                               MsgDlgType::Information, mbOK);
            }
            Close();
        }
        // This also runs when Close() was called above, so MainTable must still be readable at
        // this point.
        if (gbAdicionaItensBO->Visible)
            MarcaBoletimPendenteRefaturamento();
    }
    AtualizaBotaoFechar();
    Q_Item_PedidoAfterScroll();
    // Must come after Q_Item_PedidoAfterScroll, which can pass the whole of Panel2, the parent of
    // this button, to HabilitaControles. The button is for an open order that has no order of
    // origin.
    btnLiberarPrecoVenda->Enabled =
        B_FecharPedido->Caption == "&Fechar" && MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull();
    atualizaSituacao();
    // Applies the new FECHADO to the freight page: the charge box and the freight value are
    // unlocked only while the order is open.
    dblkModalidadeFreteCloseUp();
    if (FEdicaoDoRomaneio)
        B_Novo->Enabled = false;
}

// Flags the newest bulletin linked to the order, taken as the highest ID. Without a link MAX gives
// NULL and no row matches; without at least one item in MODO_EMBARQUE 'B' the EXISTS stops the
// update. Either way nothing changes and no error is raised.
void TF_DigitacaoPedidoDetalhe::MarcaBoletimPendenteRefaturamento()
{
    U_DigitacaoPedidoSQL::Executa(
        {"UPDATE /*PRG#270*/ TALVO_VEN.BOLETIM_OCORRENCIA_DEV SET PENDENTE_REFATURAMENTO = 1 ",
         " WHERE ID_BOLETIM_OCORRENCIA_DEV = (SELECT MAX(ID_BOLETIM_OCORRENCIA_DEV) ",
         "                                      FROM TALVO_VEN.BOLETIM_PEDIDO_REFATURADO ",
         "                                     WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) ",
         "   AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO ",
         "                WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND MODO_EMBARQUE = 'B')"},
        {{"SEQUENCIAL_PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}});
}

// Closes the order in stages: save the header, check it on the client, let the database validate
// and close it, then bring the record and the button into line. Each stage relies on the one
// before, since the database block reads stored rows and not what is on the screen. With MainTable
// outside Edit and Insert, only the distribution post and the last two statements take effect.
void TF_DigitacaoPedidoDetalhe::FechaPedido()
{
    // Covers an edited distribution row of an order whose DISTRIBUICAO_REDE is not 1, which the
    // click handler leaves alone.
    if (Q_ItemDistribuicaoRede.State() == DatasetState::Edit)
        Q_ItemDistribuicaoRede.Post();
    if (EmEdicao(MainTable)) {
        // An unticked box means no delivery date, and the field is cleared before Grava so that
        // the stored order loses it too.
        if (!CheckBox1->Checked())
            MainTable->FieldByName("DATA_ENTREGA").Clear();
        // The save makes the header visible to the SQL below, and Altera takes the record back
        // into edit for the fields written later.
        Grava();
        Altera();
        if (tabRemessaContaOrdem->TabVisible &&
            U_DigitacaoPedidoControles::Numero(MainTable->FieldByName("CODIGO_CLIENTE_REMESSA").AsVariant()) == 0)
            Recusa("Atenção! É necessário informar o Cliente na aba Remessa por Conta e Ordem. Por favor verifique.",
                   MsgDlgType::Warning);
        // The items are reopened if the list is closed or looks empty, so the refusal below rests
        // on a fresh read.
        if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
            AbreItens();
        if (Q_Item_Pedido.IsEmpty())
            Recusa("Atenção! É Necessário informar os itens do pedido.", MsgDlgType::Warning);
        // In a mix order the items must reach the expected quantity. With 100 expected, a total of
        // 80 is refused, while 120 passes and becomes the new expected quantity further down. The
        // total is compared unrounded.
        if (ModoMix()) {
            edtQuantidadePrevistaExit();
            if (MainTable->FieldByName("QUANTIDADE_PREVISTA").AsFloat() >
                Q_Item_Pedido.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat())
                Recusa("Atenção! O Total de itens do Pedido não atingiu a quantidade Prevista! Ajuste a Quantidade "
                       "Prevista para realizar o Fechamento do Pedido!",
                       MsgDlgType::Error);
        }
        // VALIDAR_PEDIDO returns an error text or NULL. A text is raised as an error before the
        // UPDATE, so the order stays open and Executa does not get past it. COMMIT is reached only
        // after the validation, the update and the distribution have all succeeded, which keeps
        // FECHADO and the distribution in step.
        U_DigitacaoPedidoSQL::Executa(
            {"DECLARE ",
             "  V_ERRO VARCHAR2(250); ",
             "BEGIN ",
             "  V_ERRO := TALVO_VEN.PKG_PEDIDO.VALIDAR_PEDIDO(:SEQUENCIAL_PEDIDO); ",
             "  IF V_ERRO IS NOT NULL THEN ",
             "    RAISE_APPLICATION_ERROR(-20001, V_ERRO); ",
             "  END IF; ",
             "  UPDATE TALVO_VEN.PEDIDO SET FECHADO = 1, REVALIDAR_PEDIDO = 0 ",
             "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; ",
             "  TALVO_VEN.PKG_PEDIDO.GERA_PEDIDO_DISTRIBUICAO_REDE(:SEQUENCIAL_PEDIDO); ",
             "  COMMIT; ",
             "END; "},
            {{"SEQUENCIAL_PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}});
        // Raises the expected quantity to what was actually ordered, in whole units: 100 expected
        // and 119.6 in items is stored as 120.
        if (ModoMix())
            MainTable->FieldByName("QUANTIDADE_PREVISTA")
                .SetAsFloat(std::nearbyint(Q_Item_Pedido.FieldByName("TOTAL_QUANTIDADE_ITEM").AsFloat()));
        // Stores the adjusted quantity. FECHADO is put on the record after this, as the database
        // already holds it from the block above.
        Grava();
        Altera();
        MainTable->FieldByName("FECHADO").SetAsInteger(1);
        btnCalcular->Enabled = false;
        // This caption makes the next click reopen the order.
        B_FecharPedido->Caption = "&Reabrir";
    }
    // Returns at once when FECHADO was set above, so it recalculates only for an order that is
    // still open.
    AtualizaPrecoMinimoGrid();
    exibeMensagem = false;
}

// Runs the reopening checks in a fixed order and stops at the first that fails. It only reads, so
// a refusal leaves the order untouched, and ReabrePedido must call it before its first UPDATE.
void TF_DigitacaoPedidoDetalhe::VerificaReabertura()
{
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    const std::string numero = MainTable->FieldByName("NUMERO_PEDIDO").AsString();
    platform::db::Query filhos("Q_Filhos", "Data_Base");
    filhos.SQL().SetStrings({"SELECT /*PRG#270*/ NUMERO_PEDIDO, SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA_MOVIDO, CODIGO_EMPRESA ",
                             "  FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO"});
    filhos.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    filhos.Open();
    // Searches from the first child order and leaves the cursor on the first row where the field
    // is filled. The messages below depend on that position: with child 501 on no load and child
    // 502 on load 77, the refusal names 502 and 77.
    auto primeiro = [&filhos](const char* Campo) {
        for (filhos.First(); !filhos.Eof(); filhos.Next())
            if (!filhos.FieldByName(Campo).IsNull())
                return true;
        return false;
    };
    const auto filho = [&filhos](const char* Campo) { return filhos.FieldByName(Campo).AsString(); };
    if (primeiro("SEQUENCIAL_ROMANEIO"))
        Recusa(std::string(kDistribuicaoFilho) + "\"" + filho("NUMERO_PEDIDO") + "\" está adicionado ao romaneio " +
                   filho("SEQUENCIAL_ROMANEIO") + ". Remova o pedido filho da carga para que seja possível reabrir o " +
                   "pedido principal.",
               MsgDlgType::Warning);
    if (primeiro("CODIGO_EMPRESA_MOVIDO"))
        Recusa(std::string(kDistribuicaoFilho) + "\"" + filho("NUMERO_PEDIDO") + "\" foi movido da Empresa " +
                   filho("CODIGO_EMPRESA_MOVIDO") + " para a empresa " + filho("CODIGO_EMPRESA") +
                   ". Desfaça a movimentação inicial para que seja possível reabri-lo.",
               MsgDlgType::Warning);
    // The permission belongs to the employee record of the connected database user. A missing
    // record, a null or any value but 1 refuses.
    const Variant permite = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG#270*/ PERMITE_REABRIR_PEDIDO FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = USER"});
    if (permite.IsNull() || permite.AsInteger() != 1)
        Recusa("Atenção! Usuário sem permissão para Reabrir pedido. Verifique!", MsgDlgType::Warning);
    // For the charge kind "CT" any filled CARTAO_SITUACAO blocks the reopening, whatever its
    // value.
    if (MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").AsString() == "CT" &&
        !MainTable->FieldByName("CARTAO_SITUACAO").IsNull())
        Recusa("Operação não permitida! Não é permitido Reabrir e/ou Alterar um Pedido que possui Pagamento por meio de "
               "Cartão de Crédito, porque já foi enviado Requisição de Pré-Autorização para a Operadora do Cartão!",
               MsgDlgType::Error);
    // The query selects a constant 1, so a value that is not null simply means that a transfer
    // order points to this order.
    if (!U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 FROM TALVO_PCP.ORDEM_TRANSFERENCIA ",
                                 " WHERE TRANSF_SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
                                {{"SEQUENCIAL_PEDIDO", pedido}})
             .IsNull())
        Recusa("Operação não permitida! O Pedido " + numero + " é proveniente de uma transferência e não pode ser "
                                                               "alterado nesta tela.",
               MsgDlgType::Error);
    // The load counts as ended only when it has both a vehicle plate and a seal number. The check
    // is skipped while gbAdicionaItensBO is shown.
    if (!gbAdicionaItensBO->Visible &&
        !U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 FROM TALVO_VEN.PEDIDO P ",
                                 "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO ",
                                 " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ",
                                 "   AND R.PLACA_VEICULO IS NOT NULL AND R.NUMERO_LACRE IS NOT NULL"},
                                {{"SEQUENCIAL_PEDIDO", pedido}})
             .IsNull())
        Recusa("Operação não permitida! O Pedido " + numero + " já teve seu romaneio encerrado ao receber o lacre.",
               MsgDlgType::Error);
}

// Reopens the order in the database and copies the result to the record, as the UPDATEs go around
// the dataset. Caption and message flag are set even when MainTable was not being edited; a
// refusal in VerificaReabertura leaves before that.
void TF_DigitacaoPedidoDetalhe::ReabrePedido()
{
    if (EmEdicao(MainTable)) {
        VerificaReabertura();
        const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
        // Reopening an order with a generated distribution also takes back its cancellation, so
        // situation, date and reason are reset together with FECHADO. The package then undoes the
        // distribution, and one COMMIT covers both.
        if (PedidoTemDistribuicaoGerada()) {
            U_DigitacaoPedidoSQL::Executa({"BEGIN ",
                                           "  UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'A', DATA_CANCELAMENTO = NULL, ",
                                           "         SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL, FECHADO = 0 ",
                                           "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; ",
                                           "  TALVO_VEN.PKG_PEDIDO.DESFAZ_PEDIDO_DISTRIB_REDE(:SEQUENCIAL_PEDIDO); ",
                                           "  COMMIT; ",
                                           "END; "},
                                          {{"SEQUENCIAL_PEDIDO", pedido}});
            MainTable->FieldByName("FECHADO").SetAsInteger(0);
        } else {
            U_DigitacaoPedidoSQL::Executa({"BEGIN ",
                                           "  UPDATE TALVO_VEN.PEDIDO SET FECHADO = 0 ",
                                           "   WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; ",
                                           "  COMMIT; ",
                                           "END; "},
                                          {{"SEQUENCIAL_PEDIDO", pedido}});
            MainTable->FieldByName("FECHADO").SetAsInteger(0);
            // An order without origin gets all its controls back, with the grid and item buttons.
            // One derived from another order gets only the delivery date panel.
            if (MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull()) {
                U_TALVO::HabilitaControles(*this, true);
                cxGridItens->Enabled = Panel2->Enabled = true;
            } else {
                pnlDataEntrega->Enabled = true;
            }
            // Marks the order for validation again; the block in FechaPedido sets the mark back to
            // 0.
            U_DigitacaoPedidoSQL::Executa({"UPDATE /*PRG#270*/ TALVO_VEN.PEDIDO SET REVALIDAR_PEDIDO = 1 ",
                                           " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"},
                                          {{"SEQUENCIAL_PEDIDO", pedido}});
            if (!EmEdicao(MainTable))
                MainTable->Edit();
        }
        // Off in both branches. Q_Item_PedidoAfterScroll, which the click handler calls next, can
        // enable it again for a mix order with items.
        btnCalcular->Enabled = false;
    }
    B_FecharPedido->Caption = "&Fechar";
    exibeMensagem = true;
}

// Closes an open order without a click by the user when its stored row is already on a load. The
// load is read from the database, so the answer does not depend on unsaved data in the form.
void TF_DigitacaoPedidoDetalhe::ValidaFecharAutomatico()
{
    if (gbAdicionaItensBO->Visible)
        return;
    platform::db::Query gravado("Q_PedidoGravado", "Data_Base");
    gravado.SQL().SetStrings({"SELECT /*PRG#270*/ FECHADO, SEQUENCIAL_ROMANEIO FROM TALVO_VEN.PEDIDO ",
                              " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO"});
    gravado.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    gravado.Open();
    // A missing order row is treated like an order without load; null, zero and negative numbers
    // all leave the order open.
    const Variant romaneio = gravado.IsEmpty() ? Variant::Null() : gravado.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant();
    if (B_FecharPedido->Caption != "&Fechar" || romaneio.IsNull() || romaneio.AsFloat() <= 0)
        return;
    // FechaPedido does its work only while MainTable is being edited, so the record is put into
    // edit before the click.
    if (!EmEdicao(MainTable))
        MainTable->Edit();
    // Going through the button runs the same checks and refresh as a click by the user.
    B_FecharPedido->Click();
}

// Demands the client's order number when vExigeInfPedidoCompraXML is 1 and the order has items;
// otherwise it returns without touching the flags. On success it sets sair and permiteFechar.
void TF_DigitacaoPedidoDetalhe::ValidaPedidoCliente()
{
    if (vExigeInfPedidoCompraXML != 1 || !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
        return;
    // A number being typed reaches the field when the edit is left.
    if (DBEdit12->Focused())
        SelectNext(DBEdit12, true, true);
    const std::string numero = MainTable->FieldByName("PEDIDO_CLIENTE").AsString();
    // "S/N" counts as no number, just like an empty field.
    if (!numero.empty() && numero != "S/N") {
        sair = true;
        permiteFechar = true;
        return;
    }
    MessageDlg("Atenção! É obrigatório informar o Pedido Cliente na aba entrega! Por Favor verifique!",
               MsgDlgType::Error, mbOK);
    // The flags must be cleared before Abort, which does not return.
    GravandoPedido = sair = permiteFechar = false;
    platform::db::Abort();
}
