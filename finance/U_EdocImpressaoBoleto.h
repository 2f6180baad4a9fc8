#pragma once

#include "core/C_Filter.h"
#include "finance/gbCobranca.h"
#include "platform/component/Hook.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/text/DateTime.h"
#include "platform/text/Variant.h"
#include "platform/ui/Control.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

enum TOperacaoBoleto { opEnviar, opReenviar, opVisualizar };

class TF_eDocImpressaoBoleto;

namespace U_EdocImpressaoBoleto {

using platform::text::DateTime;
using platform::text::Variant;

// What the slip form asks of the fiscal-document console; the console's area installs it.
struct EstadoConsoleEDoc {
    bool existe = false;
    bool exibindo = false;
    bool paginaNFe = false;
    bool paginaNFSe = false;
};
extern platform::component::Hook<EstadoConsoleEDoc()> ConsoleEDoc;
extern platform::component::Hook<void(const std::string& Texto, platform::ui::TColor Cor)> ExibirLogEDoc;
// The slip configuration's homologation check of the current title; true when it found divergences.
extern platform::component::Hook<bool(TF_eDocImpressaoBoleto& Form)> VerificaHomologacao;
// Previews the divergences the check recorded.
extern platform::component::Hook<void(TF_eDocImpressaoBoleto& Form)> MostraDivergenciasHomologacao;
// The billing console's nosso-number range warning (its result is not used here).
extern platform::component::Hook<bool(const Variant& Banco, const Variant& Conta)> AcabouFaixaNN;

// "Tit" + the title key + the digits of the moment as dd/mm/yyyy hh:nn:ss + ".pdf".
std::string BuildBoletoPdfName(double SequencialTitulo, DateTime Momento);

// The folder, ended by "/", of the slips this program writes: inside the temporary folder, open
// to its owner alone, made on first use and removed with the slips in it when the program ends.
std::string PastaBoletos();

// The eight instruction lines stored with a slip: the observation cut at each "." when there
// is one, else the slip's instruction lines; each cut to 70 characters.
std::vector<std::string> LinhasInstrucao(const std::string& Observacao, const std::vector<std::string>& Instrucoes);

// The beneficiary code, its digit and the agreement by bank.
struct Beneficiario {
    std::string codigo, digito, convenio;
};
struct DadosBeneficiario {
    std::string codigoCedente, digitoCedente, codigoEmpresaBanco;
    std::string codigoDaycoval, digitoDaycoval, operacaoDaycoval;
};
Beneficiario BeneficiarioDoBanco(double Banco, const DadosBeneficiario& D);

// The wallet printed on the slip.
std::string Carteira(double Banco, const Variant& CarteiraImpressao, const std::string& CarteiraTitulo,
                     int CobrancaRegistrada, int TipoCobrancaCarteira, const std::string& MetodoFaturamento);

// The guarantor's tax number: its digits as at least 14, or 15 zeros when it has none.
std::string FormataDocumentoAvalista(const std::string& Documento);

// The values the slip observation's placeholders are replaced by.
struct ValoresObservacao {
    // The looked-up texts; none where the lookup failed, which leaves its placeholders as they are.
    std::optional<std::string> nota, pedido, cliente, agente;
    int gerarPadraoVariaveis = 0;
    int opcaoValor = 0;
    double descontoAbatimento = 0, valorMulta = 0, multa = 0, moraDiaria = 0, percentualMoraDiaria = 0;
    double valorDesconto = 0, desconto = 0, diasProtesto = 0;
    Variant dataDesconto, dataProtesto;
};
struct Observacao {
    std::string texto;
    int valorAbatimento = 0;
    int diasProtesto = 0;
};
Observacao SubstituiMarcadores(const std::string& Texto, const ValoresObservacao& V);

}

class TF_eDocImpressaoBoleto;

