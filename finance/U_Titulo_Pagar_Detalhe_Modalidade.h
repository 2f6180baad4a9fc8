#pragma once

#include "core/C_DetailGrid2.h"
#include "core/C_Filter.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/DataSource.h"
#include "platform/db/Dataset.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/db/Query.h"
#include "platform/text/DateTime.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"
#include "platform/os/SerialPort.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Layout.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// The payment modality of a payable: the slip capture and the rules the modality tabs share.
namespace U_Titulo_Pagar_Detalhe_Modalidade {

// One row of a barcode type's field layout.
struct LinhaLeiaute {
    std::string Descricao;
    std::string NomeCampo;
    int Posicao = 0;
    int Tamanho = 0;
};
// The rows of a type for one layout (0 barcode, 1 digitable line), in ORDEM.
std::vector<LinhaLeiaute> LeLeiaute(double IdTipoCodBar, int Tipo);
// The greatest POSICAO + TAMANHO - 1 of the rows.
int PosicaoMaxima(const std::vector<LinhaLeiaute>& Leiaute);

// SetarCodBarraBoleto: cuts the code into the row's columns by the layout. A code shorter than
// the layout is refused with the message and the row unchanged; a failure while writing (a value
// piece that is no number) gives the columns their values back.
void SetarCodBarraBoleto(platform::db::Dataset& Registro, const std::vector<LinhaLeiaute>& Leiaute,
                         const std::string& Codigo);

// The one-row select the slip grid is built of: its three columns are placeholders for a field's
// description, value and column name.
const std::string& SQL_Boleto();
// The slip grid keeps its edits in its cache (an update object without statements) and takes no new rows.
void DefineGridCamposBoleto(platform::db::Query& Q_Grid, platform::db::UpdateSQL& Upd_Grid);
// MontaGridCamposBoleto: one grid row per (description, column) of the layout with the row's value, a copy of
// SQL_Boleto each, joined by UNION ALL; closed when the layout has none.
void MontaGridCamposBoleto(platform::db::Query& Q_Grid, const platform::db::Dataset& Registro,
                           const std::vector<LinhaLeiaute>& Leiaute);
// SetaValorCampoBoleto: the grid's values into the row, all rows or the current one.
void SetaValorCampoBoleto(platform::db::Dataset& Q_Grid, platform::db::Dataset& Registro, bool todosCampos);

// The message a typed code gets on leaving its edit, empty when it passes: a barcode of more than
// 44 characters, a digitable line of more than 47, is refused by its length; any other must hold
// its general check digit, or its three field digits.
std::string ConfereCodigoDigitado(const std::string& Codigo, bool LinhaDigitavel);

struct TCodBarFEBRABAN {
    std::string codigoBarra;
    std::string linhaDigitavelBloco1, linhaDigitavelBloco2, linhaDigitavelBloco3, linhaDigitavelBloco4;
    platform::text::DateTime DataVencimento;
    double Valor = 0;
};
// DecodificaCodBarFebraban: a collection barcode of taxes and utility bills; raises with the
// system's message on a wrong length or check digit.
TCodBarFEBRABAN DecodificaCodBarFebraban(const std::string& Codigo, platform::text::DateTime DataEmissao);
// CodBarraTemVencimento: a 44-character barcode whose date is not earlier than the issue date.
bool CodBarraTemVencimento(const std::string& Codigo, platform::text::DateTime DataEmissao);

inline constexpr const char* kDigitosInsuficientes =
    "Atenção! Quantidade de dígitos do Código de Barra é insuficiente para a parametrização desse banco!";
inline constexpr const char* kTamanhoCodigoBarra = "Atenção! Quantidade de dígitos do Código de Barra Incorreta!";
inline constexpr const char* kTamanhoLinha = "Atenção! Quantidade de dígitos da Linha Digitável Incorreta!";

}

