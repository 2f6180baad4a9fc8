/*
 * Lets the user tie the note to a supplier contract and to one of its open instalments. A contract
 * or instalment can be typed or picked from the global search, and the pick handlers end by
 * calling the matching exit handler, so both ways load the details through the same code. The
 * order is supplier, then contract, then instalment: each step checks the one before and stops
 * with a warning when it is absent. The chosen instalment is kept in SeqTituloPagar and
 * NumeroTitulo, which the handlers share.
 */
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

constexpr const char* kInformeFornecedor = "É necessário informar o fornecedor!";

// Drops the decimals so a code held as double can be joined into SQL text: 1234.0 becomes "1234",
// where std::to_string on the double would give "1234.000000".
std::string Inteiro(double Valor) { return std::to_string(static_cast<long long>(Valor)); }

void Foca(Control* C)
{
    if (C->CanFocus())
        C->SetFocus();
}

}

// The supplier's contracts with a pending value: their titles not settled and tied to no other invoice.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SQLContratosPendentes(const std::string& Condicao)
{
    // Condicao is joined straight after the where clause, so it must start with "and" and refer to
    // tmp. A contract whose titles are all settled gets a null sum, which fails the > 0 test and
    // drops it; with 500 open and 300 settled the pending value is 500. The (+) keeps contracts
    // that have no matching type. edtContratoExit reads the "Descrição" alias by name.
    return "select tmp.id_contrato \"Contrato\", tmp.descricao \"Descrição\", tmp.id_tipo_contrato \"Tipo\", "
           "tmp.descricao_tipo \"Descrição Tipo\", to_char(tmp.valor_pendente, 'FM999G999G990D90') \"Valor Pendente\" "
           "from (select c.id_contrato, c.descricao, c.id_tipo_contrato, t.descricao descricao_tipo, "
           "c.codigo_fornecedor, (select sum(p.valor) from talvo_fin.titulo_pagar p where p.id_contrato = "
           "c.id_contrato and p.data_baixa is null and not exists (select 1 from talvo_mat.nota_entrada e where "
           "e.sequencial_titulo_pagar = p.sequencial_titulo_pagar and e.sequencial_nota_entrada <> "
           "p.sequencial_nota_Entrada)) valor_pendente from talvo_fin.contrato c, talvo_fin.tipo_contrato t where "
           "t.id_tipo_contrato(+) = c.id_tipo_contrato) tmp where tmp.valor_pendente > 0 " +
           Condicao + " order by tmp.id_contrato";
}

