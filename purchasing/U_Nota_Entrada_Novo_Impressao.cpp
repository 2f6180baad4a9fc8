/*
 * Prints from the purchase-invoice list: the single-invoice report, the invoice document with its
 * NF-e file, and the signed-off receipt. Each handler works on the current row of Q_Nota_Entrada,
 * whose SEQUENCIAL_NOTA_ENTRADA is handed on to the NF-e form, the print routine or the receipt
 * queries. The dialogs run modally and come first, so cancelling the parameters, the login or the
 * printer choice ends the handler before anything is generated or printed.
 */
#include "purchasing/U_Nota_Entrada_Novo.h"

#include "billing/U_NFe.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Login_Confirmacao.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Impressao.h"
#include "purchasing/U_Rel_Nota_Entrada_Unica.h"
#include "purchasing/U_Relatorio_Recibo_Nota.h"

platform::ui::ComponentRef<TF_Nota_Entrada_Impressao> F_Nota_Entrada_Impressao;

using namespace platform::ui;

// The header form shows the list's current invoice; the print dialog reads it from there.
void TF_Nota_Entrada_Novo::BtnImprime1Click(Component*)
{
    if (!Q_Nota_Entrada.Active() || Q_Nota_Entrada.IsEmpty())
        return;
    F_Nota_Entrada_Detalhe_Novo->MainTable = &Q_Nota_Entrada;
    const Owned<TF_Rel_Nota_Entrada_Unica> dialogo(
        Create<TF_Rel_Nota_Entrada_Unica>(this, *F_Nota_Entrada_Detalhe_Novo->MainTable));
    dialogo->ShowModal();
}

// The print parameters, then the NF-e file of the invoice and, without NF-e or in homologation, the configured
// print routine.
void TF_Nota_Entrada_Novo::b_imprime_notaClick(Component*)
{
    if (!Q_Nota_Entrada.Active() || Q_Nota_Entrada.IsEmpty())
        return;
    F_Nota_Entrada_Impressao = Create<TF_Nota_Entrada_Impressao>(this, *this);
    const Owned<TF_Nota_Entrada_Impressao> parametros(F_Nota_Entrada_Impressao.get());
    if (parametros->ShowModal() != mrOk)
        return;
    const double sequencial = Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    if (utiliza_nfe == 1)
        GeraArquivoNFe(sequencial);
    // utiliza_nfe 0 only prints; 1 with tipo_ambiente 2 generates the file and then also prints; 1
    // with another tipo_ambiente stops after the file. Any other utiliza_nfe does neither.
    if (utiliza_nfe == 0 || (utiliza_nfe == 1 && tipo_ambiente == 2)) {
        const std::string rotina = U_ImpressaoExportacoes::NomeConfigurado("imprime_nota_entrada");
        U_ImpressaoExportacoes::ImprimePorNome(U_ImpressaoExportacoes::Chamador::NotaEntrada, [&] {
            U_ImpressaoExportacoes::ExecutaExportacao(rotina, this, &RDprint, sequencial);
        });
    }
}

void TF_Nota_Entrada_Novo::GeraArquivoNFe(double Sequencial)
{
    // The invoice's category must have its print flag set to 1. Otherwise the user is warned and
    // only this method ends: the caller still goes on to its own print test.
    if (Q_Nota_Entrada.FieldByName("IMPRIME_NOTA").AsInteger() != 1) {
        MessageDlg("Não foi possível gerar o arquivo NF-e!\rA opção Imprime notas do cadastro de Categoria de nota de "
                   "entrada, codigo " +
                       Q_Nota_Entrada.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsString() + ", deve ser marcada.",
                   MsgDlgType::Warning, mbOK);
        return;
    }
    const Owned<TF_NFe> nfe(Create<TF_NFe>(this));
    F_NFe = nfe.get();
    nfe->Show();
    nfe->gerarNFe({static_cast<int>(Sequencial)}, 1, "ES", -1, 1);
}

// The receipt's four queries for the invoice, its receiver the confirmed user, printed in the dialog's copies.
void TF_Nota_Entrada_Novo::b_reciboClick(Component*)
{
    F_Login_Confirmacao = Create<TF_Login_Confirmacao>(this);
    const Owned<TF_Login_Confirmacao> login(F_Login_Confirmacao.get());
    login->Usuario->Enabled = false;
    login->ShowModal();
    // The login's own flag decides, not its modal result, and the printer dialog opens only after
    // a confirmed login.
    if (!login->conectou || !PrintDialog1->Execute())
        return;
    F_Relatorio_Recibo_Nota = Create<TF_Relatorio_Recibo_Nota>(this);
    const Owned<TF_Relatorio_Recibo_Nota> recibo(F_Relatorio_Recibo_Nota.get());
    // All four labels are blanked first because just QRLabel22 is filled again below, with the
    // confirmed user.
    for (const char* rotulo : {"QRLabel9", "QRLabel20", "QRLabel21", "QRLabel22"})
        recibo->Elemento(rotulo).text.clear();
    const platform::text::Variant sequencial = Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    // Each query is closed before its parameter changes and then reopened, so all four show the
    // same invoice.
    for (platform::db::Query* q : {&recibo->Q_Recibo, &recibo->Q_Ordem_Compra, &recibo->Q_Executor, &recibo->Q_Autorizante}) {
        q->Close();
        q->ParamByName("sequencial_nota").SetValue(sequencial);
        q->Open();
    }
    recibo->Elemento("QRLabel22").text = login->current_user;
    // The pages are laid out once and sent again for each copy: Copies = 3 prints the same
    // prepared pages three times.
    const auto paginas = recibo->QuickRep1.Prepare();
    for (int copia = 0; copia < PrintDialog1->Copies; ++copia)
        recibo->QuickRep1.PrintPages(paginas);
}