namespace U_Titulo_Pagar_Detalhe_Modalidade {

// The 73 stored columns of a modality row, key first.
const std::vector<std::string>& ColunasModalidade();

// The bank tab of a paying bank: its name, empty when the bank has none.
std::string TabDoBanco(double CodigoBanco, const std::string& leiaute_pagfor);

// What the payable-title window hands to the modality form.
class TituloPagarAberto {
public:
    virtual ~TituloPagarAberto() = default;
    // The title being edited: CODIGO_FORNECEDOR, CODIGO_FAVORECIDO, DATA_EMISSAO.
    virtual platform::db::Dataset& TituloAtual() = 0;
    virtual int utiliza_devolucao() const = 0;
    virtual bool v_nota_entrada_fechado() const = 0;
};

enum class Estado { Intocado, Editavel, Bloqueado };
enum class Visao { Intocada, Visivel, Oculta };

// One item of a tab's modality list and what picking it does.
struct ItemModalidade {
    const char* Texto;
    const char* Codigo;
    // The sub-page: Bradesco counts from 0, HSBC from 1.
    int Pagina;
    const char* Titulo;
    Estado Valor = Estado::Intocado;
    // Column values written on a pick: always, or only on a new row.
    std::vector<std::pair<const char*, const char*>> Sempre = {};
    std::vector<std::pair<const char*, const char*>> NaInclusao = {};
    // HSBC: agency and its digit, account and its digit.
    Estado Agencia = Estado::Intocado;
    Estado Conta = Estado::Intocado;
    // HSBC: the payee (or slip) bank becomes 399 when empty.
    bool Banco399 = false;
    // HSBC: the service kind; Bradesco: the DOC/TED kind and both purpose groups.
    Estado Servico = Estado::Intocado;
    // HSBC: the INSS payment code.
    Visao Inss = Visao::Intocada;
    // Bradesco: the document kind of the credit page and the balance hour of the chosen page.
    Visao Documento = Visao::Intocada;
    Visao Hora = Visao::Intocada;
    // A pick runs the slip-bank exit when the slip's bank is greater than 0.
    bool SaidaBancoBoleto = false;
};
const std::vector<ItemModalidade>& ModalidadesBradesco();
const std::vector<ItemModalidade>& ModalidadesHSBC();
// The item of a list with the code, or nullptr.
const ItemModalidade* ItemDoCodigo(const std::vector<ItemModalidade>& Lista, const std::string& Codigo);

}

// "Modalidade de Pagamento": one row of a payable's payment modalities, per paying bank.
class TF_Titulo_Pagar_Detalhe_Modalidade : public TF_DetailGrid2 {
public:
    TF_Titulo_Pagar_Detalhe_Modalidade(platform::ui::Component* AOwner,
                                       U_Titulo_Pagar_Detalhe_Modalidade::TituloPagarAberto& Titulo,
                                       platform::db::DataSource& DS_Titulo_Modalidade);
    ~TF_Titulo_Pagar_Detalhe_Modalidade() override;

    std::string leiaute_pagfor;
    double NovoCodBanco = 0;
    std::string V_ModalidadePagamento;

    platform::ui::DBEdit* DBEdit2;
    platform::ui::DBText* DBText_BancoModalidade;
    platform::ui::Button* B_PesquisaBanco;
    platform::ui::Button* B_CadastroBanco;
    platform::ui::SpeedButton* B_AtualizaCadForn;
    platform::ui::PageControl* PageControl1;
    std::vector<platform::ui::TabSheet*> TabsBanco;
    // Bradesco, first layout.
    platform::ui::TabSheet* TabBradesco = nullptr;
    platform::ui::DBComboBox* cbModalidadeBradesco;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::PageControl* PageControl2;
    platform::ui::DBEdit* edBanco;
    platform::ui::DBEdit* edBancoCredito;
    platform::ui::DBEdit* dbtTipoCodBar;
    platform::ui::Edit* ed_Codigo_Barra;
    platform::ui::RadioGroup* rg_Linha_Barra;
    platform::ui::Label* lb_Linha_Barra;
    platform::ui::DBEdit* dbeFavorecidoBradesco;
    platform::ui::DBRadioGroup* rgTipoPessoaBradesco;
    platform::ui::Button* psqBancoCredito;
    platform::ui::DBRadioGroup* rgTipoDocumento;
    platform::ui::Panel* pnlHoraSaldoCC;
    platform::ui::DBEdit* edBancoDoc;
    platform::ui::Button* psqBancoDoc;
    platform::ui::Panel* pnlHoraSaldoDoc;
    platform::ui::DBEdit* dbeHoraSaldoDoc;
    platform::ui::DBRadioGroup* rgTipoDocTed;
    platform::ui::DBRadioGroup* rgFinalidadeDoc;
    platform::ui::DBRadioGroup* rgFinalidadeJudicial;
    platform::ui::DBRadioGroup* rgTipoContaDoc;
    platform::ui::DBEdit* dbeInstrucao;
    platform::ui::DBEdit* edBancoDDA;
    platform::ui::Button* psqBancoDDA;
    platform::ui::DBRadioGroup* rgTipoDocumentoDDA;
    platform::ui::DBRadioGroup* rgTipoContaDDA;
    platform::ui::Panel* Panel14;
    // HSBC.
    platform::ui::TabSheet* TabHSBC = nullptr;
    platform::ui::DBComboBox* cbModalidadeHSBC;
    platform::ui::DBEdit* DBEdit_ValorHSBC;
    platform::ui::PageControl* PageControl3;
    platform::ui::DBEdit* DBEdit_AgenciaHSBC;
    platform::ui::DBEdit* DBEdit_ContaHSBC;
    platform::ui::DBEdit* dbeFavorecidoHSBC;
    platform::ui::DBEdit* dbeCnpjCpfHSBC;
    platform::ui::DBEdit* edBancoHSBC;
    platform::ui::Button* psqBancoHSBC;
    platform::ui::DBEdit* DBEdit_DigAgenciaHSBC;
    platform::ui::DBEdit* DBEdit_DigContaHSBC;
    platform::ui::DBRadioGroup* rgTipoContaHSBC;
    platform::ui::DBRadioGroup* rgCamaraHSBC;
    platform::ui::DBRadioGroup* rgTipoServicoHSBC;
    platform::ui::Panel* pnlInssHSBC;
    platform::ui::DBEdit* dbeCodigoInssHSBC;
    platform::ui::DBEdit* DBEdit13;
    platform::ui::DBEdit* dbtTipoCodBarHSBC;
    platform::ui::Edit* edtCodBarHSBC;
    platform::ui::RadioGroup* rgTipoLayoutHSBC;
    platform::ui::Label* lb_Linha_BarraHSBC;