// The contract's open instalments, as the contract search leaves them out when tied to another invoice.
// Extra: columns after the four the search shows.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SQLParcelasAbertas(const std::string& Condicao,
                                                                        const std::string& Ordem, const char* Extra)
{
    // Unlike the contract search, Condicao here follows an "and" already in the text and must not
    // bring its own. Extra is joined right after the last column, so it has to start with a comma.
    return "select p.sequencial_titulo_pagar \"Sequencial\", p.numero_titulo \"Número Título\", p.data_vencimento "
           "\"Data Vencimento\", to_char(p.valor, 'FM999G999G990D90') \"Valor\"" + std::string(Extra) +
           " from talvo_fin.contrato c, talvo_fin.titulo_pagar p where p.id_contrato = c.id_contrato and p.data_baixa is null and not exists "
           "(select 1 from talvo_mat.nota_entrada e where e.sequencial_titulo_pagar = p.sequencial_titulo_pagar and "
           "e.sequencial_nota_entrada <> p.sequencial_nota_Entrada) and " +
           Condicao + " order by " + Ordem;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaContrato()
{
    // The key handlers take no shift state, so the lambdas drop it; the key is passed on by
    // reference.
    btnContrato->OnClick = [this](Component* s) { btnContratoClick(s); };
    edtContrato->OnExit = [this](Component* s) { edtContratoExit(s); };
    edtContrato->OnKeyDown = [this](Component* s, int& k, ShiftState) { edtContratoKeyDown(s, k); };
    btnParcela->OnClick = [this](Component* s) { btnParcelaClick(s); };
    edtParcela->OnExit = [this](Component* s) { edtParcelaExit(s); };
    edtParcela->OnKeyDown = [this](Component* s, int& k, ShiftState) { edtParcelaKeyDown(s, k); };
    edtDataVencimento->OnExit = [this](Component* s) { edtDataVencimentoExit(s); };
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LimpaContrato()
{
    edtContrato->SetText("");
    txtContrato->Caption = "";
    edtParcela->SetText("");
    txtValor->Caption = "";
    edtDataVencimento->SetText("");
}

double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ContratoInformado() const
{
    // Callers treat any result of zero or less as no contract given, which is why 0 is passed as
    // the second argument.
    return U_TALVO::TextoParaNumero(edtContrato->Text(), 0);
}

// Shows the warning and then aborts, so control does not come back to the caller. The handlers
// rely on this and put no return after it; any clearing they need must be done before the call.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Avisa(const std::string& Texto)
{
    MessageBox(Texto, "Atenção", MB_OK | MB_ICONWARNING);
    platform::db::Abort();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnContratoClick(Component*)
{
    Foca(edtContrato);
    if (codFornec <= 0) {
        LimpaContrato();
        Avisa(kInformeFornecedor);
    }
    // The search form is created on first use and then shared through its global pointer, here and
    // in the instalment search.
    if (!F_PesquisaGlobal5)
        Create<TF_PesquisaGlobal5>(nullptr);
    const Variant escolhido = F_PesquisaGlobal5->Open(
        SQLContratosPendentes("and tmp.codigo_fornecedor = " + Inteiro(codFornec)), 1, 1, 1, pgWordSearch, "");
    // A null choice means nothing was picked, and the contract already on screen stays.
    if (escolhido.IsNull())
        return;
    edtContrato->SetText(platform::text::VarToStr(escolhido));
    // Called directly so that a picked contract gets its description loaded just as a typed one
    // does.
    edtContratoExit(edtContrato);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtContratoKeyDown(Component* Sender, int& Key)
{
    // F3 works as a shortcut for the button and respects its disabled state.
    if (Key == VK_F3 && btnContrato->Enabled)
        btnContratoClick(Sender);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtContratoExit(Component*)
{
    const double contrato = ContratoInformado();
    // An empty contract box also clears the instalment, value and due date, since they belong to
    // the contract.
    if (contrato <= 0) {
        LimpaContrato();
        return;
    }
    if (codFornec <= 0) {
        LimpaContrato();
        Avisa(kInformeFornecedor);
    }
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add(SQLContratosPendentes("and tmp.id_contrato = :id_contrato"));
    q.ParamByName("id_contrato").SetAsFloat(contrato);
    q.Open();
    // When the contract has no pending value the description is left blank, but the number typed
    // stays in the box.
    txtContrato->Caption = q.IsEmpty() ? std::string() : q.FieldByName("Descrição").AsString();
    Foca(edtParcela);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnParcelaClick(Component*)
{
    Foca(edtParcela);
    const double contrato = ContratoInformado();
    if (contrato <= 0) {
        // Reset before the warning, because nothing after Avisa runs.
        SeqTituloPagar = 0;
        Avisa("É necessário informar o contrato antes de pesquisar a parcela!");
    }
    if (!F_PesquisaGlobal5)
        Create<TF_PesquisaGlobal5>(nullptr);
    // Lists the latest due dates first. The contract number is written into the text, while
    // edtParcelaExit binds it as a parameter.
    const Variant escolhido = F_PesquisaGlobal5->Open(
        SQLParcelasAbertas("c.id_contrato = " + Inteiro(contrato), "p.data_vencimento desc"), 1, 2, 1, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    SeqTituloPagar = escolhido.AsFloat();
    // The search hands back only the title's key, so its number is looked up separately for the
    // instalment box.
    const Variant numero = U_TALVO::PrimeiroValor(
        {"select numero_titulo from talvo_fin.titulo_pagar where sequencial_titulo_pagar=:sequencial_titulo_pagar"},
        {{"sequencial_titulo_pagar", Variant(SeqTituloPagar)}});
    NumeroTitulo = numero.IsNull() ? std::string() : numero.AsString();
    edtParcela->SetText(NumeroTitulo);
    edtParcelaExit(edtParcela);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtParcelaKeyDown(Component* Sender, int& Key)
{
    if (Key == VK_F3 && btnParcela->Enabled)
        btnParcelaClick(Sender);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtParcelaExit(Component*)
{
    const std::string parcela = platform::text::Trim(edtParcela->Text());
    if (parcela.empty()) {
        txtValor->Caption = "";
        return;
    }
    const double contrato = ContratoInformado();
    if (contrato <= 0) {
        txtValor->Caption = "";
        Avisa("É necessário informar o contrato!");
    }
    Query q(nullptr, "", "Data_Base");
    // The fields are read from the first row, so if several open titles of the contract share a
    // number, the one due earliest is used.
    q.SQL().Add(SQLParcelasAbertas("c.id_contrato =:id_contrato and p.numero_titulo =:numero_titulo",
                                   "p.data_vencimento, p.numero_titulo desc", ", p.valor"));
    q.ParamByName("id_contrato").SetAsFloat(contrato);
    q.ParamByName("numero_titulo").SetAsString(parcela);
    q.Open();
    if (q.IsEmpty())
        return;
    edtDataVencimento->SetDate(q.FieldByName("Data Vencimento").AsDateTime());
    NumeroTitulo = q.FieldByName("Número Título").AsString();
    txtValor->Caption = platform::text::FormatFloat(",0.00", q.FieldByName("VALOR").AsFloat());
    // The number is passed on to the other entry form only when that form exists.
    if (F_Nota_Entrada_Novo)
        F_Nota_Entrada_Novo->v_numero_titulo = NumeroTitulo;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edtDataVencimentoExit(Component*)
{
    // Checked only when contrato_despesa is 1. Equal dates pass; an entry on the 11th for an
    // instalment due on the 10th is stopped by Avisa.
    if (contrato_despesa == 1 && edtDataVencimento->Date() < edt_Data->Date())
        Avisa("Atenção! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do título do "
              "contrato!");
}
