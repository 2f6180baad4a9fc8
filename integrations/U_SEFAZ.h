#pragma once

#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_CEP;

enum class TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

// The parsed answer of a taxpayer-registry query.
struct TXMLCadastro {
    std::string XML;
    std::string SituacaoRetorno;
    std::string MotivoRetorno;
    std::string SituacaoCadastro;
    std::string Nome;
    std::string Fantasia;
    std::string CNPJ;
    std::string IE;
    std::string Endereco;
    std::string Numero;
    std::string Bairro;
    std::string Cidade;
    std::string CEP;
    std::string UF;
    std::string RegimeApuracao;
    std::string CNAE;
};

// "Consulta Cadastro": the state taxpayer registry asked through the fiscal-document manager,
// its answers kept for a day in TALVO.CACHE_CADASTRO.
class TF_SEFAZ : public platform::ui::Form {
public:
    explicit TF_SEFAZ(platform::ui::Component* AOwner);

    // The registry's result codes.
    static constexpr int kHabilitado = 0;
    static constexpr int kNaoHabilitado = 1;
    // SEFAZ refused the query.
    static constexpr int kRecusada = -1;
    // The registry could not be asked or gave no usable answer.
    static constexpr int kNaoConsultado = 9;

    double _CodigoEmpresa = 0;
    TTipoDocumentoConsulta _TipoDocumento = TTipoDocumentoConsulta::tdCNPJ;
    std::string _Documento;
    int _Resultado = -1;
    TF_CEP* _F_CEP;
    int v_Height = 0;
    TXMLCadastro XMLCadastro;

    platform::ui::ComboBox* cmbUF;
    platform::ui::Label* LTipoDocumento;
    platform::ui::Edit* edDocumento;
    platform::ui::Button* cxButton1;
    platform::ui::Label* LProgresso;
    platform::ui::Panel* Panel1;
    platform::ui::Label* L_nome;
    platform::ui::RadioButton* R_endereco1;
    platform::ui::Label* Label1;
    platform::ui::Label* L_cep;
    platform::ui::RadioButton* R_endereco2;
    platform::ui::Button* b_confirmar;

    // 0 enabled, 1 not enabled, -1 SEFAZ refused the query, 9 the registry could not be asked.
    int ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF);
    // The dialog: the user picks the UF; the result of the query, or 3 when its postal code is
    // unknown (XMLCadastro then holds the address confirmed).
    int ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ);
    std::string NomeDocumento() const;
    void Inicializa(double CodigoEmpresa);
    static bool FindString(const std::string& sSubString, const std::string& sString);
    static std::string GetValueTag(const std::string& sTag, const std::string& sXML);

    void FormShow(platform::ui::Component* Sender);
    void cmbUFKeyPress(platform::ui::Component* Sender, char& Key);
    void cxButton1Click(platform::ui::Component* Sender);
    void b_confirmarClick(platform::ui::Component* Sender);

private:
    void ConsultaCadastroManager(const std::string& CNPJ, const std::string& UF, TXMLCadastro& Cadastro);
    void Progresso(const std::string& Texto);
    void MostraEndereco();
    int ConsultaVariosCadastros(const std::string& CNPJ);
};

namespace U_SEFAZ {

// HTML character entities replaced by their characters.
std::string DecodificaEntidades(const std::string& Texto);
// "12345678" as "12345-678"; empty stays empty.
std::string CEPComHifen(const std::string& CEP);

}
