/*
 * Shows, prints or e-mails the bank slip of one receivable title, with a base date, a
 * justification and a choice of value. The title must be set through setSequencialTitulo before
 * the form is shown, since the queries take it from there. View and print both go through Imprime,
 * which checks the input and then, by the account's remittance type, registers the slip with the
 * service or generates it through F_eDocImpressaoBoleto. NovoBoletoGerado remembers a generated
 * slip so that later clicks reuse it. ImpressaoBoletoPelaTelaTituloReceber marks a batch run,
 * where failures are recorded or skipped and the form closes itself.
 */
#include "finance/U_Titulo_Receber_Novo_Detalhe_Boleto.h"

#include "core/U_TALVO.h"
#include "finance/U_PlugBoleto.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

ComponentRef<TF_Titulo_Receber_Novo_Detalhe_Boleto> F_Titulo_Receber_Novo_Detalhe_Boleto;

namespace U_Titulo_Receber_Novo_Detalhe_Boleto {

// Returns the first problem found, the date before the justification, or nullopt when both pass.
// Length is counted in characters, not bytes: "correção" has 8 characters and is refused, although
// it takes 10 bytes in UTF-8.
std::optional<std::string> ConfereDataJustificativa(bool DataVazia, const std::string& Justificativa,
                                                    const char* MensagemJustificativa)
{
    if (DataVazia)
        return kDataBase;
    if (platform::text::Utf8Length(Justificativa) < 10)
        return MensagemJustificativa;
    return std::nullopt;
}

// The base date may not fall before the original due date or today, whichever is later; that day
// itself passes. With today at 1 June, a title due 10 June refuses 5 June and accepts 10 June,
// while one due 10 May refuses 31 May and accepts 1 June.
std::optional<std::string> ConfereDataBaseAtualizada(DateTime DataBase, DateTime VencimentoOriginal, DateTime Hoje)
{
    if (VencimentoOriginal >= Hoje) {
        if (DataBase < VencimentoOriginal)
            return "A Data Base não pode ser menor que a data de vencimento!";
    } else if (DataBase < Hoje) {
        return "A Data Base não pode ser menor que a data corrente!";
    }
    return std::nullopt;
}

namespace {

// The slip data of the title for the registration service, while the title is open: a row per linked
// invoice (the order's invoices when the link names none) and per client instruction.
const char* const kParametrosPlugBoleto[] = {
    "SELECT DISTINCT T.SEQUENCIAL_TITULO_RECEBER, T.DATA_EMISSAO, T.NUMERO_TITULO_BANCO, T.DESCONTO, T.DATA_DESCONTO,",
    "       CASE WHEN B.NUMERO_DOCUMENTO_BOLETO = 'P' AND P.NUMERO_PEDIDO IS NOT NULL THEN TO_CHAR(P.NUMERO_PEDIDO)",
    "            WHEN B.NUMERO_DOCUMENTO_BOLETO = 'N' AND NS.NOTA_SAIDA IS NOT NULL THEN TO_CHAR(NS.NOTA_SAIDA)",
    "            ELSE T.NUMERO_TITULO END NUMERO_TITULO,",
    "       CASE WHEN :OPCAO_VALOR = 2 THEN :DATA_BASE",
    "            WHEN E.IMPRESSAO_VENCIMENTO_FAT = 'O' THEN T.DATA_VENCIMENTO_ORIGINAL",
    "            ELSE T.DATA_VENCIMENTO END DATA_VENCIMENTO,",
    "       NVL(CASE WHEN :OPCAO_VALOR = 0 THEN T.VALOR",
    "                WHEN :OPCAO_VALOR = 1 THEN TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER,",
    "                       CASE WHEN NVL(T.CODIGO_INDICE, 1) = 1 THEN TRUNC(SYSDATE) ELSE :DATA_BASE END)",
    "                ELSE TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) END, 0) VALOR,",
    "       REPLACE(REPLACE(REPLACE(C.CGC, '.', ''), '/', ''), '-', '') CNPJ_CLIENTE, C.RAZAO_SOCIAL NOME_CLIENTE,",
    "       CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL AND TRIM(C.NUMERO_COBRANCA) IS NOT NULL",
    "            THEN C.ENDERECO_COBRANCA || ', ' || C.NUMERO_COBRANCA ELSE C.ENDERECO || ', ' || C.NUMERO END ENDERECO,",
    "       CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL AND TRIM(C.NUMERO_COBRANCA) IS NOT NULL",
    "            THEN C.BAIRRO_COBRANCA ELSE C.BAIRRO END BAIRRO,",
    "       REGEXP_REPLACE(CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL AND TRIM(C.NUMERO_COBRANCA) IS NOT NULL",
    "            THEN C.CEP_COBRANCA ELSE C.CEP END, '[^0-9]', '') CEP,",
    "       CI.CIDADE, CI.UF,",
    "       NVL2(EC.CEP, EC.CEP || ' ' || EC.CIDADE || ' ' || EC.UF, EM.CEP || ' ' || EM.CIDADE || ' ' || EM.UF) COMPLEMENTO_CEDENTE,",
    "       PF.EMAIL_FINANCEIRO, T.CODIGO_BANCO,",
    "       NVL((SELECT BC.LOCAL_PAGAMENTO FROM TALVO_FIN.CONTA_CORRENTE CR JOIN TALVO_FIN.BANCO BC",
    "              ON BC.CODIGO_BANCO = CR.CODIGO_BANCO WHERE CR.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE),",
    "           B.LOCAL_PAGAMENTO) LOCAL_PAGAMENTO,",
    "       CC.SEQUENCIAL_CONTA_CORRENTE SEQ_CONTA_CORRENTE_DEFAULT, CC.NUMERO_CONTA CONTA_CORRENTE_DEFAULT,",
    "       CC.DIGITO DIGITO_CONTA_CORRENTE_DEFAULT, E.ID_ESPECIE_COBRANCA, E.MULTA, CA.DIAS_PROTESTO, CC.ACEITE_COBRANCA,",
    "       ROUND(T.VALOR * NVL(T.MULTA, 0) / 100, 2) VALOR_MULTA,",
    "       NVL((SELECT SUM(CASE WHEN IC.TIPO_MODIFICACAO = 'S' THEN -1 ELSE 1 END *",
    "                       TO_NUMBER(NVL(REPLACE(REPLACE(IT.COMPLEMENTO, '.', ','), ' ', ''), '0')))",
    "              FROM TALVO_FIN.INSTRUCAO_TITULO IT",
    "              JOIN TALVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA",
    "              LEFT JOIN TALVO_FIN.INSTRUCAO_BANCO IB",
    "                ON IB.CODIGO_INSTRUCAO_COBRANCA = IC.CODIGO_INSTRUCAO_COBRANCA AND IB.CODIGO_BANCO = T.CODIGO_BANCO",
    "             WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND IC.CAMPO_MODIFICACAO = 'A'",
    "               AND IC.TIPO_COMPLEMENTO = 'N' AND NVL(IB.NAO_ENVIAR, 0) <> 1), 0) DESCONTO_ABATIMENTO,",
    "       NVL(CD.TIPO_IMPRESSAO_PLUGBOLETO, 0) TIPO_IMPRESSAO_PLUGBOLETO, 'Brasil' \"SacadoEnderecoPais\",",
    "       T.ID_INTEGRACAO_PLUGBOLETO, NS.NOTA_SAIDA, INC.CODIGO_INSTRUCAO_COBRANCA",
    "  FROM TALVO_FIN.TITULO_RECEBER T",
    "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
    "  JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
    "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CD ON CD.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE",
    "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC",
    "    ON CC.SEQUENCIAL_CONTA_CORRENTE = NVL(T.SEQUENCIAL_CONTA_CORRENTE, B.SEQUENCIAL_CONTA_CORRENTE)",
    "  LEFT JOIN TALVO_FIS.EMPRESA EC ON EC.CODIGO_EMPRESA = CC.CODIGO_EMPRESA",
    "  JOIN TALVO_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
    "  LEFT JOIN TALVO_FIN.PARAMETROS PF ON PF.CODIGO_EMPRESA = T.CODIGO_EMPRESA",
    "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
    "  LEFT JOIN TALVO_FIN.CARTEIRA CA ON CA.CODIGO_BANCO = T.CODIGO_BANCO AND CA.CARTEIRA = E.CARTEIRA",
    "  LEFT JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
    "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA",
    "                                    OR (R.SEQUENCIAL_NOTA_SAIDA IS NULL AND NS.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO)",
    "  LEFT JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NVL(NS.SEQUENCIAL_PEDIDO, R.SEQUENCIAL_PEDIDO)",
    "  LEFT JOIN TALVO_FIN.CEP CP ON CP.CEP = CASE WHEN TRIM(C.ENDERECO_COBRANCA) IS NOT NULL AND TRIM(C.NUMERO_COBRANCA) IS NOT NULL",
    "                                             THEN C.CEP_COBRANCA ELSE C.CEP END",
    "  LEFT JOIN TALVO_FIN.CIDADE CI ON CI.CODIGO_CIDADE = CP.CODIGO_CIDADE",
    "  LEFT JOIN TALVO_FIN.INSTRUCAO_CLIENTE INC ON INC.CODIGO_CLIENTE = T.CODIGO_CLIENTE",
    " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER",
    "   AND T.DATA_BAIXA IS NULL"};

void Posiciona(Control* C, int Left, int Top, int Width, int Height)
{
    C->Left = Left;
    C->Top = Top;
    C->Width = Width;
    C->Height = Height;
}

// The time is cut off so that comparisons with due dates, which the query truncates too, go by
// whole days.
DateTime Hoje() { return platform::text::DateOf(U_TALVO::DataHoraServidor()); }

// Dereferences the list form without a check, so callers test F_Titulo_Receber_Novo first.
TF_Titulo_Receber_Novo& Lista() { return *F_Titulo_Receber_Novo; }

// A null due date comes back as an empty DateTime, the same value that ConfereEntrada takes for a
// missing date.
DateTime VencimentoOriginal(double Titulo)
{
    const Variant data = U_TALVO::PrimeiroValor(
        {"SELECT TRUNC(DATA_VENCIMENTO_ORIGINAL) FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"},
        {{"TITULO", Variant(Titulo)}});
    return data.IsNull() ? DateTime() : data.AsDateTime();
}

}

// Loads the SQL of the three service queries. Parametros and Solicita still need their parameters
// bound by the caller, while Observacao binds its own from the current row of Parametros.
// Parametros must therefore outlive Observacao, which keeps a reference to it.
void PreparaConsultasPlugBoleto(Query& Parametros, Query& Observacao, Query& Solicita)
{
    for (const char* linha : kParametrosPlugBoleto)
        Parametros.SQL().Add(linha);
    Observacao.SQL().AddStrings(
        {"SELECT CASE WHEN NVL(CC.UTILIZA_OBSERVACAO_BOLETO, 0) = 1 THEN CC.OBSERVACAO_BOLETO ELSE B.OBSERVACAO_BOLETO END",
         "       OBSERVACAO_BOLETO",
         "  FROM TALVO_FIN.BANCO B",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = :SEQUENCIAL_CONTA_CORRENTE",
         " WHERE B.CODIGO_BANCO = :BANCO"});
    // Bank and account are read at opening time, so Parametros has to be open before Observacao
    // is. The account decides whether its own note or the bank's is used.
    Observacao.BeforeOpen = [&Parametros, &Observacao](platform::db::Dataset&) {
        Observacao.ParamByName("BANCO").SetValue(Parametros.FieldByName("CODIGO_BANCO").AsVariant());
        Observacao.ParamByName("SEQUENCIAL_CONTA_CORRENTE")
            .SetValue(Parametros.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsVariant());
    };
    // The outer joins keep the title's row even without a bank or account; the print type then
    // falls back to 0.
    Solicita.SQL().AddStrings(
        {"SELECT T.SEQUENCIAL_TITULO_RECEBER, T.VALOR, T.ID_INTEGRACAO_PLUGBOLETO,",
         "       NVL(CD.TIPO_IMPRESSAO_PLUGBOLETO, 0) TIPO_IMPRESSAO_PLUGBOLETO",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
         "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CD ON CD.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO_RECEBER"});
}

}

