#pragma once

#include <stdexcept>
#include <string>

enum class TTipoRetorno { trAverbado, trErroAverbacao, trTeste, trNaoUtilizaWebService, trNaoPossuiSeguradora };

// The insurer's settings for one CT-e: retorno 1 when the service is used, 0 when not, -1
// when no insurance row qualifies (every other field then empty).
struct TEnvioAverbacao {
    bool utilizaWebService = false;
    std::string usuario;
    std::string senha;
    std::string codAtm;
    std::string xmlCte;
    std::string xmlCteCancel;
    int retorno = -1;
};

// The endorsement service's answer, read.
struct TXMLAverbacao {
    std::string XML;
    std::string NumDoc;
    std::string SerieDoc;
    std::string FilialDoc;
    std::string CNPJEmissor;
    std::string DataAverbacao;
    std::string HoraAverbacao;
    std::string ProtocoloAverbacao;
    std::string CodigoErro;
    std::string ValorEnviado;
    std::string ValorEsperado;
    std::string Limite;
    std::string DescCompletaErro;
    TTipoRetorno tipoRetorno = TTipoRetorno::trNaoPossuiSeguradora;
};

// An answer that is not well-formed or lacks the node its marker promised.
class EAverbacao : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace U_AverbacaoSeguro {

// The first insurance row of the normal CT-e that its issuer carries (responsibility 4) and
// whose endorsement is not cancelled, with the insurer's account and the CT-e's two XML texts.
TEnvioAverbacao BuscaDadosAverbacao(double IdCte);
TXMLAverbacao LeRetornoAverbacao(const std::string& Resposta);
// Cancelar 0 endorses, 1 cancels the endorsement. Without a qualifying row or service, no call.
TXMLAverbacao AverbaSeguroCTe(unsigned char Cancelar, double IdCte);

}
