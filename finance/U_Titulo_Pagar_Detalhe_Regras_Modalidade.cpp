// The record form's payment modality rows: the totals, the "Valor Carteira" upkeep, the
// defaults of a new row and the checks every row passes before it is posted.
#include "finance/U_Titulo_Pagar_Detalhe.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "core/U_TALVO_Validacoes.h"
#include "finance/U_Titulo_Pagar.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Format.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <algorithm>
#include <initializer_list>

using namespace platform::ui;
using namespace U_Titulo_Pagar_Detalhe;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

std::string Campo(Dataset& r, const char* nome) { return Texto(r.FieldByName(nome).AsVariant()); }
double Banco(Dataset& r, const char* nome) { return Num(r.FieldByName(nome).AsVariant()); }

// A refused modality row: the warning, then the focus to the modality form's control of the field.
[[noreturn]] void RecusaNoCampo(const std::string& mensagem, const char* campo)
{
    // The message comes first because Abort does not return, and leaving that way is what keeps
    // the row from being posted. The modality form may not exist when a row is posted, so the
    // focus moves only if its reference is set.
    MessageDlg(mensagem, MsgDlgType::Warning, mbOK);
    if (F_Titulo_Pagar_Detalhe_Modalidade)
        F_Titulo_Pagar_Detalhe_Modalidade->FocaCampo(campo);
    platform::db::Abort();
}
// An empty or non-numeric code gives -1, which is in none of the lists below. Leading zeros
// vanish, so "05" is compared as 5 here, while EntreTextos needs the text "05".
int ModalidadeNumero(Dataset& r) { return platform::text::StrToIntDef(Campo(r, "MODALIDADE_PAGAMENTO"), -1); }

bool Entre(int valor, std::initializer_list<int> lista)
{
    for (const int v : lista)
        if (v == valor)
            return true;
    return false;
}

// The match is on the exact text: "5" does not match "05", so the lists must hold the codes as the
// row stores them, zero included.
bool EntreTextos(const std::string& valor, std::initializer_list<const char*> lista)
{
    for (const char* v : lista)
        if (valor == v)
            return true;
    return false;
}

std::string DuasCasas(double valor) { return platform::text::FormatFloat("0.00", valor); }

// Turns "1" into "01" and "2" into "02" and leaves any other text alone, an empty one included. A
// second call changes nothing, so the Pix rules can call it more than once on the same row.
void NormalizaTipoConta(Dataset& r)
{
    const std::string tipo = Campo(r, "TIPO_CONTA");
    if (tipo == "1" || tipo == "2")
        r.FieldByName("TIPO_CONTA").SetAsString("0" + tipo);
}

// Each column must be filled, else the warning.
void Obrigatorios(Dataset& r, std::initializer_list<const char*> colunas, const char* mensagem)
{
    // The columns are tested in the order given and share one message, so the warning names the
    // whole set and not the column found empty.
    for (const char* coluna : colunas)
        if (Campo(r, coluna).empty())
            Refusa(mensagem, MsgDlgType::Warning);
}

// Applies to modality 45 only and returns at once for the others. The key is checked against its
// type first, and the columns the bank demands come last, so a malformed key is reported before a
// missing column.
void RegrasPixChave(Dataset& r, double banco)
{
    if (ModalidadeNumero(r) != 45)
        return;
    const std::string tipo = Campo(r, "TIPO_CHAVE");
    const std::string chave = Campo(r, "CHAVE_PIX");
    // A type without a key is refused for either bank. A row with neither passes here and is
    // stopped by the lists of required columns further down.
    if (!r.FieldByName("TIPO_CHAVE").IsNull() && chave.empty())
        Refusa("O tipo de chave está marcado, necessário informar a chave pix.", MsgDlgType::Warning);
    if (banco == 341)
        NormalizaTipoConta(r);
    // Only types "02" and "03" have their key's form checked: the first needs an "@", the second a
    // length of 11 or 14 characters. Other types pass with any text.
    if (tipo == "02" && chave.find('@') == std::string::npos)
        Refusa("O padrão do Tipo Chave E-mail está incorreto\r\nFavor verificar.", MsgDlgType::Error);
    if (tipo == "03" && chave.size() != 14 && chave.size() != 11)
        Refusa("Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\r\nFavor verificar.", MsgDlgType::Error);
    NormalizaTipoConta(r);
    // The two banks differ in one column: 237 also demands TIPO_CONTA, 341 does not.
    if (banco == 237)
        Obrigatorios(r, {"TIPO_CHAVE", "CHAVE_PIX", "TIPO_CONTA", "FINALIDADE_DOC"},
                     "Os Campos: Tipo de Chave, Chave Pix, Tipo de Conta e Tipo de serviço são obrigatórios para a "
                     "modalidade 45.\r\nFavor Verificar!");
    if (banco == 341)
        Obrigatorios(r, {"TIPO_CHAVE", "CHAVE_PIX", "FINALIDADE_DOC"},
                     "Os Campos: Tipo de Chave, Chave Pix e Tipo de serviço são obrigatórios para a modalidade "
                     "45.\r\nFavor Verificar!");
}

