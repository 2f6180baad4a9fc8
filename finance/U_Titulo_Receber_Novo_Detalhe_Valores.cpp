// The record form's bank and account fields, its amounts, currency and interest.
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/db/engine/Format.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <initializer_list>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::db::engine::DecimalProduct;
using platform::text::Variant;

namespace {

// Null and empty count as 0, so the comparisons below need no null test of their own.
double Num(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat(); }

// Writing to a field is possible only in these two states; the exit handlers also run while a
// title is merely shown and test this first.
bool Editando(const Query& q) { return q.State() == DatasetState::Edit || q.State() == DatasetState::Insert; }

// The accounts of a company or of the company whose branch it is, when accounts are restricted.
const char* kRestricaoEmpresa = "   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN "
                                "(SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))";

}

// Remembers the bank on entry so that DBEdit27Exit can tell a real change from merely passing
// through the field.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Enter(Component*)
{
    OldCodBanco = Num(Titulo().FieldByName("CODIGO_BANCO").AsVariant());
}

// A new bank brings its own account of the firm when titles carry an account.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit27Exit(Component*)
{
    Query& q = Titulo();
    NewCodBanco = Num(q.FieldByName("CODIGO_BANCO").AsVariant());
    if (!Editando(q) || q.FieldByName("CODIGO_BANCO").IsNull())
        return;
    q.FieldByName("NOME_BANCO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "NOME", "CODIGO_BANCO", "", q.FieldByName("CODIGO_BANCO").AsVariant()));
    // With the same bank the account stays as it is, so one picked by hand is not replaced by the
    // bank's default.
    if (Num(U_TALVO::LeConfiguracao("conta_corrente_titulo_receber")) != 1 || NewCodBanco == OldCodBanco)
        return;
    std::vector<std::string> linhas = {"SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NUMERO_CONTA FROM TALVO_FIN.BANCO B",
                                       "  JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = B.SEQUENCIAL_CONTA_CORRENTE",
                                       " WHERE B.CODIGO_BANCO = :BANCO"};
    // The added text brings the :EMPRESA parameter with it, so the binding further down has to
    // keep the same condition.
    if (nUtilizaEmpresaLocal == 1)
        linhas.push_back(kRestricaoEmpresa);
    Query conta(nullptr, "Q_ContaBanco", "Data_Base");
    conta.SQL().SetStrings(linhas);
    conta.ParamByName("BANCO").SetValue(q.FieldByName("CODIGO_BANCO").AsVariant());
    if (nUtilizaEmpresaLocal == 1)
        conta.ParamByName("EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA").AsVariant());
    conta.Open();
    // A bank without an account of its own, or whose account has no number, leaves the title's
    // account unchanged.
    if (conta.IsEmpty() || conta.FieldByName("NUMERO_CONTA").AsString().empty())
        return;
    q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(conta.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsVariant());
    q.FieldByName("NUMERO_CONTA").SetValue(conta.FieldByName("NUMERO_CONTA").AsVariant());
}

// Only marks that a search is due, and DBEdit17Exit does it once the number is complete. Text that
// changes while the title is just being shown does not count.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Change(Component*)
{
    if (Editando(Titulo()))
        PesquisarConta = true;
}

