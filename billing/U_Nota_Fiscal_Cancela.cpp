/*
 * Cancels the current note of the invoiced-notes window from a modal dialog that takes a reason
 * and, when offered, a reprint request. Confirming runs Cancela, which writes everything in one
 * transaction and picks its steps by the company's branch, the billing method and the manifest's
 * distribution. The keys come from the owner window's query, which must stay on the same note
 * until the commit; closing the dialog reopens it. The initialiser at the end registers the dialog
 * as that window's cancel action.
 */
#include "billing/U_Nota_Fiscal_Cancela.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_nota_faturada.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using namespace U_Nota_Fiscal_Cancela;

namespace U_Nota_Fiscal_Cancela {

// Either test is enough alone: "SOAP" uses the package whatever the method, and "METODO_B" sends
// any branch there.
bool UsaPacotePedido(const std::string& Ramo, const std::string& CalculoFaturamento)
{
    return Ramo == "FRIG" || Ramo == "SOAP" || Ramo == "AGRI" || CalculoFaturamento == "METODO_B";
}

bool OfereceReimpressao(const std::string& Situacao, const std::string& CalculoFaturamento)
{
    return Situacao == "I" && CalculoFaturamento != "METODO_B" && CalculoFaturamento != "METODO_H";
}

}

namespace {

// An unset configuration reads as no method, so the branch alone then decides about the package.
std::string CalculoFaturamento()
{
    const auto metodo = U_TALVO::LeConfiguracao("calculo_faturamento");
    return metodo.IsNull() ? std::string() : metodo.AsString();
}

// Appends without clearing, so it expects a query that holds no text yet.
void Bloco(Query& Q, std::initializer_list<const char*> Linhas)
{
    for (const char* linha : Linhas)
        Q.SQL().Add(linha);
}

bool RomaneioDistribuido()
{
    const auto r = U_nota_faturada::RomaneioAtual();
    return r.zidovuve > 0 || r.distribuir == "C";
}

}

TF_Nota_Fiscal_Cancela::TF_Nota_Fiscal_Cancela(Component* AOwner, TF_Nota_Faturada& Notas, std::string AName)
    : TFilter(AOwner, std::move(AName)), notas_(Notas)
{
    Caption = "Cancelamento de Nota Fiscal de Saída";
    Label1 = new Label(this, "Label1", this);
    Label1->Caption = "Motivo do Cancelamento";
    Edit1 = new Edit(this, "Edit1", this);
    Edit1->MaxLength = kTamanhoMotivo;
    CheckBox1 = new CheckBox(this, "CheckBox1", this);
    CheckBox1->Caption = "Gerar uma nova nota para re-impressão";
    Width = 420;
    Height = 170;
    U_DistribuicaoZidovuve::Posiciona(Label1, 8, 48, 300, 13);
    U_DistribuicaoZidovuve::Posiciona(Edit1, 8, 64, 390, 21);
    U_DistribuicaoZidovuve::Posiciona(CheckBox1, 8, 96, 300, 17);
    // Run by Cancela after the cancellation steps, to learn whether the order still has a note
    // that is not cancelled.
    Bloco(Q_Nota, {"SELECT /*PRG#4492*/ * FROM TALVO_MAT.NOTA_SAIDA",
                   " WHERE SEQUENCIAL_PEDIDO = :sequencial_pedido AND SITUACAO <> 'C'"});
    OnShow = [this](Component* s) { FormShow(s); };
    OnClose = [this](Component* s, CloseAction&) { FormClose(s); };
}

// Reads the owner window's current row at each call; nothing is copied when the dialog opens.
double TF_Nota_Fiscal_Cancela::Campo(const char* Nome) const
{
    return notas_.Q_Nota_Fiscal.FieldByName(Nome).AsFloat();
}

bool TF_Nota_Fiscal_Cancela::UsaPacotePedido() const
{
    return U_Nota_Fiscal_Cancela::UsaPacotePedido(U_TALVO::RamoAtividadeEmpresa(Campo("CODIGO_EMPRESA")),
                                                  CalculoFaturamento());
}

void TF_Nota_Fiscal_Cancela::FormShow(Component*)
{
    const bool oferece =
        OfereceReimpressao(notas_.Q_Nota_Fiscal.FieldByName("SITUACAO").AsString(), CalculoFaturamento());
    CheckBox1->Enabled = oferece;
    // Cancela reads the box even when it is disabled, so a check left in it would still request a
    // reprint.
    if (!oferece)
        CheckBox1->SetChecked(false);
}

// Runs on any close, also after a refusal, and makes the owner window read its notes again.
void TF_Nota_Fiscal_Cancela::FormClose(Component*)
{
    notas_.Q_Nota_Fiscal.Close();
    notas_.Q_Nota_Fiscal.Open();
}

void TF_Nota_Fiscal_Cancela::B_OKClick(Component* Sender)
{
    TFilter::B_OKClick(Sender);
    // Refusing leaves before anything is written. An exception in Cancela skips the completion
    // message, which therefore follows a commit.
    if (MessageDlg(kConfirma, MsgDlgType::Information, mbYesNo) != mrYes)
        return;
    Cancela();
    MessageDlg(kConcluido, MsgDlgType::Information, mbOK);
}

