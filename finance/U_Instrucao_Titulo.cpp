/*
 * Runs the dialog that gives collection instructions to open receivable titles. A search fills
 * Q_Titulo, the user moves titles from it into the in-memory list Q_Instrucao, and confirming
 * writes that list to INSTRUCAO_TITULO in one transaction. The `devolucao` flag switches the form
 * to serving a goods return: the caller then supplies the title query, complements are computed
 * from the return's totals, and closing can check the written amounts against the return. Handlers
 * share state through the controls themselves: whether Edit_Especie is enabled and Panel_Conta
 * visible decides what a new row stores.
 */
#include "finance/U_Instrucao_Titulo.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_ContextoDevolucao.h"
#include "core/U_TALVO.h"
#include "finance/U_Instrucao_Titulo_Detalhe.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Format.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <cstdint>

using namespace platform::ui;
using namespace U_Instrucao_Titulo;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Posiciona;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Rotulo;

namespace U_Instrucao_Titulo {

std::string MensagemPermissao(const std::string& Usuario, const std::string& Descricao)
{
    return "Operação não permitida! Usuário: \"" + Usuario + "\", não tem permissão na instrução de cobrança: \"" +
           Descricao + "\".  Por favor, verifique";
}

// The steps on the decimal value in millionths, so that 1.004999 nudged by 0.0001 reaches the half cent.
double Truncar(double Valor)
{
    // Worked in integers to keep binary fractions out of the rounding. For 1.004999, valor is
    // 1004999, inteiro is 1 and the remainder is 4999; 4999 * 100 + 100 = 500000, so c is 0, d is
    // 5 and the result is 1.01. With 1.004998 the sum is 499900, d is 4 and the result stays 1.00.
    constexpr std::int64_t kMilionesimos = 1000000;
    const std::int64_t valor = platform::text::ScaledDecimal(Valor, 6);
    const std::int64_t inteiro = valor / kMilionesimos;
    // The remainder times 100 is the fraction in millionths of a cent, so the added 100 is a nudge
    // of 0.0001 cent.
    const std::int64_t a = (valor % kMilionesimos) * 100 + 100;
    // Whole cents of the fraction. The nudge can bring this to 100, as for 1.999999, and the sum
    // below then carries it into the unit, giving 2.00.
    const std::int64_t c = a / kMilionesimos;
    // First decimal digit of the leftover cent, which alone decides the rounding.
    const std::int64_t d = (a % kMilionesimos) / (kMilionesimos / 10);
    return platform::text::FromCents(inteiro * 100 + c + (d >= 5 ? 1 : 0));
}

// Rounds to cents before converting, so stray binary digits do not reach the complement text.
std::string TextoDecimal(double Valor) { return platform::text::FloatToStr(platform::text::Cents(Valor)); }

// Chooses the PARAMETROS column that holds the default instruction for a kind of return.
// PresetDevolucao pastes the result into its SELECT as a column name, so each result must remain a
// real column; nullptr means there is no default for that operation.
const char* ColunaPreset(int Operacao, bool QuebraPeso, bool Integral, bool Eletronica)
{
    // Tested before the integral/partial split, so operation 0 with QuebraPeso takes the
    // classification columns. Operation 1 ignores QuebraPeso and falls through to the next case.
    if (Operacao == 6 || (Operacao == 0 && QuebraPeso))
        return Eletronica ? "CLASSIFICACAO_COM_ENVIO" : "CLASSIFICACAO_SEM_ENVIO";
    if (Operacao == 0 || Operacao == 1) {
        if (Integral)
            return Eletronica ? "CODIGO_INSTRUCAO_INTEGRAL" : "INSTRUCAO_INTEGRAL_DEPOSITO";
        return Eletronica ? "CODIGO_INSTRUCAO_PARCIAL" : "INSTRUCAO_PARCIAL_DEPOSITO";
    }
    if (Operacao == 8)
        return Eletronica ? "DEVOLUCAO_OUTRA_VENDA_C_ENVIO" : "DEVOLUCAO_OUTRA_VENDA_S_ENVIO";
    return nullptr;
}

// Computes the complement text of a return's instruction. The cases are ordered by precedence:
// Sobrepreco wins over a distributed order, which wins over the integral/partial distinction.
// Apart from the Sobrepreco and partial cases, the amount is capped by what the title can still
// bear.
std::string ComplementoDevolucao(bool Sobrepreco, bool PedidoDistribuido, bool Integral, int Operacao,
                                 const TotaisDevolucao& T, const ValoresTitulo& Titulo)
{
    if (Sobrepreco)
        return TextoDecimal(Truncar(T.DescontoSobrepreco));
    using platform::text::FromCents;
    using platform::text::ToCents;
    // The amounts are added and compared in cents.
    if (PedidoDistribuido) {
        const std::int64_t valor = ToCents(Titulo.Valor), abatimento = ToCents(Titulo.Abatimento);
        // Caps the discount at the title's value less its rebate. With value 100, rebate 30 and
        // discount 80, 100 < 110 holds and the result is 70; with discount 60 the test fails and
        // the full 60 is used.
        return TextoDecimal(valor < abatimento + ToCents(T.TotalDesconto) ? FromCents(valor - abatimento)
                                                                          : T.TotalDesconto);
    }
    // A partial return uses the grand total, except in operations 3 and 6, which are computed like
    // an integral one below.
    if (!Integral && Operacao != 3 && Operacao != 6)
        return TextoDecimal(T.TotalGeral);
    // Second discount total plus the ICMS ST, limited to the open value: 70 + 10 against an open
    // value of 50 yields 50.
    const std::int64_t v = ToCents(T.TotalDesconto2) + ToCents(T.TotalValorIcmsSt);
    // Two decimals but no thousands separators: the closing sum reads the complement as a number.
    return ToCents(Titulo.ValorAberto) >= v ? platform::text::FormatFloat("0.00", FromCents(v))
                                            : TextoDecimal(Titulo.ValorAberto);
}

}

// Loads one account by its key, replacing whatever was held. A key with no row leaves the object
// cleared, which ContaDeposito detects by testing for a positive key.
void TContaCorrente::carregaDados(double SequencialContaCorrente)
{
    auto q = std::make_unique<Query>("", "Data_Base");
    // The left joins keep an account whose agency or bank is not registered; its names then come
    // back null instead of the account vanishing.
    q->SQL().AddStrings({"SELECT C.NUMERO_CONTA, C.NOME, C.CODIGO_BANCO, B.NOME NOME_BANCO, A.CODIGO_AGENCIA,",
                         "       A.NOME NOME_AGENCIA",
                         "  FROM TALVO_FIN.CONTA_CORRENTE C",
                         "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
                         "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO",
                         " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CHAVE"});
    q->ParamByName("CHAVE").SetValue(Variant(SequencialContaCorrente));
    q->Open();
    // Cleared only after the query has opened, so an exception in Open leaves the previous account
    // untouched.
    limpaDados();
    if (q->IsEmpty())
        return;
    sequencialContaCorrente = SequencialContaCorrente;
    // The account number is read as text and parsed with a default, so a number with non-numeric
    // characters becomes 0 instead of raising an error.
    numeroConta = platform::text::StrToFloatDef(q->FieldByName("NUMERO_CONTA").AsString(), 0);
    codigoBanco = q->FieldByName("CODIGO_BANCO").AsFloat();
    descricaoConta = q->FieldByName("NOME").AsString();
    nomeBanco = q->FieldByName("NOME_BANCO").AsString();
    codigoAgencia = q->FieldByName("CODIGO_AGENCIA").AsString();
    nomeAgencia = q->FieldByName("NOME_AGENCIA").AsString();
}

// Assigns a freshly constructed object, so a field added to the type later is reset here without
// further change.
void TContaCorrente::limpaDados() { *this = TContaCorrente{}; }

