/*
 * Checks how stock is reserved for an order item: which boxes and pallets are offered, how much of
 * them is taken, and what the item form then shows as total and missing. A test seeds pallets and
 * boxes, opens item 11 with AbreItem, opens a selection with Seleciona, ticks rows and saves. Each
 * script runs inside the click that opens its form, so the item's labels and grids are checked
 * once Seleciona has returned. Rows inserted for item 21 while a selection is open play the part
 * of another user reserving the same stock. Messages are queued before the click that shows them.
 */
#include "tests/sales/PedidoFixture.h"

#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "platform/ui/Keys.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"
#include "sales/U_DigitacaoPedidoDetalheReservaCaixa.h"
#include "sales/U_DigitacaoPedidoDetalheReservaPallet.h"

#include <functional>
#include <set>

using namespace platform::ui;

// Item 11 of order 1: 10 units of picanha, a main product with 2 hours of incubation counted by
// box. Chamber 1 is open for sale, chamber 2 is not, chamber 3 is the company's picking chamber;
// warehouse 1 is of company 1, warehouse 2 of company 9, which has no parameters. Address 10
// lies in chamber 1 of warehouse 1, 20 in chamber 2, 30 in chamber 3, 40 in chamber 1 of
// warehouse 2. Item 21 of order 2 holds the reservations made elsewhere.
class ReservaItemTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db->Execute("UPDATE TALVO_FIN.ESPECIE_COBRANCA_REPRES SET PEDIDO_MINIMO = 0");
        // Both columns matter to the lists: a product that is not a main one offers nothing, and a
        // box younger than two hours is held back.
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET PRINCIPAL = 1, TEMPO_INCUBACAO = 2 WHERE SEQUENCIAL_PRODUTO = 71");
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET ID_CAMARA_SEPARACAO = 3");
        Pedido(1, "A", 0);
        // The 10 units here and the 5 of item 21 are also what the quota test counts as taken.
        Item(1, 11, 10, 60);
        Pedido(2, "A", 0);
        Item(2, 21, 5, 60);
        const struct {
            int id;
            const char* descricao;
            int fechada;
        } camaras[] = {{1, "Câmara Resfriados", 0}, {2, "Câmara Bloqueada", 1}, {3, "Câmara Separação", 0}};
        // Chambers and warehouses go in before the addresses that carry their keys.
        for (const auto& c : camaras)
            db.Insert("TALVO_MAT.CAMARA", {{"ID_CAMARA", c.id}, {"CODIGO_CAMARA", c.id}, {"DESCRICAO", c.descricao},
                                           {"NAO_DISPONIVEL_VENDA", c.fechada}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 1}, {"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.ALMOXARIFADO", {{"CODIGO_ALMOXARIFADO", 2}, {"CODIGO_EMPRESA", 9}});
        // Each row is address, warehouse, chamber.
        const int enderecos[][3] = {{10, 1, 1}, {20, 1, 2}, {30, 1, 3}, {40, 2, 1}};
        for (const auto& e : enderecos)
            db.Insert("TALVO_MAT.ENDERECO_ALMOXARIFADO",
                      {{"ID_ENDERECO_ALMOXARIFADO", e[0]}, {"CODIGO_ALMOXARIFADO", e[1]}, {"ID_CAMARA", e[2]},
                       {"DESCRICAO", "Rua " + std::to_string(e[0])}});
    }
    // The defaults give a pallet that is offered for sale; a test changes one of them to see the
    // pallet drop out.
    void Pallet(int Id, const char* Situacao = "C", Variant Endereco = Variant(10))
    {
        db.Insert("TALVO_PCP.PALLET", {{"ID_PALLET", Id}, {"SITUACAO", Situacao}, {"ID_ENDERECO_ALMOXARIFADO", Endereco}});
    }
    // A box of picanha made two days ago on the pallet, free unless a test says otherwise.
    void Caixa(int Id, int Pallet)
    {
        // The box number is the key as text, which is what the search box is tried on. Two days of
        // age put the box well past the incubation time. Its quantity of 2 differs from its count
        // of 1, so a test can tell which of the two was added up.
        db.Insert("TALVO_PCP.LOTE_ENTRADA", {{"ID_LOTE_ENTRADA", Id}, {"NUMERO_CAIXA", std::to_string(Id)},
                                             {"SEQUENCIAL_PRODUTO", 71}, {"ID_PALLET", Pallet},
                                             {"DATA_PRODUCAO", Variant(Hoje() - 2)}, {"QUANTIDADE", 2}});
    }
    // Box keys are built from the pallet's: pallet 1 with 3 boxes gets 101, 102 and 103. Beyond 99
    // boxes they would run into the keys of the next pallet.
    void Pallet(int Id, int Caixas)
    {
        // With one argument only the other overload fits, as this one has no default for its
        // second parameter.
        Pallet(Id);
        for (int c = 1; c <= Caixas; ++c)
            Caixa(Id * 100 + c, Id);
    }
    // Order 1's item opened in the item form; the script runs there and the form is left.
    void AbreItem(const std::function<void(TF_DigitacaoPedidoDetalheProduto&)>& Script)
    {
        Lista();
        // A failed ASSERT leaves this helper alone: the script is then not run, but the test
        // carries on after the call.
        ASSERT_TRUE(lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)}));
        driver.OnModal("F_DigitacaoPedidoDetalhe", [this, Script](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            driver.OnModal("F_DigitacaoPedidoDetalheProduto", [Script](Form& janela) {
                auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
                Script(item);
                // The button is clicked only if the script has left the form open.
                if (item.Visible)
                    item.B_Sair->click();
            });
            d.B_Altera->click();
            d.exibeMensagem = false;
            d.permiteFechar = true;
            d.MainTable->Cancel();
            form.Close();
        });
        lista->B_Altera->Click();
    }
    // The selection of the kind opened from the item; the script runs there.
    template <class Selecao>
    void Seleciona(TF_DigitacaoPedidoDetalheProduto& Item, Button* Abre, const std::function<void(Selecao&)>& Script)
    {
        // The button alone decides which form is awaited, so the template argument has to agree
        // with it: the static_cast below is not checked at run time.
        driver.OnModal(Abre == Item.btnReservaPallet ? "F_DigitacaoPedidoDetalheReservaPallet"
                                                     : "F_DigitacaoPedidoDetalheReservaCaixa",
                       [Script](Form& form) {
                           Script(static_cast<Selecao&>(form));
                           // A successful save closes the selection by itself; after a refusal or
                           // a No it is still open, and the click would not return until it is
                           // closed.
                           if (form.Visible)
                               form.Close();
                       });
        Abre->Click();
    }
    // Ticks the rows whose key is listed.
    static void Marca(TF_DigitacaoPedidoDetalheReservaSelecao& S, const char* Campo, std::set<int> Chaves)
    {
        // Walks the whole list, so the cursor ends past the last row and a caller that needs a
        // certain row must Locate it again. Ticks already set on other rows stay, and a listed key
        // that is not offered is passed over in silence.
        auto& q = S.Q_Selecao;
        for (q.First(); !q.Eof(); q.Next())
            if (Chaves.count(static_cast<int>(q.FieldByName(Campo).AsInteger()))) {
                q.Edit();
                q.FieldByName("SELECIONADO").SetAsInteger(1);
                // Posted row by row, so each tick is in the dataset before the cursor moves on.
                q.Post();
            }
    }
    static std::set<int> Chaves(platform::db::Query& Q, const char* Campo)
    {
        // A set forgets the order of the rows and repeated keys; tests that care about the number
        // of rows ask for RecordCount.
        std::set<int> chaves;
        for (Q.First(); !Q.Eof(); Q.Next())
            chaves.insert(static_cast<int>(Q.FieldByName(Campo).AsInteger()));
        return chaves;
    }
    // Reserving the ticked rows is refused with the message.
    static void Recusa(TF_DigitacaoPedidoDetalheReservaSelecao& S, const char* Mensagem)
    {
        // A try block is used because the text of the error is compared, which EXPECT_THROW can't
        // do. Reaching the line after the click means that nothing was refused.
        try {
            S.B_Grava->Click();
            ADD_FAILURE() << "reserved: " << Mensagem;
        } catch (const std::runtime_error& erro) {
            EXPECT_STREQ(erro.what(), Mensagem);
        }
    }
    std::string Reservas(const char* Tabela, const char* Coluna)
    {
        // Coluna is pasted in as an SQL expression, so a caller may join columns: ID_PALLET || ':'
        // || QUANTIDADE_RESERVADA gives 1:6,2:4. LISTAGG over no rows is null, which NVL turns
        // into a dash. Only item 11 is read, so reservations of item 21 don't show.
        return Valor(std::string("SELECT NVL(LISTAGG(") + Coluna + ", ',') WITHIN GROUP (ORDER BY " + Coluna +
                     "), '-') FROM TALVO_VEN." +
                     Tabela + " WHERE SEQUENCIAL_ITEM_PEDIDO = 11")
            .AsString();
    }
};

