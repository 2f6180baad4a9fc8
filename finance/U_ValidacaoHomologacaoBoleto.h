#pragma once

#include "platform/text/Variant.h"

#include <string>
#include <vector>

class TF_eDocImpressaoBoleto;

namespace U_ValidacaoHomologacaoBoleto {

// The loaded homologation row of an account and collection species.
struct THomologacaoBoleto {
    double Id_homologacao_boleto = 0;
    platform::text::Variant Homologado;
    std::string Chave_boleto;
    std::string Data_chave_boleto;
    std::string Usuario_chave_boleto;
    std::string Versao_chave_boleto;
    std::string Descricao_conta;
    double Sequencial_titulo_receber = 0;
    double Id_especie_cobranca = 0;
    double sequencial_conta_corrente = 0;
};

inline constexpr const char* kQuantidade = "ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE";

// The captions of the 58 items of the snapshot, in its order.
const std::vector<std::string>& CamposHomologacao();
// The 58 items of the generation form's current slip.
std::vector<std::string> LoadBoletoConfigFields(TF_eDocImpressaoBoleto& Form);
// Each stored item that differs from the current one becomes a divergence of the check's row.
void CompareBoletoConfigFields(const std::vector<std::string>& Armazenados, const std::vector<std::string>& Atuais);

// The whole check of the form's current slip.
void CheckBoletoHomologacao(TF_eDocImpressaoBoleto& Form);
// The last check recorded divergences.
bool HasHomologacaoDivergences();

}