using namespace U_Titulo_Receber_Novo_Detalhe_Boleto;

TF_Titulo_Receber_Novo_Detalhe_Boleto::TF_Titulo_Receber_Novo_Detalhe_Boleto(Component* AOwner, std::string AName)
    : TF_Print_Form5(AOwner, std::move(AName))
{
    Caption = "Impressão Boleto";
    Width = 420;
    Height = 300;
    Position = FormPosition::ScreenCenter;
    // A narrow spacer that ArrumaBarra places just before the exit button.
    ToolButton1 = new Bevel(this, "ToolButton1", ToolBar1);
    ToolButton1->Width = 8;
    ToolButton1->Height = 26;
    Label1 = new Label(this, "Label1", this);
    Label1->Caption = "Data Base";
    Posiciona(Label1, 16, 52, 80, 16);
    edtDataBase = new DateEdit(this, "edtDataBase", this);
    Posiciona(edtDataBase, 16, 70, 110, 21);
    edtDataBase->TabStop = true;
    Label2 = new Label(this, "Label2", this);
    Label2->Caption = "Justificativa";
    Posiciona(Label2, 16, 98, 120, 16);
    mmJustificativa = new Memo(this, "mmJustificativa", this);
    Posiciona(mmJustificativa, 16, 116, 380, 70);
    mmJustificativa->TabStop = true;
    rdgValorDocumento = new RadioGroup(this, "rdgValorDocumento", this);
    rdgValorDocumento->Caption = "Valor Documento";
    rdgValorDocumento->Items = {"Valor Original", "Valor Em Aberto", "Valor Atualizado"};
    rdgValorDocumento->Columns = 3;
    Posiciona(rdgValorDocumento, 16, 194, 380, 44);
    rdgValorDocumento->OnClick = [this](Component* s) { rdgValorDocumentoClick(s); };

    qryParametrosFinanceiro.SQL().AddStrings(
        {"SELECT P.ENVIAR_EMAIL_BOLETO FROM TALVO_FIN.PARAMETROS P",
         "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"});
    // The SQL has to be loaded before FormCreate copies the text of Q_ParametrosPlugBoleto.
    PreparaConsultasPlugBoleto(Q_ParametrosPlugBoleto, Q_Obs_Banco, Q_SolicitaPlugBoleto);
    // Binding in BeforeOpen makes each reopening use the title and the choices of that moment,
    // with no need for callers to set parameters.
    Q_SolicitaPlugBoleto.BeforeOpen = [this](platform::db::Dataset&) {
        Q_SolicitaPlugBoleto.ParamByName("TITULO_RECEBER").SetAsFloat(SequencialTitulo);
    };
    Q_ParametrosPlugBoleto.BeforeOpen = [this](platform::db::Dataset&) {
        // The item index goes straight into the SQL, so the order of the radio items matters: 0
        // takes the title's value, 1 the open value, and 2 the value updated to the base date,
        // which then also becomes the slip's due date.
        Q_ParametrosPlugBoleto.ParamByName("OPCAO_VALOR").SetAsInteger(rdgValorDocumento->ItemIndex());
        Q_ParametrosPlugBoleto.ParamByName("DATA_BASE").SetAsDateTime(edtDataBase->Date());
        Q_ParametrosPlugBoleto.ParamByName("TITULO_RECEBER").SetAsFloat(SequencialTitulo);
    };

    B_Envia->Visible = true;
    B_Visualiza->OnClick = [this](Component* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](Component* s) { B_ImprimeClick(s); };
    B_Envia->OnClick = [this](Component* s) { B_EnviaClick(s); };
}