// The quota group shows the units left of the region's quota, their kilos and the weight unit.
TEST_F(ReservaItemTest, TheSalesQuotaShowsUnitsKilosAndTheUnit)
{
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET PESO_LIQUIDO = 2.5 WHERE SEQUENCIAL_PRODUTO = 71");
    db.Insert("TALVO_VEN.COTA_ESTOQUE", {{"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_PRODUTO", 71}, {"QUANTIDADE", 40}});
    AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
        // The texts are found by component name; a missing one yields its name after "sem", so the
        // check fails with a readable text and no null pointer is followed.
        const auto texto = [&item](const char* Nome) {
            auto* t = dynamic_cast<DBText*>(item.FindComponent(Nome));
            return t ? t->DataLink.Field()->DisplayText() : std::string("sem ") + Nome;
        };
        // Orders 1 and 2 of the region took 15 of the 40 units.
        EXPECT_EQ(texto("txtDisponivelCota"), "25,000");
        // 25 units of 2,5 kilos are 62,5, shown with three decimals.
        EXPECT_EQ(texto("txtDisponivelPesoCota"), "62,500");
        EXPECT_EQ(texto("txtUnidadeMedidaCota"), "KG");
    });
}

TEST_F(ReservaItemTest, OnlyStockFreeForSaleIsListedByBoxAndByPallet)
{
    Pallet(1);
    // Of these four boxes only 100 stays free: 110 is shipped, 111 cancelled and 115 reserved by
    // item 21.
    for (int caixa : {100, 110, 111, 115})
        Caixa(caixa, 1);
    db->Execute("UPDATE TALVO_PCP.LOTE_ENTRADA SET EXPEDIDO = 1 WHERE ID_LOTE_ENTRADA = 110");
    db->Execute("UPDATE TALVO_PCP.LOTE_ENTRADA SET CANCELADO = 1 WHERE ID_LOTE_ENTRADA = 111");
    db.Insert("TALVO_VEN.ITEM_RESERVA_CAIXA", {{"SEQUENCIAL_ITEM_PEDIDO", 21}, {"ID_LOTE_ENTRADA", 115}});
    // One pallet per condition; the boxes of pallets 4, 7 and 13 are free.
    const struct {
        int pallet;
        const char* situacao;
        // A null address makes the box's own one count: box 701 is offered through address 10, box
        // 801 is not, as address 20 lies in the closed chamber.
        Variant endereco;
        const char* caixa;
    } casos[] = {
        {2, "C", Variant(10), "DATA_PRODUCAO = SYSDATE - 1 / 24"},
        {3, "C", Variant(10), "DATA_IMPRESSA = SYSDATE - 1 / 24, DATA_ETIQUETA = SYSDATE - 5"},
        {5, "E", Variant(10), nullptr},
        {4, "I", Variant(10), nullptr},
        {6, "C", Variant(20), nullptr},
        {7, "C", Variant::Null(), "ID_ENDERECO_ALMOXARIFADO = 10"},
        {8, "C", Variant::Null(), "ID_ENDERECO_ALMOXARIFADO = 20"},
        {9, "C", Variant(30), nullptr},
        {10, "C", Variant(40), nullptr},
        {12, "C", Variant(10), nullptr},
        {13, "C", Variant(10), nullptr},
        {14, "C", Variant(10), nullptr},
    };
    // Pallet n carries the single box n01, and each row breaks at most one condition. Box 201 was
    // made an hour ago and 301 printed an hour ago, both inside the two hours, although the label
    // date of 301 is five days old. Pallet 5 fails on its situation, 6 on the closed chamber, 9 on
    // the picking chamber and 10 on the other company's warehouse. Pallet 4 differs in situation
    // too but is still offered.
    for (const auto& c : casos) {
        Pallet(c.pallet, c.situacao, c.endereco);
        Caixa(c.pallet * 100 + 1, c.pallet);
        if (c.caixa)
            db->Execute(std::string("UPDATE TALVO_PCP.LOTE_ENTRADA SET ") + c.caixa +
                        " WHERE ID_LOTE_ENTRADA = " + std::to_string(c.pallet * 100 + 1));
    }
    db.Insert("TALVO_VEN.LOTE_SEPARACAO_OCORRENCIA", {{"ID_LOTE_SEPARACAO_OCORRENCIA", 1}, {"ID_PALLET", 12}});
    // An occurrence holds its pallet back until it is reversed: 12 has an open one and drops out,
    // 13 has a reversal date and stays.
    db.Insert("TALVO_VEN.LOTE_SEPARACAO_OCORRENCIA",
              {{"ID_LOTE_SEPARACAO_OCORRENCIA", 2}, {"ID_PALLET", 13}, {"DATA_ESTORNO", Variant(Hoje())}});
    // One reserved unit is enough to take the whole pallet out of both lists, so box 1401 is not
    // offered either.
    db.Insert("TALVO_VEN.ITEM_RESERVA_PALLET", {{"SEQUENCIAL_ITEM_PEDIDO", 21}, {"ID_PALLET", 14}, {"QUANTIDADE_RESERVADA", 1}});

    AbreItem([this](TF_DigitacaoPedidoDetalheProduto& item) {
        Seleciona<TF_DigitacaoPedidoDetalheReservaCaixa>(item, item.btnReservaCaixa, [](auto& s) {
            EXPECT_EQ(s.Caption, "Detalhe - Seleção de Caixas");
            // Compared as a whole set, so a box that should have been left out fails the test just
            // as a missing one does.
            EXPECT_EQ(Chaves(s.Q_Selecao, "ID_LOTE_ENTRADA"), (std::set<int>{100, 401, 701, 1301}));
            ASSERT_TRUE(s.Q_Selecao.Locate("ID_LOTE_ENTRADA", {Variant(701)}));
            EXPECT_EQ(s.Q_Selecao.FieldByName("ENDERECO_DESCRICAO").AsString(), "Rua 10") << "the box's own address";
            EXPECT_EQ(s.Q_Selecao.FieldByName("CAMARA_DESCRICAO").AsString(), "Câmara Resfriados");
        });
        Seleciona<TF_DigitacaoPedidoDetalheReservaPallet>(item, item.btnReservaPallet, [](auto& s) {
            EXPECT_EQ(Chaves(s.Q_Selecao, "ID_PALLET"), (std::set<int>{1, 4, 7, 13}));
            ASSERT_TRUE(s.Q_Selecao.Locate("ID_PALLET", {Variant(1)}));
            EXPECT_EQ(s.Q_Selecao.FieldByName("QUANTIDADE").AsInteger(), 1) << "only box 100 of pallet 1 is free";
        });
        // Changed while the item form is still open: the selection reads the product again each
        // time it opens.
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET PRINCIPAL = 0");
        Seleciona<TF_DigitacaoPedidoDetalheReservaCaixa>(item, item.btnReservaCaixa,
                                                         [](auto& s) { EXPECT_TRUE(s.Q_Selecao.IsEmpty()); });
    });
}

