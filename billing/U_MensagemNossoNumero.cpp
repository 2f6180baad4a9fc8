/*
 * Decides whether a bank or account is running out of nosso-número values and warns the user in a
 * modal window. AcabouFaixaNN queries the bank and account, LeFaixa copies the row into a plain
 * struct, and AvaliaFaixaNossoNumero judges that struct without touching the database or the
 * screen. The verdict has two independent parts: a text to show, and whether the next number is
 * past the limit. The text goes to MostraMensagem; the flag goes back to the caller.
 */
#include "billing/U_MensagemNossoNumero.h"

#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Application.h"

using namespace platform::ui;
using platform::text::FloatToStr;
using platform::text::Variant;

TF_MensagemNossoNumero::TF_MensagemNossoNumero(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Limite da Faixa de Nosso Número atingido ...";
    Width = 520;
    Height = 230;
    Position = FormPosition::ScreenCenter;
    B_Sair->Caption = "&Ok";
    lblMensagem = new Label(this, "lblMensagem", this);
    lblMensagem->Left = 8;
    lblMensagem->Top = 48;
    lblMensagem->Width = 496;
    lblMensagem->Height = 80;
    lblMensagem->Alignment = TextAlign::Center;
    lblMensagem->WordWrap = true;
    lblMensagem->Font.Bold = true;
    lblMensagem->Font.Color = clRed;
    lblObservacao = new Label(this, "lblObservacao", this);
    lblObservacao->Left = 8;
    lblObservacao->Top = 136;
    lblObservacao->Width = 496;
    lblObservacao->Height = 48;
    lblObservacao->Caption = "Observação: Caso não deseje visualizar esta mensagem até que se atualize \n"
                             "a Faixa de números válidos, acesse o cadastro de Contas Correntes \n"
                             "e desmarque a opção de \"Exibir aviso de término da faixa\".";
}