namespace {

// Wraps the shared helper of the same name to set a width, which the helper does not take.
Button* Botao(Form& form, Control* pai, const std::string& nome, const std::string& texto, int left, int top, int width)
{
    auto* b = U_Titulo_Pagar_Detalhe_Modalidade::Controles::Botao(form, pai, nome, texto, left, top);
    b->Width = width;
    return b;
}

// Makes the "..." button beside a code field and ties it to the F3 key of that field. The caller
// still has to set OnClick.
Button* Pesquisa(Form& form, Control* pai, const std::string& nome, Edit* edit, int left, int top)
{
    auto* b = Botao(form, pai, nome, "...", left, top, 22);
    U_Titulo_Pagar_Detalhe_Modalidade::Controles::PesquisaPorF3(edit, b);
    return b;
}

using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;

// Parses with no default value, so callers must have ruled out blank text where blank is possible,
// as LeInstrucao does.
double Numero(const std::string& Texto) { return platform::text::StrToFloat(platform::text::Trim(Texto)); }
// Field variant: a null column counts as 0, which lets amounts and bank codes be added or compared
// directly.
double Numero(const platform::db::Field& Campo) { return Campo.IsNull() ? 0 : Campo.AsFloat(); }

// The code's columns and the user's permission; none when there is no such code.
std::unique_ptr<Query> LeInstrucao(const std::string& Codigo)
{
    auto q = std::make_unique<Query>("", "Data_Base");
    q->SQL().AddStrings({"SELECT CAMPO_MODIFICACAO, DESCRICAO, NVL(COMPLEMENTO, 0) COMPLEMENTO, TIPO_COMPLEMENTO,",
                         "       TALVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) PERMISSAO",
                         "  FROM TALVO_FIN.INSTRUCAO_COBRANCA WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO"});
    // A blank code is bound as null. In SQL a comparison with null matches no row, so a blank code
    // gives an empty result and InstrucaoPermitida reports it as invalid.
    const bool vazio = platform::text::Trim(Codigo).empty();
    q->ParamByName("CODIGO").SetValue(vazio ? Variant::Null() : Variant(Numero(Codigo)));
    q->Open();
    return q;
}

// Refuses a code that does not exist or that the user may not use, with its message.
bool InstrucaoPermitida(Query& Instrucao, Edit* Campo)
{
    // Must come before the permission test, since the columns read there need a row. Only this
    // refusal sends the focus back to the field.
    if (Instrucao.IsEmpty()) {
        MessageDlg(kInstrucaoInvalida, MsgDlgType::Error, mbOK);
        Campo->SetFocus();
        return false;
    }
    // The permission is decided in the database by PERMISSAO_USUARIO; 0 means refused.
    if (Instrucao.FieldByName("PERMISSAO").AsFloat() == 0) {
        MessageDlg(MensagemPermissao(U_TALVO::UsuarioAtual(), Instrucao.FieldByName("DESCRICAO").AsString()),
                   MsgDlgType::Information, mbOK);
        return false;
    }
    return true;
}

// Reads the collection kind that several steps depend on: TIPO decides whether a deposit account
// is needed, CODIGO_BANCO which accounts qualify, and the percentages feed the interest and fine.
// The result is empty for an unknown code, so callers test IsEmpty before reading fields.
std::unique_ptr<Query> LeEspecie(const std::string& Especie)
{
    auto q = std::make_unique<Query>("", "Data_Base");
    q->SQL().AddStrings({"SELECT DESCRICAO, TIPO, CODIGO_BANCO, NVL(PERCENTUAL_MORA_DIARIA, 0) PERCENTUAL_MORA_DIARIA,",
                         "       NVL(MULTA, 0) MULTA, NVL(COBRANCA_ELETRONICA, 0) COBRANCA_ELETRONICA",
                         "  FROM TALVO_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ESPECIE"});
    q->ParamByName("ESPECIE").SetValue(Variant(Numero(Especie)));
    q->Open();
    return q;
}

// The columns of every title selection, the return's included.
const char* const kColunasTitulo[] = {
    "SELECT T.SEQUENCIAL_TITULO_RECEBER \"Chave\", T.NUMERO_TITULO \"Numero\", T.CODIGO_EMPRESA \"Codigo Empresa\",",
    "       T.CODIGO_ESPECIE \"Especie\", SUBSTR(TALVO_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) \"Favorecido\",",
    "       T.DATA_VENCIMENTO \"Vencimento\", T.VALOR \"Valor\", T.CODIGO_CLIENTE \"Codigo Cliente\",",
    "       T.DATA_EMISSAO \"Data Emissão\", T.ORIGEM \"Origem\", T.CODIGO_BANCO \"Codigo Banco\", T.ABATIMENTO,",
    "       T.NUMERO_TITULO_BANCO, T.SEQUENCIAL_BORDERO \"Borderô\",",
    "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO",
    "  FROM TALVO_FIN.V_TITULO_RECEBER T"};

// Binding 0 switches a condition off, so one text serves both "every company" and a single one.
// AbreSelecao binds EMPRESA and LOCAL unconditionally and therefore relies on both names being in
// the text it is given.
const char* const kCondicoesTitulosGeral[] = {
    " WHERE T.DATA_BAIXA IS NULL",
    "   AND (:EMPRESA = 0 OR T.CODIGO_EMPRESA = :EMPRESA)",
    "   AND (:LOCAL = 0 OR T.CODIGO_EMPRESA_LOCAL = :LOCAL)"};

// Joins columns, general conditions and extra conditions, one per line. Extras must start with
// AND, since the WHERE is already open, and the text ends in a newline so that callers can append
// another line.
std::string Linhas(std::initializer_list<const char*> Extras)
{
    std::string s;
    for (const char* l : kColunasTitulo)
        s += std::string(l) + "\n";
    for (const char* l : kCondicoesTitulosGeral)
        s += std::string(l) + "\n";
    for (const char* l : Extras)
        s += std::string(l) + "\n";
    return s;
}

const std::string& SelecaoVencimento()
{
    // Built on the first call and kept. Only the bind names are fixed here; AbreSelecao looks for
    // :DATA1 in the text to know that the dates must be supplied.
    static const std::string s = Linhas({"   AND T.DATA_VENCIMENTO BETWEEN :DATA1 AND :DATA2"});
    return s;
}

const std::string& SelecaoEmissao()
{
    // Same two bind names as the due-date selection, so AbreSelecao needs no case of its own for
    // the issue date.
    static const std::string s = Linhas({"   AND T.DATA_EMISSAO BETWEEN :DATA1 AND :DATA2"});
    return s;
}

// Closed load manifests: titles of remittance species and collection kinds 'CO' with no instruction sent yet.
const std::string& SelecaoPastasFechadas()
{
    static const std::string s = Linhas({
        "   AND T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER",
        "          FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R",
        "          JOIN TALVO_VEN.ITEM_ROMANEIO I ON I.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO",
        "          JOIN TALVO_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = I.SEQUENCIAL_ROMANEIO",
        "         WHERE RO.DATA_BAIXA IS NOT NULL)",
        "   AND EXISTS (SELECT 1 FROM TALVO_FIN.ESPECIE_TITULO ET WHERE ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
        "                  AND ET.REMESSA_BANCARIA = 1)",
        "   AND EXISTS (SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA EC WHERE EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
        "                  AND EC.TIPO = 'CO')",
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.INSTRUCAO_TITULO IT",
        "                     JOIN TALVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA",
        "                    WHERE IT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER AND IC.GERA_REMESSA = 1)"});
    return s;
}

// The lines of a statement as one text.
std::string TextoDasLinhas(const std::vector<std::string>& Linhas)
{
    std::string texto;
    for (const std::string& l : Linhas)
        texto += l + "\n";
    return texto;
}

// The filter's condition on the quoted column, the value a bind.
std::string Condicao(const std::string& Coluna, const std::string& Operador)
{
    // Doubles quotation marks inside the name, because the column is a quoted identifier such as
    // X."Codigo Empresa". X is the alias that Envolve gives to the wrapped selection.
    const std::string c = "X.\"" + U_TALVO::SubstituiTexto(Coluna, "\"", "\"\"") + "\"";
    if (Operador == "Contendo")
        return "WHERE " + c + " LIKE '%' || :FILTRO || '%'";
    if (Operador == "Iniciado")
        return "WHERE " + c + " LIKE :FILTRO || '%'";
    if (Operador == "Finalizado")
        return "WHERE " + c + " LIKE '%' || :FILTRO";
    // The remaining operators go into the SQL as they stand, which works because the drop-down
    // list offers only the entries of kOperadores.
    return "WHERE " + c + " " + Operador + " :FILTRO";
}

// The three words are matched literally by Condicao and the rest are SQL operators. A new word
// needs its own branch there; a new symbol does not. FormShow preselects the first entry.
const std::vector<std::string> kOperadores = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};

}

// Title query for one order, with the same columns as the searches so that the grid and
// PreencheLinha find the same names. It leaves out the general conditions, so settled titles are
// not filtered away, and its one bind is SEQUENCIAL_PEDIDO.
std::string U_Instrucao_Titulo::SelecaoTitulosPedido()
{
    std::string s;
    for (const char* l : kColunasTitulo)
        s += std::string(l) + "\n";
    return s + "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER\n"
               " WHERE R.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO\n"
               " ORDER BY T.DATA_VENCIMENTO\n";
}

// Builds the controls before the data that fills them: the company list goes into a combo box made
// by CriaTitulos, and CriaLista binds its menu items to buttons it has just created. The title
// query only receives its text here; FormShow or the return-mode opener opens it.
TF_Instrucao_Titulo::TF_Instrucao_Titulo(Component* AOwner, std::string AName)
    : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Instruções";
    Width = 980;
    Height = 680;
    KeyPreview = true;
    CriaInstrucao();
    CriaTitulos();
    CriaLista();
    // The row with code 0 stands for all companies, and AbreSelecao passes that 0 on to switch the
    // company condition off. The other rows are limited to companies the user has permission for.
    Q_Empresa.SQL().AddStrings({"SELECT 0 CODIGO_EMPRESA, '<Todas>' NOME FROM DUAL",
                                "UNION ALL",
                                "SELECT E.CODIGO_EMPRESA, '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL",
                                "  FROM TALVO_FIS.EMPRESA E",
                                " WHERE TALVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1",
                                " ORDER BY 2"});
    // The unrestricted selection is the fallback of SelecaoBase. It also serves as the "last
    // search", so the first AbreTitulos has something to run before the user has searched.
    sql_anterior_titulo = Linhas({});
    sql_apos_pesquisa = sql_anterior_titulo;
    Q_Titulo.SQL().SetText(sql_anterior_titulo);
    F_Instrucao_Titulo_Detalhe = Create<TF_Instrucao_Titulo_Detalhe>(this);
    Q_Empresa.Open();
    for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next())
        ComboBox_Empresa->Items.push_back(Q_Empresa.FieldByName("NOME").AsString());
    const auto& itens = ComboBox_Empresa->Items;
    // The query sorts by name, so the place of "<Todas>" depends on the database's ordering and is
    // searched for instead of being taken as 0.
    ComboBox_Empresa->SetItemIndex(static_cast<int>(std::find(itens.begin(), itens.end(), "<Todas>") - itens.begin()));
    OnCloseQuery = [this](Component* s, bool& c) { FormCloseQuery(s, c); };
}

// Runs while this class's own members still exist, since members are destroyed only after the
// body; the components, whose handlers capture this form, therefore go first.
TF_Instrucao_Titulo::~TF_Instrucao_Titulo() { DestroyComponents(); }