// What the adapter writes into the component's account object and into its one document, under
// the component's names, besides what the project's engine prints.
struct ContaCobreBemX {
    std::string NumeroContaCorrente;
    std::string InicioNossoNumero, FimNossoNumero, ProximoNossoNumero;
    std::string SMTPServidor, SMTPUsuario, SMTPSenha;
    int SMTPPorta = 0;
    std::string URLImagensCodigoBarras, URLLogotipo, Assunto, EmailFromEndereco, EmailFromNome;
    int FormaEnvio = 0;
    std::string CaminhoImagensCodigoBarras, ArquivoLogotipo;
    int MargemSuperior = 0;
    std::string LayoutBoleto, HTMLReciboPersonalizado;
    // the document's
    double ValorMultaAtraso = 0, PercentualMultaAtraso = 0, ValorOutrosAcrescimos = 0;
    std::string InstrucoesCaixa, NomeEmailSacado, EnderecoEmailSacado;
    bool Imprime = false, EnviaEmail = false, GravaRemessa = false;
};

// The slips of accounts that print through the outside slip component: its three steps, on the
// project's engine in the component's place; a title is printed without preview and not stored.
class TCobreBemX {
public:
    virtual ~TCobreBemX() = default;
    // The account of the title: agency with its digit, account, formatted beneficiary code, the
    // fixed nosso-número range, the mail defaults and the image folder with its banner.
    virtual void ConfigurarContaCobreBemX(TF_eDocImpressaoBoleto& Form);
    // The title as the component's document: layout, payer, dates, value, interest, fine, observation.
    virtual void PreencherDocumentoCobreBemX(TF_eDocImpressaoBoleto& Form);
    virtual void ImprimeBoletosSemPreview();

    gbCobranca::TgbTitulo Documento;
    ContaCobreBemX Conta;
};

// "Detalhe Nota Faturada": the worker that turns receivable titles into stored slip PDFs.
class TF_eDocImpressaoBoleto : public TFilter {
public:
    explicit TF_eDocImpressaoBoleto(platform::ui::Component* AOwner,
                                    std::string AName = "F_eDocImpressaoBoleto");
    ~TF_eDocImpressaoBoleto() override;

    platform::db::Query& Q_Impressao_Boleto_Laser = Own<platform::db::Query>("Q_Impressao_Boleto_Laser", "Data_Base");
    platform::db::Query& Q_Impressao_Boleto_Avulsa_Laser =
        Own<platform::db::Query>("Q_Impressao_Boleto_Avulsa_Laser", "Data_Base");
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_ParametrosFinanceiro = Own<platform::db::Query>("Q_ParametrosFinanceiro", "Data_Base");
    platform::db::Query& Q_DadosCedente = Own<platform::db::Query>("Q_DadosCedente", "Data_Base");
    platform::db::Query& Q_AgenciaBoleto = Own<platform::db::Query>("Q_AgenciaBoleto", "Data_Base");
    platform::db::Query& Q_Observacao_Banco = Own<platform::db::Query>("Q_Observacao_Banco", "Data_Base");
    platform::db::Query& qryDadosEmail = Own<platform::db::Query>("qryDadosEmail", "Data_Base");
    platform::db::Query& qryEntidade = Own<platform::db::Query>("qryEntidade", "Data_Base");
    // The laser duplicatas of the invoices under key 8: one page per title, two copies a page.
    platform::db::Query& Q_Duplicata = Own<platform::db::Query>("Q_Duplicata", "Data_Base");
    platform::db::DataSource DS_Duplicata{&Q_Duplicata};
    platform::report::DatasetPipeline ppBDEPpDuplicata{*DS_Duplicata.DataSet()};
    platform::report::Report ppRpDuplicata;

    platform::ui::SpeedButton* b_Sair;
    // Hidden: prints the slips of the invoices under key 9 straight from the engine, storing nothing.
    platform::ui::SpeedButton* B_ImpressaoLaser;

    int Faturamento = 0;
    bool ImpressaoBoletoPelaTelaTituloReceber = false;
    double ID_SERASA_PEFIN_ITEM = 0;
    double Empresa = 0;
    int NotaDevolucao = 0;
    int Imprimir = 1;
    bool VDivergenciaHomologacao = false;
    // Created by a receivable screen: its slips are checked against their homologated configuration.
    bool TelaTituloReceber = false;

    std::string Metodo_Faturamento;
    std::string Calculo_Mora;
    std::string Calculo_Multa;
    std::string sql_boleto_laser;
    std::string sql_boleto_avulso;