namespace U_Faturamento {

namespace {

// Faixa.fim must hold a value, because it is dereferenced below. The account is named for kind "C"
// alone, since otherwise the numbering belongs to the bank. The number shown as current is the
// next one to issue: last used 41 prints 42.
std::string Mensagem(const FaixaNossoNumero& Faixa, const std::string& Inicio, const std::string& Fim)
{
    const std::string primeira = Faixa.tipoNumeracao == "C" ? Inicio + "da conta corrente " + Faixa.conta + " " + Fim
                                                            : Inicio + Fim;
    return primeira + "\r" + "Nosso-Número: " + " Atual  -> " + FloatToStr(Faixa.ultimoNumero + 1) + " Limite -> " +
           FloatToStr(*Faixa.fim) + "\r" + "Entre em contato com o Banco " + Faixa.nomeBanco + ", para obter uma nova faixa.";
}

FaixaNossoNumero LeFaixa(platform::db::Query& Q)
{
    FaixaNossoNumero faixa;
    faixa.tipoNumeracao = Q.FieldByName("TIPO_NUMERACAO_BOLETO").AsString();
    faixa.ultimoNumero = Q.FieldByName("NUMERO_BOLETO").AsFloat();
    faixa.nomeBanco = Q.FieldByName("NOME_BANCO").AsString();
    faixa.conta = Q.FieldByName("CONTA").AsString();
    // A null limit leaves fim empty, which the evaluation takes as no limit and therefore no
    // warning.
    if (!Q.FieldByName("NOSSO_NUMERO_FIM").IsNull())
        faixa.fim = Q.FieldByName("NOSSO_NUMERO_FIM").AsFloat();
    faixa.flagMensagem = Q.FieldByName("FLAG_MENSAGEM").AsInteger();
    faixa.quantidadeRestaMsg = Q.FieldByName("QUANTIDADE_RESTA_MSG").AsFloat();
    return faixa;
}

void MostraMensagem(const std::string& Texto, const Variant& SeqContaCorrente)
{
    const Owned<TF_MensagemNossoNumero> janela(Create<TF_MensagemNossoNumero>(&App()));
    janela->lblMensagem->Caption = Texto;
    janela->SeqNumeroConta = SeqContaCorrente;
    janela->ShowModal();
}

}

AvisoFaixa AvaliaFaixaNossoNumero(const FaixaNossoNumero& Faixa)
{
    AvisoFaixa aviso;
    if (!Faixa.fim)
        return aviso;
    const double proximo = Faixa.ultimoNumero + 1;
    // The text and the flag part ways at the limit itself. With limit 100 and last used 99, the
    // next number is 100: the text already says "acabou!", but acabou stays false because 100 can
    // still be issued. With last used 100, the next is 101 and acabou becomes true.
    if (*Faixa.fim <= proximo) {
        aviso.acabou = *Faixa.fim < proximo;
        aviso.mensagem = Mensagem(Faixa, "A faixa de nosso-número ", "acabou!");
    } else if (*Faixa.fim <= Faixa.ultimoNumero + Faixa.quantidadeRestaMsg && Faixa.flagMensagem == 1) {
        // This early warning needs the account's flag at 1; the one above ignores the flag. With
        // limit 100 and a margin of 10, last used 90 warns (100 <= 100) and 89 does not.
        aviso.mensagem = Mensagem(Faixa, "A faixa de nosso-número atual ", "está acabando!!");
    }
    return aviso;
}

bool AcabouFaixaNN(const Variant& CodigoBanco, const Variant& SeqContaCorrente)
{
    // Declared outside the try so that the handler can return a verdict reached before the
    // failure.
    bool acabou = false;
    // The caller goes on whatever happens here: every error is swallowed.
    try {
        platform::db::Query Q("Q_FaixaNossoNumero", "Data_Base");
        Q.SQL().Add("SELECT NVL(B.TIPO_NUMERACAO_BOLETO, 'B') TIPO_NUMERACAO_BOLETO, ");
        // Kind "C" takes the account's counter and any other kind the bank's; a missing counter
        // counts as 0, so the next number is 1.
        Q.SQL().Add("       DECODE(NVL(B.TIPO_NUMERACAO_BOLETO, 'B'), 'C', NVL(C.NUMERO_BOLETO, 0), ");
        Q.SQL().Add("              NVL(B.NUMERO_BOLETO, 0)) NUMERO_BOLETO, ");
        Q.SQL().Add("       B.NOME NOME_BANCO, ");
        Q.SQL().Add("       C.NUMERO_CONTA || '-' || C.DIGITO || '(' || C.NOME || ')' CONTA, ");
        Q.SQL().Add("       C.NOSSO_NUMERO_INI, C.NOSSO_NUMERO_FIM, C.FLAG_MENSAGEM, C.QUANTIDADE_RESTA_MSG ");
        Q.SQL().Add("  FROM TALVO_FIN.BANCO B, TALVO_FIN.AGENCIA A, TALVO_FIN.CONTA_CORRENTE C ");
        Q.SQL().Add(" WHERE B.CODIGO_BANCO = A.CODIGO_BANCO ");
        Q.SQL().Add("   AND A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA ");
        Q.SQL().Add("   AND B.CODIGO_BANCO = :CODIGO_BANCO ");
        Q.SQL().Add("   AND C.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE ");
        Q.ParamByName("CODIGO_BANCO").SetAsFloat(CodigoBanco.AsFloat());
        Q.ParamByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(SeqContaCorrente.AsFloat());
        Q.Open();
        if (Q.IsEmpty())
            return false;
        const AvisoFaixa aviso = AvaliaFaixaNossoNumero(LeFaixa(Q));
        // Stored before the window opens, so an error while showing it does not lose the answer.
        acabou = aviso.acabou;
        if (aviso.mensagem)
            MostraMensagem(*aviso.mensagem, SeqContaCorrente);
    } catch (const std::exception&) {
        return acabou;
    }
    return acabou;
}

}