// Creates the instruction, species and deposit-account controls. Search buttons and exit handlers
// come in pairs: the button fills the field and then runs the same checks as leaving it.
void TF_Instrucao_Titulo::CriaInstrucao()
{
    Rotulo(*this, this, "Label1", "Ins&trução", 8, 44, 70);
    Edit_Instrucao = Posiciona(new Edit(this, "Edit_Instrucao", this), 8, 60, 60);
    Edit_Instrucao->OnExit = [this](Component* s) { Edit_InstrucaoExit(s); };
    b_instrucao = Pesquisa(*this, this, "b_instrucao", Edit_Instrucao, 70, 60);
    b_instrucao->OnClick = [this](Component* s) { b_instrucaoClick(s); };
    Lb_Instrucao = Rotulo(*this, this, "Lb_Instrucao", kNenhum, 96, 64, 260);
    Rotulo(*this, this, "Label2", "Espécie Co&brança", 8, 88, 110);
    Edit_Especie = Posiciona(new Edit(this, "Edit_Especie", this), 8, 104, 60);
    Edit_Especie->OnExit = [this](Component* s) { Edit_EspecieExit(s); };
    b_especie = Pesquisa(*this, this, "b_especie", Edit_Especie, 70, 104);
    b_especie->OnClick = [this](Component* s) { b_especieClick(s); };
    Label_Especie = Rotulo(*this, this, "Label_Especie", kNenhum, 96, 108, 260);
    // The species starts locked and is released by an instruction whose CAMPO_MODIFICACAO is "I".
    // Other methods read this Enabled state as "the instruction changes the species", so it must
    // not be toggled for appearance alone.
    Edit_Especie->Enabled = false;
    b_especie->Enabled = false;
    Panel_Conta = Posiciona(new Panel(this, "Panel_Conta", this), 370, 40, 400, 90);
    Rotulo(*this, Panel_Conta, "Label3", "Local ", 4, 4, 50);
    Edit_Local = Posiciona(new Edit(this, "Edit_Local", Panel_Conta), 60, 2, 50);
    Edit_Local->OnExit = [this](Component* s) { Edit_LocalExit(s); };
    b_local = Pesquisa(*this, Panel_Conta, "b_local", Edit_Local, 112, 2);
    b_local->OnClick = [this](Component* s) { b_localClick(s); };
    Label_Local = Rotulo(*this, Panel_Conta, "Label_Local", "", 138, 6, 250);
    Rotulo(*this, Panel_Conta, "Label4", "Conta Corrente ", 4, 30, 90);
    Edit_Conta = Posiciona(new Edit(this, "Edit_Conta", Panel_Conta), 96, 28, 80);
    Edit_Conta->OnExit = [this](Component* s) { Edit_ContaExit(s); };
    b_conta = Pesquisa(*this, Panel_Conta, "b_conta", Edit_Conta, 178, 28);
    b_conta->OnClick = [this](Component* s) { b_contaClick(s); };
    Label_Conta = Rotulo(*this, Panel_Conta, "Label_Conta", "", 204, 32, 190);
    Label_Banco = Rotulo(*this, Panel_Conta, "Label_Banco", "", 4, 56, 190);
    Label_Agencia = Rotulo(*this, Panel_Conta, "Label_Agencia", "", 200, 56, 190);
    Panel_Mora = Posiciona(new Panel(this, "Panel_Mora", this), 780, 40, 180, 50);
    Rotulo(*this, Panel_Mora, "Label5", "Mora Diária", 4, 4, 80);
    Label_Mora = Rotulo(*this, Panel_Mora, "Label_Mora", "", 90, 4, 80);
    Rotulo(*this, Panel_Mora, "Label6", "Multa", 4, 26, 80);
    Label_Multa = Rotulo(*this, Panel_Mora, "Label_Multa", "", 90, 26, 80);
}

// Creates the search controls and the grid of titles. Period and closed manifests are alternative
// sources for the search, and the lower row adds an optional filter on any result column.
void TF_Instrucao_Titulo::CriaTitulos()
{
    Rotulo(*this, this, "Label7", "E&mpresa", 8, 136, 60);
    ComboBox_Empresa = Posiciona(new ComboBox(this, "ComboBox_Empresa", this), 8, 152, 220);
    ComboBox_Empresa->Style = ComboStyle::DropDownList;
    CheckBox_Periodo = Posiciona(new CheckBox(this, "CheckBox_Periodo", this), 236, 136, 80);
    CheckBox_Periodo->Caption = "Período";
    CheckBox_Periodo->OnClick = [this](Component* s) { CheckBox_PeriodoClick(s); };
    RadioButton_Vencimento = Posiciona(new RadioButton(this, "RadioButton_Vencimento", this), 236, 154, 90);
    RadioButton_Vencimento->Caption = "Vencimento";
    RadioButton_Vencimento->SetChecked(true);
    RadioButton_Emissao = Posiciona(new RadioButton(this, "RadioButton_Emissao", this), 326, 154, 80);
    RadioButton_Emissao->Caption = "Emissão";
    DateEdit1 = Posiciona(new DateEdit(this, "DateEdit1", this), 410, 152, 90);
    DateEdit2 = Posiciona(new DateEdit(this, "DateEdit2", this), 504, 152, 90);
    CheckBox_Pastas = Posiciona(new CheckBox(this, "CheckBox_Pastas", this), 600, 136, 250);
    CheckBox_Pastas->Caption = "Todos os Títulos de Pastas Fechadas";
    CheckBox_Pastas->OnClick = [this](Component* s) { CheckBox_PastasClick(s); };
    CheckBox_Especie = Posiciona(new CheckBox(this, "CheckBox_Especie", this), 600, 154, 70);
    CheckBox_Especie->Caption = "Espécie";
    CheckBox_Especie->OnClick = [this](Component* s) { CheckBox_EspecieClick(s); };
    Edit_EspecieTitulo = Posiciona(new Edit(this, "Edit_EspecieTitulo", this), 672, 152, 50);
    // Looks the description up again on every exit; an unknown code gives a null that becomes an
    // empty label, without a message.
    Edit_EspecieTitulo->OnExit = [this](Component*) {
        Label_EspecieTitulo->Caption = platform::text::VarToStr(U_TALVO::RetornaCampo(
            "TALVO_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "", Variant(Edit_EspecieTitulo->Text())));
    };
    b_especie_titulo = Pesquisa(*this, this, "b_especie_titulo", Edit_EspecieTitulo, 724, 152);
    b_especie_titulo->OnClick = [this](Component*) {
        const Variant v =
            EscolhePesquisaGlobal({"SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\" FROM TALVO_FIN.ESPECIE_TITULO ORDER BY 1"}, 2,
                                  false);
        // Null means that the search was cancelled, and the typed code is then kept. Otherwise the
        // exit handler is called by hand to refresh the description.
        if (!v.IsNull()) {
            Edit_EspecieTitulo->SetText(platform::text::VarToStr(v));
            Edit_EspecieTitulo->OnExit(Edit_EspecieTitulo);
        }
    };
    Label_EspecieTitulo = Rotulo(*this, this, "Label_EspecieTitulo", "", 750, 156, 200);
    Rotulo(*this, this, "Label8", "Filtro", 8, 180, 60);
    ComboBox_Campo = Posiciona(new ComboBox(this, "ComboBox_Campo", this), 8, 196, 150);
    ComboBox_Campo->Style = ComboStyle::DropDownList;
    ComboBox_Operador = Posiciona(new ComboBox(this, "ComboBox_Operador", this), 162, 196, 90);
    ComboBox_Operador->Style = ComboStyle::DropDownList;
    ComboBox_Operador->Items = kOperadores;
    Edit_Filtro = Posiciona(new Edit(this, "Edit_Filtro", this), 256, 196, 200);
    RadioButton_Maiusculas = Posiciona(new RadioButton(this, "RadioButton_Maiusculas", this), 460, 198, 90);
    RadioButton_Maiusculas->Caption = "&Maiúsculas";
    RadioButton_Maiusculas->SetChecked(true);
    RadioButton_Minusculas = Posiciona(new RadioButton(this, "RadioButton_Minusculas", this), 552, 198, 90);
    RadioButton_Minusculas->Caption = "Mi&núsculas";
    RadioButton_Identico = Posiciona(new RadioButton(this, "RadioButton_Identico", this), 644, 198, 80);
    RadioButton_Identico->Caption = "&Idêntico";
    b_pesquisar = Botao(*this, this, "b_pesquisar", "&Pesquisar", 730, 194, 90);
    b_pesquisar->OnClick = [this](Component* s) { b_pesquisarClick(s); };
    b_pesquisar_incluir = Botao(*this, this, "b_pesquisar_incluir", "Pesquisar e &Incluir", 824, 172, 130);
    b_pesquisar_incluir->OnClick = [this](Component* s) { b_pesquisar_incluirClick(s); };
    b_selecionar_todos = Botao(*this, this, "b_selecionar_todos", "Selecionar &Todos", 824, 194, 130);
    b_selecionar_todos->OnClick = [this](Component* s) { b_selecionar_todosClick(s); };
    DBGrid_Titulo = Posiciona(new DBGrid(this, "DBGrid_Titulo", this), 8, 224, 950, 180);
    DBGrid_Titulo->Caption = " Títulos ";
    // Needed for adding several titles at once: VariosTitulos and AdicionaVarios work from the
    // selected rows.
    DBGrid_Titulo->MultiSelect = true;
    DBGrid_Titulo->SetDataSource(&DS_Titulo);
    // The first item of each entry is a column alias of kColunasTitulo, so renaming an alias there
    // means changing it here and in PreencheLinha as well.
    DBGrid_Titulo->Columns = {{"Codigo Empresa", "Empresa", 50}, {"Chave", "Chave", 70},  {"Especie", "Esp.", 40},
                              {"Numero", "Número", 100},         {"NUMERO_TITULO_BANCO", "No Titulo Banco", 110},
                              {"Favorecido", "Favorecido", 260}, {"Vencimento", "Vencimento", 80},
                              {"Valor", "Valor", 90}};
    // Set in AfterOpen because each search gives the query a new text and opens it again.
    // FindField is tested, so a caller's query without a "Valor" column does no harm at this step.
    Q_Titulo.AfterOpen = [](platform::db::Dataset& d) {
        if (auto* v = d.FindField("Valor"))
            v->DisplayFormat = ",0.00";
    };
    DBGrid_Titulo->OnTitleClick = [this](DBGrid&, Column& c) { DBGrid_TituloTitleClick(c); };
}

// Defines the pending list as an in-memory dataset, then its grid, buttons and popup menu. The
// fields are declared here, while FormShow creates the storage; rows reach the database only
// through GravaLinhas.
void TF_Instrucao_Titulo::CriaLista()
{
    using platform::db::DataType;
    Q_Instrucao.AddField("SEQUENCIAL_TITULO_RECEBER", DataType::Float);
    Q_Instrucao.AddField("NUMERO_TITULO", DataType::String, 30);
    Q_Instrucao.AddField("NUMERO_TITULO_BANCO", DataType::String, 30);
    Q_Instrucao.AddField("DATA_VENCIMENTO", DataType::DateTime);
    Q_Instrucao.AddField("VALOR", DataType::Float);
    Q_Instrucao.AddField("FAVORECIDO", DataType::String, 40);
    Q_Instrucao.AddField("CODIGO_INSTRUCAO_COBRANCA", DataType::Float);
    Q_Instrucao.AddField("DATA", DataType::DateTime);
    Q_Instrucao.AddField("USUARIO", DataType::Float);
    // Text, because the same column carries a date, an amount, a species code or the "."
    // placeholder, depending on the instruction.
    Q_Instrucao.AddField("COMPLEMENTO", DataType::String, 30);
    // PreencheLinha cuts the caption to these 40 characters; the two sizes must change together.
    Q_Instrucao.AddField("DESCRICAO_INSTRUCAO", DataType::String, 40);
    Q_Instrucao.AddField("ID_ESPECIE_COBRANCA", DataType::Float);
    Q_Instrucao.AddField("OBSERVACAO", DataType::String, 1024);
    Q_Instrucao.AddField("SEQUENCIAL_CONTA_CORRENTE", DataType::Float);
    DBGrid_Instrucao = Posiciona(new DBGrid(this, "DBGrid_Instrucao", this), 8, 440, 950, 150);
    DBGrid_Instrucao->Caption = "Instruções";
    Q_Instrucao.FieldByName("VALOR").DisplayFormat = ",0.00";
    DBGrid_Instrucao->SetDataSource(&DS_Instrucao);
    DBGrid_Instrucao->Columns = {{"SEQUENCIAL_TITULO_RECEBER", "Chave", 70}, {"NUMERO_TITULO", "Número", 100},
                                 {"NUMERO_TITULO_BANCO", "No Título Banco", 110}, {"DATA_VENCIMENTO", "Vencimento", 80},
                                 {"VALOR", "Valor", 90}, {"DESCRICAO_INSTRUCAO", "Instrução", 200},
                                 {"COMPLEMENTO", "Complemento", 100}, {"OBSERVACAO", "Observação", 180}};
    b_adiciona = Botao(*this, this, "b_adiciona", "&Adiciona", 8, 410, 90);
    b_adiciona->Hint = "Insert";
    b_adiciona->OnClick = [this](Component* s) { b_adicionaClick(s); };
    b_remove = Botao(*this, this, "b_remove", "&Remove", 102, 410, 90);
    b_remove->Hint = "Ctrl+Del";
    b_remove->OnClick = [this](Component* s) { b_removeClick(s); };
    b_confirmar = Botao(*this, this, "b_confirmar", "&Confirmar", 196, 410, 90);
    b_confirmar->OnClick = [this](Component* s) { b_confirmarClick(s); };
    // Gives a button a menu item with a shortcut. The handler checks Enabled itself, so the key
    // cannot run an action that the button currently refuses, such as removing from an empty list.
    const auto atalho = [this](const char* Nome, const char* Legenda, const char* Tecla, Button* Botao) {
        MenuItem* item = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu3, Nome, Legenda, Tecla);
        item->OnClick = [Botao](Component*) {
            if (Botao->Enabled)
                Botao->Click();
        };
        return item;
    };
    Adiciona1 = atalho("Adiciona1", "&Adiciona", "Insert", b_adiciona);
    Remove1 = atalho("Remove1", "&Remove", "Ctrl+Del", b_remove);
    Label_Total = Rotulo(*this, this, "Label_Total", "0.00", 860, 596, 100);
}

// Returns the context of the return in progress and throws when there is none. Callers reach it in
// return mode, so whoever opens the form that way must have the context in place until it closes.
ContextoDevolucao& TF_Instrucao_Titulo::Contexto() const
{
    ContextoDevolucao* c = ContextoDevolucaoAtual();
    if (!c)
        throw std::runtime_error("Nenhuma devolução em andamento.");
    return *c;
}

// Resets the form for a new session. In return mode the titles and the instruction caption were
// already set by AbreInstrucaoTituloDevolucao, so those steps are skipped to avoid overwriting
// them.
void TF_Instrucao_Titulo::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    Panel_Conta->Visible = false;
    filtro_pesquisar_incluir.clear();
    // Empties the two key lists this form uses: 0 holds the titles found by "Pesquisar e Incluir"
    // and 5 the titles already written for a return.
    U_TALVO::LimpaClausulaIn(0);
    U_TALVO::LimpaClausulaIn(5);
    if (!devolucao)
        Lb_Instrucao->Caption = kNenhum;
    Label_Especie->Caption = kNenhum;
    if (!devolucao)
        AbreTitulos();
    // Filled from the open query's fields, hence after AbreTitulos. Its entries are the real
    // result columns that Condicao can filter on.
    ComboBox_Campo->Items.clear();
    for (int i = 0; i < Q_Titulo.FieldCount(); ++i)
        ComboBox_Campo->Items.push_back(Q_Titulo.Fields()[i].FieldName());
    // Index 4 is "Favorecido" in the columns of kColunasTitulo. With fewer columns nothing is
    // chosen, and CondicaoFiltro then produces no condition.
    ComboBox_Campo->SetItemIndex(ComboBox_Campo->Items.size() > 4 ? 4 : -1);
    ComboBox_Operador->SetItemIndex(0);
    // Recreates the pending list empty. AbreSelecao tests Active because the first title search
    // above runs before this point.
    Q_Instrucao.Close();
    Q_Instrucao.CreateDataSet();
    b_remove->Enabled = false;
    b_confirmar->Enabled = false;
    // Highest instruction code that the search window offers, per company. Null means no limit.
    codigo_instrucao_cobranca = U_TALVO::PrimeiroValor(
        {"SELECT CODIGO_INSTRUCAO_COBRANCA FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"},
        {{"EMPRESA", U_TALVO::EmpresaAtual()}});
    // Called directly so that visibility follows the boxes' current state even though nobody has
    // clicked them yet.
    CheckBox_PeriodoClick(CheckBox_Periodo);
    CheckBox_PastasClick(CheckBox_Pastas);
    AtualizaMora();
}

