/*
 * Checks which rows the payment history shows for an order, in what order and with which labels. A
 * test writes history rows and calls Mostra, which scripts two modal forms and then opens the
 * order's record from the order list. The record's handler clicks the button that opens the
 * history, and the history's handler copies its rows into strings. Both handlers close their form,
 * so the first click returns and the rows can be compared.
 */
#include "tests/sales/PedidoFixture.h"

#include "sales/U_HistoricoTransacaoPagamento.h"

using namespace platform::ui;

// Order 1 paid by card (species 9), with the history rows each test writes.
class HistoricoTransacaoTest : public DigitacaoPedidoTest {
protected:
    void SetUp() override
    {
        DigitacaoPedidoTest::SetUp();
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA",
                  {{"ID_ESPECIE_COBRANCA", 9}, {"DESCRICAO", "Cartão"}, {"TIPO", "CT"}, {"TIPO_INTEGRACAO_API", 1}});
        db.Insert("TALVO_FIN.ESPECIE_COBRANCA_REPRES", {{"ID_ESPECIE_COBRANCA", 9}, {"CODIGO_REPRESENTANTE", 11}});
        Pedido(1, "A", 1);
        Pedido(2, "A", 1);
        Item(1, 11, 20, 100);
        // Order 1 alone moves to the card species. Order 2 exists so that its history can be seen
        // to stay out of order 1's.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 9 WHERE SEQUENCIAL_PEDIDO = 1");
        // Code 57 is given a meaning and 99 is not, so a row with reason 99 comes out with an
        // empty reason.
        db.Insert("TALVO_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO", {{"CODIGO_RESPOSTA", "57"}, {"SIGNIFICADO", "Transação não permitida"}});
    }
    void Historico(int Id, int Pedido, const char* Operacao, const char* Data, const char* Evento, Variant Status,
                   const char* Motivo = nullptr)
    {
        // An empty Status or a null Motivo is bound as an empty Variant and stored as null. The
        // amount is fixed, so each row ends in 1.234,50.
        db->Execute("INSERT INTO TALVO_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO, "
                    "  OPERACAO, DATA, DATA_EVENTO, VALOR, STATUS, MOTIVO) "
                    "VALUES (:ID, :PEDIDO, :OPERACAO, TO_DATE(:DATA, 'DD/MM/YYYY HH24:MI'), "
                    "        TO_DATE(:EVENTO, 'DD/MM/YYYY HH24:MI'), 1234.5, :STATUS, :MOTIVO)",
                    {{"ID", Variant(Id)}, {"PEDIDO", Variant(Pedido)}, {"OPERACAO", Variant(Operacao)},
                     {"DATA", Variant(Data)}, {"EVENTO", Variant(Evento)}, {"STATUS", Status},
                     {"MOTIVO", Motivo ? Variant(Motivo) : Variant()}});
    }
    // The history as the record form's button shows it: operation|status|reason|amount a row.
    std::vector<std::string> Mostra()
    {
        std::vector<std::string> linhas;
        bool painel = false;
        Lista();
        lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(1)});
        // Both handlers are set before the click on B_Altera, which returns only after the modal
        // forms close; linhas and painel are filled through references by then.
        driver.OnModal("F_HistoricoTransacaoPagamento", [&linhas](Form& form) {
            auto& q = static_cast<TF_HistoricoTransacaoPagamento&>(form).Q_HistoricoTransacaoPagamento;
            for (q.First(); !q.Eof(); q.Next())
                linhas.push_back(q.FieldByName("OPERACAO").AsString() + "|" + q.FieldByName("STATUS").AsString() + "|" +
                                 q.FieldByName("MOTIVO").AsString() + "|" + q.FieldByName("VALOR").DisplayText());
            form.Close();
        });
        driver.OnModal("F_DigitacaoPedidoDetalhe", [&painel](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            painel = d.pnlSituacaoPagamento->Visible;
            d.btnSituacaoPagamento->Click();
            d.exibeMensagem = false;
            d.permiteFechar = true;
            d.MainTable->Cancel();
            form.Close();
        });
        lista->B_Altera->Click();
        EXPECT_TRUE(painel) << "the card-payment panel of a card order";
        return linhas;
    }
};

TEST_F(HistoricoTransacaoTest, RowsComeByDateThenEventWithTheirLabelsAndAnyOtherStatusIsChargeback)
{
    // Rows 2 and 3 share a date, so the event decides: 08:10 comes before 08:30, and row 3 leads.
    // Status 8, 9 and null all read as Chargeback, and operation X has no label. Row 6 is the
    // oldest but belongs to order 2.
    Historico(1, 1, "C", "10/03/2025 09:00", "10/03/2025 09:00", Variant(5));
    Historico(2, 1, "A", "09/03/2025 08:00", "09/03/2025 08:30", Variant(1));
    Historico(3, 1, "P", "09/03/2025 08:00", "09/03/2025 08:10", Variant(8), "57");
    Historico(4, 1, "F", "11/03/2025 10:00", "11/03/2025 10:00", Variant(), "99");
    Historico(5, 1, "X", "12/03/2025 10:00", "12/03/2025 10:00", Variant(9));
    Historico(6, 2, "V", "08/03/2025 10:00", "08/03/2025 10:00", Variant(2));
    EXPECT_EQ(Mostra(), (std::vector<std::string>{
                            "Consulta Pré-Autorização|Chargeback|Transação não permitida|1.234,50",
                            "Pré-Autorização Crédito|Pendente||1.234,50",
                            "Cancelamento|Cancelado||1.234,50",
                            "Consulta Faturamento|Chargeback||1.234,50",
                            "|Chargeback||1.234,50",
                        }));
}

TEST_F(HistoricoTransacaoTest, AnOrderWithoutHistoryShowsAnEmptyGrid)
{
    // The table is not empty here, so an empty result shows that the rows are filtered by order.
    Historico(6, 2, "V", "08/03/2025 10:00", "08/03/2025 10:00", Variant(2));
    EXPECT_TRUE(Mostra().empty());
}