TEST_F(ReservaItemTest, APalletOfAProductCountedByTheBoxQuantityListsItsQuantities)
{
    // With this way of moving stock the list adds up the quantities of the boxes, 3 x 2 = 6;
    // otherwise it counts the boxes, which would give 3.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET FORMA_MOVIMENTACAO = 'L'");
    Pallet(1, 3);
    AbreItem([this](TF_DigitacaoPedidoDetalheProduto& item) {
        Seleciona<TF_DigitacaoPedidoDetalheReservaPallet>(item, item.btnReservaPallet, [](auto& s) {
            ASSERT_EQ(s.Q_Selecao.RecordCount(), 1);
            EXPECT_DOUBLE_EQ(s.Q_Selecao.FieldByName("QUANTIDADE").AsFloat(), 6);
        });
    });
}

TEST_F(ReservaItemTest, TheItemShowsItsQuantityAndWhatIsStillMissing)
{
    Pallet(1, 1);
    // Halves round to the even number, 10,5 to 10 and 11,5 to 12, and the reserved part is rounded
    // before it is subtracted: 0,5 becomes 0, so 12 are missing and not 11. What is missing stops
    // at zero when more is reserved than ordered, as with 10 and 12. One digit is padded to two,
    // but zero stays a single 0.
    const struct {
        double quantidade, reservado;
        const char* total;
        const char* faltam;
    } casos[] = {{10, 7, "10", "03"}, {10, 10, "10", "0"}, {10, 12, "10", "0"}, {10.5, 0, "10", "10"},
                 {11.5, 0.5, "12", "12"}, {9, 0, "09", "09"}};
    for (const auto& c : casos) {
        // Every case reuses item 11, so the reservation of the case before has to go first.
        db->Execute("DELETE FROM TALVO_VEN.ITEM_RESERVA_PALLET");
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE = " + std::to_string(c.quantidade) +
                    " WHERE SEQUENCIAL_ITEM_PEDIDO = 11");
        // Zero means no reservation row at all, which is why the grid is then expected to be
        // empty.
        if (c.reservado > 0)
            db.Insert("TALVO_VEN.ITEM_RESERVA_PALLET",
                      {{"SEQUENCIAL_ITEM_PEDIDO", 11}, {"ID_PALLET", 1}, {"QUANTIDADE_RESERVADA", c.reservado}});
        // The form is opened anew for each case, as the tables are changed while it is closed.
        AbreItem([&](TF_DigitacaoPedidoDetalheProduto& item) {
            EXPECT_EQ(item.lblTotalDoITemValor->Caption, c.total) << c.quantidade;
            EXPECT_EQ(item.lblFaltamValor->Caption, c.faltam) << c.quantidade << " " << c.reservado;
            EXPECT_EQ(item.Q_ReservaPallet.RecordCount(), c.reservado > 0 ? 1 : 0);
        });
    }
}

