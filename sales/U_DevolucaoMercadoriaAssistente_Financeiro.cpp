// The wizard's steps that the receivable and payable forms take: instructions and settlement in
// return mode over the return in process, and the customer's payable title.
#include "sales/U_DevolucaoMercadoriaAssistente.h"

#include "finance/U_Instrucao_Titulo.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"

namespace {

namespace Assistente = U_DevolucaoMercadoriaAssistente;

const bool instalado = [] {
    Assistente::AbreInstrucaoTitulo = [](platform::ui::Component* Dono, const Assistente::InstrucaoDevolucao& I) {
        ::AbreInstrucaoTituloDevolucao(Dono, I.sequencial_pedido, I.sql_titulos, I.codigo_instrucao,
                                     I.descricao_instrucao, I.pagina_integral);
    };
    Assistente::AbreRecebimentoTitulo = [](platform::ui::Component* Dono, const Assistente::BaixaDevolucao&) {
        ::AbreRecebimentoTituloDevolucao(Dono);
    };
    Assistente::LancaTituloPagarDevolucao = [](platform::ui::Component*, const Assistente::TituloPagarDevolucao& T) {
        return U_Titulo_Pagar_Detalhe::LancaTituloDevolucao(T.empresa, T.fornecedor, T.valor);
    };
    return true;
}();

}
