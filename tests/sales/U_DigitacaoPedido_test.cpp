/*
 * Exercises the order list form, the record form opened from it and the rules behind them, using a
 * test database, scripted dialogs and a fake registry manager. The rule tests call static
 * functions of U_DigitacaoPedido with plain values. The form tests insert their rows first, then
 * call Lista() and read the outcome from the list's MainTable, its controls or, through Valor, the
 * stored rows. Rows inserted or changed later show up only after another search. Replies to a
 * modal window have to be registered on driver before the click, key or post that opens it.
 */
#include "tests/sales/PedidoFixture.h"

#include "tests/edoc/FakeManagerEDoc.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_Erro.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using edoc::testing::FakeManagerEDoc;
using edoc::testing::InfCad;
using edoc::testing::RespostaConsCad;
using edoc::testing::RetornoConsCad;
using platform::text::DateTime;
using platform::text::EncodeDate;

// The returned text goes straight into a WHERE clause, so an empty string means no restriction at
// all. The comparison is exact: the leading " AND", the double spaces and the accents are all part
// of the expected result.
TEST(DigitacaoPedidoRegras, NoneOrAllEightSituationsFilterNothingSomeListTheirNames)
{
    std::array<bool, 8> nenhuma{}, todas{}, duas{};
    todas.fill(true);
    // Positions in the array choose the names: index 0 gives 'Incompleto' and index 3 'Em
    // Expedição', listed in index order.
    duas[0] = duas[3] = true;
    EXPECT_EQ(U_DigitacaoPedido::FiltroSituacao(nenhuma), "");
    EXPECT_EQ(U_DigitacaoPedido::FiltroSituacao(todas), "");
    EXPECT_EQ(U_DigitacaoPedido::FiltroSituacao(duas), " AND (SITUACAO_PED IN (  'Incompleto' , 'Em Expedição'  ) ) ");
}

TEST(DigitacaoPedidoRegras, PeriodsFromTheServerDay)
{
    struct Case {
        const char* periodo;
        DateTime hoje, inicio, fim;
    };
    // A running period ends on the given day, not at the end of its week or month: Wednesday 12
    // March 2025 gives 10 to 12 March. A past period is complete and may cross a boundary: from 15
    // January 2025 last month is 1 to 31 December 2024, and the day before 1 March 2025 is 28
    // February.
    const Case cases[] = {
        // Monday 10 March 2025: the week before runs Monday to Sunday.
        {"Semana Passada", EncodeDate(2025, 3, 10), EncodeDate(2025, 3, 3), EncodeDate(2025, 3, 9)},
        {"Esta Semana", EncodeDate(2025, 3, 12), EncodeDate(2025, 3, 10), EncodeDate(2025, 3, 12)},
        {"Mês Passado", EncodeDate(2025, 1, 15), EncodeDate(2024, 12, 1), EncodeDate(2024, 12, 31)},
        {"Este Mês", EncodeDate(2025, 1, 15), EncodeDate(2025, 1, 1), EncodeDate(2025, 1, 15)},
        {"Ontem", EncodeDate(2025, 3, 1), EncodeDate(2025, 2, 28), EncodeDate(2025, 2, 28)},
        {"Hoje", EncodeDate(2025, 3, 1), EncodeDate(2025, 3, 1), EncodeDate(2025, 3, 1)},
    };
    for (const auto& c : cases) {
        // The two zero dates are fillers: each period listed here is worked out from hoje alone,
        // so neither may appear in a result.
        const auto [inicio, fim] = U_DigitacaoPedido::Periodo(c.periodo, c.hoje, DateTime(0), DateTime(0));
        EXPECT_EQ(inicio.Value(), c.inicio.Value()) << c.periodo;
        EXPECT_EQ(fim.Value(), c.fim.Value()) << c.periodo;
    }
}