TEST_F(ReservaItemTest, TickedPalletsAreReservedInTheListsOrderUpToWhatIsMissing)
{
    // 18 boxes are on offer for an item that needs 10, so the last pallet can't be used.
    for (int pallet : {1, 2, 3})
        Pallet(pallet, 6);
    AbreItem([this](TF_DigitacaoPedidoDetalheProduto& item) {
        Seleciona<TF_DigitacaoPedidoDetalheReservaPallet>(item, item.btnReservaPallet, [this](auto& s) {
            EXPECT_EQ(s.B_Grava->Caption, "&Reservar");
            s.MarcaTodos(1);
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir os Pallet's selecionados na reserva?", mrYes);
            s.B_Grava->Click();
            EXPECT_NE(s.ModalResult, mrNone) << "the list closes";
        });
        // Pallet 1 gives its 6, pallet 2 only the 4 still missing, and pallet 3, though ticked,
        // gets no row.
        EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET || ':' || QUANTIDADE_RESERVADA"), "1:6,2:4");
        EXPECT_EQ(item.lblFaltamValor->Caption, "0");
        ASSERT_EQ(item.Q_ReservaPallet.RecordCount(), 2);
        item.Q_ReservaPallet.First();
        EXPECT_EQ(item.Q_ReservaPallet.FieldByName("QUANTIDADE").AsInteger(), 6) << "the pallet's boxes";
        EXPECT_EQ(item.Q_ReservaPallet.FieldByName("CAMARA_DESCRICAO").AsString(), "Câmara Resfriados");
        // Nothing missing: a confirmed selection writes nothing.
        Seleciona<TF_DigitacaoPedidoDetalheReservaPallet>(item, item.btnReservaPallet, [this](auto& s) {
            ASSERT_EQ(Chaves(s.Q_Selecao, "ID_PALLET"), std::set<int>{3}) << "reserved pallets leave the list";
            s.MarcaTodos(1);
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir os Pallet's selecionados na reserva?", mrYes);
            s.B_Grava->Click();
        });
        // Pallet 3 was ticked and confirmed, but with 0 missing no row is written for it.
        EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET"), "1,2");
    });
}