// The counterpart of RegrasPixChave for modality 47. It has no format check, and again TIPO_CONTA
// is demanded by bank 237 but not by 341.
void RegrasPixQrCode(Dataset& r, double banco)
{
    if (ModalidadeNumero(r) != 47)
        return;
    NormalizaTipoConta(r);
    if (banco == 237)
        Obrigatorios(r, {"PIX_QRCODE", "TIPO_CONTA", "FINALIDADE_DOC"},
                     "Os Campos: Pix QR-CODE, Tipo de Conta e Tipo de serviço são obrigatórios para a modalidade "
                     "47.\r\nFavor Verificar!");
    if (banco == 341)
        Obrigatorios(r, {"PIX_QRCODE", "FINALIDADE_DOC"},
                     "Os Campos: Pix QR-CODE e Tipo de serviço são obrigatórios para a modalidade 47.\r\nFavor "
                     "Verificar!");
}

// The paying bank takes the slip's bank when it has none; a barcode slip needs its fields.
void RegrasBoleto(Dataset& r)
{
    // This stands before the modality test on purpose of scope: the bank is filled in for every
    // row that gets here, while the checks below are for modality "11" alone. A bank already
    // present is kept.
    if (r.FieldByName("CODIGO_BANCO").IsNull())
        r.FieldByName("CODIGO_BANCO").SetValue(r.FieldByName("CODIGO_BANCO_MODALIDADE").AsVariant());
    if (Campo(r, "MODALIDADE_PAGAMENTO") != "11")
        return;
    // A date counts as missing when it is null, empty or zero, since a zero date value is not null
    // and would otherwise pass as filled.
    const auto semData = [&](const char* coluna) {
        const Variant v = r.FieldByName(coluna).AsVariant();
        return v.IsNull() || v.IsEmpty() || v.AsFloat() == 0;
    };
    if (Campo(r, "CODIGO_BARRA_BOLETO").empty())
        Refusa("Atenção! É obrigatório o preenchimento do código de barras. Por favor verique.", MsgDlgType::Error);
    if (semData("DATA_VENCIMENTO_BOLETO"))
        Refusa("Atenção! É obrigatório o preenchimento da data vencimento Por favor verique.", MsgDlgType::Error);
    if (semData("DATA_PAGAMENTO_BOLETO"))
        Refusa("Atenção! É obrigatório o preenchimento da data pagamento Por favor verique.", MsgDlgType::Error);
}

// Compares the paying bank with the supplier's bank. For 399, one group of modalities needs the
// same bank and another a different one: "01" with supplier bank 237 is refused, "03" with 237
// passes, and "03" with 399 is refused. For 409 the listed modalities need supplier bank 409.
// Other banks have no rule here.
void RegrasMesmoBanco(Dataset& r, double banco)
{
    const std::string modalidade = Campo(r, "MODALIDADE_PAGAMENTO");
    const double fornecedor = Banco(r, "CODIGO_BANCO_FORNECEDOR");
    if (banco == 399 && EntreTextos(modalidade, {"01", "02", "05", "07", "34", "30"}) && fornecedor != banco)
        Refusa("Atenção! Esta modalidade de pagamento só é permitida entre contas do mesmo banco", MsgDlgType::Warning);
    if (banco == 399 && EntreTextos(modalidade, {"03", "31"}) && fornecedor == banco)
        Refusa("Atenção! Esta modalidade de pagamento só é permitida entre contas de bancos diferentes",
               MsgDlgType::Warning);
    if (banco == 409 && EntreTextos(modalidade, {"02", "03", "04"}) && fornecedor != 409)
        Refusa("Atenção! Esta modalidade de pagamento só é permitida entre contas do banco 409-Unibanco!.",
               MsgDlgType::Warning);
}