TEST(DigitacaoPedidoRegras, RegistryResultsGiveTheClientsState)
{
    // A registry that could not be read (-1) leaves the client unconsulted.
    const std::pair<int, const char*> cases[] = {{0, "H"}, {2, "H"}, {1, "B"}, {-1, "N"}, {9, "N"}};
    // 0 and 2 both enable the client and only 1 blocks it. 9 stands for a result with no rule of
    // its own; it falls to "N" like the failed reading, so an unexpected number neither enables
    // nor blocks anybody.
    for (const auto& [resultado, estado] : cases)
        EXPECT_EQ(U_DigitacaoPedido::SituacaoSefaz(resultado), estado) << resultado;
}

// Neighbouring orders differ in a single respect, so each expected name points to one rule. Orders
// 2 and 5 have the same situation letter and like items, and only the last argument of Pedido, 0
// against 1, separates "Incompleto" from "Aprovado". Orders 1 and 10 differ in the item's third
// argument, 10 against 1, which puts the second below its least value.
TEST_F(DigitacaoPedidoTest, EachOrderShowsTheFirstSituationRuleThatHolds)
{
    Pedido(1, "E", 1);  // closed, waiting, at its least value
    Item(1, 11, 10, 100);
    Pedido(2, "A", 0);  // open
    Item(2, 21, 10, 200);
    Pedido(3, "A", 1);  // every item shipped
    Item(3, 31, 10, 200, 1, 10);
    Pedido(4, "A", 1);  // weighing begun
    // One item begun is enough: the second item of this order is untouched and the order still
    // counts as "Em Expedição".
    Item(4, 41, 10, 200, 0, 4);
    Item(4, 42, 10, 200);
    Pedido(5, "A", 1);
    Item(5, 51, 10, 200);
    // This order has no items and must still be listed, so the list may not depend on an item row
    // being present.
    Pedido(6, "C", 1);
    Pedido(7, "F", 1);
    Item(7, 71, 10, 200);
    Pedido(8, "R", 1);
    Item(8, 81, 10, 200);
    // A null situation satisfies none of the rules, which leaves the computed name null as well;
    // the expected list shows it as "<null>".
    Pedido(9, nullptr, 1);
    Item(9, 91, 10, 200);
    Pedido(10, "E", 1);  // closed below its least value
    Item(10, 101, 1, 100);
    Lista();
    // The vector is compared position by position, so this also fixes the sequence of the rows:
    // highest order number first.
    const std::vector<std::pair<int, std::string>> esperado = {
        {10, "Incompleto"}, {9, "<null>"},    {8, "Reprovado"}, {7, "Faturado"}, {6, "Cancelado"},
        {5, "Aprovado"},    {4, "Em Expedição"}, {3, "Expedido"},  {2, "Incompleto"}, {1, "Pendente"}};
    EXPECT_EQ(Situacoes(), esperado);
    EXPECT_EQ(lista->view_Pedido->FooterText(*lista->view_Pedido->GetColumnByFieldName("NUMERO_PEDIDO")), "10 Pedidos");

    // A situation filter leaves out the order of no situation; none ticked lists them all.
    lista->cbSituacao[4]->SetChecked(false);  // Aprovado
    // Seven of the eight ticks remain, so the search now carries a list of names. Order 5 goes
    // because its name is unticked and order 9 because null matches no list: 10 - 2 = 8.
    lista->B_Localiza->Click();
    EXPECT_EQ(lista->MainTable.RecordCount(), 8);
    for (CheckBox* caixa : lista->cbSituacao)
        caixa->SetChecked(false);
    // The test never touches this box itself; it has to follow the eight single ones.
    EXPECT_FALSE(lista->cbSituacoes->Checked());
    lista->B_Localiza->Click();
    EXPECT_EQ(lista->MainTable.RecordCount(), 10);
}