TEST_F(ReservaItemTest, ATypedQuantityIsReservedNeverAboveThePalletsFreeStock)
{
    for (int pallet : {1, 2, 3})
        Pallet(pallet, 3);
    AbreItem([this](TF_DigitacaoPedidoDetalheProduto& item) {
        Seleciona<TF_DigitacaoPedidoDetalheReservaPallet>(item, item.btnReservaPallet, [this](auto& s) {
            // Types a quantity into the pallet's row; Post is needed so that the save finds the
            // new value in the dataset.
            auto digita = [&s](int Pallet, const char* Quantidade) {
                ASSERT_TRUE(s.Q_Selecao.Locate("ID_PALLET", {Variant(Pallet)}));
                s.Q_Selecao.Edit();
                s.Q_Selecao.FieldByName("QUANTIDADE").SetAsString(Quantidade);
                s.Q_Selecao.Post();
            };
            Marca(s, "ID_PALLET", {1, 2});
            // A zero on one ticked pallet stops the save before anything is written, so pallet 2
            // is not reserved either.
            digita(1, "0");
            // The messages come in this order: the question is asked first and the quantities are
            // checked only after Yes.
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir os Pallet's selecionados na reserva?", mrYes);
            driver.ExpectMessage(MsgDlgType::Warning,
                                 "A quantidade a reservar do Pallet 1 deve ser maior que zero! Por favor verifique.");
            EXPECT_THROW(s.B_Grava->Click(), platform::db::EAbort);
            EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET"), "-") << "nothing reserved";
            EXPECT_EQ(s.ModalResult, mrNone);
            // The list is still open after the refusal with its ticks in place, so only the
            // quantities are typed again.
            digita(1, "2");
            // 50 is cut to the 3 boxes of pallet 2. The stock sets this limit, not the item, which
            // would still take 8 after the 2 of pallet 1.
            digita(2, "50");
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir os Pallet's selecionados na reserva?", mrYes);
            s.B_Grava->Click();
        });
        EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET || ':' || QUANTIDADE_RESERVADA"), "1:2,2:3");
        // 2 + 3 are reserved, so 5 of the 10 are missing.
        EXPECT_EQ(item.lblFaltamValor->Caption, "05");
    });
}