// Depends on the supplier's bank being 237 with modality "31", whichever bank pays. Both check
// digits are computed again at each such post, so values already in the two digit columns are
// overwritten.
void DigitosContaBradesco(Dataset& r)
{
    if (Banco(r, "CODIGO_BANCO_FORNECEDOR") != 237 || Campo(r, "MODALIDADE_PAGAMENTO") != "31")
        return;
    const std::string conta = Campo(r, "CONTA_CORRENTE_FORNECEDOR");
    // The digit is computed from the account text as it stands, so dots and dashes are refused
    // before the calculation.
    if (conta.find_first_of(".-") != std::string::npos)
        Refusa("Atenção! A Conta Corrente informada(" + conta +
                   ") possui caracteres especiais. Verifique o cadastro de Entidades!",
               MsgDlgType::Warning);
    r.FieldByName("DIGITO_AGENCIA_FORNECEDOR").SetAsString(U_TALVO::DigitoContaMod11(Campo(r, "CODIGO_AGENCIA_FORNECEDOR")));
    r.FieldByName("DIGITO_CONTA_FORNECEDOR").SetAsString(U_TALVO::DigitoContaMod11(conta));
}

// Counts only the characters 0 to 9, so punctuation does not affect the length test of a document:
// "12.345-6" gives 6.
int Digitos(const std::string& texto)
{
    int n = 0;
    for (const char c : texto)
        n += c >= '0' && c <= '9';
    return n;
}

}

namespace U_Titulo_Pagar_Detalhe {

// A value exactly halfway goes to the even neighbour: with two decimals 0.125 becomes 0.12 and
// 0.375 becomes 0.38. Amounts that are compared with each other must go through the same rounding.
double ArredondaValor(int Decimais, double Valor)
{
    return platform::text::RoundDecimal(Valor, Decimais, platform::text::Tie::ToEven);
}

}

void TF_Titulo_Pagar_Detalhe::ReabreModalidade()
{
    // The query is closed before its parameter changes, so that the next Open reads the rows of
    // the title that is current now.
    Q_Titulo_Modalidade.Close();
    Q_Titulo_Modalidade.ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_Titulo_Modalidade.Open();
}

// Reads the totals from the database again. The new row's default amount and the ceiling check
// call it first, because they compute from VALOR_TOTAL and VALOR_MODALIDADE_BAIXADA; the label
// shows another column, VALOR_TOTAL_LANCADO.
void TF_Titulo_Pagar_Detalhe::ReabreTotalModalidade()
{
    Q_Total_Modalidade.Close();
    Q_Total_Modalidade.ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_Total_Modalidade.Open();
    lblTotalModalidade->Caption =
        "Total: " + platform::text::FormatFloat("##,###,##0.00", Num(Q_Total_Modalidade.FieldByName("VALOR_TOTAL_LANCADO").AsVariant()));
}