// Validates the instruction and sets the form up for it. An instruction that changes the species
// opens the species field and moves there; any other clears species and account data, so nothing
// from an earlier instruction stays on screen. A blank code just resets the caption.
void TF_Instrucao_Titulo::Edit_InstrucaoExit(Component*)
{
    Lb_Instrucao->Caption = kNenhum;
    if (platform::text::Trim(Edit_Instrucao->Text()).empty())
        return;
    auto q = LeInstrucao(Edit_Instrucao->Text());
    if (!InstrucaoPermitida(*q, Edit_Instrucao))
        return;
    Lb_Instrucao->Caption = q->FieldByName("DESCRICAO").AsString();
    const bool muda = q->FieldByName("CAMPO_MODIFICACAO").AsString() == "I";
    Edit_Especie->Enabled = muda;
    b_especie->Enabled = muda;
    if (muda) {
        Edit_Especie->SetFocus();
    } else {
        for (Edit* e : {Edit_Local, Edit_Conta, Edit_Especie})
            e->SetText("");
        for (Label* l : {Label_Local, Label_Conta, Label_Banco, Label_Agencia})
            l->Caption = "";
        Label_Especie->Caption = "";
        Panel_Conta->Visible = false;
        // Return mode disables the filter controls, and the focus is not sent to a disabled one.
        if (ComboBox_Campo->Enabled)
            ComboBox_Campo->SetFocus();
    }
    // Last, because it reads the species field that the branch above may have cleared.
    AtualizaMora();
}

void TF_Instrucao_Titulo::b_instrucaoClick(Component*)
{
    std::string sql = "SELECT UPPER(DESCRICAO) \"Descrição\", CODIGO_INSTRUCAO_COBRANCA \"Código\""
                      "  FROM TALVO_FIN.INSTRUCAO_COBRANCA"
                      " WHERE TALVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(CODIGO_INSTRUCAO_COBRANCA) = 1";
    std::vector<std::pair<std::string, Variant>> parametros;
    // The limit applies to the search list alone; a higher code can still be typed, and then only
    // existence and permission are checked.
    if (!codigo_instrucao_cobranca.IsNull()) {
        sql += "   AND CODIGO_INSTRUCAO_COBRANCA <= :MAXIMO";
        parametros.emplace_back("MAXIMO", codigo_instrucao_cobranca);
    }
    // The 2 picks the result column to return, here the code; the other searches in this file pass
    // the position of their own key column in the same way.
    const Variant v = F_PesquisaGlobal2->Open(sql + " ORDER BY 1", parametros, 2, 1, 1, pgWordSearch);
    if (v.IsNull())
        return;
    Edit_Instrucao->SetText(platform::text::VarToStr(v));
    Edit_InstrucaoExit(Edit_Instrucao);
}

// Shows daily interest and fine when three things hold: an instruction is entered, the species is
// a positive number, and the instruction changes the species. Otherwise the panel is hidden and
// its labels emptied. An unknown species shows 0.00 for both.
void TF_Instrucao_Titulo::AtualizaMora()
{
    bool mostra = false;
    if (!platform::text::Trim(Edit_Instrucao->Text()).empty() &&
        platform::text::StrToFloatDef(Edit_Especie->Text(), 0) > 0) {
        auto q = LeInstrucao(Edit_Instrucao->Text());
        mostra = !q->IsEmpty() && q->FieldByName("CAMPO_MODIFICACAO").AsString() == "I";
    }
    Panel_Mora->Visible = mostra;
    Label_Mora->Caption = "";
    Label_Multa->Caption = "";
    if (!mostra)
        return;
    auto e = LeEspecie(Edit_Especie->Text());
    Label_Mora->Caption = platform::text::FormatFloat(",0.00", e->IsEmpty() ? 0 : Numero(e->FieldByName("PERCENTUAL_MORA_DIARIA")));
    Label_Multa->Caption = platform::text::FormatFloat(",0.00", e->IsEmpty() ? 0 : Numero(e->FieldByName("MULTA")));
}

// Applies a species: refreshes the interest panel, shows its description and asks for a deposit
// account when its TIPO is "CO". In return mode it also picks the matching default instruction,
// since that depends on whether the species uses electronic collection.
void TF_Instrucao_Titulo::Edit_EspecieExit(Component*)
{
    if (platform::text::Trim(Edit_Especie->Text()).empty()) {
        MessageDlg(kSelecioneEspecie, MsgDlgType::Warning, mbOK);
        return;
    }
    AtualizaMora();
    // Hidden before the lookup, so that an error while reading the species does not leave the
    // account panel of the previous one open.
    Panel_Conta->Visible = false;
    auto e = LeEspecie(Edit_Especie->Text());
    Label_Especie->Caption = e->IsEmpty() ? "" : e->FieldByName("DESCRICAO").AsString();
    Panel_Conta->Visible = !e->IsEmpty() && e->FieldByName("TIPO").AsString() == "CO";
    if (devolucao)
        PresetDevolucao();
}

// Replaces the instruction by the company's default for this kind of return. It leaves the current
// one alone when the species is unknown, the operation has no default column, or the parameter is
// null. The field is set without running Edit_InstrucaoExit, so the species controls and the focus
// stay as they are.
void TF_Instrucao_Titulo::PresetDevolucao()
{
    const ContextoDevolucao& c = Contexto();
    auto e = LeEspecie(Edit_Especie->Text());
    if (e->IsEmpty())
        return;
    const char* coluna = ColunaPreset(c.operacao_devolucao, c.quebra_peso, c.parcial_integral == 1,
                                      e->FieldByName("COBRANCA_ELETRONICA").AsFloat() == 1);
    if (!coluna)
        return;
    const Variant codigo = U_TALVO::PrimeiroValor(
        {std::string("SELECT ") + coluna + " FROM TALVO_FIN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"},
        {{"EMPRESA", U_TALVO::EmpresaAtual()}});
    if (codigo.IsNull())
        return;
    Edit_Instrucao->SetText(platform::text::VarToStr(codigo));
    Lb_Instrucao->Caption = platform::text::VarToStr(
        U_TALVO::RetornaCampo("TALVO_FIN.INSTRUCAO_COBRANCA", "DESCRICAO", "CODIGO_INSTRUCAO_COBRANCA", "", codigo));
}

