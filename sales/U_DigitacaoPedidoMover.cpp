/*
 * Moves the order that F_DigitacaoPedido stands on to another company, or deletes a moved copy and
 * reactivates its source. The constructor builds the controls, FormShow fills them from the list's
 * current row and reopens the company query, and B_ConfirmarClick branches to Move or Desfaz
 * according to vDesfazer. FormCreate clears that flag and FormShow reads it, so an undo has to set
 * it between the two. Move leaves the work and the commit to one PL/SQL block, while Desfaz runs
 * four blocks in a transaction of its own.
 */
#include "sales/U_DigitacaoPedidoMover.h"

#include "core/C_Global_Form.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoSQL.h"
#include "sales/U_DigitacaoPedidoTelas.h"

#include <stdexcept>

using namespace platform::ui;
using platform::text::Variant;
using U_DigitacaoPedidoTelas::Cria;

platform::ui::ComponentRef<TF_DigitacaoPedidoMover> F_DigitacaoPedidoMover;

namespace {

// Returns a reference to the list's own field, so what is read follows the list's cursor;
// F_DigitacaoPedido must exist whenever the dialog uses it.
platform::db::Field& Pedido(const char* Campo)
{
    return F_DigitacaoPedido->MainTable.FieldByName(Campo);
}

// Null reads as an empty string, so captions and questions are put together without a test at each
// call.
std::string Texto(const char* Campo)
{
    return Pedido(Campo).IsNull() ? std::string() : Pedido(Campo).AsString();
}

// Code 12 with name ALFA gives "12 - ALFA"; a null part leaves its side blank but the dash stays.
std::string CodigoNome(const char* Codigo, const char* Nome)
{
    return Texto(Codigo) + " - " + Texto(Nome);
}

// The copy's deletion and the source's reactivation, one block each, none committing.
const std::vector<std::vector<std::string>> kDesfazMovimentacao = {
    {"BEGIN /*PRG# 0263*/ DELETE FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; END;"},
    {"BEGIN /*PRG# 0263*/ DELETE FROM TALVO_VEN.PEDIDO_INTEGRACAO WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; END;"},
    {"BEGIN /*PRG# 0263*/ DELETE FROM TALVO_VEN.PEDIDO ",
     " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND CODIGO_EMPRESA = :CODIGO_EMPRESA; END;"},
    {"BEGIN /*PRG# 0263*/ UPDATE TALVO_VEN.PEDIDO ",
     "   SET SITUACAO = :SITUACAO_MOVIDO, DATA_CANCELAMENTO = NULL, SEQUENCIAL_MOTIVO_CANCELAMENTO = NULL ",
     " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA_MOVIDO AND NUMERO_PEDIDO = :NUMERO_PEDIDO; END;"},
};

}

