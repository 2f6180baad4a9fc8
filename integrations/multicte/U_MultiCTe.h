#pragma once

#include "core/C_Form5.h"
#include "fiscal_xml/procCTe_v200.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/net/soap/Contract.h"
#include "platform/net/soap/Soap.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace WSCargas {
class ICargas;
}
namespace WSNFe {
class INFe;
}

// "Multi CTe": one load manifest on the freight platform. Its notes go as one load ("Envia",
// "Reenvia"), the load's situation shows in the header, and the load is cancelled with a reason.
class TF_MultiCTe : public TF_Single_Form5 {
public:
    explicit TF_MultiCTe(platform::ui::Component* AOwner, std::string AName = "F_MultiCTe");

    double FSequencialRomaneio = 0;
    // The last request sent (its token masked) and the last answer received.
    std::string FXMLRequest;
    std::string FXMLResponse;

    platform::db::Query& Q_Romaneio = Own<platform::db::Query>("Q_Romaneio", "Data_Base");
    platform::db::Query& Q_NotasFiscais = Own<platform::db::Query>("Q_NotasFiscais", "Data_Base");
    platform::db::UpdateSQL& upd_NotasFiscais = Own<platform::db::UpdateSQL>("upd_NotasFiscais");
    platform::db::DataSource& DS_NotasFiscais = Own<platform::db::DataSource>("DS_NotasFiscais", &Q_NotasFiscais);
    platform::db::Query& Q_ItensNotaFiscal = Own<platform::db::Query>("Q_ItensNotaFiscal", "Data_Base");
    platform::db::Query& Q_DadosAPI = Own<platform::db::Query>("Q_DadosAPI", "Data_Base");
    platform::db::Query& Q_Remetente = Own<platform::db::Query>("Q_Remetente", "Data_Base");
    platform::db::Query& Q_Transportadora = Own<platform::db::Query>("Q_Transportadora", "Data_Base");
    platform::db::Query& Q_Veiculo = Own<platform::db::Query>("Q_Veiculo", "Data_Base");
    platform::db::Query& Q_ItemMultiCTe = Own<platform::db::Query>("Q_ItemMultiCTe", "Data_Base");
    platform::db::UpdateSQL& upd_ItemMultiCTe = Own<platform::db::UpdateSQL>("upd_ItemMultiCTe");
    platform::db::Query& Q_RomaneioMultiCTe = Own<platform::db::Query>("Q_RomaneioMultiCTe", "Data_Base");
    platform::db::UpdateSQL& upd_RomaneioMultiCTe = Own<platform::db::UpdateSQL>("upd_RomaneioMultiCTe");
    // The company's Multi CT-e import parameters and its fiscal-document parameters.
    platform::db::Query& Q_ParametroMultiCte = Own<platform::db::Query>("Q_ParametroMultiCte", "Data_Base");
    platform::db::Query& Q_ParametrosEDoc = Own<platform::db::Query>("Q_ParametrosEDoc", "Data_Base");
    // The CT-e document the version probe read last.
    platform::xml::IXMLDocument XMLDocument1 = platform::xml::TXMLDocument::Create();
    procCTe_v200::IXMLCteProc DocXMLCTe;
    double id_categoria_MultiCTe = 0;

    platform::ui::SpeedButton* B_Localiza;
    platform::ui::Panel* pnlCabecalho;
    platform::ui::Label* lblRomaneio;
    platform::ui::Label* lblTransportador;
    platform::ui::Label* lblPlaca;
    platform::ui::Label* lblSituacaoCarga;
    platform::ui::GroupBox* gbMDFe;
    platform::ui::Label* lblMDFeNumero;
    platform::ui::Label* lblMDFeSituacao;
    platform::ui::CxGrid* grdNotas;
    platform::ui::CxGridDBBandedTableView* viewNotas;
    platform::ui::Panel* pnlSelecao;
    platform::ui::SpeedButton* b_SelecionarTodos;
    platform::ui::SpeedButton* b_DesmarcarTodos;
    platform::ui::SpeedButton* b_InverterSelecao;
    platform::ui::Panel* pnlOperacoes;
    platform::ui::GroupBox* gbOperacoes;
    platform::ui::Button* btnEnviarNFe;
    platform::ui::Button* btnResolveNFe;
    platform::ui::Button* btnCancelaNFe;
    platform::ui::GroupBox* gbCTe;
    platform::ui::Button* btnVisualizarCTe;
    platform::ui::Button* btnImprimirCTe;
    platform::ui::GroupBox* gbMDFeBotoes;
    platform::ui::Button* btnVisualizarMDFe;
    platform::ui::Button* btnImprimirMDFe;
    platform::ui::GroupBox* gbProgresso;
    platform::ui::RichEdit* RichProgresso;