// Reason, package, lots and order stand or fall together.
void TF_Nota_Fiscal_Cancela::Cancela()
{
    const int reimprimir = CheckBox1->Checked() ? 1 : 0;
    const bool pacote = UsaPacotePedido();
    // Commit is the last step, so an exception in any earlier one leaves without reaching it.
    platform::db::Transaction transacao(Q_Nota.GetDatabase());
    GravaMotivo();
    if (pacote) {
        CancelaNoPacote(reimprimir);
        // With a reprint requested the lots keep their distribution and their link to the note's
        // items.
        if (reimprimir == 0 && RomaneioDistribuido())
            LiberaLotes();
    }
    // Outside the package and without distribution the order is marked at once. In the other cases
    // it is marked only when no uncancelled note is left: an order with one more live note stays
    // as it is.
    if (!pacote && !RomaneioDistribuido()) {
        MarcaPedido(reimprimir);
    } else {
        Q_Nota.Close();
        Q_Nota.ParamByName("sequencial_pedido").SetAsFloat(Campo("SEQUENCIAL_PEDIDO"));
        Q_Nota.Open();
        const bool restam = !Q_Nota.IsEmpty();
        Q_Nota.Close();
        if (!restam)
            MarcaPedido(reimprimir);
    }
    transacao.Commit();
}

void TF_Nota_Fiscal_Cancela::GravaMotivo()
{
    Query q(nullptr, "Q_Motivo", "Data_Base");
    Bloco(q, {"BEGIN", "  UPDATE TALVO_MAT.NOTA_SAIDA SET OBSERVACOES_LIVROS_FISCAIS = :mensagem",
              "   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial;", "END;"});
    q.ParamByName("mensagem").SetAsString(Edit1->Text());
    q.ParamByName("sequencial").SetAsFloat(Campo("SEQUENCIAL_NOTA_SAIDA"));
    q.ExecSQL();
}

void TF_Nota_Fiscal_Cancela::CancelaNoPacote(int Reimprimir)
{
    Query q(nullptr, "Q_CancelaPacote", "Data_Base");
    Bloco(q, {"BEGIN",
              "  TALVO_VEN.PKG_PEDIDO.CANCELAR_NOTA_SAIDA(:SEQUENCIAL_PEDIDO, :SEQUENCIAL_NOTA_SAIDA, :REIMPRIMIR_NOTA);",
              "END;"});
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Campo("SEQUENCIAL_PEDIDO"));
    q.ParamByName("SEQUENCIAL_NOTA_SAIDA").SetAsFloat(Campo("SEQUENCIAL_NOTA_SAIDA"));
    q.ParamByName("REIMPRIMIR_NOTA").SetAsInteger(Reimprimir);
    q.ExecSQL();
}

// Frees the note's distributed lots, found through their items. The update clears the very link
// the selection joins on, so the loop first picks each lot's own id and updates by it. Oracle
// reads the loop's rows as they stood when it opened, so the updates do not disturb it.
void TF_Nota_Fiscal_Cancela::LiberaLotes()
{
    Query q(nullptr, "Q_LiberaLotes", "Data_Base");
    Bloco(q, {"BEGIN",
              "  FOR R IN (SELECT L.ID_ITEM_PEDIDO_LOTE FROM TALVO_VEN.ITEM_PEDIDO_LOTE L",
              "              JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.ID_ITEM_SAIDA_PRODUTO = L.ID_ITEM_SAIDA_PRODUTO",
              "             WHERE I.SEQUENCIAL_NOTA_SAIDA = :nota AND L.DISTRIBUIDO = 1) LOOP",
              "    UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET DISTRIBUIDO = 0, ID_ITEM_SAIDA_PRODUTO = NULL",
              "     WHERE ID_ITEM_PEDIDO_LOTE = R.ID_ITEM_PEDIDO_LOTE;",
              "  END LOOP;",
              "END;"});
    q.ParamByName("nota").SetAsFloat(Campo("SEQUENCIAL_NOTA_SAIDA"));
    q.ExecSQL();
}

// Status and reprint flag go in one statement; an order that is not marked keeps the old values of
// both.
void TF_Nota_Fiscal_Cancela::MarcaPedido(int Reimprimir)
{
    Query q(nullptr, "Q_MarcaPedido", "Data_Base");
    Bloco(q, {"BEGIN", "  UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'C', REIMPRIMIR_NOTA = :parametro",
              "   WHERE SEQUENCIAL_PEDIDO = :sequencial;", "END;"});
    q.ParamByName("parametro").SetAsInteger(Reimprimir);
    q.ParamByName("sequencial").SetAsFloat(Campo("SEQUENCIAL_PEDIDO"));
    q.ExecSQL();
}

platform::ui::ComponentRef<TF_Nota_Fiscal_Cancela> F_Nota_Fiscal_Cancela;

namespace {

// The constant exists to run the registration at program start. Each call builds a new dialog on
// the given window's note, so no reason or check carries over.
const bool kInstalada = [] {
    U_nota_faturada::JanelasNotaFaturada().CancelaNota = [](TF_Nota_Faturada& Notas) {
        F_Nota_Fiscal_Cancela = Create<TF_Nota_Fiscal_Cancela>(&App(), Notas);
        Owned<TF_Nota_Fiscal_Cancela> dialogo(F_Nota_Fiscal_Cancela.get());
        dialogo->ShowModal();
    };
    return true;
}();

}