// The list has one row per invoice, not per order: notes 501 and 502 both point to order 1, so a
// single order gives two rows and TOTAL_PEDIDO counts 2. Code that walks the list can therefore
// meet the same order key more than once.
TEST_F(DigitacaoPedidoTest, TwoInvoicesListTheOrderTwiceAndAUserWithoutStaffRowSeesNothing)
{
    Pedido(1, "A", 1);
    Item(1, 11, 10, 100);
    for (int nota : {501, 502})
        db.Insert("TALVO_MAT.NOTA_SAIDA",
                  {{"SEQUENCIAL_NOTA_SAIDA", nota}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_PEDIDO", 1}, {"NOTA_SAIDA", nota}});
    Lista();
    EXPECT_EQ(lista->MainTable.RecordCount(), 2);
    EXPECT_EQ(lista->MainTable.FieldByName("TOTAL_PEDIDO").AsInteger(), 2);
    EXPECT_EQ(lista->MainTable.FieldByName("CONDICAO_PEDIDO").AsString(), "FATURADO");

    // The form stays open and only the search is repeated, so the empty result shows that the
    // staff row is consulted by each search and not just when the list opens.
    db->Execute("DELETE FROM TALVO_RH.FUNCIONARIO");
    lista->B_Localiza->Click();
    EXPECT_TRUE(lista->MainTable.IsEmpty());
}

// Guards the column list of the search: a column left out of it would make FindField return null,
// and the failure names that column. Values are compared as text so that one loop serves whole
// numbers, decimals and strings.
TEST_F(DigitacaoPedidoTest, TheHeaderRecordCarriesTheOrdersStoredColumns)
{
    Pedido(1, "A", 0);
    const struct {
        const char* coluna;
        platform::text::Variant valor;
    } casos[] = {
        {"SEQUENCIAL_FATURA", 77},           {"HORA_CHEGADA", "08:30"},       {"MOTIVO_PENDENCIA", "Sem estoque"},
        {"SEQUENCIAL_PEDIDO_PRINCIPAL", 9},  {"ID_PROPRIEDADE_RURAL", 41},     {"VALOR_NEGOCIADO", 1234.56},
        {"ABATIMENTO_TITULO_DEVOLUCAO", 12.5}, {"NUMERO_PEDIDO_AFV", "AFV-3"}, {"SEQUENCIAL_ROMANEIO_ANTECIPADO", 88},
        {"CODIGO_EMPRESA_DESTINO", 2},       {"USUARIO_DESTINO", "MARIA"},    {"IMPRESSO", 1},
    };
    // The column name is joined into the statement because SQL parameters can stand only for
    // values; the value itself is bound. All the updates run before Lista(), so the first load
    // already holds them.
    for (const auto& caso : casos)
        db->Execute(std::string("UPDATE TALVO_VEN.PEDIDO SET ") + caso.coluna + " = :VALOR WHERE SEQUENCIAL_PEDIDO = 1",
                    {{"VALOR", caso.valor}});
    Lista();
    ASSERT_EQ(lista->MainTable.RecordCount(), 1);
    for (const auto& caso : casos) {
        const platform::db::Field* campo = lista->MainTable.FindField(caso.coluna);
        ASSERT_NE(campo, nullptr) << caso.coluna;
        EXPECT_EQ(campo->AsString(), caso.valor.AsString()) << caso.coluna;
    }
}

TEST_F(DigitacaoPedidoTest, SearchTextsAreBoundAndANonNumericCodeIsRefused)
{
    Pedido(1, "A", 0);
    Pedido(2, "A", 0);
    Lista();
    lista->ComboCampo->select_item(4);  // CNPJ/CPF Cliente
    lista->ComboOperador->select_item(0);  // Contendo
    // Joined into the SQL, the quote would end the literal and OR 1=1 would list both orders. An
    // empty list shows that the whole text is compared as data.
    lista->Word_Search->set_text("' OR 1=1 --");
    lista->B_Localiza->Click();
    EXPECT_TRUE(lista->MainTable.IsEmpty());
    // A fragment from the middle of a formatted number, punctuation included, is enough for
    // "Contendo"; both orders belong to the client it matches.
    lista->Word_Search->set_text("333.444");
    lista->B_Localiza->Click();
    EXPECT_EQ(lista->MainTable.RecordCount(), 2);

    lista->ComboCampo->select_item(3);  // Cliente
    lista->Word_Search->set_text("abc");
    // The message shows ABC for the typed abc, so the text is put in capitals before it is
    // checked.
    driver.ExpectMessage(MsgDlgType::Error, "O valor pesquisado (ABC) não é um número válido para Cliente!");
    EXPECT_THROW(lista->B_Localiza->Click(), platform::db::EAbort);
    // The table held two rows from the search before. It must end up closed, or those rows would
    // look like the answer to the refused search.
    EXPECT_FALSE(lista->MainTable.Active());
}

TEST_F(DigitacaoPedidoTest, ANewOrderIsNumberedByItsKeyOpenAndIncomplete)
{
    // With this parameter at 1 the new order takes its own key as its number, which the comparison
    // with chave below relies on.
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_NUMERACAO_PEDIDO = 1");
    Lista();
    lista->MainTable.Insert();
    auto& f = lista->MainTable;
    // Read before Cancel, which discards the new row. It is cast to a whole number further down
    // because std::to_string on a double adds six decimals, and the text would not match the key
    // in the event row.
    const double chave = f.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
    EXPECT_GE(chave, 960000);
    EXPECT_EQ(f.FieldByName("NUMERO_PEDIDO").AsFloat(), chave);
    EXPECT_EQ(f.FieldByName("SITUACAO").AsString(), "A");
    EXPECT_EQ(f.FieldByName("FECHADO").AsInteger(), 0);
    EXPECT_EQ(f.FieldByName("SITUACAO_PED").AsString(), "Incompleto");
    EXPECT_EQ(f.FieldByName("CODIGO_EMPRESA").AsInteger(), 1);
    EXPECT_EQ(f.FieldByName("USUARIO_DIGITACAO").AsString(), "OPERADOR");
    f.Cancel();
    // The numbering event is written when the order is created, and stays though it is not saved.
    EXPECT_EQ(Valor("SELECT SEQUENCIAL_PEDIDO || '|' || STATUS_PEDIDO || '|' || STATUS_FATURAMENTO || '|' || "
                    "       USUARIO_ULT_ALT_PEDIDO FROM TALVO_VEN.OCORRENCIA_PEDIDO")
                  .AsString(),
              std::to_string(static_cast<long long>(chave)) + "|0|0|OPERADOR");

    // A region typed in the search that is no whole number: the conversion's error reaches the
    // error window, no order row is left and the record form is never shown.
    lista->ComboCampo->select_item(6);  // Região de Venda
    lista->Word_Search->set_text("1,5");
    std::string erro;
    // The window is modal, so its text has to be gathered and the window closed from inside this
    // handler, which runs during the click on B_Novo. erro is captured by reference and outlives
    // that click.
    driver.OnModal("TF_Erro", [&erro](Form& janela) {
        for (const auto& linha : static_cast<TF_Erro&>(janela).Memo1->Lines())
            erro += linha;
        janela.Close();
    });
    lista->B_Novo->click();
    EXPECT_NE(erro.find("'1,5' não é um número inteiro válido"), std::string::npos) << erro;
    EXPECT_EQ(lista->MainTable.State(), platform::db::DatasetState::Browse);
    EXPECT_FALSE(F_DigitacaoPedidoDetalhe);
}

TEST_F(DigitacaoPedidoTest, TheDeliveryDateMayNotPassTheCompanysLimit)
{
    // The order's date is the start of the count: with a limit of 10 days, 1 March allows delivery
    // up to and including 11 March.
    Pedido(1, "A", 0, EncodeDate(2025, 3, 1));
    Lista();
    // The order is dated in the past, so the search is set to exactly that day; otherwise the list
    // might not contain the row to be edited.
    lista->ComboPeriodo->select_item(6);
    lista->Data->SetDate(EncodeDate(2025, 3, 1));
    lista->DataFinal->SetDate(EncodeDate(2025, 3, 1));
    lista->B_Localiza->Click();
    ASSERT_EQ(lista->MainTable.RecordCount(), 1);
    // The record form is put together by hand instead of being opened from the list: the global
    // pointer and the shared MainTable must both be set before the first Post, because saving a
    // row of the list also works with this form.
    detalhe.reset(Create<TF_DigitacaoPedidoDetalhe>(lista.get()));
    F_DigitacaoPedidoDetalhe = detalhe.get();
    detalhe->MainTable = &lista->MainTable;
    detalhe->CheckBox1->SetChecked(true);
    const std::string recusa = "Data de Entrega ultrapassou o limite permitido de 10 dias! Verificar o Parametro "
                               "\"Dias Máximo Entrega\" nos cadastro de Parametro Comercial!";
    struct Case {
        DateTime entrega;
        bool aceita;
    };
    // Covers both edges: 11 March is the last day accepted and 12 March the first refused. 28
    // February lies before the order's own date and is refused with the same message.
    const Case cases[] = {{EncodeDate(2025, 3, 11), true}, {EncodeDate(2025, 3, 12), false}, {EncodeDate(2025, 2, 28), false}};
    for (const auto& c : cases) {
        lista->MainTable.Edit();
        lista->MainTable.FieldByName("DATA_ENTREGA").SetAsDateTime(c.entrega);
        if (c.aceita) {
            lista->MainTable.Post();
        } else {
            driver.ExpectMessage(MsgDlgType::Error, recusa);
            EXPECT_THROW(lista->MainTable.Post(), platform::db::EAbort) << c.entrega.Value();
            // The refused Post leaves the row in edit with the rejected date. Cancelling restores
            // the stored values, so the next case starts from a clean Edit.
            lista->MainTable.Cancel();
        }
    }
}

// Saved with "Data Entrega" unticked, the agent edit takes the focus when it can; a control that
// cannot take it now hands it down the chain, the last failure ignored, and a disabled agent edit
// leaves the focus where it was.
TEST_F(DigitacaoPedidoTest, ASaveWithoutDeliveryDateFocusesTheAgentWhenItCan)
{
    Pedido(1, "A", 0);
    Lista();
    ASSERT_EQ(lista->MainTable.RecordCount(), 1);
    detalhe.reset(Create<TF_DigitacaoPedidoDetalhe>(lista.get()));
    F_DigitacaoPedidoDetalhe = detalhe.get();
    detalhe->MainTable = &lista->MainTable;
    lista->MainTable.Edit();
    EXPECT_NO_THROW(lista->MainTable.Post()) << "the record form is not shown: no control takes the focus";

    detalhe->Show();
    // The focus is first placed on another control, so finding it on DBEdit1 afterwards can only
    // come from the save.
    detalhe->DBEdit3->SetFocus();
    lista->MainTable.Edit();
    lista->MainTable.Post();
    EXPECT_TRUE(detalhe->DBEdit1->Focused());

    detalhe->DBEdit3->SetFocus();
    detalhe->DBEdit1->Enabled = false;
    lista->MainTable.Edit();
    lista->MainTable.Post();
    EXPECT_TRUE(detalhe->DBEdit3->Focused()) << "a disabled agent edit hands the focus to nothing";
}

TEST_F(DigitacaoPedidoTest, WorkingDaysOfTheDeliveryLimitPassWeekendsAndHolidays)
{
    Pedido(1, "A", 0, EncodeDate(2025, 3, 7));
    // 11 March 2025 is a Tuesday. Without this row, two working days after Friday 7 March would
    // end on that very day.
    db.Insert("TALVO_FIN.FERIADO", {{"DATA", Variant(EncodeDate(2025, 3, 11))}});
    Lista();
    lista->ComboPeriodo->select_item(6);
    lista->Data->SetDate(EncodeDate(2025, 3, 7));
    lista->DataFinal->SetDate(EncodeDate(2025, 3, 7));
    lista->B_Localiza->Click();
    // Friday 7 March, two working days: Monday 10, then Wednesday 12 past the holiday.
    EXPECT_EQ(lista->DiasUteisEntrega(2, EncodeDate(2025, 3, 7)).Value(), EncodeDate(2025, 3, 12).Value());
    // With nothing to count, the starting day comes back unchanged.
    EXPECT_EQ(lista->DiasUteisEntrega(0, EncodeDate(2025, 3, 7)).Value(), EncodeDate(2025, 3, 7).Value());
}

// Company 1 asks the registry through its fiscal-document manager, a fake of our own.
class SefazPedidoTest : public DigitacaoPedidoTest {
protected:
    // The base SetUp must come first, since it prepares the database used here. The port is asked
    // of the running fake, and group, user and password have to equal those given to manager
    // below. Lista() comes last, so the form opens with the company's settings already stored.
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db.Insert("TALVO_NFE.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"EDOC_HOST", "127.0.0.1"},
                                           {"EDOC_PORTA", manager.Porta()}, {"EDOC_GRUPO", "grupo"},
                                           {"EDOC_USUARIO", "edoc"}, {"EDOC_SENHA", "Senha#Manager42"}});
        db->Execute("UPDATE TALVO_FIS.EMPRESA SET CGC = '11.222.333/0001-81'");
        Lista();
    }
    // The registry's answer for the client: one registration of that situation.
    void Responde(const std::string& cSit)
    {
        // The same registration number appears twice in different forms: with punctuation as the
        // key the fake looks up, and as bare digits inside the returned record.
        manager.CadastroSefaz("22.333.444/0001-05", "MS",
                              RespostaConsCad{200, RetornoConsCad("111", "Consulta cadastro com uma ocorrência", "MS",
                                                                  {InfCad("22333444000105", "283746519", "MS", cSit,
                                                                          "ACOUGUE", "ACOUGUE")})});
    }
    FakeManagerEDoc manager{{"grupo", "edoc", "Senha#Manager42"}};
};