    // The tabs of the other eleven paying banks, built from one table of per-bank rows.
    platform::ui::SpeedButton* B_Leitor;
    platform::db::Query Q_ModalidadePagFor{"Q_ModalidadePagFor", "Data_Base"};
    platform::db::Query Q_FinalidadeDocPagto{"Q_FinalidadeDocPagto", "Data_Base"};
    platform::db::Query Q_CompTipoServicoPagto{"Q_CompTipoServicoPagto", "Data_Base"};
    platform::db::Query Q_FinalidadeTedPagto{"Q_FinalidadeTedPagto", "Data_Base"};
    platform::db::DataSource DS_ModalidadePagFor{&Q_ModalidadePagFor};
    platform::db::DataSource DS_FinalidadeDocPagto{&Q_FinalidadeDocPagto};
    platform::db::DataSource DS_CompTipoServicoPagto{&Q_CompTipoServicoPagto};
    platform::db::DataSource DS_FinalidadeTedPagto{&Q_FinalidadeTedPagto};
    platform::db::Query Q_EmpresaLocal{"Q_EmpresaLocal", "Data_Base"};
    platform::db::Query Q_ParametroPerifericos{"Q_ParametroPerifericos", "Data_Base"};
    platform::os::SerialPort ComPortLeitor;
    std::optional<platform::os::PacketFraming> ComDataPacketLeitor;
    platform::ui::Timer* TimerLeitor;