// The components are destroyed in the body, while the queries and other members that their
// handlers refer to still exist.
TF_Titulo_Receber_Novo_Detalhe_Boleto::~TF_Titulo_Receber_Novo_Detalhe_Boleto() { DestroyComponents(); }

void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormCreate(Component* Sender)
{
    TF_Print_Form5::FormCreate(Sender);
    NovoBoletoGerado = false;
    // A batch run has to set this flag after the form is created, because creation clears it.
    ImpressaoBoletoPelaTelaTituloReceber = false;
    if (F_Titulo_Receber_Novo_Detalhe)
        F_Titulo_Receber_Novo_Detalhe->vMostrouTelaImpressaoBoleto = false;
    F_eDocImpressaoBoleto = Create<TF_eDocImpressaoBoleto>(this);
    F_eDocImpressaoBoleto->TelaTituloReceber = true;
    // Keeps the SQL as prepared, for ReabrePlugBoleto to put back before each opening.
    FSQLPlugBoleto = Q_ParametrosPlugBoleto.SQL().Text();
}

// Besides the field, IN list 10 is replaced; it is cleared first so that the previous title does
// not remain in it.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::setSequencialTitulo(double Titulo)
{
    SequencialTitulo = Titulo;
    U_TALVO::LimpaClausulaIn(10);
    U_TALVO::InsereClausulaIn(10, Variant(Titulo));
}