// Refreshes what depends on the rows: number formats, totals, history, the button, the "Valor
// Carteira" and the payee controls. Without an open title holding a record it stops after the
// totals.
void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterOpen(Dataset& DataSet)
{
    for (const char* campo :
         {"VALOR", "VALOR_DOCUMENTO", "VALOR_RECEITA_BRUTA_ACUMULADA", "VALOR_HONORARIO", "VALOR_OUTRAS_ENTIDADES"})
        DataSet.FieldByName(campo).DisplayFormat = "##,###,##0.00";
    ReabreTotalModalidade();
    if (!Titulo().Active() || Titulo().IsEmpty())
        return;
    // The balance is today's net value less what was paid without a modality: 1000 net with 200 so
    // paid leaves 800.
    const double saldo = platform::db::engine::DecimalSum(ValorLiquidoHoje(), -TotalPagoSemModalidade());
    ReabreHistorico();
    // The totals are columns of the rows themselves, so with no rows there is nothing to read and
    // they count as 0.
    const auto total = [&](const char* campo) { return DataSet.IsEmpty() ? 0 : Num(DataSet.FieldByName(campo).AsVariant()); };
    // Rejected rows give their amount back. With a balance of 800, 500 entered and 100 rejected,
    // 800 - (500 - 100) leaves 400.
    const double restante = platform::db::engine::DecimalSum(
        saldo, -platform::db::engine::DecimalSum(total("VALOR_TOTAL_LANCADO"), -total("VALOR_TOTAL_REJEITADO")));
    // Nothing left to cover disables the button. When something is left it is enabled, unless
    // v_nota_entrada_fechado_ is set; the button then keeps the state it had.
    if (restante <= 0)
        SpeedButton1->Enabled = false;
    else if (!v_nota_entrada_fechado_)
        SpeedButton1->Enabled = true;
    // Once the title has a DATA_BAIXA its stored value is no longer touched by opening the rows.
    if (Titulo().FieldByName("DATA_BAIXA").IsNull())
        AtualizaValorCarteira(saldo, restante);
    HabilitaFavorecido();
}

// The part of the amount due not yet covered by rows. The title is put in edit and saved only
// when the value changes, so that a title only viewed stays as it is and the user's pending
// edits are not saved behind his back at each visit of the tab.
void TF_Titulo_Pagar_Detalhe::AtualizaValorCarteira(double Saldo, double Restante)
{
    // Without rows the whole balance is taken, with rows only the remainder. With rows and a
    // balance of zero or less the stored value is left as it is.
    double carteira;
    if (Q_Titulo_Modalidade.IsEmpty())
        carteira = Saldo;
    else if (Saldo > 0)
        carteira = Restante;
    else
        return;
    // Never below zero: a remainder of -50, when the rows exceed the balance, is stored as 0.
    carteira = ArredondaValor(2, std::max(carteira, 0.0));
    Query& t = Titulo();
    // A null is not the same as 0 here: a title whose field is null gets the value written even
    // when that value is 0.
    const Variant atual = t.FieldByName("VALOR_CARTEIRA").AsVariant();
    if (!atual.IsNull() && platform::text::SameCents(ArredondaValor(2, Num(atual)), carteira))
        return;
    // A field can be set only in an edit or insert state, so a title merely being viewed enters
    // edit here, and one already being changed stays in its current state.
    if (!EditandoOuInserindo())
        t.Edit();
    t.FieldByName("VALOR_CARTEIRA").SetAsFloat(carteira);
    Calcula_Valor_Liquido();
    // The recalculation comes before the save so that its results are saved too. If Editando() is
    // false the new value stays pending in the record.
    if (Editando())
        SalvaTitulo();
}

// Gives a new row its key, its title and its starting values. The key is drawn from the sequence
// right at the insert, so a row that is cancelled leaves a gap in the numbers.
void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeAfterInsert(Dataset& DataSet)
{
    DataSet.FieldByName("ID_TITULO_PAGAR_MODALIDADE")
        .SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_TITULO_PAGAR_MODALIDADE"));
    DataSet.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    DataSet.FieldByName("MODALIDADE_PAGAMENTO").SetAsString("01");
    DataSet.FieldByName("DESCRICAO_MODALIDADE").SetAsString("Crédito Conta Corrente");
    for (const char* campo : {"VALOR_RECEITA_BRUTA_ACUMULADA", "PAGAMENTO_FGTS", "VALOR_OUTRAS_ENTIDADES"})
        DataSet.FieldByName(campo).SetAsInteger(0);
    DataSet.FieldByName("CODIGO_INDICE").SetAsInteger(1);
    ReabreTotalModalidade();
    const auto total = [this](const char* campo) { return Num(Q_Total_Modalidade.FieldByName(campo).AsVariant()); };
    using platform::db::engine::DecimalSum;
    // Proposes the part of the updated value not yet taken by rows, leaving out the settled ones:
    // 1000 with a total of 600, of which 100 settled, gives 1000 - (600 - 100) = 500.
    DataSet.FieldByName("VALOR").SetAsFloat(platform::text::Cents(
        DecimalSum(Num(Titulo().FieldByName("VALOR_ATUALIZADO").AsVariant()),
                   -DecimalSum(total("VALOR_TOTAL"), -total("VALOR_MODALIDADE_BAIXADA")))));
    // The supplier's account type is kept only when it is "2"; any other answer becomes "1". The
    // single digit is widened to "01" or "02" by NormalizaTipoConta when a Pix rule applies.
    const Variant tipoConta = U_TALVO::PrimeiroValor(
        {"SELECT TIPO_CONTA FROM TALVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO"},
        {{"CODIGO", Titulo().FieldByName("CODIGO_FORNECEDOR").AsVariant()}});
    DataSet.FieldByName("TIPO_CONTA").SetAsString(Texto(tipoConta) == "2" ? "2" : "1");
}