    // The one engine title of the form, filled anew for each title of a run.
    gbCobranca::TgbTitulo gbBoleto;
    // The current title of a run: its key, bank, correspondent bank and account, and the bank
    // and account whose nosso-número range is checked.
    double Seq_Titulo = 0;
    double Codigo_Banco = 0;
    platform::text::Variant Banco_Correspondente;
    platform::text::Variant Seq_Conta_Correspondente;
    platform::text::Variant banco_NN;
    platform::text::Variant sequencial_conta;
    std::string NumeroBoletoTitulo;
    std::string ObservacaoTitulo;
    int ObservacaoValorAbatimento = 0;
    int ObservacaoDiasProtesto = 0;
    std::string V_PostoAgencia;
    std::string V_DadosAgenciaBoleto;
    std::string V_ObservacaoBoleto;

    bool GerenciarGeracaoBoleto(TOperacaoBoleto Operacao, bool Enviar, bool SomenteLinhaDigitavel);
    bool GerarBoleto(const std::string& Origem, const std::string& Operacao, int OpcaoValor,
                     platform::text::DateTime DataBase, const std::string& Justificativa, bool regerar, bool Enviar,
                     bool SomenteLinhaDigitavel);
    void SetEnviaBoletoApenasSeNaoExistir(bool Value) { FEnviaBoletoApenasSeNaoExistir = Value ? 1 : 0; }
    bool EnviaBoletoApenasSeNaoExistir() const { return FEnviaBoletoApenasSeNaoExistir == 1; }

    // The newest stored slip of the title written to the temporary folder; empty when it has none.
    std::string carregarBoleto(double SequencialTitulo);
    bool ExisteBoletoGerado(double SequencialTitulo);
    std::string GerarNossoNumero();
    bool GravarBoleto(const std::string& Caminho, const std::string& Origem, const std::vector<std::string>& Mensagem,
                      const std::string& LocalPagamento, const std::vector<std::string>& Linhas,
                      const std::string& LinhaDigitavel, const std::string& Justificativa, double Valor,
                      double SequencialTitulo);

    bool ImprimeBoletoGerado(double SequencialTitulo, bool Visualizar);
    bool ImprimeBoletosGerados(const std::vector<std::string>& Boletos);

    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, const std::string& Caminho, bool Enviar);
    bool GerarNotificacaoEnvioBoleto(double SequencialTitulo, bool Enviar);
    std::string FindEntidadeEmails(const platform::text::Variant& idEntidade);

    // Fills gbBoleto from the current row of the main query and returns the eight instruction lines;
    // for the print button, with its differences and no instruction lines.
    std::vector<std::string> PreencheBoleto(int OpcaoValor, bool ImpressaoLaser = false);
    void B_ImpressaoLaserClick(platform::ui::Component* Sender);
    // The current title through the outside component's steps, in their order.
    void ImprimirBoletoCobreBemX();
    std::unique_ptr<TCobreBemX> CobreBemX = std::make_unique<TCobreBemX>();
    // the component's image folder, then its banner file
    std::string CaminhoExe;
    // missing notification addresses already reported by this form
    bool AvisoNotificacaoExibido = false;
    // The observation of the title's bank or account with its placeholders replaced; sets the
    // observation flags.
    std::string ObservacaoBanco(int OpcaoValor);
    [[noreturn]] void Recusa(const std::string& Mensagem) const;

private:
    int FEnviaBoletoApenasSeNaoExistir = 0;
    int GerarObsPadraoVariaveis = 0;

    void FormCreate();
    void FormShow(platform::ui::Component* Sender);
    void b_SairClick(platform::ui::Component* Sender);
    void MontaDuplicata();
    void PreparaSelecao(const std::string& Origem, int OpcaoValor, platform::text::DateTime DataBase);
    void ConfereBancoEConta(bool ExcetoAutorizados);
    void InstalaBibliotecasPDF();
    void NossoNumeroDoTitulo();
    void AbreParametros();
    void ConfereFaixaNossoNumero();
    std::string GeraBoletoTitulo(const std::string& Origem, int OpcaoValor, const std::string& Justificativa, bool Envia,
                                 bool& Resultado, bool& ImprimirAoFinal);
    void ObservacaoDoBanco(int OpcaoValor);
    void LinhasDoMetodo(int OpcaoValor, bool ImpressaoLaser);
};
