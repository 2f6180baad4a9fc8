#pragma once

#include "platform/text/Variant.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

inline constexpr const char* kFechamentoSemFornecedor = "Informe o Fornecedor!";
inline constexpr const char* kComissaoVendaInvalida = "Comissão de Fechamento inválida ou não foi fechada a comissão!";
inline constexpr const char* kComissaoVendaOutroFornecedor =
    "Fornecedor informado na nota diferente do representante informado no fechamento da comissão!";
inline constexpr const char* kComissaoEntidadeOutroFornecedor =
    "Fornecedor informado na nota diferente da entidade informada no fechamento da comissão!";

// "Código de Fechamento não Localizado!" and its hints, by the closing kind ("CG" commission, "FG" freight).
std::string FechamentoEntidadeNaoLocalizado(const std::string& Tipo);

// The commission and freight closings an invoice settles: a representative's sales commission and an
// entity's purchase commission or purchase freight; each closing by one invoice at most.
class FechamentosComissao : public platform::ui::Component {
public:
    FechamentosComissao(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista,
                        platform::ui::Control* Pai);
    ~FechamentosComissao() override;

    platform::ui::Panel* PnlContaCorrente;
    platform::ui::DBEdit* DBContaCorrente;
    platform::ui::SpeedButton* SbtContaCorrente;
    platform::ui::Panel* Pnl_FechamentoComissaEntidade;
    platform::ui::Label* lblFechamentoEntidade;
    platform::ui::DBEdit* DBE_ComissaoEntidade;
    platform::ui::SpeedButton* b_comissaoentidade;

    // The panels by the invoice's category.
    void AoMostrarCabecalho();
    // A changed partner clears the closings the category validates.
    void LimpaFechamentos();
    void SbtContaCorrenteClick(platform::ui::Component* Sender);
    void DBContaCorrenteExit(platform::ui::Component* Sender);
    void b_comissaoentidadeClick(platform::ui::Component* Sender);
    void DBE_ComissaoEntidadeExit(platform::ui::Component* Sender);

private:
    platform::text::Variant Campo(const char* Nome) const;
    std::string TipoEntidade() const;
    bool TemFornecedor();
    void Recusa(const std::string& Mensagem, const char* CampoNota, platform::ui::DBEdit* Edit);

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
    int valida_comissao = 0;
    int valida_comissao_compra = 0;
    int valida_fechamento_frete_compra = 0;
};

}