    void ConfiguraTelaModalidade();
    // The layout and the insert-time reset of the four newer bank tabs, the layout first.
    void ConfiguraTelaBanrisul();
    void ConfiguraTelaSafra();
    void ConfiguraTelaSofisa();
    void ConfiguraTelaSicoob();
    void LimpaCamposBanrisul();
    void LimpaCamposSafra();
    void LimpaCamposSofisa();
    void LimpaCamposSicoob();
    void ConfiguraTipoLayoutCodBarra(const std::string& Modo);
    bool CodBarraTemVencimento(const std::string& Codigo);
    void AplicaFormaLancamentoBB();
    void FormaLancamentoChange(double Banco);
    void ModalidadeBancoChange(double Banco);
    void BancoCreditoExit(platform::ui::Component* Sender);
    void BancoCreditoBradescoExit(platform::ui::Component* Sender);
    // The field rules of the Bradesco (first layout) and HSBC tabs.
    void FavorecidoExit(platform::ui::Component* Sender);
    void rgTipoDocTedClick(platform::ui::Component* Sender);
    void rgTipoDocTedExit(platform::ui::Component* Sender);
    void rgFinalidadeDocExit(platform::ui::Component* Sender);
    void HoraSaldoDocExit(platform::ui::Component* Sender);
    void BancoDDAExit(platform::ui::Component* Sender);
    void TipoContaDDAExit(platform::ui::Component* Sender);
    void FinalidadeHSBCExit(platform::ui::Component* Sender);
    void BancoHSBCExit(platform::ui::Component* Sender);
    void CodigoInssHSBCExit(platform::ui::Component* Sender);
    void CodigoCobrancaExit(platform::ui::Component* Sender);
    void CodBarraContasExit(platform::ui::Component* Sender);
    void BlocoLinhaExit(platform::ui::Component* Sender);
    void CodigoPagamentoInssExit(platform::ui::Component* Sender);
    void FilialCitiBankExit(platform::ui::Component* Sender);
    void PagamentoFgtsChange(platform::ui::Component* Sender);
    void TipoChavePixChange(platform::ui::Component* Sender);
    void ChavePixExit(platform::ui::Component* Sender);
    void rgpBanrisulCamaraCompensacaoClick(platform::ui::Component* Sender);
    void ckb_Banrisul_tipo_chave_pixClick(platform::ui::Component* Sender);
    // The Pix key check of the Bradesco page, also run by the save and by "Atualizar Fornecedor"; it reads
    // the row's key, which every Pix page shows.
    void DBM_chave_pixExit(platform::ui::Component* Sender);
    void ConfiguraLeitorCodBar();
    void B_LeitorClick(platform::ui::Component* Sender);
    void ComDataPacketLeitorPacket(const std::string& Str);
    void TimerLeitorTimer(platform::ui::Component* Sender);

    platform::db::Query Q_Grid{"Q_Grid", "Data_Base"};
    platform::db::UpdateSQL Upd_Grid{"Upd_Grid"};
    platform::db::DataSource DS_Grid{&Q_Grid};
    std::vector<platform::ui::DBGrid*> GridsBoleto;

    void FormShow(platform::ui::Component* Sender) override;
    void Grava() override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void MostraTabBanco();
    void AbreConsultasModalidadeBanco(double Banco);
    void LacreFgts(platform::ui::Panel& Painel, platform::ui::DBEdit& Identificacao, const std::string& Sufixo);
    static const std::vector<U_Titulo_Pagar_Detalhe_Modalidade::Controles::Manipulador>& Manipuladores();
    void B_PesquisaBancoClick(platform::ui::Component* Sender);
    void DBEdit2Exit(platform::ui::Component* Sender);
    void SetarCodBarraBoleto();
    void MontaGridCamposBoleto();
    void SetaValorCampoBoleto(bool todosCampos);
    // Focuses the control of the page in view that shows the row's field, when one can take the focus.
    void FocaCampo(const std::string& Campo);
    void CodigoBoletoExit(platform::ui::Component* Sender);
    void BancoBoletoExit(platform::ui::Component* Sender);
    void TipoCodBarExit(platform::ui::Component* Sender);
    void EscolheModalidade(const std::vector<U_Titulo_Pagar_Detalhe_Modalidade::ItemModalidade>& Lista, int Indice);
    void B_AtualizaCadFornClick(platform::ui::Component* Sender);
    void AtualizaContaFornecedor();
    void AtualizaFornecedor(platform::db::Query& Atualiza);