void TF_Instrucao_Titulo::b_especieClick(Component*)
{
    const Variant v = F_PesquisaGlobal2->Open("SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\""
                                              "  FROM TALVO_FIN.ESPECIE_COBRANCA ORDER BY 2",
                                              1, 2, 1, pgWordSearch);
    if (v.IsNull())
        return;
    Edit_Especie->SetText(platform::text::VarToStr(v));
    Edit_EspecieExit(Edit_Especie);
}

// Checks the depositing company and then repeats the search, because AbreSelecao restricts titles
// by this company while the account panel is visible. An unknown code clears the name and returns
// the focus; a blank one is accepted silently.
void TF_Instrucao_Titulo::Edit_LocalExit(Component*)
{
    if (Edit_Local->Text().empty())
        return;
    const Variant nome = U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                                               Variant(Numero(Edit_Local->Text())));
    if (nome.IsNull()) {
        MessageBox(kEmpresaLocal, kAtencao, MB_ICONWARNING);
        Label_Local->Caption = "";
        Edit_Local->SetFocus();
        return;
    }
    Label_Local->Caption = platform::text::VarToStr(nome);
    b_pesquisarClick(b_pesquisar);
}

void TF_Instrucao_Titulo::b_localClick(Component*)
{
    const Variant v = F_PesquisaGlobal2->Open(
        "SELECT CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Razão Social\" FROM TALVO_FIS.EMPRESA ORDER BY 1", 1, 2, 1,
        pgWordSearch);
    if (v.IsNull())
        return;
    Edit_Local->SetText(platform::text::VarToStr(v));
    Edit_LocalExit(Edit_Local);
}

void TF_Instrucao_Titulo::Edit_ContaExit(Component*) { ContaDeposito(false); }

void TF_Instrucao_Titulo::b_contaClick(Component*) { ContaDeposito(true); }

// Finds and loads the deposit account. The species gives the bank and Edit_Local the company, and
// the account must belong to both. A single match is taken directly; among several the user
// chooses. Returns true only when contaCorrenteSelecionada holds an account, and b_adicionaClick
// calls it again before adding, so that the stored account fits the species and company then on
// screen.
bool TF_Instrucao_Titulo::ContaDeposito(bool PesquisaUsada)
{
    if (platform::text::Trim(Edit_Especie->Text()).empty()) {
        MessageBox(kInformeEspecie, kAtencao, MB_ICONWARNING);
        Edit_Especie->SetFocus();
        return false;
    }
    auto e = LeEspecie(Edit_Especie->Text());
    if (e->IsEmpty()) {
        MessageBox(kEspecieNaoCadastrada, kAtencao, MB_ICONWARNING);
        return false;
    }
    const Variant banco = e->FieldByName("CODIGO_BANCO").AsVariant();
    if (banco.IsNull()) {
        MessageBox(kBancoNaoInformado, kAtencao, MB_ICONWARNING);
        return false;
    }
    if (Edit_Local->Text().empty()) {
        MessageBox(kInformeEmpresaLocal, kAtencao, MB_ICONINFORMATION);
        return false;
    }
    // Accepts accounts of the company itself or of a company that has it as a branch in FILIAL.
    // The seventh column, "Chave", is what both searches below return.
    const std::vector<std::string> candidatas = {
        "SELECT C.NUMERO_CONTA \"Número\", C.NOME \"Descrição\", C.CODIGO_BANCO \"Banco\", B.NOME \"Nome Banco\",",
        "       A.CODIGO_AGENCIA \"Agência\", A.NOME \"Nome Agência\", C.SEQUENCIAL_CONTA_CORRENTE \"Chave\"",
        "  FROM TALVO_FIN.CONTA_CORRENTE C",
        "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
        "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = C.CODIGO_BANCO",
        " WHERE C.CODIGO_BANCO = :BANCO",
        "   AND (C.CODIGO_EMPRESA = :LOCAL OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F",
        "                                                            WHERE F.CODIGO_EMPRESA_FILIAL = :LOCAL))"};
    const Variant local(Numero(Edit_Local->Text()));
    double chave = 0;
    if (PesquisaUsada) {
        if (!b_conta->Enabled)
            return false;
        const Variant v = F_PesquisaGlobal2->Open(TextoDasLinhas(candidatas) + " ORDER BY 3, 1",
                                                  {{"BANCO", banco}, {"LOCAL", local}}, 7, 1, 1, pgSingle);
        chave = v.IsNull() ? 0 : v.AsFloat();
    }
    if (!PesquisaUsada && Edit_Conta->Text().empty()) {
        MessageBox(kContaNaoInformada, kAtencao, MB_ICONWARNING);
        Edit_Conta->SetFocus();
        return false;
    }
    // Repeats the candidates with two optional conditions: a null number and a key of 0 each
    // switch theirs off. A typed number therefore binds NUMERO with CHAVE 0, while a choice from
    // the search window binds a null NUMERO with the chosen key.
    auto q = std::make_unique<Query>("", "Data_Base");
    q->SQL().SetStrings(candidatas);
    q->SQL().AddStrings({"   AND (:NUMERO IS NULL OR C.NUMERO_CONTA = :NUMERO)",
                         "   AND (:CHAVE = 0 OR C.SEQUENCIAL_CONTA_CORRENTE = :CHAVE)", " ORDER BY 3, 1"});
    q->ParamByName("BANCO").SetValue(banco);
    q->ParamByName("LOCAL").SetValue(local);
    q->ParamByName("NUMERO").SetValue(PesquisaUsada ? Variant::Null() : Variant(Edit_Conta->Text()));
    q->ParamByName("CHAVE").SetValue(Variant(chave));
    q->Open();
    if (q->IsEmpty()) {
        for (Label* l : {Label_Conta, Label_Banco, Label_Agencia})
            l->Caption = "";
        MessageBox(kContaNaoPertence, kAtencao, MB_ICONWARNING);
        Edit_Conta->SetFocus();
        return false;
    }
    // One row settles the account without asking. With more, for example the same number in two
    // agencies, the window lists the same restricted rows for the user to choose.
    if (q->RecordCount() == 1) {
        chave = q->FieldByName("Chave").AsFloat();
    } else {
        const Variant v = F_PesquisaGlobal2->Open(
            q->SQL().Text(),
            {{"BANCO", banco}, {"LOCAL", local}, {"NUMERO", q->ParamByName("NUMERO").Value()}, {"CHAVE", Variant(chave)}}, 7,
            1, 1, pgSingle);
        chave = v.IsNull() ? 0 : v.AsFloat();
    }
    // A cancelled choice arrives here as key 0. An account counts as selected only with a positive
    // key, so the method then answers false and the labels are not filled.
    contaCorrenteSelecionada.carregaDados(chave);
    if (contaCorrenteSelecionada.getSequencialContaCorrente() <= 0)
        return false;
    const TContaCorrente& c = contaCorrenteSelecionada;
    Label_Conta->Caption = c.descricaoConta;
    Label_Banco->Caption = platform::text::FormatFloat("0", c.codigoBanco) + " - " + c.nomeBanco;
    Label_Agencia->Caption = c.codigoAgencia + " - " + c.nomeAgencia;
    Edit_Conta->SetText(platform::text::FormatFloat("0", c.numeroConta));
    return true;
}

// Shows the period controls and sets both dates to today whenever the period is switched on.
// Period and closed manifests exclude each other: switching one on clears the other, and since
// switching off never switches anything on, the two handlers cannot call each other endlessly.
void TF_Instrucao_Titulo::CheckBox_PeriodoClick(Component*)
{
    const bool p = CheckBox_Periodo->Checked();
    for (Control* c : std::initializer_list<Control*>{RadioButton_Vencimento, RadioButton_Emissao, DateEdit1, DateEdit2})
        c->Visible = p;
    if (!p)
        return;
    if (CheckBox_Pastas->Checked())
        CheckBox_Pastas->SetChecked(false);
    DateEdit1->SetDate(platform::text::Today());
    DateEdit2->SetDate(platform::text::Today());
}

// Counterpart of the period handler for closed manifests. Switching off also clears the species
// box, so SelecaoBase does not meet a species condition that is hidden from the user.
void TF_Instrucao_Titulo::CheckBox_PastasClick(Component*)
{
    const bool p = CheckBox_Pastas->Checked();
    CheckBox_Especie->Visible = p;
    if (!p) {
        if (CheckBox_Especie->Checked())
            CheckBox_Especie->SetChecked(false);
        for (Control* c : std::initializer_list<Control*>{Edit_EspecieTitulo, b_especie_titulo, Label_EspecieTitulo})
            c->Visible = false;
        return;
    }
    for (Control* c : std::initializer_list<Control*>{Edit_EspecieTitulo, b_especie_titulo, Label_EspecieTitulo})
        c->Visible = true;
    if (CheckBox_Periodo->Checked())
        CheckBox_Periodo->SetChecked(false);
    // The controls have only been made visible so far; this call sets whether they are enabled,
    // according to the species box.
    CheckBox_EspecieClick(CheckBox_Especie);
}

void TF_Instrucao_Titulo::CheckBox_EspecieClick(Component*)
{
    const bool e = CheckBox_Especie->Checked();
    Edit_EspecieTitulo->Enabled = e;
    Edit_EspecieTitulo->Color = e ? clWhite : clBtnFace;
    b_especie_titulo->Enabled = e;
    // The focus is requested only for a visible field, as the handler also runs while these
    // controls are being shown or hidden.
    if (e && Edit_EspecieTitulo->Visible)
        Edit_EspecieTitulo->SetFocus();
}

// Chooses the selection to search in. The period comes first, then closed manifests, then the
// general selection. The text returned may contain :DATA1, :DATA2 or :ESPECIE, which AbreSelecao
// detects and binds.
std::string TF_Instrucao_Titulo::SelecaoBase() const
{
    if (CheckBox_Periodo->Checked())
        return RadioButton_Vencimento->Checked() ? SelecaoVencimento() : SelecaoEmissao();
    if (!CheckBox_Pastas->Checked())
        return sql_anterior_titulo;
    std::string s = SelecaoPastasFechadas();
    if (CheckBox_Especie->Checked())
        s += "   AND T.CODIGO_ESPECIE = :ESPECIE\n";
    return s;
}