// A typed account number is resolved at the title's bank; several accounts of that number are
// chosen in the search; whatever fails leaves the title without account.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit17Exit(Component*)
{
    if (!PesquisarConta)
        return;
    // Reset before the search, so leaving the field again without typing does not repeat the query
    // or the message.
    PesquisarConta = false;
    Query& q = Titulo();
    // An emptied number also takes away the key and the name, which would otherwise still point to
    // the old account.
    if (q.FieldByName("NUMERO_CONTA").AsString().empty()) {
        q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").Clear();
        q.FieldByName("NOME_CONTA_CORRENTE").Clear();
        return;
    }
    try {
        // The account carries no bank code in this query; the bank is reached through the
        // account's branch in AGENCIA.
        std::vector<std::string> linhas = {
            "SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME FROM TALVO_FIN.CONTA_CORRENTE C",
            "  JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
            " WHERE C.NUMERO_CONTA = :NUMERO AND A.CODIGO_BANCO = :BANCO"};
        if (nUtilizaEmpresaLocal == 1)
            linhas.push_back(kRestricaoEmpresa);
        Query contas(nullptr, "Q_ContasNumero", "Data_Base");
        contas.SQL().SetStrings(linhas);
        contas.ParamByName("NUMERO").SetAsString(q.FieldByName("NUMERO_CONTA").AsString());
        contas.ParamByName("BANCO").SetValue(q.FieldByName("CODIGO_BANCO").AsVariant());
        if (nUtilizaEmpresaLocal == 1)
            contas.ParamByName("EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant());
        contas.Open();
        // Zero and one row are handled together and end the method here; two or more go on to the
        // search below.
        if (contas.RecordCount() < 2) {
            // The one account of the bank and company with that number; with none, any account of
            // that number, which the check at posting refuses.
            std::string chave, nome;
            if (!contas.IsEmpty()) {
                chave = contas.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsString();
                nome = contas.FieldByName("NOME").AsString();
            } else if (const auto conta = U_TALVO::RetornaRegistro("TALVO_FIN.CONTA_CORRENTE", "SEQUENCIAL_CONTA_CORRENTE, NOME",
                                                                   "NUMERO_CONTA", "", q.FieldByName("NUMERO_CONTA").AsVariant())) {
                chave = (*conta)[0].AsString();
                nome = (*conta)[1].AsString();
            }
            // If the number is unknown everywhere both strings are still empty, so the title is
            // left with the typed number but no key or name.
            q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetAsString(chave);
            q.FieldByName("NOME_CONTA_CORRENTE").SetAsString(nome);
            return;
        }
        MessageDlg("Existem várias contas correntes com o número informado..\n Informe a conta corrente desejada na "
                   "pesquisa a seguir!",
                   MsgDlgType::Warning, mbOK);
        const Variant escolhida = pesquisaContaCorrente(5);
        q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(escolhida);
        // Nothing was chosen: the key was set to null just above, and the number and name follow
        // so that the three columns agree.
        if (escolhida.IsNull()) {
            q.FieldByName("NUMERO_CONTA").Clear();
            q.FieldByName("NOME_CONTA_CORRENTE").Clear();
        }
    } catch (const std::exception&) {
        // The error is not reported; the emptied account is the only sign the user gets.
        LimpaContaCorrente();
    }
}

// The three columns describe one account and are cleared together. The title must be in edit or
// insert state.
void TF_Titulo_Receber_Novo_Detalhe::LimpaContaCorrente()
{
    for (const char* coluna : {"SEQUENCIAL_CONTA_CORRENTE", "NUMERO_CONTA", "NOME_CONTA_CORRENTE"})
        Titulo().FieldByName(coluna).Clear();
}

// The name is read through inner joins, so an account whose branch or bank row is missing gives
// null, as does an unknown key. The result is then false and the title is left untouched. On
// success the name is written, which requires the title to be in edit or insert state.
bool TF_Titulo_Receber_Novo_Detalhe::BuscarDadosConta(const Variant& SequencialContaCorrente)
{
    const Variant nome = U_TALVO::PrimeiroValor(
        {"SELECT C.NOME FROM TALVO_FIN.CONTA_CORRENTE C",
         "  JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
         "  JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = A.CODIGO_BANCO",
         " WHERE C.SEQUENCIAL_CONTA_CORRENTE = :CONTA"},
        {{"CONTA", SequencialContaCorrente}});
    if (nome.IsNull())
        return false;
    Titulo().FieldByName("NOME_CONTA_CORRENTE").SetValue(nome);
    return true;
}

// A bank collection species on a "Diversos" title names the bank and the interest and fine,
// applied when the value is left; any other species frees them.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit8Exit(Component*)
{
    Query& q = Titulo();
    if (!Editando(q))
        return;
    const Variant especie = q.FieldByName("ID_ESPECIE_COBRANCA").AsVariant();
    q.FieldByName("DESCRICAO_ESPECIE_COBRANCA")
        .SetValue(especie.IsNull() ? Variant("< Todos >")
                                   : U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_COBRANCA", "DESCRICAO",
                                                           "ID_ESPECIE_COBRANCA", "", especie));
    bool cobrancaPropria = false;
    if (RG_Origem->ItemIndex() == 0) {
        // A null species is looked up as 0 so that the search has a value to compare with; if no
        // record is found, registro is empty and the species counts as not the firm's own.
        const auto registro = U_TALVO::RetornaRegistro(
            "TALVO_FIN.ESPECIE_COBRANCA", "TIPO, CODIGO_BANCO, PERCENTUAL_MORA_DIARIA, MULTA", "ID_ESPECIE_COBRANCA", "",
            especie.IsNull() ? Variant(0.0) : especie);
        // Has to come before the bank is set below, because DBEdit27Exit may fill in the new
        // bank's account and that would be wiped out.
        LimpaContaCorrente();
        cobrancaPropria = registro && (*registro)[0].AsString() == "CO";
        // Text that is not a number counts as 0, and so does any species of another type, which
        // removes the values of the species chosen before.
        mora = cobrancaPropria ? platform::text::StrToFloatDef((*registro)[2].AsString(), 0) : 0;
        multa = cobrancaPropria ? platform::text::StrToFloatDef((*registro)[3].AsString(), 0) : 0;
        if (cobrancaPropria) {
            q.FieldByName("CODIGO_BANCO").SetAsString((*registro)[1].AsString());
            // Setting the field from code does not pass through the edit control, so its handlers
            // are called by hand: the exit fetches the bank's name and account, and the entry then
            // stores this bank as the old one. Without the second call the next visit to the field
            // would see a change again.
            DBEdit27Exit(DBE_Banco);
            DBEdit27Enter(DBE_Banco);
        }
    }
    // The species dictates the bank, so neither the edit nor its search button may change it.
    for (Control* c : std::initializer_list<Control*>{DBE_Banco, b_banco})
        c->Enabled = !cobrancaPropria;
    // The species' interest and fine lock their edits only once the value applies them.
    if (!cobrancaPropria)
        for (Control* c : std::initializer_list<Control*>{DBE_Mora_Diaria, DBE_Multa})
            c->Enabled = true;
    PageControl1Change(PageControl1);
}

