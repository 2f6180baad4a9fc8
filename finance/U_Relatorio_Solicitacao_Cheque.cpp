// The cheque request printout and the mark it leaves on the titles.
#include "finance/U_Relatorio_Solicitacao_Cheque.h"


#include <memory>

namespace r = platform::report;
using platform::db::Query;

namespace {

// Selected titles of the key list, in the list's order.
const char* const kTitulosDaLista =
    " WHERE V.SEQUENCIAL_TITULO_PAGAR IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)";

}

TF_Relatorio_Solicitacao_Cheque::TF_Relatorio_Solicitacao_Cheque(platform::ui::Component* AOwner)
    : TF_Single_Form(AOwner, "F_Relatorio_Solicitacao_Cheque")
{
    Caption = "Solicitação de Cheque";
    // Interest is the daily amount times whole days since the due date: 2.00 a day, 10 days late,
    // gives 20.00. The discount is a percentage: 500.00 at 2 gives 10.00. The view must keep the
    // alias V, because the shared WHERE clause names it.
    Q_Relatorio.SQL().AddStrings(
        {"SELECT V.*, V.MORA_DIARIA * (TRUNC(SYSDATE) - TRUNC(V.DATA_VENCIMENTO)) VALOR_MORA,",
         "       V.VALOR * V.DESCONTO / 100 VALOR_DESCONTO",
         "  FROM TALVO_FIN.V_TITULO_PAGAR V", kTitulosDaLista, " ORDER BY V.SEQUENCIAL_TITULO_PAGAR"});
    auto& R = ppRelatorio;
    R.page = r::PageSetup::A4();
    R.page.margin_top = R.page.margin_left = R.page.margin_right = R.page.margin_bottom = 10;
    R.data = &ppDBRelatorio;
    R.page_header.height = 18;
    auto& titulo = R.page_header.Add(r::Label(0, 0, 190, 8, "Solicitação de Cheque"));
    titulo.font.size = 14;
    titulo.font.bold = true;
    struct Coluna {
        double esquerda, largura;
        const char* titulo;
        const char* campo;
        const char* formato;
    };
    // Each column starts where the one before ends, and the widths add up to 190, the A4 width
    // less both margins. Widening one means shifting those after it.
    static const Coluna colunas[] = {{0, 20, "Chave", "SEQUENCIAL_TITULO_PAGAR", ""},
                                     {20, 30, "Número", "NUMERO_TITULO", ""},
                                     {50, 60, "Fornecedor", "RAZAO_SOCIAL_FORNECEDOR", ""},
                                     {110, 20, "Vencimento", "DATA_VENCIMENTO", "dd/mm/yyyy"},
                                     {130, 20, "Valor", "VALOR", "#,0.00;-#,0.00"},
                                     {150, 20, "Mora", "VALOR_MORA", "#,0.00;-#,0.00"},
                                     {170, 20, "Desconto", "VALOR_DESCONTO", "#,0.00;-#,0.00"}};
    R.detail.height = 5;
    // One pass places heading and value from the same entry, which keeps them aligned.
    for (const Coluna& c : colunas) {
        R.page_header.Add(r::Label(c.esquerda, 12, c.largura, 5, c.titulo)).font.bold = true;
        R.detail.Add(r::DBText(c.esquerda, 0, c.largura, 5, c.campo)).display_format = c.formato;
    }
}

namespace U_Relatorio_Solicitacao_Cheque {

void ImprimeSolicitacao(platform::ui::Component* Owner)
{
    const auto relatorio = std::make_unique<TF_Relatorio_Solicitacao_Cheque>(Owner);
    relatorio->Q_Relatorio.Open();
    // With nothing selected, neither the print nor the update happens.
    if (relatorio->Q_Relatorio.IsEmpty())
        return;
    // The titles are marked as requested only once their request has printed.
    relatorio->ppRelatorio.Print();
    // The update selects by the key list again, not by the rows printed, so key 0 must hold the
    // same titles from Open to here. An exception from Print leaves them unmarked.
    Query marca(nullptr, "Q_PedidoCheque", "Data_Base");
    marca.SQL().AddStrings({"UPDATE TALVO_FIN.TITULO_PAGAR V SET PEDIDO_CHEQUE = 1", kTitulosDaLista});
    marca.ExecSQL();
}

}
