#pragma once

#include "platform/text/Variant.h"

#include <string>
#include <utility>
#include <vector>

class TF_eDocImpressaoBoleto;

namespace U_ValidacaoHomologacaoBoleto {

// The loaded homologation row of an account and collection species.
struct THomologacaoBoleto {
    double Id_homologacao_boleto = 0;
    bool Existe = false;
    platform::text::Variant Homologado;
    std::string Chave_boleto;
    std::string Versao_chave_boleto;
    double Sequencial_titulo_receber = 0;
    double Id_especie_cobranca = 0;
    double sequencial_conta_corrente = 0;
};

inline constexpr const char* kQuantidade = "ALTERAÇÃO NA QUANTIDADE DE REGISTRO QUE COMPÕEM A CHAVE";

// The captions of the 58 items of the snapshot, in its order.
const std::vector<std::string>& CamposHomologacao();
// The 58 items of the generation form's current slip.
std::vector<std::string> LoadBoletoConfigFields(TF_eDocImpressaoBoleto& Form);
// The divergences of the stored items against the current ones: caption, old and new value.
struct Divergencia {
    std::string campo, antigo, novo;
};
std::vector<Divergencia> CompareBoletoConfigFields(const std::vector<std::string>& Armazenados,
                                                   const std::vector<std::string>& Atuais);

// The account (the correspondent one when the slip has it) and the charge species of the form's current slip.
std::pair<double, double> ContaEspecieDoBoleto(TF_eDocImpressaoBoleto& Form);
// The whole check of the form's current slip; true when it recorded divergences.
bool CheckBoletoHomologacao(TF_eDocImpressaoBoleto& Form);
// Divergences recorded for the account and species.
bool HasHomologacaoDivergences(double SequencialContaCorrente, double IdEspecieCobranca);

}
