/*
 * Shows the card transactions of one sales order in a grid that cannot be edited.
 * MostraHistoricoTransacaoPagamento creates the form, passes it the order number and runs it
 * modally; FormShow then binds the number to the query and opens it, and the grid reads the rows
 * through the data source. The number has to be set before the form is shown, because the query is
 * opened in FormShow.
 */
#include "sales/U_HistoricoTransacaoPagamento.h"

#include "core/C_Global_Form.h"

using namespace platform::ui;

platform::ui::ComponentRef<TF_HistoricoTransacaoPagamento> F_HistoricoTransacaoPagamento;

TF_HistoricoTransacaoPagamento::TF_HistoricoTransacaoPagamento(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Histórico Transação Pagamento";
    Width = 886;
    Height = 314 + kCaptionHeight;
    // An OPERACAO code outside the five listed comes out blank, while a STATUS outside 1 to 7,
    // null included, comes out as Chargeback. The LEFT JOIN keeps transactions whose MOTIVO has no
    // matching reason row.
    Q_HistoricoTransacaoPagamento.SQL().SetStrings(
        {"SELECT /*PRG# 0270*/ DECODE(H.OPERACAO, 'A', 'Pré-Autorização Crédito', 'C', 'Cancelamento', ",
         "              'P', 'Consulta Pré-Autorização', 'F', 'Consulta Faturamento', 'V', 'Captura de Valor') OPERACAO, ",
         "       H.DATA, H.DATA_EVENTO, H.VIGENCIA_AUTORIZACAO, H.VALOR, ",
         "       DECODE(H.STATUS, 1, 'Pendente', 2, 'Pago', 3, 'Negado', 4, 'Expirado', 5, 'Cancelado', ",
         "              6, 'Não Finalizado', 7, 'Autorizado', 'Chargeback') STATUS, ",
         "       M.SIGNIFICADO MOTIVO ",
         "  FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO H ",
         "  LEFT JOIN TALVO_VEN.MOTIVO_AUTORIZACAO_PAGAMENTO M ON M.CODIGO_RESPOSTA = H.MOTIVO ",
         " WHERE H.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ",
         " ORDER BY H.DATA, H.DATA_EVENTO"});
    Q_HistoricoTransacaoPagamento.AfterOpen = [this](platform::db::Dataset& D) { Q_HistoricoTransacaoPagamentoAfterOpen(D); };
    cxGridTransacao = new CxGrid(this, "cxGridTransacao", this);
    cxGridTransacao->Align = AlignMode::Client;
    cxGridTransacaoDBTableView = cxGridTransacao->CreateView<CxGridDBTableView>("cxGridTransacaoDBTableView");
    cxGridTransacaoDBTableView->SetDataSource(&DS_HistoricoTransacaoPagamento);
    cxGridTransacaoDBTableView->Editing = false;
    const struct {
        const char* campo;
        const char* titulo;
        int largura;
    } colunas[] = {{"OPERACAO", "Operação", 150},   {"DATA", "Data", 120},   {"DATA_EVENTO", "Data Evento", 120},
                   {"VIGENCIA_AUTORIZACAO", "Vigência", 120}, {"VALOR", "Valor", 90}, {"STATUS", "Status", 85},
                   {"MOTIVO", "Motivo", 190}};
    for (const auto& c : colunas) {
        CxGridDBColumn* coluna = cxGridTransacaoDBTableView->CreateColumn(
            std::string("cxGridTransacaoDBTableView") + c.campo, c.campo, c.titulo, c.largura);
        coluna->HeaderAlignment = TextAlign::Center;
        coluna->Editing = false;
    }
}

// Components go while this class's members still exist, since the AfterOpen handler captures this.
TF_HistoricoTransacaoPagamento::~TF_HistoricoTransacaoPagamento() { DestroyComponents(); }

void TF_HistoricoTransacaoPagamento::SetSequencialPedido(double ASequencialPedido)
{
    VSequencialPedido = ASequencialPedido;
}

void TF_HistoricoTransacaoPagamento::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Closing first makes a second showing read the rows again with the order number set at that
    // time.
    Q_HistoricoTransacaoPagamento.Close();
    Q_HistoricoTransacaoPagamento.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(VSequencialPedido);
    Q_HistoricoTransacaoPagamento.Open();
}

void TF_HistoricoTransacaoPagamento::Q_HistoricoTransacaoPagamentoAfterOpen(platform::db::Dataset& DataSet)
{
    // A result without a VALOR column is left alone instead of being formatted.
    if (auto* valor = DataSet.FindField("VALOR"))
        valor->DisplayFormat = ",0.00";
}

void MostraHistoricoTransacaoPagamento(Component* Owner, double SequencialPedido)
{
    const Owned<TF_HistoricoTransacaoPagamento> historico(Create<TF_HistoricoTransacaoPagamento>(Owner));
    F_HistoricoTransacaoPagamento = historico.get();
    // Declared after historico, so it is destroyed first: the global reference is cleared before
    // the form is released, also when ShowModal throws.
    struct Esquece {
        ~Esquece() { F_HistoricoTransacaoPagamento = nullptr; }
    } esquece;
    historico->SetSequencialPedido(SequencialPedido);
    historico->ShowModal();
}