    void FormShow(platform::ui::Component* Sender) override;
    void B_LocalizaClick(platform::ui::Component* Sender);
    void b_SelecionarTodosClick(platform::ui::Component* Sender);
    void b_DesmarcarTodosClick(platform::ui::Component* Sender);
    void b_InverterSelecaoClick(platform::ui::Component* Sender);
    void btnEnviarNFeClick(platform::ui::Component* Sender);
    void btnCancelaNFeClick(platform::ui::Component* Sender);
    void btnResolveNFeClick(platform::ui::Component* Sender);

    void exibirLog(const std::string& texto, platform::ui::TColor cor);
    void MarcaSelecao(int valor);
    void InverteSelecao();
    // Grid rows whose tick shows as ticked.
    int QuantidadeSelecionados();

    // Platform calls.
    std::string EnderecoServico(int NomeServico) const;
    std::shared_ptr<platform::net::soap::THTTPRIO> CriaHTTPRIO();
    std::shared_ptr<WSCargas::ICargas> PortaCargas();
    void RegistraLogIntegracao(const std::string& Recurso, const std::string& Chave, const std::string& Identificador,
                               const std::string& Mensagem, int Desfecho);
    double IdRecursoIntegracao(const std::string& Recurso);
    void AtualizaSituacaoCarga(int protocolo);

    // Send.
    void ValidaConfiguracaoAPI();
    void ValidaSituacaoNotas();
    platform::net::soap::Contract GeraDestinatario();
    platform::net::soap::Contract GeraRemetente();
    platform::net::soap::Contract GeraTransportadora();
    platform::net::soap::Contract GeraVeiculo();

    // Cancel.
    void SolicitaCancelamentoCarga(int protocolo, const std::string& motivo, const std::string& usuario);
    void ConsultaCancelamentoCarga(int protocolo);

    // Resolve: the note's NF-e XML uploaded (its token stored on the order's row) and linked.
    platform::net::soap::Contract EnviaXMLNFe(const platform::text::Variant& pedido,
                                              const platform::text::Variant& idNota);
    void IntegraNotasFiscais(const platform::net::soap::Contract& protocolos,
                             const platform::net::soap::Contract& token, const platform::text::Variant& pedido);

    // CT-e and MDF-e of the load read back from the platform, and their PDFs.
    void BuscaCTesPorCarga();
    void BuscaMDFesPorCarga();
    // Kind 0 is a CT-e by ID_ITEM_MULTICTE, 1 the MDF-e by ID_ROMANEIO_MULTICTE; empty without a row.
    std::string GravaArquivoPDF(double id, int tipo);
    // Action 0 prints, 1 opens the merged PDFs of the ticked CT-e (kind 0) or of the MDF-e (kind 1).
    void ProcessaPDF(int acao, int tipo);
    void btnVisualizaCTeClick(platform::ui::Component* Sender);
    void btnImprimeCTeClick(platform::ui::Component* Sender);
    void btnVisualizaMDFeClick(platform::ui::Component* Sender);
    void btnImprimeMDFeClick(platform::ui::Component* Sender);