// True locks the form to the original value with an empty date; false opens the date, set to
// today, and the value choice. The read-only date has a second effect: ConfereEntrada then asks
// for neither date nor justification.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::habilitaOpcaoValorDocumento(bool Habilita)
{
    if (Habilita) {
        edtDataBase->SetText("");
        edtDataBase->ReadOnly = true;
        edtDataBase->Color = clBtnFace;
        edtDataBase->TabStop = false;
        rdgValorDocumento->SetItemIndex(0);
        rdgValorDocumento->Enabled = false;
        return;
    }
    edtDataBase->SetDate(Hoje());
    edtDataBase->ReadOnly = false;
    edtDataBase->Color = clWindow;
    edtDataBase->TabStop = true;
    rdgValorDocumento->SetItemIndex(0);
    rdgValorDocumento->Enabled = true;
}

// Each visible button at the right edge of the one before it.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ArrumaBarra(bool Envia)
{
    B_Envia->Enabled = Envia;
    B_Envia->Visible = Envia;
    int esquerda = 0;
    // The order of this list is the order on the bar, and a hidden button leaves no gap. With
    // buttons 80 wide and the e-mail one hidden, print sits at 80, the spacer at 160 and exit at
    // 168.
    for (Control* c : {static_cast<Control*>(B_Visualiza), static_cast<Control*>(B_Imprime),
                       static_cast<Control*>(B_Envia), static_cast<Control*>(ToolButton1),
                       static_cast<Control*>(B_Sair)}) {
        if (!c->Visible)
            continue;
        c->Left = esquerda;
        esquerda += c->Width;
    }
}