TF_DigitacaoPedidoMover::TF_DigitacaoPedidoMover(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Mover Pedido";
    Width = 460;
    Height = 260;
    Separador = new Bevel(this, "Separador", ToolBar1);
    Separador->Width = 8;
    B_Confirmar = CriaBotaoBarra(*this, ToolBar1, "B_Confirmar", "&Confirmar", "Confirmar", 80);
    B_Confirmar->OnClick = [this](Component* Sender) { B_ConfirmarClick(Sender); };
    gbOrigem = Cria<GroupBox>(this, "gbOrigem", this, 8, 40, 436, 136, "Pedido Origem");
    // Each line of the source order: its caption's label, its value's label.
    struct Linha {
        const char* rotulo;
        const char* nome;
        const char* caption;
        Label** valor;
    };
    // Each value label is stored through the pointer to its member, so the loop assigns the six
    // txt members that FormShow writes to; a line dropped here would leave its member unset.
    const Linha linhas[] = {{"lblEmpresa", "txtEmpresa", "Empresa", &txtEmpresa},
                            {"lblPedido", "txtPedido", "Pedido", &txtPedido},
                            {"lblAgente", "txtAgente", "Agente", &txtAgente},
                            {"lblCliente", "txtCliente", "Cliente", &txtCliente},
                            {"lblCategoria", "txtCategoria", "Categoria", &txtCategoria},
                            {"lblTotalPedido", "txtTotalPedido", "Total Pedido", &txtTotalPedido}};
    // Lines stand 19 apart: 18, 37, 56, 75, 94, 113. The last ends at 127, inside the box's height
    // of 136.
    int topo = 18;
    for (const Linha& l : linhas) {
        Cria<Label>(this, l.rotulo, gbOrigem, 8, topo, 80, 14, l.caption);
        *l.valor = Cria<Label>(this, l.nome, gbOrigem, 92, topo, 336, 14);
        topo += 19;
    }
    lblEmpresaDestino = Cria<Label>(this, "lblEmpresaDestino", this, 8, 182, 120, 14, "Empresa Destino");
    ComboEmpresa = Cria<DBLookupComboBox>(this, "ComboEmpresa", this, 8, 198, 436, 21);
    ComboEmpresa->SetListSource(&DsQ_Empresa);
    ComboEmpresa->SetKeyField("CODIGO_EMPRESA");
    ComboEmpresa->SetListField("RAZAO_SOCIAL");
    ComboEmpresa->DropDownCount = 5;
    // TRIM drops the blank TO_CHAR keeps for the sign, so company 5 reads "(05) NAME". ORDER BY 2
    // sorts by that text, and the zero padding makes it the order of the codes. The source company
    // is left out, so the list can be empty.
    Q_Empresa.SQL().SetStrings({"SELECT /*PRG# 0263*/ CODIGO_EMPRESA, ",
                                "       '(' || TRIM(TO_CHAR(CODIGO_EMPRESA, '09')) || ') ' || RAZAO_SOCIAL RAZAO_SOCIAL ",
                                "  FROM TALVO_FIS.EMPRESA ",
                                " WHERE CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS) ",
                                "   AND CODIGO_EMPRESA <> :CODIGO_EMPRESA_ORIGEM ",
                                " ORDER BY 2"});
}

void TF_DigitacaoPedidoMover::FormCreate(Component* Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    vDesfazer = false;
}

void TF_DigitacaoPedidoMover::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Each control is placed from the right edge of the one before, so these assignments must keep
    // their order.
    Separador->Left = 0;
    B_Confirmar->Left = Separador->Left + Separador->Width;
    B_Sair->Left = B_Confirmar->Left + B_Confirmar->Width;
    txtEmpresa->Caption = Texto("CODIGO_EMPRESA") + " - " + F_DigitacaoPedido->Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString();
    txtPedido->Caption = Texto("NUMERO_PEDIDO");
    txtAgente->Caption = CodigoNome("CODIGO_ENTIDADE_REPRESENTANTE", "NOME_FANTASIA_REPRESENTANTE");
    txtCliente->Caption = CodigoNome("CODIGO_ENTIDADE_CLIENTE", "NOME_FANTASIA_CLIENTE");
    txtCategoria->Caption = CodigoNome("SEQUENCIAL_CATEGORIA_PEDIDO", "DESCRICAO_CATEGORIA");
    txtTotalPedido->Caption = Texto("VALOR_TOTAL_GRID");
    // Reopened at each show, because the company to leave out is that of the order now current.
    Q_Empresa.Close();
    Q_Empresa.ParamByName("CODIGO_EMPRESA_ORIGEM").SetValue(Pedido("CODIGO_EMPRESA").AsVariant());
    Q_Empresa.Open();
    // An undo goes back to the company the order came from, so the combo is set to it and locked.
    // Otherwise the first company is proposed, or null when the query is empty, which
    // B_ConfirmarClick refuses.
    const bool fixa = vDesfazer && !Pedido("CODIGO_EMPRESA_MOVIDO").IsNull();
    ComboEmpresa->SetKeyValue(fixa ? Pedido("CODIGO_EMPRESA_MOVIDO").AsVariant()
                                   : Q_Empresa.IsEmpty() ? Variant::Null()
                                                         : Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant());
    ComboEmpresa->Enabled = !fixa;
}