// Responde is not called, so the fake has no answer prepared. The "H" must come from the client
// being a person, with no request sent and no occurrence stored.
TEST_F(SefazPedidoTest, APersonIsEnabledWithoutAsking)
{
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET TIPO_PESSOA = 'F'");
    EXPECT_EQ(lista->ConsultaSituacaoClienteSEFAZ(21, 1), "H");
    EXPECT_TRUE(manager.Requisicoes().empty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.OCORRENCIA_CLIENTE").AsInteger(), 0);
}

// The first query stores two things: an occurrence holding the registry's reply and a row in the
// block history. The cached answer is then deleted, so the second query cannot be served from the
// first. Its refusal changes the returned state to "N" but adds no further block row, which is why
// the final count is still 1.
TEST_F(SefazPedidoTest, ANotEnabledCompanyIsBlockedAndAFailedReadingLeavesItUnconsulted)
{
    Responde("0");
    EXPECT_EQ(lista->ConsultaSituacaoClienteSEFAZ(21, 1), "B");
    EXPECT_EQ(manager.Requisicoes().size(), 1u);
    EXPECT_EQ(Valor("SELECT TIPO_CONSULTA || '|' || HISTORICO FROM TALVO_FIN.OCORRENCIA_CLIENTE").AsString(),
              "Z|Consulta Automática Sefaz");
    // The reply itself is kept in ARQUIVO, not just the conclusion drawn from it, so the situation
    // the registry gave can be read back later.
    EXPECT_NE(Valor("SELECT ARQUIVO FROM TALVO_FIN.OCORRENCIA_CLIENTE").AsString().find("<cSit>0</cSit>"), std::string::npos);
    EXPECT_EQ(Valor("SELECT TIPO || '|' || MOTIVO || '|' || TIPO_MOTIVO FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE").AsString(),
              "B|NEGATIVADO - INATIVO NA SEFAZ|7");
    // A refused query (-1) leaves the client unconsulted, not enabled.
    db->Execute("DELETE TALVO.CACHE_CADASTRO");
    manager.CadastroSefaz("22.333.444/0001-05", "MS",
                          RespostaConsCad{200, RetornoConsCad("259", "Rejeição: CNPJ da consulta não cadastrado", "MS", {})});
    EXPECT_EQ(lista->ConsultaSituacaoClienteSEFAZ(21, 1), "N");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_FIN.HISTORICO_BLOQUEIO_CLIENTE").AsInteger(), 1);
}

TEST_F(DigitacaoPedidoTest, SearchDialogsWriteTheChosenCodeAndItsName)
{
    db.Insert("TALVO_FIN.REGIAO_VENDA", {{"SEQUENCIAL_REGIAO_VENDA", 2}, {"NOME", "Interior"}});
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET NOME_FANTAZIA = 'Açougue Central' WHERE CODIGO_CLIENTE = 21");
    Lista();
    struct Case {
        int campo;
        const char* escolha;  // first column of the row picked
        int linhas;
        std::string esperado;
        // Pointers to members let the table name a label and a button before being tied to a form;
        // they are applied to the open list with ->* in the loop.
        Label* TF_DigitacaoPedido::*rotulo;
        Button* TF_DigitacaoPedido::*botao;
    };
    const Case casos[] = {
        // The user sees only their own region: "< Todas >" and "Capital", not "Interior".
        {6, "1", 2, "Capital", &TF_DigitacaoPedido::lbRegiaoVenda, &TF_DigitacaoPedido::btnPesqRegiaoVenda},
        {3, "21", 1, "Açougue Central", &TF_DigitacaoPedido::lbCliente, &TF_DigitacaoPedido::btnPesqCliente},
    };
    for (const auto& c : casos) {
        lista->ComboCampo->select_item(c.campo);
        // Choosing a search field is what brings its panel into view, so the label's parent is
        // checked before the button is used.
        EXPECT_TRUE((lista.get()->*c.rotulo)->Parent()->Visible);
        // Runs while the dialog is open, which is when F_PesquisaGlobal5 can be used. ASSERT_TRUE
        // leaves only this handler: if the code is not found, OK is not clicked and the checks
        // after the click still run.
        driver.OnModal("F_PesquisaGlobal5", [&c](Form&) {
            auto& q = F_PesquisaGlobal5->Query;
            EXPECT_EQ(q.RecordCount(), c.linhas);
            // Looks in the first column whatever its name, as the two dialogs have different keys.
            // The code is converted to a number to match that column, while the search box is
            // later compared with the text.
            ASSERT_TRUE(q.Locate(q.Fields()[0].FieldName(), {Variant(std::stod(c.escolha))}));
            F_PesquisaGlobal5->B_OK->click();
        });
        (lista.get()->*c.botao)->click();
        EXPECT_EQ(lista->Word_Search->Text(), c.escolha);
        EXPECT_EQ((lista.get()->*c.rotulo)->Caption, c.esperado);
    }
}

TEST_F(DigitacaoPedidoTest, ExpandingShowsTheItemsOfEveryOrderAndRetractingHidesThem)
{
    Pedido(1, "A", 0);
    Pedido(2, "A", 0);
    Item(1, 11, 10, 100);
    Item(2, 21, 5, 100);
    Item(2, 22, 5, 100);
    Lista();
    lista->MainTable.First();
    // The test does not assume which order comes first: order 1 has one item and order 2 has two,
    // so the expected count is taken from the current row.
    const int primeiro = static_cast<int>(lista->MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsInteger());
    EXPECT_EQ(lista->Q_ItemPedido.RecordCount(), primeiro == 1 ? 1 : 2) << "the current order's items";
    lista->btnExpandirItens->click();
    EXPECT_TRUE(lista->grd_ItemPedido->Visible);
    // Expanded, the query holds the items of both orders, 1 + 2 = 3, and no longer follows the
    // current row.
    EXPECT_EQ(lista->Q_ItemPedido.RecordCount(), 3);
    lista->MainTable.Next();
    EXPECT_EQ(lista->Q_ItemPedido.RecordCount(), 3) << "moving keeps them expanded";
    lista->btnRetrairItens->click();
    EXPECT_FALSE(lista->grd_ItemPedido->Visible);
}

// The hidden toolbar button stores the situation ticks only on Yes; the next showing of the list
// takes them back. The popup's "Localiza" searches again.
TEST_F(DigitacaoPedidoTest, TheSituationTicksAreStoredOnlyWhenTheUserSaysYes)
{
    Lista();
    lista->cbSituacao[0]->SetChecked(false);
    // No has to come before Yes: the table must still be empty after the first answer, and a row
    // stored by an earlier Yes would break that check.
    for (const auto resposta : {mrNo, mrYes}) {
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja salvar as personalização de filtros da tela?", resposta);
        lista->cxButton1->Click();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO.PREFERENCIA_USUARIO").AsInteger(), resposta == mrYes ? 1 : 0);
    }
    Lista();
    EXPECT_FALSE(lista->cbSituacao[0]->Checked());
    EXPECT_TRUE(lista->cbSituacao[1]->Checked());
    // A cancelled order: its situation is still ticked.
    Pedido(1, "C", 0);
    // The order was inserted after the list had loaded, so it is not there until the popup entry
    // searches again.
    EXPECT_TRUE(lista->MainTable.IsEmpty());
    lista->Localiza1->Click();
    EXPECT_EQ(lista->MainTable.RecordCount(), 1);
}

// The ticks go by the order's key: two orders that share a number (one moved back to the
// company) are both ticked, inverted and cleared.
TEST_F(DigitacaoPedidoTest, SelectingAllTicksEveryOrderEvenWhenTwoShareANumber)
{
    Pedido(1, "A", 0);
    Pedido(2, "A", 0);
    // Without a WHERE clause both orders get number 7. Code that found rows by number would reach
    // the same one twice and leave the other unticked.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET NUMERO_PEDIDO = 7");
    Lista();
    // Adds up SELECIONA, 0 or 1 per row, by walking the table. It leaves the cursor past the last
    // row, so the buttons clicked afterwards must cover all rows wherever the cursor stands.
    auto ticks = [this] {
        int soma = 0;
        for (lista->MainTable.First(); !lista->MainTable.Eof(); lista->MainTable.Next())
            soma += static_cast<int>(lista->MainTable.FieldByName("SELECIONA").AsInteger());
        return soma;
    };
    ASSERT_EQ(lista->MainTable.RecordCount(), 2);
    lista->btnSelecionarTodos->click();
    EXPECT_EQ(ticks(), 2);
    lista->btnInverterSelecao->click();
    EXPECT_EQ(ticks(), 0);
    // Inverting again ticks both orders, so the clearing that follows has something to clear.
    lista->btnInverterSelecao->click();
    lista->btnDesmarcarTodos->click();
    EXPECT_EQ(ticks(), 0);
}

// An order under a contract is not opened from the list: its row, reached by the search or by a
// move, leaves "&Altera" off, so the number typed with Enter opens nothing; another row turns it on.
TEST_F(DigitacaoPedidoTest, AnOrderUnderAContractIsNotOpenedFromTheList)
{
    Pedido(1, "E", 0);
    Pedido(2, "E", 0);
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_CONTRATO = 5 WHERE SEQUENCIAL_PEDIDO = 1");
    Lista();
    // Order 1 comes back after order 2 to show that the button is switched off again, and not
    // merely off from the start.
    const struct {
        const char* numero;
        bool altera;
    } casos[] = {{"1", false}, {"2", true}, {"1", false}};
    for (const auto& c : casos) {
        lista->Word_Search->set_text(c.numero);
        // Only the order without a contract is expected to open the record form, so only then is a
        // handler registered to close it.
        if (c.altera)
            driver.OnModal("F_DigitacaoPedidoDetalhe", [](Form& form) {
                auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
                d.exibeMensagem = false;
                d.permiteFechar = true;
                // The form works on the list's own table, so any pending change is dropped before
                // closing and the row remains as inserted.
                d.MainTable->Cancel();
                form.Close();
            });
        lista->Word_Search->key_down(VK_RETURN);
        ASSERT_EQ(lista->MainTable.RecordCount(), 1) << c.numero;
        EXPECT_EQ(lista->B_Altera->Enabled, c.altera) << c.numero;
        EXPECT_EQ(lista->Altera1->Enabled, c.altera) << c.numero;
    }
    // An empty search text brings both orders back. The loop then changes rows by moving alone,
    // and B_Altera has to follow ID_CONTRATO on each one without a new search.
    lista->Word_Search->set_text("");
    lista->B_Localiza->Click();
    ASSERT_EQ(lista->MainTable.RecordCount(), 2);
    for (lista->MainTable.First(); !lista->MainTable.Eof(); lista->MainTable.Next())
        EXPECT_EQ(lista->B_Altera->Enabled, lista->MainTable.FieldByName("ID_CONTRATO").IsNull())
            << lista->MainTable.FieldByName("SEQUENCIAL_PEDIDO").AsInteger();
}