// Does nothing unless the configuration value is 1. A row with neither payee name nor document is
// accepted, but a name without a document is refused.
void TF_Titulo_Pagar_Detalhe::ValidaDocumentoFavorecido(Dataset& Linha)
{
    if (Num(U_TALVO::LeConfiguracao("validar_cnpj_cpf")) != 1)
        return;
    const std::string documento = Campo(Linha, "CNPJ_CPF_FAVORECIDO");
    if (Campo(Linha, "RAZAO_SOCIAL_FAVORECIDO").empty() && documento.empty())
        return;
    const bool juridica = Campo(Linha, "TIPO_PESSOA_FAVORECIDO") == "J";
    // The digit count is tested before the check digits: 14 for a person type of "J", 11 for any
    // other type, an empty one included.
    const bool valido = !documento.empty() && Digitos(documento) == (juridica ? 14 : 11) && U_TALVO::CNPJValido(documento);
    if (!valido)
        Refusa(juridica ? "CNPJ do Favorecido inválido !" : "CPF do Favorecido inválido !", MsgDlgType::Error);
}

// Refuses a row that would bring the unsettled rows above the title's net value. The totals are
// read again first, so that rows posted since the last read are counted.
void TF_Titulo_Pagar_Detalhe::VerificaTetoModalidade(Dataset& Linha)
{
    ReabreTotalModalidade();
    using platform::db::engine::DecimalSum;
    double aberto = DecimalSum(Num(Q_Total_Modalidade.FieldByName("VALOR_TOTAL").AsVariant()),
                               -Num(Q_Total_Modalidade.FieldByName("VALOR_MODALIDADE_BAIXADA").AsVariant()));
    const auto& valor = Linha.FieldByName("VALOR");
    // A row being edited is already in the total with its old amount, which must come out before
    // the new one goes in. With 900 open and a row changed from 300 to 400, 900 - 300 + 400 gives
    // 1000. An inserted row has nothing to take out.
    if (Linha.State() == DatasetState::Edit)
        aberto = DecimalSum(aberto, -Num(valor.OldValue()));
    aberto = DecimalSum(aberto, Num(valor.AsVariant()));
    // Both sides are rounded to cents and only a larger sum is refused: against a title of 1000,
    // rows of 1000.00 pass and 1000.01 do not.
    if (platform::text::CompareCents(ArredondaValor(2, Num(Titulo().FieldByName("VALOR_LIQUIDO").AsVariant())),
                                     ArredondaValor(2, aberto)) < 0)
        RecusaNoCampo("O valor a pagar não pode ser maior que o valor do título!", "VALOR");
}