// The rate is asked for the server's date without its time, so the workstation's clock plays no
// part. A missing rate gives 1, which leaves an amount unconverted instead of turning it into 0.
double TF_Titulo_Receber_Novo_Detalhe::CotacaoIndice(const Variant& Indice)
{
    const Variant valor = U_TALVO::PrimeiroValor({"SELECT TALVO_FIN.VALOR_INDICE(:INDICE, :HOJE) FROM DUAL"},
                                                 {{"INDICE", Indice},
                                                  {"HOJE", Variant(platform::text::DateOf(U_TALVO::DataHoraServidor()))}});
    return valor.IsNull() ? 1 : valor.AsFloat();
}

// An unknown currency or one without a symbol gives an empty string, so the caption goes blank.
std::string TF_Titulo_Receber_Novo_Detalhe::CifraIndice(const Variant& Indice)
{
    const Variant cifra = U_TALVO::RetornaCampo("TALVO_FIN.INDICE", "CIFRA", "CODIGO_INDICE", "", Indice);
    return cifra.IsNull() ? std::string() : cifra.AsString();
}

// A new title's amounts in reais at today's rate; the interest and fine of a "Diversos" title.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit4Exit(Component*)
{
    Query& q = Titulo();
    // Only a title being inserted gets its amounts from here; on a stored one this step would
    // overwrite them with today's rate. The part after it, captions and panels, runs in every
    // state.
    if (q.State() == DatasetState::Insert) {
        Q_Cotacao.Close();
        Q_Cotacao.Open();
        const Variant indice = q.FieldByName("CODIGO_INDICE").AsVariant();
        const double valor = Num(q.FieldByName("VALOR").AsVariant());
        // For a value of 100 in a currency with rate 5, VALOR_ABERTO becomes 500 and
        // VALOR_TOTAL_CONVERTIDO stays 100, while the lines below set VALOR_CONVERTIDO and
        // VALOR_ATUALIZADO to 500. With currency 1 these two fields are not written here.
        if (Num(indice) != 1) {
            q.FieldByName("VALOR_ABERTO").SetAsFloat(DecimalProduct(valor, CotacaoIndice(indice)));
            q.FieldByName("VALOR_TOTAL_CONVERTIDO").SetAsFloat(valor);
        }
        q.FieldByName("VALOR_CONVERTIDO").SetAsFloat(DecimalProduct(valor, CotacaoIndice(indice)));
        q.FieldByName("VALOR_ATUALIZADO").SetAsFloat(DecimalProduct(valor, CotacaoIndice(indice)));
        q.FieldByName("VALOR_CAMBIO").SetValue(Q_Cotacao.FieldByName("VALOR_CAMBIO").AsVariant());
        q.FieldByName("COTACAO_HOJE").SetValue(Q_Cotacao.FieldByName("COTACAO_HOJE").AsVariant());
    }
    const Variant indice = q.FieldByName("CODIGO_INDICE").AsVariant();
    // The panels are chosen by the configured national currency, while the amounts above test for
    // code 1.
    const bool estrangeira = Num(indice) != Num(U_TALVO::LeConfiguracao("MOEDA_NACIONAL"));
    ExibePainelMoeda(estrangeira);
    if (estrangeira)
        lblMoedaEstrangeira->Caption = CifraIndice(indice);
    if (RG_Origem->ItemIndex() == 0)
        AplicaMoraMulta();
}