TEST_F(ReservaItemTest, ABoxOrPalletReservedFromAnotherConnectionIsRefused)
{
    Pallet(1, 3);
    Pallet(2, 2);
    AbreItem([this](TF_DigitacaoPedidoDetalheProduto& item) {
        Seleciona<TF_DigitacaoPedidoDetalheReservaCaixa>(item, item.btnReservaCaixa, [this](auto& s) {
            Marca(s, "ID_LOTE_ENTRADA", {101, 102, 103});
            // Inserted after the list was loaded, so box 102 is still shown and ticked although
            // item 21 already holds it.
            db.Insert("TALVO_VEN.ITEM_RESERVA_CAIXA", {{"SEQUENCIAL_ITEM_PEDIDO", 21}, {"ID_LOTE_ENTRADA", 102}});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir as Caixas selecionados na reserva?", mrYes);
            Recusa(s, "A Caixa 102 já foi reservada em outra conexão! Pesquise as caixas novamente.");
            EXPECT_EQ(s.ModalResult, mrNone) << "the box list stays open";
        });
        // Boxes are stored one by one in the order of the list: 101 was written before 102 failed
        // and stays, and 103 was not reached.
        EXPECT_EQ(Reservas("ITEM_RESERVA_CAIXA", "ID_LOTE_ENTRADA"), "101");
        Seleciona<TF_DigitacaoPedidoDetalheReservaPallet>(item, item.btnReservaPallet, [this](auto& s) {
            Marca(s, "ID_PALLET", {2});
            // The pallet is taken for item 21 after it was ticked here, as the box was above.
            db.Insert("TALVO_VEN.ITEM_RESERVA_PALLET",
                      {{"SEQUENCIAL_ITEM_PEDIDO", 21}, {"ID_PALLET", 2}, {"QUANTIDADE_RESERVADA", 1}});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir os Pallet's selecionados na reserva?", mrYes);
            EXPECT_THROW(s.B_Grava->Click(), std::runtime_error);
            EXPECT_NE(s.ModalResult, mrNone) << "the pallet list closes on a failure";
        });
        EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET"), "-");
        // Box 101 is the only reservation that held, so 10 - 1 = 9 are missing, and the label
        // shows it although the last save failed.
        EXPECT_EQ(item.lblFaltamValor->Caption, "09") << "the group is refreshed";
    });
}

TEST_F(ReservaItemTest, EveryTickedBoxIsReservedAndCountsOne)
{
    Pallet(1, 12);
    AbreItem([this](TF_DigitacaoPedidoDetalheProduto& item) {
        Seleciona<TF_DigitacaoPedidoDetalheReservaCaixa>(item, item.btnReservaCaixa, [this](auto& s) {
            // The search matches part of the box number: among 101 to 112 only 112 contains 12.
            s.Word_Search->set_text("12");
            s.B_PesquisaClick();
            EXPECT_EQ(Chaves(s.Q_Selecao, "ID_LOTE_ENTRADA"), (std::set<int>{112}));
            s.Word_Search->set_text("'%");
            s.B_PesquisaClick();
            EXPECT_TRUE(s.Q_Selecao.IsEmpty()) << "the search text is a value, not SQL";
            // A blank text searches without a filter and brings all 12 boxes back.
            s.Word_Search->set_text(" ");
            s.B_PesquisaClick();
            ASSERT_EQ(s.Q_Selecao.RecordCount(), 12);
            // Ticking all and then unticking all leaves no tick behind, so the three set by Marca
            // are the only ones.
            s.MarcaTodos(1);
            s.MarcaTodos(0);
            Marca(s, "ID_LOTE_ENTRADA", {101, 102, 103});
            // No writes nothing and leaves the list open, so the script goes on in it.
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir as Caixas selecionados na reserva?", mrNo);
            s.B_Grava->Click();
            EXPECT_EQ(Reservas("ITEM_RESERVA_CAIXA", "ID_LOTE_ENTRADA"), "-");
            s.MarcaTodos(1);
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir as Caixas selecionados na reserva?", mrYes);
            s.B_Grava->Click();
        });
        // Boxes are not limited to what the item is missing, as pallets are: all 12 go in for an
        // item of 10. The row also carries the user and the date of the reservation.
        EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MIN(USUARIO_RESERVA) FROM TALVO_VEN.ITEM_RESERVA_CAIXA "
                        " WHERE SEQUENCIAL_ITEM_PEDIDO = 11 AND DATA_RESERVA IS NOT NULL")
                      .AsString(),
                  "12|OPERADOR")
            << "every box, beyond the item's 10";
        // 10 - 12 is shown as 0, not as a negative number.
        EXPECT_EQ(item.lblFaltamValor->Caption, "0");
        ASSERT_EQ(item.Q_ReservaCaixa.RecordCount(), 12);
        EXPECT_EQ(item.Q_ReservaCaixa.FieldByName("ID_PALLET").AsInteger(), 1);
        // Deleting asks first; No keeps the box.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir a Caixa da reserva?", mrNo);
        item.btnExcluiReservaCaixa->Click();
        EXPECT_EQ(item.Q_ReservaCaixa.RecordCount(), 12);
        item.Q_ReservaCaixa.Last();
        // The key is kept before the delete, because afterwards the cursor stands on another row.
        const int ultima = static_cast<int>(item.Q_ReservaCaixa.FieldByName("ID_LOTE_ENTRADA").AsInteger());
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir a Caixa da reserva?", mrYes);
        item.btnExcluiReservaCaixa->Click();
        EXPECT_EQ(item.Q_ReservaCaixa.RecordCount(), 11);
        EXPECT_FALSE(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_RESERVA_CAIXA WHERE ID_LOTE_ENTRADA = " +
                           std::to_string(ultima))
                         .AsInteger());
        // The question is asked even though no pallet is reserved, and a Yes then has no effect.
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja excluir o Pallet da reserva?", mrYes);
        item.btnExcluiReservaPallet->Click();
        EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET"), "-") << "an empty grid deletes nothing";
    });
}

