#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_Nota_Entrada_Detalhe_Novo;

inline constexpr const char* kOrdemNaoCadastrada = "Ordem de Compra não cadastrada ou já baixada!";
inline constexpr const char* kOrdemInvalida = "Ordem de Compra inválida!";

namespace U_Nota_Entrada_Detalhe_Ordem_Novo {

// The key a supplier's orders are related by: its root CNPJ when it has one, else its CNPJ.
std::string ChaveFornecedor(const std::string& CgcMatriz, const std::string& CgcFornecedor);
// Condition on an order OC: its supplier has the CNPJ :CGC_CHAVE, shares the root of the supplier of that
// CNPJ, is that root, or has :CGC_CHAVE as its root.
std::vector<std::string> FornecedorRelacionado();
// The lines appended to the query's text.
void AdicionaLinhas(platform::db::Query& Q, const std::vector<std::string>& Linhas);
// The payment term of the order OC: its winning quotation's condition, else its payment forms; 40 characters.
std::vector<std::string> PrazoPagamento();

// The sums the invoice takes over from the orders it delivers.
struct TotaisOrdens {
    double Descontos = 0, Ipi = 0, Acrescimos = 0, Produtos = 0, Servicos = 0;
};
TotaisOrdens SomaOrdens(double SequencialNotaEntrada);
// The discount goes into the invoice when there are discounts on products, or services; the additions alike.
bool LevaDescontos(const TotaisOrdens& Totais);
bool LevaAcrescimos(const TotaisOrdens& Totais);

}

// "Detalhes Ordem Compra": links a purchase order to the invoice and may generate its items from the order.
class TF_Nota_Entrada_Detalhe_Ordem_Novo : public TF_DetailGrid2 {
public:
    TF_Nota_Entrada_Detalhe_Ordem_Novo(platform::ui::Component* AOwner, platform::db::DataSource& Ordens,
                                       TF_Nota_Entrada_Detalhe_Novo& Cabecalho);
    ~TF_Nota_Entrada_Detalhe_Ordem_Novo() override;

    platform::ui::DBEdit* DBEdit1;
    platform::ui::SpeedButton* b_ordem;
    platform::ui::Label* lblData;
    platform::ui::Label* lblProcesso;
    platform::ui::Label* lblValor;
    platform::ui::MenuItem* VerificaOrdem1;

    void FormShow(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void b_ordemClick(platform::ui::Component* Sender);
    // The order check: the typed document number must name an eligible order.
    void DBEdit1Exit(platform::ui::Component* Sender);
    void GeraItemEntrada();
    // The invoice's products, services, IPI, discount and additions from every order it delivers.
    void atualizaDados();

private:
    platform::db::Query& Ordens() const;
    platform::db::Dataset& Nota() const;
    void LimpaRotulos();
    // The order's pending items into the invoice, committed; rolled back on failure.
    void ChamaGeraItemEntrada(const platform::text::Variant& Nota, const platform::text::Variant& Ano,
                              const platform::text::Variant& Numero);
    void ReabreItensETotais();

    platform::db::DataSource& Ordens_;
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
};
