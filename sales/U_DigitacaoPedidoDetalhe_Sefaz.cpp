// The client's SEFAZ situation on the order record: whether it is consulted for a category, how
// each state reads, and enabling an order the consultation could not decide.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/U_Login_Confirmacao.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoSQL.h"
#include "sales/U_MotivoSintegra.h"

using namespace platform::ui;
using platform::text::Variant;

// The comparison is exact, so an empty state, a lowercase letter or a letter outside these three
// reads as a consultation that gave no answer. Those are also the states btnHabilitaPedidoClick
// lets through.
std::string U_DigitacaoPedidoDetalhe::TextoSituacaoSintegra(const std::string& Situacao)
{
    if (Situacao == "H")
        return "HABILITADO";
    if (Situacao == "B")
        return "NÃO HABILITADO - VENDA BLOQUEADA!";
    if (Situacao == "F")
        return "HABILITADO PELO USUÁRIO";
    return "Não foi possível consultar...";
}

bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(double categoriaPedido)
{
    // An order with no category yet is consulted without asking the database.
    if (categoriaPedido == 0)
        return true;
    // NVL makes a category whose flag is null count as 1, so it is consulted; a flag of 0, or a
    // category that is not in the table, yields no row and the answer is false.
    return !U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 FROM TALVO_VEN.CATEGORIA_PEDIDO ",
                                    " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA ",
                                    "   AND NVL(CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1"},
                                   {{"CATEGORIA", Variant(categoriaPedido)}})
                .IsNull();
}

void TF_DigitacaoPedidoDetalhe::btnHabilitaPedidoClick()
{
    const std::string situacao = MainTable->FieldByName("SITUACAO_SINTEGRA").AsString();
    if (situacao == "B" || situacao == "H" || situacao == "F") {
        MessageDlg("Não é possivel Habilitar o pedido por que o pedido esta com a situação: " +
                       txtSituacaoConsultaSefaz->Caption,
                   MsgDlgType::Warning, mbOK);
        return;
    }
    // The right is tested for the current user before the login dialog opens. Up to the login's
    // own test below nothing on the order has changed, so leaving early needs no undoing.
    if (!TF_Login_Confirmacao::FuncionarioTemDireito("LIBERA_PEDIDO_SEM_SINTEGRA",
                                                     platform::text::Trim(U_TALVO::UsuarioAtual()))) {
        MessageDlg("Usuário sem permissão para Habilitar o Pedido", MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    const Owned<TF_Login_Confirmacao> login(Create<TF_Login_Confirmacao>(this));
    login->ShowModal();
    if (!login->conectou)
        return;
    const Owned<TF_MotivoSintegra> motivo(Create<TF_MotivoSintegra>(this));
    motivo->ShowModal();
    // Both paths below end in Grava, so the record is put in edit before the motive's result is
    // looked at.
    if (!EmEdicaoCabecalho())
        MainTable->Edit();
    // Without a confirmed motive the order is still saved and reopened, but its situation stays as
    // it was and no occurrence is written.
    if (!motivo->ok) {
        Grava();
        Altera();
        return;
    }
    const std::string historico = motivo->Memo1->Text();
    const Variant cliente = MainTable->FieldByName("CODIGO_CLIENTE").AsVariant();
    MainTable->FieldByName("SITUACAO_SINTEGRA").SetAsString("F");
    // The occurrence is written in the save's transaction: both or neither.
    const auto commit = OnCommit;
    // Puts the previous handler back on every way out, an exception from Grava included. The
    // handler set below holds references to locals of this method and must not outlive it.
    struct Restaura {
        TF_DigitacaoPedidoDetalhe& form;
        decltype(OnCommit) anterior;
        ~Restaura() { form.OnCommit = anterior; }
    } restaura{*this, commit};
    OnCommit = [&](bool Exclusao) {
        // The handler that was already installed runs first, and an empty one is skipped; if it
        // throws, the occurrence is not written.
        if (commit)
            commit(Exclusao);
        RegistraOcorrenciaCliente(historico, cliente);
    };
    Grava();
    Altera();
    txtSituacaoConsultaSefaz->Caption = "HABILITADO PELO USUÁRIO";
    btnHabilitaPedido->Enabled = false;
}

void TF_DigitacaoPedidoDetalhe::RegistraOcorrenciaCliente(const std::string& Historico, const Variant& Cliente)
{
    // The key comes from the sequence, and the dates and user come from the database session, so
    // the caller supplies just the client and the text.
    U_DigitacaoPedidoSQL::Executa(
        {"INSERT /*PRG#270*/ INTO TALVO_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, ",
         "       TIPO_CONSULTA, TIPO_OCORRENCIA, HISTORICO, DATA_CRIACAO, USUARIO) ",
         "VALUES (TALVO_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CLIENTE, SYSDATE, 'O', 0, :HISTORICO, SYSDATE, USER)"},
        {{"CLIENTE", Cliente}, {"HISTORICO", Variant(Historico)}});
}

bool TF_DigitacaoPedidoDetalhe::EmEdicaoCabecalho() const
{
    return MainTable->State() == platform::db::DatasetState::Edit ||
           MainTable->State() == platform::db::DatasetState::Insert;
}