// The currency symbols beside the abatement and the updated value show for a title not in the national
// currency.
bool TF_Titulo_Receber_Novo_Detalhe::MostraMoeda()
{
    // A title without a currency compares as 0 and so counts as foreign unless the national code
    // is 0. DBEdit13Exit uses the result and therefore tests for null itself.
    const bool estrangeira =
        Num(Titulo().FieldByName("CODIGO_INDICE").AsVariant()) != Num(U_TALVO::LeConfiguracao("MOEDA_NACIONAL"));
    DBTextMoeda1->Visible = estrangeira;
    DBTextMoeda2->Visible = estrangeira;
    return estrangeira;
}

// The quotation of the day shows for a foreign currency only.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit13Exit(Component*)
{
    Query& q = Titulo();
    const Variant indice = q.FieldByName("CODIGO_INDICE").AsVariant();
    // Called before the edit test, so the symbols are right for a title that is only being shown
    // as well.
    const bool estrangeira = MostraMoeda();
    if (Editando(q)) {
        q.FieldByName("DESCRICAO_INDICE")
            .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.INDICE", "DESCRICAO", "CODIGO_INDICE", "", indice));
        // The null test is needed because MostraMoeda reports a missing currency as foreign, and
        // there is no rate to ask for without one.
        const bool cotacao = !indice.IsNull() && estrangeira;
        if (cotacao)
            q.FieldByName("COTACAO_DIA")
                .SetValue(U_TALVO::PrimeiroValor(
                    {"SELECT TO_CHAR(TRUNC(SYSDATE), 'dd/mm/yyyy') || ' - R$ ' ||",
                     "       TO_CHAR(TALVO_FIN.VALOR_INDICE(:INDICE, TRUNC(SYSDATE)), 'FM9999D00000') FROM DUAL"},
                    {{"INDICE", indice}}));
        DBE_Cotacao_Dia->Visible = cotacao;
        Label_Cotacao_Dia->Visible = cotacao;
    }
    // The other amounts take over whatever format VALOR has at this moment, also outside editing,
    // so that all of them show the same decimals.
    const std::string formato = q.FieldByName("VALOR").DisplayFormat;
    for (const char* coluna : {"MULTA", "VALOR_ATUALIZADO", "VALOR_CONVERTIDO", "VALOR_ABERTO", "DESPESAS", "ABATIMENTO"})
        q.FieldByName(coluna).DisplayFormat = formato;
}

// A new title, or one just split into instalments, falls due on its original date.
void TF_Titulo_Receber_Novo_Detalhe::DBE_Data_Vencimento_OriginalExit(Component*)
{
    Query& q = Titulo();
    // Any other title keeps its own due date, and the edit stays as it was.
    if (q.State() != DatasetState::Insert && gerou_parcela != 1)
        return;
    // Tested separately because the instalment case can get here while the title is not being
    // edited.
    if (Editando(q))
        q.FieldByName("DATA_VENCIMENTO").SetValue(q.FieldByName("DATA_VENCIMENTO_ORIGINAL").AsVariant());
    // The date now follows the original one, so it is locked against a different entry.
    DBE_Data_Vencimento->Enabled = false;
    // Focus goes on to the currency, but only when that control can take it, since focusing a
    // hidden or disabled control raises an error.
    if (DBE_Indice->Showing() && DBE_Indice->CanFocus())
        DBE_Indice->SetFocus();
}

// The open value of the stored title in its stored profit-or-loss index on its due date.
void TF_Titulo_Receber_Novo_Detalhe::DBLookupComboBox3Exit(Component*)
{
    // The calculation reads the row in the database and not the form, so a changed index or due
    // date counts only after it has been saved.
    Query& q = Titulo();
    const Variant valor = U_TALVO::PrimeiroValor(
        {"SELECT TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) *",
         "       TALVO_FIN.VALOR_INDICE(T.CODIGO_INDICE_LUCRO_PERDA, T.DATA_VENCIMENTO)",
         "  FROM TALVO_FIN.TITULO_RECEBER T WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"},
        {{"CHAVE", q.FieldByName("CHAVE").AsVariant()}});
    // A title not yet stored has no row and gives null; the field then keeps its present value.
    if (!valor.IsNull() && Editando(q))
        q.FieldByName("VALOR_LUCRO_PERDA").SetValue(valor);
}
