// The order's commercial terms: the payment condition is chosen only before the first item; the
// charge species' exit checks it against the condition, the client and the agent, and fills its
// description, type and least instalment.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoControles.h"

using namespace platform::ui;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

double Numero(const Variant& v)
{
    // Null becomes 0, so the tests against 0 in these methods cover both a missing code and a zero
    // one.
    return v.IsNull() ? 0.0 : v.AsFloat();
}

// The species' least instalment as the header shows it.
std::string MinimoParcela(platform::db::Dataset& Especie)
{
    // The amount is shown when the flag is exactly "1", with two decimals and a thousands
    // separator; a flagged species with no amount shows zero. The result is display text, not a
    // value to calculate with.
    return Especie.FieldByName("VALIDA_MINIMO_PARCELAS").AsString() == "1"
               ? platform::text::FormatFloat(",0.00", Numero(Especie.FieldByName("VALOR_MINIMO_PARCELA").AsVariant()))
               : "Não há";
}

bool BuscaEspecie()
{
    // While this parameter is on, the species is chosen by the system: the exit skips the
    // ownership check, the search button does nothing and EspecieUnicaDigitada turns to
    // EspeciePeloSistema when the client has no species.
    return Numero(F_DigitacaoPedido->Q_Parametros.FieldByName("busca_especie_cobranca_venda").AsVariant()) != 0;
}

// A code typed in an edit as a number, 0 when it is not one.
double NumeroDigitado(platform::ui::DBEdit* Edit)
{
    const std::string texto = platform::text::Trim(Edit->Text());
    // Digits alone are accepted, so " 120 " gives 120 while "12a", "-5" and "1,5" give 0. The test
    // also keeps stod from throwing on text that is not a number.
    if (texto.empty() || texto.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stod(texto);
}

// The call is left open on purpose: whoever uses it appends the condition and ") = 1", and the
// query must name ESPECIE_COBRANCA, or a table with its key, as E.
const char* const kPermitida = "TALVO_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, ";

}

void TF_DigitacaoPedidoDetalhe::HabilitaCondicaoPagamento()
{
    // The count comes from the stored order, so the condition can be chosen while there are no
    // items and is locked from the first one on.
    const bool semItens = QuantidadeItensPedido(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()) == 0;
    // The search button goes with the edit: a chosen condition would run the edit's exit.
    U_DigitacaoPedidoControles::Habilita({DBEdit6, B_CondicaoPagamento}, semItens);
}