// Skipped when the supplier's bank is 33 or the document value is not above zero at two decimals.
// Otherwise it is enough that the value equals one of the title's three amounts.
void TF_Titulo_Pagar_Detalhe::VerificaValorBoleto(Dataset& Linha)
{
    const double documento = Num(Linha.FieldByName("VALOR_DOCUMENTO").AsVariant());
    if (Banco(Linha, "CODIGO_BANCO_FORNECEDOR") == 33 || platform::text::StrToFloatDef(DuasCasas(documento), 0) <= 0)
        return;
    for (const char* campo : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO"})
        if (DuasCasas(documento) == DuasCasas(Num(Titulo().FieldByName(campo).AsVariant())))
            return;
    RecusaNoCampo("Atenção! O valor aberto do título é diferente do valor contido na linha digitável do Boleto. Verifique!",
                  "DESCRICAO_MODALIDADE");
}

// The order matters: the bank's own rules come first, then the amounts, the digits and the bank
// relations, and the clearing of unused columns follows. A refusal stops the rest, but changes
// already made to the row stay in it.
void TF_Titulo_Pagar_Detalhe::Q_Titulo_ModalidadeBeforePost(Dataset& DataSet)
{
    const double banco = Banco(DataSet, "CODIGO_BANCO_MODALIDADE");
    const int modalidade = ModalidadeNumero(DataSet);
    // One branch at most runs. Bank 237 checks the payee's document for every modality, while the
    // other banks skip it for some: bank 1 skips it for modality 11 and checks it for 3. An
    // unreadable modality is -1, is in no list and so is checked. Banks without a branch have no
    // document check here.
    if (banco == 237) {
        RegrasPixChave(DataSet, banco);
        RegrasPixQrCode(DataSet, banco);
        ValidaDocumentoFavorecido(DataSet);
    } else if ((banco == 399 && Campo(DataSet, "FINALIDADE_DOC") != "22") ||
               (banco == 1 && !Entre(modalidade, {11, 16, 17, 18, 21, 22, 23, 24})) ||
               (banco == 275 && !Entre(modalidade, {16, 17, 18, 22, 23, 24, 25, 26, 27})) ||
               (banco == 409 && !Entre(modalidade, {5, 6, 7}))) {
        ValidaDocumentoFavorecido(DataSet);
    } else if (banco == 341) {
        if (!Entre(modalidade, {16, 17, 18, 19, 22, 25, 27, 28}))
            ValidaDocumentoFavorecido(DataSet);
        RegrasPixChave(DataSet, banco);
        RegrasPixQrCode(DataSet, banco);
    }
    // Runs before the two amount checks, so that they test the row as the form leaves it.
    if (F_Titulo_Pagar_Detalhe_Modalidade)
        F_Titulo_Pagar_Detalhe_Modalidade->SetaValorCampoBoleto(true);
    VerificaTetoModalidade(DataSet);
    VerificaValorBoleto(DataSet);
    DigitosContaBradesco(DataSet);
    // Asks the field itself for null, since banco is already a number and no longer tells a
    // missing bank from a value.
    if (DataSet.FieldByName("CODIGO_BANCO_MODALIDADE").IsNull())
        Refusa("É necessário informar o Banco! ", MsgDlgType::Error);
    RegrasMesmoBanco(DataSet, banco);
    // For bank 33 a barcode survives only with these three modalities; changing a row to another
    // one drops the code at the next post.
    if (banco == 33 && !EntreTextos(Campo(DataSet, "MODALIDADE_PAGAMENTO"), {"11", "30", "31"}))
        DataSet.FieldByName("CODIGO_BARRA_BOLETO").SetValue(Variant::Null());
    // The layout is known only from the modality form. Without the form it is empty, so for bank
    // 237 the slip rules do not run.
    const std::string leiaute = F_Titulo_Pagar_Detalhe_Modalidade ? F_Titulo_Pagar_Detalhe_Modalidade->leiaute_pagfor : "";
    if (banco == 237 && leiaute == "CNAB 240")
        RegrasBoleto(DataSet);
    // Bank 756 has no branch above, so its document check is made here, and its slip rules do not
    // depend on the layout. The tax reference columns are kept for modality "16" alone.
    if (banco == 756) {
        ValidaDocumentoFavorecido(DataSet);
        RegrasBoleto(DataSet);
        if (Campo(DataSet, "MODALIDADE_PAGAMENTO") != "16")
            for (const char* campo : {"NUMERO_REFERENCIA_TRIBUTO", "CODIGO_PARAMETRO_PAG_INSS",
                                      "DESCRICAO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS"})
                DataSet.FieldByName(campo).SetValue(Variant::Null());
    }
}