TEST_F(ReservaItemTest, ANewItemIsSavedBeforeItsStockIsPicked)
{
    Pallet(1, 6);
    // Starts from the order form rather than AbreItem, because the item is to be added here and
    // not opened.
    AbreRegistro(false, [this](TF_DigitacaoPedidoDetalhe& d) {
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [this](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            // F3 opens the product search, and OK takes the row it opens on. The handler must be
            // there before the key is pressed.
            driver.OnModal("F_PesquisaGlobal5", [](Form&) { F_PesquisaGlobal5->B_OK->click(); });
            item.Codigo_Produto->key_down(VK_F3);
            item.DBEdit2->focus();
            item.DBEdit2->set_text("4");
            EXPECT_EQ(item.lblFaltamValor->Caption, "0") << "a new item has nothing of its own yet";
            // A reservation row carries the key of its item, so the button has to save the new
            // item before the selection opens; the count inside the script proves that this has
            // happened by then.
            Seleciona<TF_DigitacaoPedidoDetalheReservaPallet>(item, item.btnReservaPallet, [this](auto& s) {
                EXPECT_EQ(Valor("SELECT COUNT(*) || '|' || MAX(QUANTIDADE) FROM TALVO_VEN.ITEM_PEDIDO "
                                " WHERE SEQUENCIAL_PEDIDO = 1 AND SEQUENCIAL_ITEM_PEDIDO <> 11")
                              .AsString(),
                          "1|4")
                    << "the new item stored beside item 11";
                s.MarcaTodos(1);
                driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir os Pallet's selecionados na reserva?",
                                     mrYes);
                s.B_Grava->Click();
            });
            // The key is read from the form after the save and compared with the one in the
            // reservation.
            const Variant novo = item.MainTable->FieldByName("SEQUENCIAL_ITEM_PEDIDO").AsVariant();
            ASSERT_FALSE(novo.IsNull());
            // Of the pallet's 6 boxes only the 4 typed as quantity are reserved.
            EXPECT_EQ(Valor("SELECT SEQUENCIAL_ITEM_PEDIDO || ':' || QUANTIDADE_RESERVADA FROM TALVO_VEN.ITEM_RESERVA_PALLET")
                          .AsString(),
                      novo.AsString() + ":4");
            // Once saved, the item has a quantity of its own and the label goes from nothing to
            // 04.
            EXPECT_EQ(item.lblTotalDoITemValor->Caption, "04");
            EXPECT_EQ(item.lblFaltamValor->Caption, "0");
            item.B_Sair->click();
        });
        d.B_Adiciona->click();
    });
}