// Returns no text when no column is chosen or the value is blank, so the search runs unfiltered.
// The value itself stays a bind, filled in by AbreSelecao.
std::string TF_Instrucao_Titulo::CondicaoFiltro() const
{
    if (ComboBox_Campo->ItemIndex() < 0 || platform::text::Trim(Edit_Filtro->Text()).empty())
        return {};
    return Condicao(ComboBox_Campo->Text(), ComboBox_Operador->Text()) + "\n";
}

namespace {

// Wraps the selection as X so that a condition can name the result aliases, which a WHERE at the
// inner level could not use. The two U_TALVO constants mark where clauses belong.
std::string Envolve(const std::string& Base, const std::string& Condicao)
{
    return "SELECT * FROM (\n" + Base + ") X\n" + U_TALVO::kClausulaWhere + "\n" + Condicao +
           U_TALVO::kClausulaOrderBy + "\n";
}

}

// Stores the search text before running it. AtualizaTitulos runs the same text after each addition
// or removal, so the grid keeps to the last search. In return mode the titles are fixed by the
// order and the button does nothing.
void TF_Instrucao_Titulo::b_pesquisarClick(Component*)
{
    if (devolucao)
        return;
    WaitCursor espera;
    sql_apos_pesquisa = Envolve(SelecaoBase(), CondicaoFiltro());
    AtualizaTitulos();
}

// Searches with the filter through an auxiliary query, records the keys found in list 0, then
// opens the grid on the titles of that list and goes straight on to adding. List 0 is emptied by
// FormShow, not here.
void TF_Instrucao_Titulo::b_pesquisar_incluirClick(Component*)
{
    if (devolucao)
        return;
    const std::string base = SelecaoBase();
    filtro_pesquisar_incluir = CondicaoFiltro();
    sql_apos_pesquisa2 = Envolve(base, filtro_pesquisar_incluir);
    sql_apos_pesquisa = Envolve(base, "WHERE X.\"Chave\" IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)\n");
    Query auxiliar("", "Data_Base");
    AbreSelecao(auxiliar, sql_apos_pesquisa2);
    for (auxiliar.First(); !auxiliar.Eof(); auxiliar.Next())
        U_TALVO::InsereClausulaIn(0, Variant(auxiliar.FieldByName("Chave").AsFloat()));
    AbreTitulos();
    // Adding is attempted only when the search found something; otherwise the user just sees the
    // reopened grid.
    if (!auxiliar.IsEmpty())
        b_adicionaClick(b_adiciona);
}

void TF_Instrucao_Titulo::AtualizaTitulos()
{
    if (devolucao)
        return;
    AbreTitulos();
}

// Opens the last search in the grid. The selection is cleared because its bookmarks belong to the
// previous result, and adding is enabled only when there are titles.
void TF_Instrucao_Titulo::AbreTitulos()
{
    AbreSelecao(Q_Titulo, sql_apos_pesquisa);
    DBGrid_Titulo->ClearSelection();
    b_adiciona->Enabled = !Q_Titulo.IsEmpty();
}

// Opens a selection without the titles already in the pending list, so the same title is not
// offered twice. It then supplies each bind that the text contains. The selection must expose a
// "Chave" column and contain :EMPRESA and :LOCAL. Reading the pending list moves its cursor to the
// end.
void TF_Instrucao_Titulo::AbreSelecao(Query& Consulta, const std::string& Selecao)
{
    std::string sql = "SELECT * FROM (\n" + Selecao + ") Y\n WHERE Y.\"Chave\" NOT IN (";
    std::string chaves;
    std::vector<std::pair<std::string, Variant>> listadas;
    if (Q_Instrucao.Active())
        for (Q_Instrucao.First(); !Q_Instrucao.Eof(); Q_Instrucao.Next())
            listadas.emplace_back("LISTADA" + std::to_string(listadas.size()),
                                  Q_Instrucao.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
    for (const auto& [nome, valor] : listadas)
        chaves += (chaves.empty() ? ":" : ", :") + nome;
    // With nothing pending, the literal -1 stands in, because an empty NOT IN () is not valid SQL.
    sql += (chaves.empty() ? "-1" : chaves) + ")\n";
    Consulta.Close();
    Consulta.SQL().SetText(sql);
    // The combo box holds names, so the code is found by locating the name in the company query.
    // If it is not found, 0 is bound and all companies are searched.
    Consulta.ParamByName("EMPRESA").SetValue(Q_Empresa.Locate("NOME", Variant(ComboBox_Empresa->Text()))
                                                 ? Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant()
                                                 : Variant(0.0));
    // The company restricts the search only while the account panel is shown. Text left in a
    // hidden field has no effect.
    Consulta.ParamByName("LOCAL").SetValue(Variant(Panel_Conta->Visible && !Edit_Local->Text().empty()
                                                       ? Numero(Edit_Local->Text())
                                                       : 0.0));
    // These binds exist only in some selections, so the text is searched for them before a value
    // is set.
    if (sql.find(":DATA1") != std::string::npos) {
        Consulta.ParamByName("DATA1").SetValue(Variant(DateEdit1->Date()));
        Consulta.ParamByName("DATA2").SetValue(Variant(DateEdit2->Date()));
    }
    if (sql.find(":ESPECIE") != std::string::npos)
        Consulta.ParamByName("ESPECIE").SetValue(Variant(Edit_EspecieTitulo->Text()));
    if (sql.find(":FILTRO") != std::string::npos) {
        std::string valor = platform::text::Trim(Edit_Filtro->Text());
        // The case choice changes the typed value, not the column: with "Maiúsculas", "silva" is
        // searched as "SILVA". "Idêntico" leaves the value as typed apart from the trimmed blanks.
        if (RadioButton_Maiusculas->Checked())
            valor = platform::text::UpperCase(valor);
        else if (RadioButton_Minusculas->Checked())
            valor = platform::text::LowerCase(valor);
        Consulta.ParamByName("FILTRO").SetValue(Variant(valor));
    }
    for (const auto& [nome, valor] : listadas)
        Consulta.ParamByName(nome).SetValue(valor);
    Consulta.Open();
}

// Sorts the titles by the clicked column. The first click wraps the query and appends the marker
// followed by the ORDER BY; later clicks cut the text at the marker and append the new order, so
// neither wrappers nor orderings pile up. A new search replaces the text and with it the sorting.
void TF_Instrucao_Titulo::DBGrid_TituloTitleClick(const Column& Coluna)
{
    static constexpr const char* kOrdem = "/* Clausula ORDER BY T */";
    WaitCursor espera;
    std::string texto = Q_Titulo.SQL().Text();
    if (const std::size_t marca = texto.find(kOrdem); marca != std::string::npos)
        texto.erase(marca);
    else
        texto = "SELECT * FROM (" + texto + ") X\n";
    Q_Titulo.SQL().SetText(texto + kOrdem + "\n" + U_TALVO::ClausulaOrderBy(Coluna.FieldName) + "\n");
    Q_Titulo.Open();
}

void TF_Instrucao_Titulo::b_selecionar_todosClick(Component*)
{
    DBGrid_Titulo->ClearSelection();
    // Rows are counted from 1, and ssCtrl adds each row to the selection as a Ctrl+click would,
    // instead of replacing the previous one.
    for (int i = 1; i <= Q_Titulo.RecordCount(); ++i)
        DBGrid_Titulo->select_row(i, ssCtrl);
}

// Returns a blank when the instruction is unknown, takes no complement or has no type; otherwise
// the first letter of TIPO_COMPLEMENTO. IniciaLinha gives "D" and "V" special treatment.
char TF_Instrucao_Titulo::TipoComplemento() const
{
    auto q = LeInstrucao(Edit_Instrucao->Text());
    if (q->IsEmpty() || q->FieldByName("COMPLEMENTO").AsFloat() != 1)
        return ' ';
    const std::string t = q->FieldByName("TIPO_COMPLEMENTO").AsString();
    return t.empty() ? ' ' : t[0];
}

// One selected row does not count as several: the single path works from the current record of the
// title query.
bool TF_Instrucao_Titulo::VariosTitulos() const { return DBGrid_Titulo->SelectedRows().size() >= 2; }

// Appends a pending row and prepares the complement editor of the detail form for the instruction.
// The row stays open, so each call must be followed by PreencheLinha, which posts it, or by
// Cancel.
void TF_Instrucao_Titulo::IniciaLinha()
{
    Q_Instrucao.Append();
    auto* e = F_Instrucao_Titulo_Detalhe->DBEdit_Complemento;
    // The detail form is shared by all additions, so mask and read-only state left by the previous
    // instruction are undone first.
    e->EditMask.clear();
    e->ReadOnly = false;
    const char tipo = TipoComplemento();
    e->Enabled = tipo != ' ';
    e->Color = tipo != ' ' ? clWindow : clMenu;
    if (tipo == 'D')
        e->EditMask = "99/99/0000";
    // Without a complement, or with type "V", the field receives "." and cannot be typed in. For
    // "V" the editor nevertheless stays enabled.
    if (tipo == ' ' || tipo == 'V') {
        Q_Instrucao.FieldByName("COMPLEMENTO").SetAsString(".");
        e->ReadOnly = true;
    }
    // Comes after the placeholder so that the amount calculated for the return replaces it.
    if (devolucao)
        ComplementoDaDevolucao();
}

// Collects the return's totals and the current title's values, and stores the amount that
// ComplementoDevolucao derives from them. The title query must be positioned on a title.
void TF_Instrucao_Titulo::ComplementoDaDevolucao()
{
    const ContextoDevolucao& c = Contexto();
    // A missing or closed dataset, an absent field and a null all count as 0, so the calculation
    // does not need to know which totals the return provides.
    const auto numero = [](platform::db::Dataset* d, const char* campo) {
        return d && d->Active() && d->FindField(campo) ? Numero(d->FieldByName(campo)) : 0.0;
    };
    platform::db::Dataset* itens = c.itens_devolvidos;
    // Both structures are filled by position. Reordering their members would swap amounts without
    // a compile error.
    const TotaisDevolucao totais{numero(itens, "TOTAL_DESCONTO"), numero(itens, "TOTAL_DESCONTO_2"),
                                 numero(itens, "TOTAL_VALOR_ICMS_ST"), numero(itens, "TOTAL_GERAL"),
                                 numero(itens, "DESCONTO_SOBREPRECO")};
    const ValoresTitulo titulo{Numero(Q_Titulo.FieldByName("Valor")), Numero(Q_Titulo.FieldByName("VALOR_ABERTO")),
                               Numero(Q_Titulo.FieldByName("ABATIMENTO"))};
    const bool sobrepreco = c.composicao_devolucao && c.composicao_devolucao->Active() &&
                            c.composicao_devolucao->FieldByName("COMPOSICAO").AsString() == "O";
    Q_Instrucao.FieldByName("COMPLEMENTO")
        .SetAsString(ComplementoDevolucao(sobrepreco, c.pedido_distribuido == 1, c.parcial_integral == 1,
                                          c.operacao_devolucao, totais, titulo));
}

// Completes the row opened by IniciaLinha with the current title, the instruction and the given
// values, posts it and adds its value to the total. A null Complemento or Observacao means "keep
// what the row already has", which is how the values entered in the detail form survive.
void TF_Instrucao_Titulo::PreencheLinha(const Variant& Data, const Variant& Complemento, const Variant& Observacao)
{
    auto& r = Q_Instrucao;
    r.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Q_Titulo.FieldByName("Chave").AsVariant());
    r.FieldByName("NUMERO_TITULO").SetValue(Q_Titulo.FieldByName("Numero").AsVariant());
    r.FieldByName("NUMERO_TITULO_BANCO").SetValue(Q_Titulo.FieldByName("NUMERO_TITULO_BANCO").AsVariant());
    r.FieldByName("DATA_VENCIMENTO").SetValue(Q_Titulo.FieldByName("Vencimento").AsVariant());
    r.FieldByName("VALOR").SetValue(Q_Titulo.FieldByName("Valor").AsVariant());
    r.FieldByName("FAVORECIDO").SetValue(Q_Titulo.FieldByName("Favorecido").AsVariant());
    r.FieldByName("CODIGO_INSTRUCAO_COBRANCA").SetValue(Variant(Numero(Edit_Instrucao->Text())));
    r.FieldByName("DESCRICAO_INSTRUCAO").SetAsString(Lb_Instrucao->Caption.substr(0, 40));
    // Enabled and Visible serve as conditions here: the species is stored only for an instruction
    // that changes it, and the account only while its panel is in use. GravaLinhas later takes a
    // null species to mean that no title needs updating.
    r.FieldByName("ID_ESPECIE_COBRANCA")
        .SetValue(Edit_Especie->Enabled ? Variant(Numero(Edit_Especie->Text())) : Variant::Null());
    r.FieldByName("SEQUENCIAL_CONTA_CORRENTE")
        .SetValue(Panel_Conta->Visible ? Variant(contaCorrenteSelecionada.getSequencialContaCorrente())
                                       : Variant::Null());
    r.FieldByName("DATA").SetValue(Data);
    if (!Complemento.IsNull())
        r.FieldByName("COMPLEMENTO").SetValue(Complemento);
    if (!Observacao.IsNull())
        r.FieldByName("OBSERVACAO").SetValue(Observacao);
    r.Post();
    valor_total = platform::db::engine::DecimalSum(valor_total, Numero(r.FieldByName("VALOR")));
}