void TF_DigitacaoPedidoDetalhe::DBEdit11Exit()
{
    const bool editando = MainTable->State() == DatasetState::Edit || MainTable->State() == DatasetState::Insert;
    const auto h = [this](const char* Campo) -> platform::db::Field& { return MainTable->FieldByName(Campo); };
    if (platform::text::Trim(DBEdit11->Text()).empty()) {
        // What the species had filled in is cleared with it, but just in a record being edited,
        // since the edit can also be left while the order is merely shown.
        if (editando)
            for (const char* campo : {"DESCRICAO_ESPECIE_COBRANCA", "TIPO_ESPECIE_COBRANCA", "DESCR_VALOR_MIN_PARCELA"})
                h(campo).Clear();
        return;
    }
    const Variant especie = h("ID_ESPECIE_COBRANCA").AsVariant();
    // No species, or an order with nothing changed, ends here without checks and without moving
    // the focus.
    if (Numero(especie) == 0 || !U_TALVO::RegistroAlterado(MainTable))
        return;
    // With no condition on the order yet there is nothing to check the species against, so this
    // part is skipped and the description, type and minimum are not refreshed.
    if (Numero(h("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant()) > 0) {
        platform::db::Query q("Q_EspecieCondicao", "Data_Base");
        q.SQL().SetStrings({"SELECT DESCRICAO, TIPO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA ",
                            "  FROM TALVO_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ESPECIE ",
                            "   AND TALVO_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(ID_ESPECIE_COBRANCA, ",
                            "       :CONDICAO) = 1"});
        q.ParamByName("ESPECIE").SetValue(especie);
        q.ParamByName("CONDICAO").SetValue(h("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant());
        q.Open();
        // One query tests both existence and permission, which is why the message names both. The
        // texts are cleared before the abort so that the header does not describe a refused
        // species.
        if (q.IsEmpty()) {
            MessageDlg("Essa Espécie Cobrança não localizada ou não permitida para a Condição de Pagamento!",
                       MsgDlgType::Warning, mbOK);
            h("DESCRICAO_ESPECIE_COBRANCA").Clear();
            h("DESCR_VALOR_MIN_PARCELA").Clear();
            platform::db::Abort();
        }
        h("DESCRICAO_ESPECIE_COBRANCA").SetValue(q.FieldByName("DESCRICAO").AsVariant());
        h("TIPO_ESPECIE_COBRANCA").SetValue(q.FieldByName("TIPO").AsVariant());
        h("DESCR_VALOR_MIN_PARCELA").SetAsString(MinimoParcela(q));
    }
    if (!BuscaEspecie()) {
        // The count says whose list applies: a client with species of its own is held to them, and
        // otherwise the agent's list is used. EspeciePadraoCliente has to refresh the count when
        // the client changes, or the wrong list would be consulted.
        const bool doCliente = especie_pagamento_cliente != 0;
        // Both texts share the parameter :DONO, which receives the client's or the agent's code to
        // match the table chosen.
        const bool pertence = !U_TALVO::PrimeiroValor(
                                   {doCliente ? "SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :DONO "
                                              : "SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES WHERE CODIGO_REPRESENTANTE = :DONO ",
                                    "   AND ID_ESPECIE_COBRANCA = :ESPECIE"},
                                   {{"DONO", h(doCliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE").AsVariant()},
                                    {"ESPECIE", especie}})
                                   .IsNull();
        if (!pertence)
            U_DigitacaoPedidoControles::Recusa(doCliente ? "Essa Espécie Cobrança não é autorizada para este Cliente!"
                                                         : "Essa Espécie Cobrança não é deste Representante!",
                                               MsgDlgType::Warning);
    }
    EspeciePagamento_OK = true;
    // The panel is brought up to date before its visibility is read, because that visibility
    // decides whether the link text is written. A text already present is kept.
    MostraPainelSituacaoPagamento();
    if (pnlSituacaoPagamento->Visible && editando && h("DESCRICAO_CARTAO_SITUACAO").IsNull())
        h("DESCRICAO_CARTAO_SITUACAO").SetAsString("Aguardando geração do link.");
    AjustaPainelSituacaoCliente();
    IniciaItensSeCompleto();
    if (CheckBox1->CanFocus())
        CheckBox1->SetFocus();
}

void TF_DigitacaoPedidoDetalhe::B_EspeciePagamentoClick()
{
    if (BuscaEspecie())
        return;
    if (DBEdit11->CanFocus())
        DBEdit11->SetFocus();
    // The same choice of list the exit makes, so a species offered here is not refused there for
    // belonging to the other one.
    const bool doCliente = especie_pagamento_cliente != 0;
    const std::string dono = platform::text::FormatFloat(
        "0", Numero(MainTable->FieldByName(doCliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE").AsVariant()));
    // The values are written into the text because this same string is run as a test and then
    // given to the search. DECODE ends with E.TIPO, so a type without a name in the list shows its
    // own code. A missing condition goes in as 0.
    const std::string sql =
        "SELECT /*PRG#270*/ E.DESCRICAO \"Descrição\", E.ID_ESPECIE_COBRANCA \"Código\", "
        "       DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'AV', 'À Vista', "
        "              'CT', 'Cartão de Crédito', E.TIPO) \"Tipo\" "
        "  FROM TALVO_FIN.ESPECIE_COBRANCA E " +
        std::string(doCliente ? "  JOIN TALVO_FIN.ESPECIE_COBRANCA_CLIENTE L ON L.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA "
                                " WHERE L.CODIGO_CLIENTE = '"
                              : "  JOIN TALVO_FIN.ESPECIE_COBRANCA_REPRES L ON L.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA "
                                " WHERE L.CODIGO_REPRESENTANTE = '") +
        dono + "' AND " + kPermitida +
        platform::text::FormatFloat("0", Numero(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant())) +
        ") = 1";
    platform::db::Query teste("Q_EspeciesPermitidas", "Data_Base");
    teste.SQL().SetStrings({sql});
    teste.Open();
    // An empty result is explained in terms of the client or the agent, instead of opening a
    // search with nothing in it.
    if (teste.IsEmpty())
        U_DigitacaoPedidoControles::Recusa(
            doCliente ? "As Espécies de Cobrança permitidas neste Cliente não estão cadastradas na Condição, verifique!"
                      : "As Espécies de Cobrança permitidas neste Representante não estão cadastradas na Condição, verifique!",
            MsgDlgType::Warning);
    const Variant especie = F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch, "");
    if (especie.IsNull())
        return;
    MainTable->FieldByName("ID_ESPECIE_COBRANCA").SetValue(especie);
    // The exit runs by hand, since setting the field does not leave the edit, and it fills the
    // description and minimum.
    DBEdit11Exit();
}

double TF_DigitacaoPedidoDetalhe::buscaEspecieCobrancaPadrao(double codigoEmpresa, double codigoCliente,
                                                             double codigoCategoria, double sequencialCondicaoPagamento)
{
    // First choice: a species of the client that the condition permits, the default ahead of the
    // rest. If 3 and 7 are permitted and 7 has PADRAO = 1, the answer is 7. The CASE sends a null
    // PADRAO to the end, where a plain descending order in Oracle would put it first.
    double candidata = Numero(U_TALVO::PrimeiroValor(
        {"SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE E ",
         " WHERE E.CODIGO_CLIENTE = :CLIENTE AND " + std::string(kPermitida) + ":CONDICAO) = 1 ",
         " ORDER BY CASE WHEN E.PADRAO = 1 THEN 0 ELSE 1 END"},
        {{"CLIENTE", Variant(codigoCliente)}, {"CONDICAO", Variant(sequencialCondicaoPagamento)}}));
    // Second choice: the species of the client's latest order in situation 'F' with the same
    // company and category. The subquery repeats those filters, so the latest date is taken among
    // comparable orders.
    if (candidata == 0)
        candidata = Numero(U_TALVO::PrimeiroValor(
            {"SELECT /*PRG#270*/ P.ID_ESPECIE_COBRANCA FROM TALVO_VEN.PEDIDO P ",
             " WHERE P.CODIGO_CLIENTE = :CLIENTE AND P.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA ",
             "   AND P.SITUACAO = 'F' AND P.CODIGO_EMPRESA = :EMPRESA ",
             "   AND P.DATA_CRIACAO = (SELECT MAX(X.DATA_CRIACAO) FROM TALVO_VEN.PEDIDO X ",
             "                          WHERE X.CODIGO_CLIENTE = P.CODIGO_CLIENTE AND X.CODIGO_EMPRESA = P.CODIGO_EMPRESA ",
             "                            AND X.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
             "                            AND X.SITUACAO = 'F')"},
            {{"CLIENTE", Variant(codigoCliente)}, {"CATEGORIA", Variant(codigoCategoria)},
             {"EMPRESA", Variant(codigoEmpresa)}}));
    // Last comes the general parameter. The result can still be 0 when that is empty too, and
    // EspecieEscolhida stores a 0 as null.
    return candidata != 0
               ? candidata
               : Numero(F_DigitacaoPedido->Q_Parametros.FieldByName("id_especie_cobranca_padrao").AsVariant());
}

void TF_DigitacaoPedidoDetalhe::TravaEspecie()
{
    // The edit becomes read-only instead of disabled, and the button is disabled so the search
    // cannot get round it.
    DBEdit11->ReadOnly = true;
    B_EspeciePagamento->Enabled = false;
}

void TF_DigitacaoPedidoDetalhe::EspecieEscolhida(double Especie)
{
    platform::db::Query q("Q_EspecieEscolhida", "Data_Base");
    q.SQL().SetStrings({"SELECT /*PRG#270*/ DESCRICAO, VALIDA_MINIMO_PARCELAS, VALOR_MINIMO_PARCELA ",
                        "  FROM TALVO_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ESPECIE"});
    q.ParamByName("ESPECIE").SetValue(Variant(Especie));
    q.Open();
    // A 0 stands for no species found and is stored as null, so later tests for a missing species
    // see it. The fields are written directly, without the exit and its checks, and the edit is
    // locked whatever the outcome.
    MainTable->FieldByName("ID_ESPECIE_COBRANCA").SetValue(Especie != 0 ? Variant(Especie) : Variant::Null());
    MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA").SetValue(q.IsEmpty() ? Variant::Null() : q.FieldByName("DESCRICAO").AsVariant());
    MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA").SetValue(q.IsEmpty() ? Variant::Null() : Variant(MinimoParcela(q)));
    TravaEspecie();
}

void TF_DigitacaoPedidoDetalhe::EspecieUnicaDigitada()
{
    // Returns how many species the owner is linked to and the first of them, or null when there
    // are none. The payment condition is not looked at here; the exit does that when the species
    // is taken.
    const auto unica = [](const char* Ligacao, const char* Chave, double Codigo) {
        platform::db::Query q("Q_EspecieUnica", "Data_Base");
        q.SQL().SetStrings({std::string("SELECT /*PRG#270*/ ID_ESPECIE_COBRANCA FROM ") + Ligacao + " WHERE " + Chave +
                            " = :CODIGO"});
        q.ParamByName("CODIGO").SetValue(Variant(Codigo));
        q.Open();
        return std::pair<int, Variant>(q.RecordCount(),
                                       q.IsEmpty() ? Variant::Null() : q.FieldByName("ID_ESPECIE_COBRANCA").AsVariant());
    };
    // The exit checks the species before the edit is locked. If it aborts, the lock is not reached
    // and the user can still choose another.
    const auto toma = [this](const Variant& Especie) {
        MainTable->FieldByName("ID_ESPECIE_COBRANCA").SetValue(Especie);
        DBEdit11Exit();
        TravaEspecie();
    };
    // The client's code is read from the edit as typed. Text that is not a number becomes 0 and is
    // looked up as such.
    const auto [doCliente, especieCliente] =
        unica("TALVO_FIN.ESPECIE_COBRANCA_CLIENTE", "CODIGO_CLIENTE", NumeroDigitado(DBEdit4));
    if (doCliente == 1)
        toma(especieCliente);
    // Having species of its own settles the matter for the client: a single one was taken above,
    // and with several the choice stays open. The agent's are considered just when the client has
    // none.
    if (doCliente != 0)
        return;
    if (BuscaEspecie()) {
        EspeciePeloSistema();
        return;
    }
    const auto [doAgente, especieAgente] =
        unica("TALVO_FIN.ESPECIE_COBRANCA_REPRES", "CODIGO_REPRESENTANTE", NumeroDigitado(DBEdit1));
    // Two or more agent species leave the order as it is, for the user to choose.
    if (doAgente == 1)
        toma(especieAgente);
}

void TF_DigitacaoPedidoDetalhe::CopiaEspecie(platform::db::Dataset& Especie)
{
    // The dataset must stand on a row with the columns AbreEspecies selects. The exit's checks do
    // not run here.
    MainTable->FieldByName("ID_ESPECIE_COBRANCA").SetValue(Especie.FieldByName("ID_ESPECIE_COBRANCA").AsVariant());
    MainTable->FieldByName("DESCRICAO_ESPECIE_COBRANCA").SetValue(Especie.FieldByName("DESCRICAO").AsVariant());
    MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").SetValue(Especie.FieldByName("TIPO").AsVariant());
    MainTable->FieldByName("DESCR_VALOR_MIN_PARCELA").SetAsString(MinimoParcela(Especie));
}

void TF_DigitacaoPedidoDetalhe::AbreEspecies(platform::db::Query& Especies, bool DoCliente)
{
    // PADRAO has to remain the sixth column, five here and one added below, because the client's
    // text sorts by ORDER BY 6.
    const std::string colunas = "SELECT /*PRG#270*/ E.ID_ESPECIE_COBRANCA, E.DESCRICAO, E.TIPO, E.VALIDA_MINIMO_PARCELAS, "
                                "       E.VALOR_MINIMO_PARCELA, ";
    // The client's species permitted for the order's condition, the default first; the agent's all.
    Especies.SQL().SetStrings(
        {DoCliente ? colunas + "NVL(L.PADRAO, 0) PADRAO FROM TALVO_FIN.ESPECIE_COBRANCA E "
                               "  JOIN TALVO_FIN.ESPECIE_COBRANCA_CLIENTE L ON L.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA "
                               " WHERE L.CODIGO_CLIENTE = :CODIGO AND " + kPermitida + ":CONDICAO) = 1 ORDER BY 6 DESC"
                   : colunas + "0 PADRAO FROM TALVO_FIN.ESPECIE_COBRANCA E "
                               "  JOIN TALVO_FIN.ESPECIE_COBRANCA_REPRES L ON L.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA "
                               " WHERE L.CODIGO_REPRESENTANTE = :CODIGO"});
    Especies.ParamByName("CODIGO").SetValue(MainTable->FieldByName(DoCliente ? "CODIGO_CLIENTE" : "CODIGO_REPRESENTANTE").AsVariant());
    // The agent's text has no :CONDICAO, so the parameter is set for the client's alone.
    if (DoCliente)
        Especies.ParamByName("CONDICAO").SetValue(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant());
    Especies.Open();
}

void TF_DigitacaoPedidoDetalhe::EspeciePadraoCliente()
{
    // The species' exit tells the client's species from the agent's by this count: it is the
    // new client's before its only species goes through that exit.
    especie_pagamento_cliente = EspeciesPermitidasCliente(true);
    // May settle the species through its exit, which needs a record in edit.
    if (C_DetailGrid2::EmEdicao(MainTable))
        EspecieUnicaDigitada();
    // Goes on when the order has no species or has been changed; a species already on an unchanged
    // order is not replaced by a default.
    if (sair || !(MainTable->FieldByName("ID_ESPECIE_COBRANCA").IsNull() || U_TALVO::RegistroAlterado(MainTable)))
        return;
    platform::db::Query cliente("Q_EspeciesCliente", "Data_Base");
    AbreEspecies(cliente, true);
    // The count is taken again from the rows just opened, so it agrees with the defaults added up
    // below.
    especie_pagamento_cliente = cliente.RecordCount();
    especie_pagamento_cliente_padrao = 0;
    // With marks of 0 or 1 the sum is the number of defaults, so 1 means exactly one, and 2 is
    // treated as no clear default.
    for (cliente.First(); !cliente.Eof(); cliente.Next())
        especie_pagamento_cliente_padrao += static_cast<int>(Numero(cliente.FieldByName("PADRAO").AsVariant()));
    cliente.First();
    // A single permitted species is copied and locked. The disabled edit has no exit to run, so
    // the flag is set here.
    if (especie_pagamento_cliente == 1) {
        CopiaEspecie(cliente);
        U_DigitacaoPedidoControles::Habilita({DBEdit11, B_EspeciePagamento}, false);
        EspeciePagamento_OK = true;
        return;
    }
    // The default sorts first and the dataset was returned to its first row, so that is the row
    // copied. The edit may stay enabled and the flag is not set here.
    if (especie_pagamento_cliente_padrao == 1)
        CopiaEspecie(cliente);
    U_DigitacaoPedidoControles::Habilita({DBEdit11, B_EspeciePagamento}, !BuscaEspecie());
    // The agent's species are tried when the client has two or more and none is the default. With
    // three such species and an agent linked to one, the agent's is proposed.
    if (especie_pagamento_cliente <= 1 || especie_pagamento_cliente_padrao != 0)
        return;
    platform::db::Query agente("Q_EspeciesAgente", "Data_Base");
    AbreEspecies(agente, false);
    if (agente.RecordCount() == 1)
        CopiaEspecie(agente);
}

void TF_DigitacaoPedidoDetalhe::EspeciePeloSistema()
{
    // Client and category come from the edits as typed, company and condition from the record. A
    // client edit without a number gives 0, and the search then moves on towards the general
    // parameter.
    EspecieEscolhida(buscaEspecieCobrancaPadrao(
        Numero(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant()), NumeroDigitado(DBEdit4),
        NumeroDigitado(DBEdit3), Numero(MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant())));
}