    struct Aba;

private:
    struct PaginaBoleto {
        platform::ui::Edit* Codigo;
        platform::ui::RadioGroup* Leiaute;
        // The labels of the slip's bank name and of the barcode type.
        platform::ui::Label* NomeBanco;
        platform::ui::Label* NomeTipo;
        // The slip's bank edit, where a missing bank sends the focus.
        platform::ui::Control* Banco;
    };
    void CriaAbaBradesco();
    void CriaAbaHSBC();
    void CriaPaginaBoleto(platform::ui::TabSheet* Pagina, platform::ui::Edit* Codigo, platform::ui::RadioGroup* Leiaute,
                          platform::ui::Label* Rotulo, platform::ui::DBEdit* Banco, platform::ui::DBEdit* Tipo);
    // Agency, account and their digits on a page, edits named in that order.
    std::array<platform::ui::DBEdit*, 4> CriaContaFornecedor(platform::ui::TabSheet* Pagina,
                                                             const std::array<std::string, 4>& Nomes,
                                                             const std::string& RotuloConta);
    // The payee-bank edit of a page with its search.
    platform::ui::DBEdit* CriaBancoFornecedor(platform::ui::TabSheet* Pagina, const std::string& Edit,
                                              const std::string& Pesquisa);
    // The INSS code lookup: with Avisa an unknown code is reported.
    void LeCodigoPagamentoInss(bool Avisa);
    // The slip-data panel of the DDA page: a payee bank other than 237.
    void MostraPainelDDA();
    void CriaAbas();
    void CriaAba(const Aba& aba);
    void CriaFontes();
    void TabBrasilShow(platform::ui::Component* Sender);
    void TabRealShow(platform::ui::Component* Sender);
    void TabCreditoCCBBShow(platform::ui::Component* Sender);
    void CriaPaginaCredito(const Aba& aba, platform::ui::TabSheet* pagina);
    void CriaPaginaCobranca(const Aba& aba, platform::ui::TabSheet* pagina);
    void CriaPaginaTributo(const Aba& aba, platform::ui::TabSheet* pagina, bool PaginaIpva);
    void CriaPaginaContas(const Aba& aba, platform::ui::TabSheet* pagina);
    void CriaPaginaPix(const Aba& aba, platform::ui::TabSheet* pagina);
    void CriaServicos(const Aba& aba, platform::ui::Control* Pagina, int Top);
    void CriaDocumentoSafra(platform::ui::Control* Pagina, const std::string& Sufixo);
    void CriaPesquisasGps(platform::ui::Control* Pagina);
    // The row of the visible bank tab among the eleven, nullptr when none.
    const Aba* AbaVisivel() const;
    int IndiceGrupo(const char* Nome);
    void ConfiguraTelaBanco4();
    void LimpaCamposBanco4();
    void AplicaLayout(const U_Titulo_Pagar_Detalhe_Modalidade::LayoutTela& Tela, const Aba& aba);
    void PassosFavorecido();
    void AtualizaLeds();
    bool LedsLigados_ = false;
    void PesquisaBanco(platform::ui::DBEdit* Edit);
    void PesquisaTipoCodBar(platform::ui::DBEdit* Edit, platform::ui::DBEdit* Banco);
    void PesquisaCodigoPagamentoInss(platform::ui::DBEdit* Edit);
    // The payee bank for the title: the row's, else the supplier's, else its entity account's.
    platform::text::Variant BancoDoFornecedorDoTitulo();
    // Entering the paying bank: the payee bank for the title into the row, with its name.
    void AssumeBancoFornecedor();
    std::string ModalidadeAnterior_;
    // The slip page of the paying bank; none for a bank without one built.
    std::optional<PaginaBoleto> PaginaDoBanco() const;
    PaginaBoleto PaginaDaAba(const Aba& aba) const;
    void PreencheContaFornecedor();
    void LimpaEntradasCodBarra();
    // A title naming a favoured party: the payee searches off, its person kind read-only.
    void TravaFavorecido();
    void TravaContaFavorecido();
    void RotulaBancoCobranca();
    void RotulaTipoCodBar();
    void AplicaItem(const U_Titulo_Pagar_Detalhe_Modalidade::ItemModalidade& Item, bool Escolha);
    void AplicaEstadosBradesco(const U_Titulo_Pagar_Detalhe_Modalidade::ItemModalidade& Item);
    void AplicaEstadosHSBC(const U_Titulo_Pagar_Detalhe_Modalidade::ItemModalidade& Item);
    // The sub-page set-up of the Bradesco (first layout) or HSBC tab from the row's stored code.
    void AplicaModalidadeGravada();
    // The screen rules of the Bradesco (first layout) tab in the per-modality set-up.
    void ConfiguraTelaBradesco();
    platform::ui::PageControl* PaginasDaTab() const;

    U_Titulo_Pagar_Detalhe_Modalidade::TituloPagarAberto& Titulo_;
    platform::db::DataSource& DS_;
};

// The serial line of the barcode reader, for this session only ("&Leitor").
class TF_Leitor_CodBar : public TFilter {
public:
    TF_Leitor_CodBar(platform::ui::Component* AOwner, const platform::os::SerialSettings& Atual);

    platform::os::SerialSettings Configuracao;
    platform::ui::Edit* E_Porta;
    platform::ui::ComboBox* CB_Velocidade;
    platform::ui::ComboBox* CB_BitsDados;
    platform::ui::ComboBox* CB_BitsParada;
    platform::ui::ComboBox* CB_Paridade;
    platform::ui::ComboBox* CB_ControleFluxo;

    void B_OKClick(platform::ui::Component* Sender) override;
};

extern platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Modalidade> F_Titulo_Pagar_Detalhe_Modalidade;
