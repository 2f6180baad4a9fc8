#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <memory>
#include <string>

namespace U_Titulo_Receber_Novo_Detalhe_Instrucao {

inline constexpr const char* kInstrucaoInvalida = "A instrução de cobrança informada não é válida.";
inline constexpr const char* kMascaraData = "99/99/0000";

// A code offered to the receivable title form (visivel_titulo_receber = 1) with its complement
// kind, description, changed field and the user's permission; empty when there is none.
std::unique_ptr<platform::db::Query> LeInstrucaoVisivel(const platform::text::Variant& Codigo);

}

// "Detalhes Instrução": one collection instruction of the receivable title record form.
class TF_Titulo_Receber_Novo_Detalhe_Instrucao : public TF_DetailGrid2 {
public:
    TF_Titulo_Receber_Novo_Detalhe_Instrucao(platform::ui::Component* AOwner, platform::db::DataSource& DS_Instrucao,
                                             platform::db::Query& Titulo,
                                             std::string AName = "F_Titulo_Receber_Novo_Detalhe_Instrucao");
    ~TF_Titulo_Receber_Novo_Detalhe_Instrucao() override;

    platform::ui::DBEdit* DBE_Data;
    platform::ui::DBEdit* DBE_Codigo;
    platform::ui::Button* b_instrucao;
    platform::ui::DBEdit* DBE_Descricao;
    platform::ui::DBEdit* DBE_Complemento;
    platform::ui::DBMemo* DBM_Observacao;

    void FormShow(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void DBE_CodigoExit(platform::ui::Component* Sender);
    void b_instrucaoClick(platform::ui::Component* Sender);

private:
    // The complement editor as the code's complement kind asks.
    void PreparaComplemento(platform::db::Query& Instrucao);

    platform::db::Query& Titulo;
};

extern platform::ui::ComponentRef<TF_Titulo_Receber_Novo_Detalhe_Instrucao> F_Titulo_Receber_Novo_Detalhe_Instrucao;