// Adds the chosen titles to the pending list. Account and permission are checked before
// IniciaLinha, so a refusal leaves no half-filled row behind. Then one of three ways follows:
// several selected titles, a species change that needs no further input, or the detail form for a
// single title.
void TF_Instrucao_Titulo::b_adicionaClick(Component*)
{
    if (Panel_Conta->Visible && !ContaDeposito(false))
        return;
    auto q = LeInstrucao(Edit_Instrucao->Text());
    if (!InstrucaoPermitida(*q, Edit_Instrucao))
        return;
    IniciaLinha();
    const Variant hoje(platform::text::Today());
    if (VariosTitulos()) {
        AdicionaVarios();
    } else if (Edit_Especie->Enabled) {
        // For a species change the complement is the new species code itself, with today's date
        // and "." as the observation.
        PreencheLinha(hoje, Variant(Edit_Especie->Text()), Variant("."));
    } else if (F_Instrucao_Titulo_Detalhe->ShowModal() == mrOk) {
        // The detail form has edited the open row directly, so its date is passed back unchanged
        // and the two nulls leave complement and observation alone.
        PreencheLinha(Q_Instrucao.FieldByName("DATA").AsVariant(), Variant::Null(), Variant::Null());
    } else {
        Q_Instrucao.Cancel();
    }
    // Reopens the search so that the titles just added leave the grid. In return mode this call
    // does nothing.
    AtualizaTitulos();
    MostraTotal();
}

// Applies one date, complement and observation to every selected title. The values are asked for
// once, on the row already opened by b_adicionaClick, and read from it before the loop; cancelling
// the form discards that row and adds nothing.
void TF_Instrucao_Titulo::AdicionaVarios()
{
    Variant data(platform::text::Today()), complemento, observacao;
    if (Edit_Especie->Enabled) {
        complemento = Variant(Edit_Especie->Text());
        observacao = Variant(".");
    } else {
        if (F_Instrucao_Titulo_Detalhe->ShowModal() != mrOk) {
            Q_Instrucao.Cancel();
            return;
        }
        data = Q_Instrucao.FieldByName("DATA").AsVariant();
        complemento = Q_Instrucao.FieldByName("COMPLEMENTO").AsVariant();
        observacao = Q_Instrucao.FieldByName("OBSERVACAO").AsVariant();
    }
    // Taken as a copy before the loop starts moving the title cursor.
    const std::vector<std::uint64_t> escolhidos = DBGrid_Titulo->SelectedRows();
    for (const std::uint64_t marca : escolhidos) {
        Q_Titulo.GotoBookmark(marca);
        PreencheLinha(data, complemento, observacao);
        // Opens the row for the next title. With three titles, the row from b_adicionaClick and
        // the first two opened here are posted, and the third opened here remains over.
        IniciaLinha();
    }
    // Discards that leftover row, which has no title.
    Q_Instrucao.Cancel();
}

// Brings the total and the buttons into line with the pending list. Removing and confirming are
// possible only while it has rows, so this has to run after every change to the list.
void TF_Instrucao_Titulo::MostraTotal()
{
    Label_Total->Caption = platform::text::FormatFloat("0.00", valor_total);
    const bool cheia = Q_Instrucao.Active() && !Q_Instrucao.IsEmpty();
    b_remove->Enabled = cheia;
    b_confirmar->Enabled = cheia;
}