// Starts each showing with today's date, no justification and the original value, then asks the
// title's company whether slips may be e-mailed.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::FormShow(Component* Sender)
{
    TF_Print_Form5::FormShow(Sender);
    edtDataBase->SetDate(Hoje());
    mmJustificativa->SetText("");
    rdgValorDocumento->SetItemIndex(0);
    qryParametrosFinanceiro.Close();
    qryParametrosFinanceiro.ParamByName("sequencial_titulo_receber").SetAsFloat(SequencialTitulo);
    qryParametrosFinanceiro.Open();
    const auto& envia = qryParametrosFinanceiro.FieldByName("ENVIAR_EMAIL_BOLETO");
    // No parameter row, a null or any value but 1 hides the e-mail button. The query is closed
    // after this line because the field reference points into it.
    ArrumaBarra(!qryParametrosFinanceiro.IsEmpty() && !envia.IsNull() && envia.AsInteger() == 1);
    qryParametrosFinanceiro.Close();
}

// Choosing the updated value moves the date to the later of today and the original due date, the
// earliest one that ConfereDataBaseAtualizada accepts. The other two choices leave the date alone.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::rdgValorDocumentoClick(Component*)
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    const DateTime original = VencimentoOriginal(SequencialTitulo);
    const DateTime hoje = Hoje();
    edtDataBase->SetDate(original < hoje ? hoje : original);
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_VisualizaClick(Component*) { Imprime(true); }

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_ImprimeClick(Component*) { Imprime(false); }