void TF_DigitacaoPedidoMover::B_ConfirmarClick(Component*)
{
    // With no other company to choose there is nothing to move to.
    if (ComboEmpresa->KeyValue().IsNull()) {
        MessageDlg("Selecione a Empresa Destino!", MsgDlgType::Warning, mbOK);
        return;
    }
    if (vDesfazer)
        Desfaz();
    else
        Move();
}

void TF_DigitacaoPedidoMover::Move()
{
    const std::string destino = ComboEmpresa->KeyValue().AsString();
    if (MessageDlg("O Pedido " + Texto("NUMERO_PEDIDO") + " será cancelado na Empresa " + Texto("CODIGO_EMPRESA") +
                       " e será movido para a Empresa " + destino + ". Confirma a operação?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // The block commits by itself, so no transaction is opened here. An exception from Executa
    // skips Close.
    U_DigitacaoPedidoSQL::Executa({"BEGIN /*PRG# 0263*/ ",
                                   "  TALVO_VEN.PKG_PEDIDO.MOVER_PEDIDO_EMPRESA(:SEQUENCIAL_PEDIDO_ORIGEM, :CODIGO_EMPRESA_DESTINO); ",
                                   "  COMMIT; ",
                                   "END;"},
                                  {{"SEQUENCIAL_PEDIDO_ORIGEM", Variant(Pedido("SEQUENCIAL_PEDIDO").AsFloat())},
                                   {"CODIGO_EMPRESA_DESTINO", Variant(ComboEmpresa->KeyValue().AsFloat())}});
    Close();
}

void TF_DigitacaoPedidoMover::Desfaz()
{
    if (MessageDlg("O Pedido " + Texto("NUMERO_PEDIDO") + " será excluído na Empresa " + Texto("CODIGO_EMPRESA") +
                       " e será reativado para a Empresa " + ComboEmpresa->KeyValue().AsString() +
                       ". Confirma a operação?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // Read from the copy's row before anything is deleted. The source is found by the copy's
    // NUMERO_PEDIDO in company CODIGO_EMPRESA_MOVIDO, and gets SITUACAO_MOVIDO back as its
    // SITUACAO.
    const std::vector<std::pair<std::string, Variant>> valores = {
        {"SEQUENCIAL_PEDIDO", Pedido("SEQUENCIAL_PEDIDO").AsVariant()},
        {"CODIGO_EMPRESA", Pedido("CODIGO_EMPRESA").AsVariant()},
        {"SITUACAO_MOVIDO", Pedido("SITUACAO_MOVIDO").AsVariant()},
        {"CODIGO_EMPRESA_MOVIDO", Pedido("CODIGO_EMPRESA_MOVIDO").AsVariant()},
        {"NUMERO_PEDIDO", Pedido("NUMERO_PEDIDO").AsVariant()}};
    try {
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        // Item and integration rows go before the order row they refer to, and the source is
        // reactivated last. A block that throws ends the loop before Commit, and the catch shows
        // the message.
        for (const auto& bloco : kDesfazMovimentacao) {
            platform::db::Query q("Q_Desfazer", "Data_Base");
            q.SQL().SetStrings(bloco);
            // A value is bound only where the block has its parameter: the first block takes
            // SEQUENCIAL_PEDIDO alone, the third also CODIGO_EMPRESA.
            for (const auto& [nome, valor] : valores)
                if (q.Params().FindParam(nome))
                    q.ParamByName(nome).SetValue(valor);
            q.ExecSQL();
        }
        Close();
        transacao.Commit();
    } catch (const std::exception& e) {
        MessageDlg(e.what(), MsgDlgType::Error, mbOK);
    }
}
