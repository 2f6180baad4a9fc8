#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <array>
#include <string>

namespace U_Recebimento_Titulo_Conversao_Detalhe {

inline constexpr const char* kGrupoContaContabil =
    "A conta Contábil deve pertencer a um grupo do tipo 'Receitas' ou 'Não Operacionais' !";
inline constexpr const char* kGrupoEmpenho =
    "O empenho deve pertencer a um grupo de empenho do tipo 'Receitas' ou 'Não Operacionais' !";
inline constexpr const char* kContaContabilInvalida =
    "Conta Contábil inválida, não pertencente á empresa ou não visível no Módulo Financeiro! É necessário "
    "configurá-la no cadastro de Plano de Contas! ";

// A coded field of the destination title: its search and what leaving it looks up.
struct CampoCodigo {
    const char* Coluna;
    const char* Rotulo;
    const char* Pesquisa;     // the search's select; :WordSearch when it searches by word
    int Retorno;              // the search's column returned
    const char* Tabela;       // where the description is read
    const char* Descricao;
    const char* Chave;
    const char* Destino;      // the row's description column, or null for the label only
    bool SempreConsulta;      // the exit step runs in any state, not only while editing
};
extern const std::array<CampoCodigo, 8> kCamposCodigo;

}

// "Detalhes Recebimento": one new title of a conversion.
class TF_Recebimento_Titulo_Conversao_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Recebimento_Titulo_Conversao_Detalhe(platform::ui::Component* AOwner,
                                                     std::string AName = "F_Recebimento_Titulo_Conversao_Detalhe");
    ~TF_Recebimento_Titulo_Conversao_Detalhe() override;

    std::array<platform::ui::DBEdit*, 8> Codigos{};
    std::array<platform::ui::Button*, 8> Pesquisas{};
    std::array<platform::ui::Label*, 8> Descricoes{};
    platform::ui::Label* Label_Cliente;
    platform::ui::DBEdit* DBEdit_Numero;
    platform::ui::DBEdit* DBEdit_VencimentoOriginal;
    platform::ui::DBEdit* DBEdit_Vencimento;
    platform::ui::DBEdit* DBEdit_Valor;
    platform::ui::DBEdit* DBEdit_Multa;
    platform::ui::DBEdit* DBEdit_Mora;
    platform::ui::DBEdit* DBEdit_Desconto;
    platform::ui::DBEdit* DBEdit_DataDesconto;
    platform::ui::DBEdit* DBEdit_Despesas;
    platform::ui::DBEdit* DBEdit_Abatimento;
    platform::ui::DBMemo* DBMemo_Observacao;

    int plano_contas_unificado = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void CodigoExit(std::size_t Indice);
    void CodigoClick(std::size_t Indice);
    void VencimentoOriginalExit();
    void DataDescontoEnter();
    // The checks before the title is posted; false with the message shown.
    bool VerificaTitulo();
    void Grava() override;

private:
    platform::ui::DBEdit* Codigo(const char* Coluna) const;
};

extern platform::ui::ComponentRef<TF_Recebimento_Titulo_Conversao_Detalhe> F_Recebimento_Titulo_Conversao_Detalhe;