// False when the batch goes on without this title; outside a batch a failure stops the action.
bool TF_Titulo_Receber_Novo_Detalhe_Boleto::ConfereEntrada(const char* MensagemJustificativa)
{
    // A read-only date means the choices were locked, so there is nothing for the user to fill in.
    if (edtDataBase->ReadOnly)
        return true;
    const auto erro = ConfereDataJustificativa(platform::text::Trim(edtDataBase->Text()).empty() || edtDataBase->Date() == DateTime(),
                                               mmJustificativa->Text(), MensagemJustificativa);
    if (!erro)
        return true;
    MessageDlg(*erro, MsgDlgType::Warning, mbOK);
    // Abort leaves by exception, so the return below is reached in a batch run only.
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        platform::db::Abort();
    return false;
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::GuardaEscolhas(bool Visualiza)
{
    // The list form receives the choices when it exists; the dialog also works without it.
    if (F_Titulo_Receber_Novo) {
        Lista().ImprimeVisualiza = Visualiza ? "V" : "I";
        Lista().ImpressaoBoletoDataBase = edtDataBase->Date();
        Lista().ImpressaoBoletoJustificativa = mmJustificativa->Text();
        Lista().ImpressaoBoletoValorDocumento = rdgValorDocumento->ItemIndex();
    }
    F_eDocImpressaoBoleto->Imprimir = Visualiza ? 0 : 1;
}

// Applies to the updated value alone. Unlike ConfereEntrada it aborts in a batch run too, and
// relies on Imprime to catch that.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ConfereDataBase()
{
    if (rdgValorDocumento->ItemIndex() != 2)
        return;
    if (const auto erro = ConfereDataBaseAtualizada(edtDataBase->Date(), VencimentoOriginal(SequencialTitulo), Hoje())) {
        MessageDlg(*erro, MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::Imprime(bool Visualiza)
{
    F_eDocImpressaoBoleto->ImpressaoBoletoPelaTelaTituloReceber = ImpressaoBoletoPelaTelaTituloReceber;
    // In a batch each title needs its own slip; a flag left from the title before would make
    // GeraPeloFormulario reprint instead of generate.
    if (ImpressaoBoletoPelaTelaTituloReceber)
        NovoBoletoGerado = false;
    // This check stands outside the try, so its abort ends the click directly, while a false
    // result leaves the batch to go on.
    if (!ConfereEntrada(kJustificativa))
        return;
    GuardaEscolhas(Visualiza);
    try {
        ConfereDataBase();
        // The type comes from the account set on the title itself. A title without one yields no
        // type and takes the form path below.
        const Variant tipo = U_TALVO::PrimeiroValor(
            {"SELECT C.TIPO_REMESSA FROM TALVO_FIN.TITULO_RECEBER T",
             "  JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE",
             " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO"},
            {{"TITULO", Variant(SequencialTitulo)}});
        const std::string remessa = tipo.IsNull() ? std::string() : platform::text::Trim(tipo.AsString());
        if (remessa == "PM" || remessa == "PA")
            RegistraNoServico(Visualiza);
        else
            GeraPeloFormulario(Visualiza);
    } catch (const platform::db::EAbort&) {
        // In a batch an abort is swallowed without recording an inconsistency, and control goes on
        // to Finaliza, which closes the form.
        if (!ImpressaoBoletoPelaTelaTituloReceber)
            throw;
    } catch (const std::exception& e) {
        // Outside a batch the user sees the message and the abort ends the action, so the lines
        // below serve batch runs alone.
        if (!ImpressaoBoletoPelaTelaTituloReceber) {
            MessageDlg(e.what(), MsgDlgType::Error, mbOK);
            platform::db::Abort();
        }
        // With no list form there is nowhere to record the failure, so it goes on to the caller.
        if (!F_Titulo_Receber_Novo)
            throw;
        // Copied here because the return below skips Finaliza, which does the same on the normal
        // path.
        if (F_Titulo_Receber_Novo_Detalhe)
            F_Titulo_Receber_Novo_Detalhe->vErroHomologacao = F_eDocImpressaoBoleto->VDivergenciaHomologacao;
        Lista().InsereInconsistencia(e.what(), SequencialTitulo);
        Close();
        return;
    }
    Finaliza();
}

// The first successful call generates the slip and later ones reprint it. When GerarBoleto returns
// false the flag stays false, so the next click tries again.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::GeraPeloFormulario(bool Visualiza)
{
    if (NovoBoletoGerado) {
        F_eDocImpressaoBoleto->ImprimeBoletoGerado(SequencialTitulo, Visualiza);
        return;
    }
    NovoBoletoGerado = F_eDocImpressaoBoleto->GerarBoleto("M", Visualiza ? "V" : "I", rdgValorDocumento->ItemIndex(),
                                                          edtDataBase->Date(), mmJustificativa->Text(), true, true, false);
}

// Closes, restores the saved SQL and opens again; BeforeOpen binds the current title and choices
// on the way.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ReabrePlugBoleto()
{
    Q_ParametrosPlugBoleto.Close();
    Q_ParametrosPlugBoleto.SQL().SetText(FSQLPlugBoleto);
    Q_ParametrosPlugBoleto.Open();
}

// A title without a nosso número draws one for each of its rows; a failed draw stops this title with its cause.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::GeraNossoNumero()
{
    // A number of "." counts as missing, just like null. An empty result, as for a settled title,
    // draws nothing.
    const auto& numero = Q_ParametrosPlugBoleto.FieldByName("NUMERO_TITULO_BANCO");
    if (Q_ParametrosPlugBoleto.IsEmpty() || (!numero.IsNull() && numero.AsString() != "."))
        return;
    for (Q_ParametrosPlugBoleto.First(); !Q_ParametrosPlugBoleto.Eof(); Q_ParametrosPlugBoleto.Next())
        ExecutaBlocoNossoNumero();
    // The rows were read before the draw, so they are read again to pick up the new number.
    ReabrePlugBoleto();
}

// Runs the numbering procedure in its own transaction, or inside one already open, which is then
// left for its opener to commit or roll back.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::ExecutaBlocoNossoNumero()
{
    auto& banco = *platform::db::Database::Find("Data_Base");
    const bool propria = !banco.InTransaction();
    if (propria)
        banco.StartTransaction();
    try {
        Query bloco(nullptr, "Q_GeraNossoNumero", "Data_Base");
        bloco.SQL().AddStrings({"begin", "  talvo_fin.pkg_titulo_receber.geranossonumero(:titulo);", "end;"});
        bloco.ParamByName("titulo").SetAsFloat(SequencialTitulo);
        bloco.ExecSQL();
        if (propria)
            banco.Commit();
    } catch (const std::exception& e) {
        if (propria)
            banco.Rollback();
        // The database message is wrapped and thrown on, so Imprime shows it to the user or
        // records it for the batch.
        throw std::runtime_error("Não foi possível gerar o nosso número do título: " + U_TALVO::MensagemErroBanco(e.what()));
    }
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::RegistraNoServico(bool Visualiza)
{
    // The order of this list matters: opening Q_Obs_Banco reads the bank and account from
    // Q_ParametrosPlugBoleto, which must already be open.
    for (Query* q : {&Q_ParametrosPlugBoleto, &Q_Obs_Banco, &Q_SolicitaPlugBoleto}) {
        q->Close();
        q->Open();
    }
    ReabrePlugBoleto();
    // Comes before the registration so that the rows handed to the service carry a bank number.
    GeraNossoNumero();
    U_PlugBoleto::IncluirBoletosPlugBoleto(Q_ParametrosPlugBoleto, Q_Obs_Banco, nullptr);
    // Reopened so that the integration id is read as it stands after the registration, not as it
    // was when first opened.
    Q_SolicitaPlugBoleto.Close();
    Q_SolicitaPlugBoleto.Open();
    U_PlugBoleto::SolicitarPdfBoletoPlugBoleto(Q_SolicitaPlugBoleto, "FINANCEIRO", "TITULOS_RECEBER",
                                               mmJustificativa->Text());
    U_PlugBoleto::ImprimirBoletosPlugBoleto(Q_SolicitaPlugBoleto, Visualiza ? "Open" : "Print", "", nullptr);
    // The title's form may be open behind this one; its slip query is reopened to show the new
    // data.
    if (F_Titulo_Receber_Novo_Detalhe) {
        F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto.Close();
        F_Titulo_Receber_Novo_Detalhe->qryTituloReceberBoleto.Open();
    }
}

// Once a slip has been handled the value choice is locked. Outside a batch the form stays open, so
// the user can print again or send the e-mail; a batch run hands over the divergence flag and
// closes.
void TF_Titulo_Receber_Novo_Detalhe_Boleto::Finaliza()
{
    rdgValorDocumento->Enabled = false;
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        return;
    if (F_Titulo_Receber_Novo_Detalhe)
        F_Titulo_Receber_Novo_Detalhe->vErroHomologacao = F_eDocImpressaoBoleto->VDivergenciaHomologacao;
    Close();
}

void TF_Titulo_Receber_Novo_Detalhe_Boleto::B_EnviaClick(Component*)
{
    if (!B_Envia->Enabled)
        return;
    constexpr const char* kSucesso = "Notificação de Envio de E-mail gerado com sucesso!";
    // A slip generated earlier in this form is reused: just the notification is created, and the
    // input is not checked again.
    if (NovoBoletoGerado) {
        if (F_eDocImpressaoBoleto->GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
            MessageDlg(kSucesso, MsgDlgType::Information, mbOK);
        else
            MessageDlg("Não foi possível gerar a notificação. Verifique se o email do destinatário para o tipo "
                       "Financeiro está preenchido!",
                       MsgDlgType::Error, mbOK);
        return;
    }
    if (!ConfereEntrada(kJustificativaEnvio))
        return;
    // Generates the slip with "N" where the print path passes "V" or "I". The result is kept, so a
    // later print or e-mail click reuses this slip.
    NovoBoletoGerado = F_eDocImpressaoBoleto->GerarBoleto("M", "N", rdgValorDocumento->ItemIndex(), edtDataBase->Date(),
                                                          mmJustificativa->Text(), true, true, false);
    // Without a slip no notification is attempted, and this handler adds no message of its own.
    if (!NovoBoletoGerado)
        return;
    if (F_eDocImpressaoBoleto->GerarNotificacaoEnvioBoleto(SequencialTitulo, true))
        MessageDlg(kSucesso, MsgDlgType::Information, mbOK);
    else
        MessageDlg("Falha ao gerar Notificação de Envio de E-mail.", MsgDlgType::Error, mbOK);
}

// Opens or locks the dialog's inputs from outside and does nothing when the dialog does not exist.
// True opens them, the reverse of habilitaOpcaoValorDocumento, and the justification is switched
// as well.
void HabilitaDesabilitaComponentes(bool Habilita)
{
    auto* d = F_Titulo_Receber_Novo_Detalhe_Boleto.get();
    if (!d)
        return;
    // Locking the date also turns off the checks in ConfereEntrada, so the disabled justification
    // cannot block a print.
    d->edtDataBase->ReadOnly = !Habilita;
    d->edtDataBase->Color = Habilita ? clWindow : clBtnFace;
    d->edtDataBase->TabStop = Habilita;
    if (Habilita)
        d->edtDataBase->SetDate(platform::text::DateOf(U_TALVO::DataHoraServidor()));
    else
        d->edtDataBase->SetText("");
    // The choice returns to the original value in both directions, so an earlier selection does
    // not survive the switch.
    d->rdgValorDocumento->SetItemIndex(0);
    d->rdgValorDocumento->Enabled = Habilita;
    d->mmJustificativa->Enabled = Habilita;
    d->mmJustificativa->Color = Habilita ? clWindow : clBtnFace;
}