    // Each authorised CT-e of the load not yet registered becomes a purchase invoice of the carrier.
    void ImportaNotasEntrada();
    // False when the CT-e's XML is missing or cannot be bound: its failure is written for the order.
    bool ImportaXmlMultiCTE(const platform::text::Variant& empresa, const std::string& chave, const std::string& nNF);
    std::string VersaoXML(const std::string& xml, const std::string& especie);
    void ValidaXMLImportacao(const std::string& xml, const std::string& especie);
    void GravaLogErroMultiCTE(int protocolo, const std::string& texto);
    // The application's exception hook while a CT-e is imported: the text goes to the order imported.
    void NotificarErroMultiCTE(platform::ui::Component* Sender, const std::exception& E);

private:
    void CriaCabecalho();
    void CriaGrade();
    void CriaBotoes();
    void CriaConsultas();
    void ReabreNotas();
    void ReabreRomaneioMultiCTe();
    // The notes' keys in the grid's display order.
    std::vector<platform::text::Variant> NotasDaGrade();
    void MarcaNota(const platform::text::Variant& idNota, int valor);
    // "Resolve" and "Cancela" follow the send button's caption; all stay disabled while an operation
    // runs, so that a repaint of the log lets no second press in.
    void HabilitaOperacoes(bool habilitar);
    class OperacaoEmCurso {
    public:
        explicit OperacaoEmCurso(TF_MultiCTe& Form);
        ~OperacaoEmCurso();
        OperacaoEmCurso(const OperacaoEmCurso&) = delete;
        OperacaoEmCurso& operator=(const OperacaoEmCurso&) = delete;

    private:
        TF_MultiCTe& form_;
    };
    bool NotaEnviavel() const;
    int NotasPendentesDeVinculo();
    void EnviaNota(int pendentes, const std::string& palavra);
    platform::net::soap::Contract MontaCarga(bool fecharCarga);
    void MontaVeiculo(platform::net::soap::Contract& carga);
    void ResolveCarga();
    std::shared_ptr<WSNFe::INFe> PortaNFe();
    void ReabreItemMultiCTe(const platform::text::Variant& pedido);
    // The retrieval's call with the load protocol and the page limit, judged and logged; its page.
    using ChamadaBusca = std::function<std::unique_ptr<platform::net::soap::Contract>(int protocolo, int limite)>;
    std::unique_ptr<platform::net::soap::Contract> BuscaDocumentos(const std::string& Recurso, const std::string& Inicio,
                                                                   const std::string& Sucesso,
                                                                   const ChamadaBusca& chamada);
    void LeCTes();
    void LeMDFes();
    void GravaCTe(const platform::net::soap::Contract& cte);
    void GravaMDFe(const platform::net::soap::Contract& mdfe, int protocolo);
    void ExecutaBotaoPDF(platform::ui::Button* botao, int acao, int tipo, const std::string& erro);
    // The text of the first import check that fails for a CT-e of that issue date; empty when all pass.
    std::string PendenciaImportacao(const platform::text::DateTime& emissao);
    void RegistraCTe();
    void ImportaCTe(double empresa, const std::string& chave, const std::string& xml);
    int FProtocoloImportacao = 0;
    void GravaProtocolos(const platform::net::soap::Contract& protocolos, bool fechouCarga);
    // The answer's code judged by the operation's success range, logged; a refusal raises.
    void JulgaRetorno(const std::string& Recurso, const platform::net::soap::Contract& Retorno, const std::string& Chave,
                      const std::string& IdentificadorSucesso, const std::string& IdentificadorFalha);
};

// Opens the window for one manifest, modally, and frees it when it closes.
void AbreMultiCTe(platform::ui::Component* AOwner, double SequencialRomaneio);

namespace U_MultiCTe {

// Numbers in keys and identifiers: plain digits, whole numbers without decimals.
std::string Digitos(double valor);

// Whether a code answered by the platform is a success of the operation.
bool Sucesso(const std::string& Recurso, int CodigoMensagem);

// The memo's text as the reason dialog measures and sends it: each line followed by CR LF.
std::string TextoMotivo(const std::vector<std::string>& linhas);

// The cancellation state letter and rejection reason of the platform's account.
struct SituacaoCancelamento {
    std::string letra;
    bool guardaRejeicao;
};
SituacaoCancelamento SituacaoDoCancelamento(const std::string& SituacaoCancelamento);

// The host's letter of the platform's CT-e and MDF-e situations.
std::string SituacaoCTe(const std::string& SituacaoCTeSefaz);
std::string SituacaoMDFe(const std::string& StatusMDFe);

// The text's UTF-16 code units, two bytes each, low byte first, no byte-order mark; characters
// the workstation's code page lacks are replaced as it replaces them.
std::string TextoParaStreamBody(const std::string& texto);

// The date of an issue date text, as the platform writes it (dd/mm/yyyy hh:nn:ss) or in ISO 8601.
platform::text::DateTime DataEmissao(const std::string& texto);

}