TEST_F(ReservaItemTest, TheReservationsKeysComeFromTheirSequences)
{
    Pallet(1, 6);
    Pallet(2, 6);
    Pallet(3, 2);
    // Uses up keys 1 and 2 of the pallet sequence. The first pallet reservation must then get 3; a
    // key worked out from the empty table would be 1.
    for (int i = 0; i < 2; ++i)
        Valor("SELECT TALVO_VEN.SQ_ITEM_RESERVA_PALLET.NEXTVAL FROM DUAL");
    AbreItem([this](TF_DigitacaoPedidoDetalheProduto& item) {
        Seleciona<TF_DigitacaoPedidoDetalheReservaCaixa>(item, item.btnReservaCaixa, [this](auto& s) {
            // Boxes 301 and 302 lie on pallet 3, so reserving them leaves pallets 1 and 2 in the
            // pallet list.
            Marca(s, "ID_LOTE_ENTRADA", {301, 302});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir as Caixas selecionados na reserva?", mrYes);
            s.B_Grava->Click();
        });
        Seleciona<TF_DigitacaoPedidoDetalheReservaPallet>(item, item.btnReservaPallet, [this](auto& s) {
            // Both pallets get a row: after the two boxes 8 are missing, of which pallet 1 gives 6
            // and pallet 2 the other 2.
            Marca(s, "ID_PALLET", {1, 2});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir os Pallet's selecionados na reserva?", mrYes);
            s.B_Grava->Click();
        });
    });
    // The two tables draw from separate sequences, so boxes start at 1 while pallets start at 3.
    EXPECT_EQ(Reservas("ITEM_RESERVA_CAIXA", "ID_LOTE_ENTRADA || ':' || ID_ITEM_RESERVA_CAIXA"), "301:1,302:2");
    EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET || ':' || ID_ITEM_RESERVA_PALLET"), "1:3,2:4");
    // The next values are 5 and 3, so each stored row drew exactly one key and none was skipped.
    EXPECT_EQ(Valor("SELECT TALVO_VEN.SQ_ITEM_RESERVA_PALLET.NEXTVAL || '|' || TALVO_VEN.SQ_ITEM_RESERVA_CAIXA.NEXTVAL "
                    "  FROM DUAL")
                  .AsString(),
              "5|3");
}

// A box and its pallet are reserved once: the box of a pallet reserved meanwhile, and the pallet of a
// box reserved meanwhile, are refused as reserved elsewhere.
TEST_F(ReservaItemTest, ABoxAndItsPalletAreNeverBothReserved)
{
    Pallet(1, 2);
    Pallet(2, 2);
    AbreItem([this](TF_DigitacaoPedidoDetalheProduto& item) {
        Seleciona<TF_DigitacaoPedidoDetalheReservaCaixa>(item, item.btnReservaCaixa, [this](auto& s) {
            Marca(s, "ID_LOTE_ENTRADA", {101});
            // The whole pallet goes to item 21 after its box 101 was ticked here.
            db.Insert("TALVO_VEN.ITEM_RESERVA_PALLET",
                      {{"SEQUENCIAL_ITEM_PEDIDO", 21}, {"ID_PALLET", 1}, {"QUANTIDADE_RESERVADA", 2}});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir as Caixas selecionados na reserva?", mrYes);
            Recusa(s, "A Caixa 101 já foi reservada em outra conexão! Pesquise as caixas novamente.");
        });
        Seleciona<TF_DigitacaoPedidoDetalheReservaPallet>(item, item.btnReservaPallet, [this](auto& s) {
            Marca(s, "ID_PALLET", {2});
            // The other way round: one box of the ticked pallet is enough to refuse the pallet,
            // and box 201 being free doesn't help.
            db.Insert("TALVO_VEN.ITEM_RESERVA_CAIXA", {{"SEQUENCIAL_ITEM_PEDIDO", 21}, {"ID_LOTE_ENTRADA", 202}});
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja incluir os Pallet's selecionados na reserva?", mrYes);
            Recusa(s, "O Pallet 2 já foi reservado em outra conexão! Pesquise os pallets novamente.");
        });
    });
    EXPECT_EQ(Reservas("ITEM_RESERVA_CAIXA", "ID_LOTE_ENTRADA"), "-");
    EXPECT_EQ(Reservas("ITEM_RESERVA_PALLET", "ID_PALLET"), "-");
    // A plain INSERT goes past the forms and is refused as well, so the database itself keeps the
    // rule. Box 102 lies on pallet 1, which item 21 holds.
    EXPECT_THROW(db->Execute("INSERT INTO TALVO_VEN.ITEM_RESERVA_CAIXA (SEQUENCIAL_ITEM_PEDIDO, ID_LOTE_ENTRADA) "
                             "VALUES (11, 102)"),
                 platform::db::OracleError)
        << "whoever writes";
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_VEN.ITEM_RESERVA_CAIXA").AsInteger(), 1) << "only box 202 stays";
}