void TF_Instrucao_Titulo::b_removeClick(Component*)
{
    if (Q_Instrucao.IsEmpty())
        return;
    // Before Delete, because afterwards the current row is a different one and its value would be
    // subtracted instead.
    valor_total = platform::db::engine::DecimalSum(valor_total, -Numero(Q_Instrucao.FieldByName("VALOR")));
    Q_Instrucao.Delete();
    // Return mode does not reopen the titles, so the grid is moved to the title of the pending row
    // that is now current.
    if (devolucao && !Q_Instrucao.IsEmpty())
        Q_Titulo.Locate("Chave", Q_Instrucao.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
    // Since the removed key is no longer among the excluded ones, the title can reappear in a
    // standalone search.
    AtualizaTitulos();
    MostraTotal();
}

// Recalculates fine and daily interest of a title whose species change moves it to another bank.
// It applies to an unsettled title of origin "D" going to a species of type "CO"; in any other
// case nothing is written. The species itself is not updated here.
void TF_Instrucao_Titulo::AtualizaEspecieTitulo(double Titulo, double Especie)
{
    auto e = LeEspecie(platform::text::FormatFloat("0", Especie));
    auto t = std::make_unique<Query>("", "Data_Base");
    t->SQL().AddStrings({"SELECT VALOR, ORIGEM, CODIGO_BANCO FROM TALVO_FIN.TITULO_RECEBER",
                         " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO AND DATA_BAIXA IS NULL"});
    t->ParamByName("TITULO").SetValue(Variant(Titulo));
    t->Open();
    if (e->IsEmpty() || t->IsEmpty() || t->FieldByName("ORIGEM").AsString() != "D" ||
        e->FieldByName("TIPO").AsString() != "CO" ||
        Numero(t->FieldByName("CODIGO_BANCO")) == Numero(e->FieldByName("CODIGO_BANCO")))
        return;
    const auto m = U_Titulo_Receber_Novo_Detalhe::CalculaMoraMulta(
        Numero(t->FieldByName("VALOR")), Numero(e->FieldByName("PERCENTUAL_MORA_DIARIA")),
        Numero(e->FieldByName("MULTA")), platform::text::VarToStr(U_TALVO::LeConfiguracao("CALCULO_MORA")),
        platform::text::VarToStr(U_TALVO::LeConfiguracao("CALCULO_MULTA")));
    auto u = std::make_unique<Query>("", "Data_Base");
    u->SQL().AddStrings({"UPDATE TALVO_FIN.TITULO_RECEBER SET MULTA = :MULTA, MORA_DIARIA = :MORA",
                         " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"});
    u->ParamByName("MULTA").SetValue(Variant(m.multa));
    u->ParamByName("MORA").SetValue(Variant(m.mora_diaria));
    u->ParamByName("TITULO").SetValue(Variant(Titulo));
    u->ExecSQL();
}

// Writes each pending row as an instruction, followed by its side effects: in return mode the link
// to the return, otherwise the fine and interest for a species change. It does not commit, so it
// has to run inside NaTransacao for the rows to stand or fall together.
void TF_Instrucao_Titulo::GravaLinhas()
{
    auto ins = std::make_unique<Query>("", "Data_Base");
    ins->SQL().AddStrings(
        {"INSERT INTO TALVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER,",
         "                                       DATA, USUARIO, COMPLEMENTO, OBSERVACAO, SEQ_CONTA_CORRENTE)",
         "VALUES (:SEQUENCIAL, :CODIGO, :TITULO, TRUNC(:DATA), :USUARIO, :COMPLEMENTO, :OBSERVACAO, :CONTA)"});
    for (Q_Instrucao.First(); !Q_Instrucao.Eof(); Q_Instrucao.Next()) {
        // The key is drawn before the insert because relaciona_instrucao needs the same number
        // afterwards.
        const double sequencial = U_TALVO::ProximaSequencia("TALVO_FIN.SQ_INSTRUCAO_TITULO");
        const double titulo = Q_Instrucao.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
        const double conta = Numero(Q_Instrucao.FieldByName("SEQUENCIAL_CONTA_CORRENTE"));
        ins->ParamByName("SEQUENCIAL").SetValue(Variant(sequencial));
        ins->ParamByName("CODIGO").SetValue(Q_Instrucao.FieldByName("CODIGO_INSTRUCAO_COBRANCA").AsVariant());
        ins->ParamByName("TITULO").SetValue(Variant(titulo));
        ins->ParamByName("DATA").SetValue(Q_Instrucao.FieldByName("DATA").AsVariant());
        ins->ParamByName("USUARIO").SetValue(Variant(U_TALVO::CodigoUsuarioAtual()));
        ins->ParamByName("COMPLEMENTO").SetValue(Q_Instrucao.FieldByName("COMPLEMENTO").AsVariant());
        ins->ParamByName("OBSERVACAO").SetValue(Q_Instrucao.FieldByName("OBSERVACAO").AsVariant());
        // An account of 0 means none was chosen and is stored as null.
        ins->ParamByName("CONTA").SetValue(conta == 0 ? Variant::Null() : Variant(conta));
        ins->ExecSQL();
        if (devolucao) {
            auto rel = std::make_unique<Query>("", "Data_Base");
            rel->SQL().AddStrings(
                {"BEGIN talvo_ven.pkg_devolucao_pedido.relaciona_instrucao(:DEVOLUCAO, :INSTRUCAO); END;"});
            rel->ParamByName("DEVOLUCAO").SetValue(Variant(Contexto().id_devolucao_pedido));
            rel->ParamByName("INSTRUCAO").SetValue(Variant(sequencial));
            rel->ExecSQL();
            // Remembers the title as done, so that LimpaAposConfirmar can leave it out of the
            // grid.
            U_TALVO::InsereClausulaIn(5, Variant(titulo));
        } else if (!Q_Instrucao.FieldByName("ID_ESPECIE_COBRANCA").IsNull()) {
            AtualizaEspecieTitulo(titulo, Q_Instrucao.FieldByName("ID_ESPECIE_COBRANCA").AsFloat());
        }
    }
}

// Runs the given writes as one unit. An exception from Gravacao skips the commit and reaches the
// caller. When the opener's transaction is used, nothing is committed here, so the instructions
// last only if the opener commits.
void TF_Instrucao_Titulo::NaTransacao(const std::function<void()>& Gravacao)
{
    // Return mode writes in the opener's transaction when one is open; otherwise in one of its own.
    platform::db::Database& banco = *platform::db::Database::Find("Data_Base");
    if (devolucao && banco.InTransaction()) {
        Gravacao();
        return;
    }
    platform::db::Transaction transacao(banco);
    Gravacao();
    transacao.Commit();
}

void TF_Instrucao_Titulo::b_confirmarClick(Component*)
{
    // The list is cleared only after this has returned, so a failed write leaves the pending rows
    // in place for another attempt.
    NaTransacao([this] { GravaLinhas(); });
    LimpaAposConfirmar();
    MessageDlg(kOperacaoConfirmada, MsgDlgType::Information, mbOK);
}

// Empties the pending list, the total and the account data after a confirmation. Return mode keeps
// the instruction and its caption, as the caller supplied them for the whole session.
void TF_Instrucao_Titulo::LimpaAposConfirmar()
{
    Q_Instrucao.EmptyTable();
    valor_total = 0;
    if (!devolucao)
        Edit_Instrucao->SetText("");
    for (Edit* e : {Edit_Especie, Edit_Local, Edit_Conta})
        e->SetText("");
    for (Label* l : {Label_Especie, Label_Local, Label_Conta, Label_Banco, Label_Agencia, Label_Mora, Label_Multa})
        l->Caption = "";
    if (!devolucao)
        Lb_Instrucao->Caption = "";
    // Without this the selected account would outlive the fields that show it.
    contaCorrenteSelecionada.limpaDados();
    Panel_Conta->Visible = false;
    MostraTotal();
    if (devolucao) {
        Q_Titulo.Close();
        Q_Titulo.SQL().Add("AND T.SEQUENCIAL_TITULO_RECEBER NOT IN(SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 5)");
        Q_Titulo.Open();
    } else {
        Edit_Instrucao->SetFocus();
    }
}

// Before a return's window closes, compares the integral-return instructions stored for the order
// with the return's total. On a difference the user may accept it and close; otherwise the
// return's instructions are deleted and the window stays open for them to be entered again.
void TF_Instrucao_Titulo::FormCloseQuery(Component*, bool& CanClose)
{
    if (!devolucao)
        return;
    const ContextoDevolucao& c = Contexto();
    const bool sobrepreco = c.composicao_devolucao && c.composicao_devolucao->Active() &&
                            c.composicao_devolucao->FieldByName("COMPOSICAO").AsString() == "O";
    // The check covers operations 0 and 1 of an integral, undistributed return without "O"
    // composition, and it needs the financial parameters for the instruction code. Other returns
    // close without it.
    if (c.pedido_distribuido != 0 || c.operacao_devolucao > 1 || c.parcial_integral != 1 || sobrepreco ||
        !c.parametros_financeiros)
        return;
    const Variant codigo = c.parametros_financeiros->FieldByName("CODIGO_INSTRUCAO_INTEGRAL").AsVariant();
    // Complements are stored as text, so the decimal point is turned into a comma before
    // TO_NUMBER: "150.75" is read as 150,75. This assumes a session whose decimal separator is the
    // comma. With no instructions the sum is 0.
    const Variant v = U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(TO_NUMBER(REPLACE(I.COMPLEMENTO, '.', ','))), 0)",
         "  FROM TALVO_FIN.INSTRUCAO_TITULO I",
         "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_RECEBER",
         " WHERE I.CODIGO_INSTRUCAO_COBRANCA = :CODIGO AND R.SEQUENCIAL_PEDIDO = :PEDIDO"},
        {{"CODIGO", codigo}, {"PEDIDO", Variant(c.sequencial_pedido)}});
    const double soma = v.IsNull() ? 0 : v.AsFloat();
    const double total = c.itens_devolvidos && c.itens_devolvidos->Active()
                             ? Numero(c.itens_devolvidos->FieldByName("TOTAL_DESCONTO"))
                             : 0;
    // Compared in cents, so a binary remainder in either sum does not raise the question.
    if (platform::text::SameCents(total, soma))
        return;
    const std::string pergunta = "Valor da Instrução (R$ " + platform::text::FormatFloat("###,###,##0.00", soma) +
                                 ") não confere com o Valor Total da Devolução (R$ " +
                                 platform::text::FormatFloat("###,###,##0.00", total) + "). Deseja Continuar!";
    if (MessageDlg(pergunta, MsgDlgType::Information, mbYesNo) == mrYes)
        return;
    RemoveInstrucoesDevolucao(c.id_devolucao_pedido);
    CanClose = false;
}

// Deletes the instructions of a return and their links in one unit. The instructions go first
// because they are found through the link table; with the order reversed the subquery would be
// empty and they would remain.
void TF_Instrucao_Titulo::RemoveInstrucoesDevolucao(double Devolucao)
{
    NaTransacao([Devolucao] {
        for (const char* sql : {"DELETE FROM TALVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER IN (SELECT "
                                "SEQUENCIAL_INSTRUCAO_RECEBER FROM TALVO_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE "
                                "ID_DEVOLUCAO_PEDIDO = :DEVOLUCAO)",
                                "DELETE FROM TALVO_VEN.DEVOLUCAO_PEDIDO_INSTRUCAO WHERE ID_DEVOLUCAO_PEDIDO = :DEVOLUCAO"}) {
            Query q("", "Data_Base");
            q.SQL().Add(sql);
            q.ParamByName("DEVOLUCAO").SetValue(Variant(Devolucao));
            q.ExecSQL();
        }
    });
}

namespace {

// Shows the form and releases it both after a normal close and after an exception, which is then
// passed on to the caller.
TF_Instrucao_Titulo* MostraModal(TF_Instrucao_Titulo* Form)
{
    try {
        Form->ShowModal();
    } catch (...) {
        Form->Release();
        throw;
    }
    Form->Release();
    return Form;
}

}

void AbreInstrucaoTitulo(Component* Owner) { MostraModal(Create<TF_Instrucao_Titulo>(Owner)); }

// Opens the form for a return. The return context must already exist, and SqlTitulos must contain
// :SEQUENCIAL_PEDIDO and the column names of the title selection. Everything is set before the
// form is shown, because FormShow checks `devolucao` to leave the titles and caption alone.
void AbreInstrucaoTituloDevolucao(Component* Owner, double SequencialPedido, const std::string& SqlTitulos,
                                  const Variant& CodigoInstrucao, const std::string& DescricaoInstrucao,
                                  bool PaginaIntegral)
{
    auto* form = Create<TF_Instrucao_Titulo>(Owner);
    form->devolucao = true;
    form->Q_Titulo.Close();
    form->Q_Titulo.SQL().SetText(SqlTitulos);
    form->Q_Titulo.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(SequencialPedido));
    form->Q_Titulo.Open();
    form->b_adiciona->Enabled = !form->Q_Titulo.IsEmpty();
    // The titles come from the order, so searching and filtering are switched off.
    for (Control* c : std::initializer_list<Control*>{form->ComboBox_Campo, form->ComboBox_Operador, form->Edit_Filtro,
                                                      form->RadioButton_Maiusculas, form->RadioButton_Minusculas,
                                                      form->RadioButton_Identico, form->b_pesquisar,
                                                      form->b_pesquisar_incluir})
        c->Enabled = false;
    // Outside the integral page, period, company and "select all" are locked too, leaving titles
    // to be picked in the grid.
    if (!PaginaIntegral)
        for (Control* c : std::initializer_list<Control*>{form->CheckBox_Periodo, form->ComboBox_Empresa,
                                                          form->b_selecionar_todos})
            c->Enabled = false;
    // Sets the field without its exit handler, so no permission message appears on opening;
    // b_adicionaClick makes that check when a title is added.
    form->Edit_Instrucao->SetText(platform::text::VarToStr(CodigoInstrucao));
    form->Lb_Instrucao->Caption = DescricaoInstrucao;
    // Repeats for the supplied instruction the rule of Edit_InstrucaoExit: the species can be
    // edited only when CAMPO_MODIFICACAO is "I".
    const bool muda = platform::text::VarToStr(U_TALVO::RetornaCampo("TALVO_FIN.INSTRUCAO_COBRANCA", "CAMPO_MODIFICACAO",
                                                                      "CODIGO_INSTRUCAO_COBRANCA", "", CodigoInstrucao)) == "I";
    form->Edit_Especie->Enabled = muda;
    form->b_especie->Enabled = muda;
    MostraModal(form);
}

// The host's window opens the instructions standalone: the return wizard opens them in return mode.
extern "C" __attribute__((visibility("default"))) void InstrucoesTitulos() { AbreInstrucaoTitulo(&App()); }
