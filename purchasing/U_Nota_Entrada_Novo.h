#pragma once

#include "core/C_EntryGrid2.h"
#include "core/U_Preview.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/net/Http.h"
#include "platform/print/RDprint.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <array>
#include <string>
#include <vector>

namespace U_Nota_Entrada_Novo {

inline constexpr const char* kTelaDesativada =
    "É necessário configurar o sistema para ativar a utilização da tela! Ative o parâmetro \"Ativa Nota de "
    "Entrada Unificada\" nas Configurações do Sistema! ";
inline constexpr const char* kEmpresaNaoSelecionada = "Empresa não foi selecionada.";
inline constexpr const char* kHintManifestacao = "Clique aqui para visualizar os Detalhes da Manifestação";
inline constexpr const char* kTimbradoInvalido = "Número Timbrado inválido ou não cadastrado! Por favor, verifique!";
inline constexpr const char* kSemNFe = "Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!";
inline constexpr const char* kConteudoInvalido = "Conteúdo digitado é inválido para pesquisar o campo ";
inline constexpr const char* kNotaSemelhante =
    "Já existe uma Nota Fiscal lançada com os dados informados, divergindo apenas caracteres em maiúsculo ou minúsculo "
    "no campo \"Espécie\".\rDeseja realmente gravar essa Nota Fiscal?";
inline constexpr const char* kCategoriaSemPermissao =
    "Usuário não possui permissão para a Categoria escolhida! Por favor, verifique!";
// The categories the database user may choose: active, and open to all or listing the user.
inline constexpr const char* kCondicaoCategoriaPermitida =
    "ATIVA = 1 AND (NVL(UTILIZA_PERMISSAO_USUARIO, 0) = 0 OR SEQUENCIAL_CATEGORIA_ENTRADA IN (SELECT "
    "CU.SEQUENCIAL_CATEGORIA_ENTRADA FROM TALVO_MAT.CATEGORIA_ENTRADA_USUARIO CU WHERE CU.USERNAME = USER))";
inline constexpr const char* kCicloComplemento =
    "As notas de origem da nota complementar formam um ciclo: uma delas aponta de volta para outra já percorrida. "
    "Verifique a Nota Complemento e a Série Complemento das notas envolvidas!";
inline constexpr const char* kCancelarNoEmissor = "Para cancelar a(s) nota(s) selecionada(s) utilize o Emissor Talvo.";
inline constexpr const char* kConfirmaCancelamento = "Confirma o cancelamento da Nota de Entrada? ";
inline constexpr const char* kSemDireitoCancelar = "Usuário sem permissão para cancelar a Nota de Entrada!";
inline constexpr const char* kPossuiOrdemCompra =
    "NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. EXCLUA A ORDEM DE COMPRA ANTES DE EXCLUIR A NOTA";

// A rural producer's series lies in 920 to 969; an empty one passes, one that is no number fails in the field's
// own conversion.
bool SerieProdutorRuralValida(const platform::db::Field& Serie);
bool SerieNumerica(const std::string& Serie);

// An invoice in the walk to the origin of a complementary one.
struct TRetornoNFOrigem {
    double codigo_empresa = 0;
    double sequencial_nota_entrada = 0;
    double cod_cli_for = 0;
    int devolucao = 0;
    double Nota_Entrada = 0;
    std::string Serie;
    double Nota_Complemento = 0;
    std::string Serie_Complemento;
};

// A colour name as the database gives it ("clRed"); black for a name it does not know.
platform::ui::TColor CorPorNome(const std::string& Nome);

// The search bar's fields and operators, by their position in the combos.
enum CampoPesquisa { cpDocumento, cpChaveAcesso, cpCodigoEmitente, cpCNPJEmitente, cpNomeEmitente };
// The characters '0' to '9' of the text, in order.
std::string SomenteNumeros(const std::string& Texto);
// The condition for "/*FILTRO*/" on the list's columns, its value bound as :PESQUISA; empty for an empty text.
struct CondicaoPesquisa {
    std::string sql;
    platform::text::Variant valor;
};
// The columns compared per field, in the combo's order: the list tab's and the intake tab's.
using ColunasPesquisa = std::array<const char*, 5>;
inline constexpr ColunasPesquisa kColunasNotas = {"N.NOTA_ENTRADA", "N.CHAVE_ACESSO_NFE",
                                                  "DECODE(F.CGC, NULL, N.CODIGO_CLIENTE, N.CODIGO_FORNECEDOR)",
                                                  "NVL(F.CGC,C.CGC)",
                                                  "DECODE(F.CGC, NULL, C.RAZAO_SOCIAL, F.RAZAO_SOCIAL)"};
inline constexpr ColunasPesquisa kColunasImportacao = {"MDE.NNF", "MDE.CHAVE_ACESSO", "F.CODIGO_FORNECEDOR",
                                                       "MDE.CNPJ_EMITENTE", "MDE.NOME_EMITENTE"};
CondicaoPesquisa MontaCondicao(int Campo, int Operador, const std::string& Texto,
                               const ColunasPesquisa& Colunas = kColunasNotas);
// The search text is a number where the field needs one.
bool ConteudoValido(int Campo, const std::string& Texto);

inline constexpr const char* kNenhumaParaManifestar = "Nenhuma nota foi selecionada para Manifestar!";
inline constexpr const char* kLimiteChaves = "Selecione no mímino 1 chave e no máximo 50 chaves.";
inline constexpr const char* kEspeciesMisturadas = "Não é permitido selecionar NF-e e CTe simultaneamente!";
inline constexpr const char* kMdeDiferentes =
    "As chaves selecionadas estão com situação MDe Diferentes. Por favor verifique!";
inline constexpr const char* kNenhumaParaGerar = "Nenhuma nota foi selecionada para gerar a entrada!";
inline constexpr const char* kMaisDeUmaNota = "Não é permitido selecionar mais que 1 nota simultaneamente!";
inline constexpr const char* kVersaoNFe = "Versão de XML não suportada! Apenas permitida versão 4.00 do layout da NFe!";
inline constexpr const char* kErroComunicacaoManager = "Erro na comunicação com o Manager eDOC";
inline constexpr const char* kTransacaoAberta =
    "Há uma transação em andamento nesta conexão: conclua-a antes de gerar a Nota de Entrada.";

// What the intake row's colour depends on.
struct LinhaImportacao {
    std::string situacao, mde, xml, cadastrado, evento, ciencia;
};
struct EstiloImportacao {
    platform::ui::TColor cor = platform::ui::clBlack;
    bool riscado = false;
};
// The legend's colour of an intake row; a document not authorized is struck through in black.
EstiloImportacao EstiloLinhaImportacao(const LinhaImportacao& Linha);
// "Operação não permitida, a Nota está Cancelada." for a cancelled situation, else empty.
std::string MensagemSituacaoCancelada(const std::string& Situacao);


}

// "Notas Entrada": the purchase invoices of the permitted companies, owner of their record.
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Notas_Destinadas_Mde;

class TF_Nota_Entrada_Novo : public TF_EntryGrid2 {
public:
    explicit TF_Nota_Entrada_Novo(platform::ui::Component* AOwner, std::string AName = "F_Nota_Entrada_Novo");
    ~TF_Nota_Entrada_Novo() override;

    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::Query& Q_Nota_Entrada = Own<platform::db::Query>("Q_Nota_Entrada", "Data_Base");
    platform::db::UpdateSQL& Upd_Nota_Entrada = Own<platform::db::UpdateSQL>("Upd_Nota_Entrada");
    platform::db::DataSource& DS_Nota_Entrada = Own<platform::db::DataSource>("DS_Nota_Entrada", &Q_Nota_Entrada);
    platform::db::Query& Q_NotaEntradaParametro = Own<platform::db::Query>("Q_NotaEntradaParametro", "Data_Base");
    platform::db::Query& Q_ConfigTalvo = Own<platform::db::Query>("Q_ConfigTalvo", "Data_Base");
    platform::db::Query& qryFluxoEntrada = Own<platform::db::Query>("qryFluxoEntrada", "Data_Base");
    platform::db::Query& Q_BuscaNFOrigem = Own<platform::db::Query>("Q_BuscaNFOrigem", "Data_Base");

    // The intake tab: documents addressed to the company without an invoice, the manager's parameters.
    platform::db::Query& Q_ImportaXML = Own<platform::db::Query>("Q_ImportaXML", "Data_Base");
    platform::db::UpdateSQL& UpImportaXML = Own<platform::db::UpdateSQL>("UpImportaXML");
    platform::db::DataSource& DS_ImportaXML = Own<platform::db::DataSource>("DS_ImportaXML", &Q_ImportaXML);
    platform::db::Query& Q_ParametrosEDoc = Own<platform::db::Query>("Q_ParametrosEDoc", "Data_Base");
    platform::db::Query& Q_ResultadoCiencia = Own<platform::db::Query>("Q_ResultadoCiencia", "Data_Base");
    platform::db::Query& Q_ConsultaNota = Own<platform::db::Query>("Q_ConsultaNota", "Data_Base");

    // The Multi CT-e tab: the integration's CT-e with their invoices, and its import parameters.
    platform::db::Query& Q_MultiCTE = Own<platform::db::Query>("Q_MultiCTE", "Data_Base");
    platform::db::UpdateSQL& UpMultiCTE = Own<platform::db::UpdateSQL>("UpMultiCTE");
    platform::db::DataSource& DS_MultiCTE = Own<platform::db::DataSource>("DS_MultiCTE", &Q_MultiCTE);
    platform::db::Query& Q_ParametroMultiCte = Own<platform::db::Query>("Q_ParametroMultiCte", "Data_Base");

    platform::ui::SpeedButton* btnLocaliza;
    platform::ui::SpeedButton* BtneDoc;
    platform::ui::MenuItem* ExecutaConsulta1;
    platform::ui::MenuItem* Localizar1;
    platform::ui::MenuItem* ImportaXML1;
    platform::ui::MenuItem* eDoc1;

    platform::ui::Panel* pnlPesquisa;
    platform::ui::ComboBox* Combo_Empresa;
    platform::ui::ComboBox* ComboCampo;
    platform::ui::ComboBox* ComboOperador;
    platform::ui::Edit* Word_Search;
    platform::ui::SpeedButton* btnPesquisaEmitente;
    platform::ui::Label* lbEmitente;
    platform::ui::PageControl* pgPrincipal;
    platform::ui::TabSheet* tsNotasEntrada;
    platform::ui::TabSheet* tsImportacaoXML;
    platform::ui::TabSheet* tsMultiCte;
    platform::ui::Label* lblPeriodoEntrada;
    platform::ui::DateEdit* DataInicialEd;
    platform::ui::DateEdit* DataFinalEd;
    platform::ui::Label* lblSituacao;
    platform::ui::Button* btn_ExportaExcelNotaEntrada;
    platform::ui::DBGrid* view_NotasEntrada;
    platform::ui::Label* lblPeriodoEmissao;
    platform::ui::DateEdit* cxDataInicial;
    platform::ui::DateEdit* cxDataFinal;
    platform::ui::CheckBox* cbExibirIgnorados;
    platform::ui::Button* btnIgnorarImportacao;
    platform::ui::Button* btnDesfazerIgnorarImportacao;
    platform::ui::CxGrid* cxGridImportacaoXml;
    platform::ui::CxGridDBTableView* view_ImportacaoXml;
    platform::ui::RichEdit* redtResultado;
    platform::ui::ProgressBar* ProgressBar1;
    platform::ui::Button* b_SelecionarTodos;
    platform::ui::Button* b_DesmarcarTodos;
    platform::ui::Button* b_InverterSelecao;
    platform::ui::Button* b_mde;
    platform::ui::Button* btnForcarDownloadXML;
    platform::ui::Button* b_download;
    platform::ui::Button* b_importa_nota;
    platform::ui::Button* btnExportaExcel;
    platform::ui::Button* cxButton1;
    platform::ui::OpenDialog& OpenDialog1 = Own<platform::ui::OpenDialog>("OpenDialog1");
    // The manager's client as ConectarManager prepares it: address, account, headers.
    platform::net::HttpClient IdHTTP1;
    std::string ServerURL;
    // The expense-contract instalment number an import chose; the header form takes it for the new note.
    std::string v_numero_titulo;
    platform::net::HttpAuth Autenticacao;
    platform::net::Headers CabecalhosManager;
    platform::ui::Label* lblPeriodoEmissaoMultiCTE;
    platform::ui::DateEdit* cxDataInicialMultiCTE;
    platform::ui::DateEdit* cxDataFinalMultiCTE;
    platform::ui::Button* btnImportarMultiCTE;
    platform::ui::Button* btnPosicinarInconcistencia;
    platform::ui::CxGrid* cxGridMultiCTE;
    platform::ui::CxGridDBBandedTableView* view_MultiCTE;
    platform::ui::Panel* pnlAguarde;
    // The entry category of the last Multi CT-e import.
    double id_categoria_MultiCTe = 0;
    std::string SQLOriginalMultiCTE;
    platform::ui::CheckBox* cbAbertas;
    platform::ui::CheckBox* cbAdvertencias;
    platform::ui::CheckBox* cbDivergentes;
    platform::ui::CheckBox* cbCanceladas;
    platform::ui::CheckBox* cbDenegadas;
    platform::ui::CheckBox* cbFechadas;
    platform::ui::CheckBox* cbAgAnalise;
    platform::ui::CheckBox* cbAnalisado;

    bool vAtivaCadNotaEntrada = false;
    bool telaChamadaNotaEntrada = false;
    bool encontrouDivergencia = false;
    bool geraCustoMedio = false;
    bool v_ExibeMensagem = false;
    bool v_AprovacaoTituloPagar = false;
    std::string vFluxoEntrada;
    int utiliza_nfe = 0;
    // The partner's stamp of the record's number into ID_CONTROLE_TIMBRADO and DATA_VALIDADE; false without one.
    static bool LocalizaTimbrado(platform::db::Dataset& Q);
    int tipo_ambiente = 0;
    int tipo_emissor = 0;
    std::string vCalculoFaturamento;
    std::string SQLOriginalNotaEntrada;
    std::string SQLOriginalImportaXML;
    // The manager's delimiter, the company of the last generation, whether a locate clears the log.
    std::string e_delimitador = "|";
    double codEmpresa = 0;
    bool vLimpaMemo = true;
    // Text properties nothing in the library writes.
    std::string CNPJDestinatario;
    std::string Erro;
    std::string MsgErro;

    // The companies of the combo, row 0 "<Todas>" among them, in its order.
    std::vector<double> CodigosEmpresa;
    // The combo's company: 0 for "<Todas>".
    double EmpresaCombo() const;
    void SelecionaEmpresa(double Empresa);
    // The companies of the combo, the chosen one kept.
    void AbreEmpresas();

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender) override;
    void B_NovoClick(platform::ui::Component* Sender);
    void B_AlteraClick(platform::ui::Component* Sender) override;
    void B_ExcluiClick(platform::ui::Component* Sender) override;
    void btnLocalizaClick(platform::ui::Component* Sender);
    void BtneDocClick(platform::ui::Component* Sender);
    void btn_ExportaExcelNotaEntradaClick(platform::ui::Component* Sender);
    // Cancels the current invoice by the supplies package; the list's update right is required.
    void b_cancela_notaClick(platform::ui::Component* Sender);
    // The current invoice's single-invoice report, its destination company asked for.
    void BtnImprime1Click(platform::ui::Component* Sender);
    void b_imprime_notaClick(platform::ui::Component* Sender);
    // The materials receipt of the current invoice, after the current user's login is confirmed again.
    void b_reciboClick(platform::ui::Component* Sender);
    platform::ui::PrintDialog* PrintDialog1;
    // The chosen rural property (0 for none) and the print kind ('I' or 'G') of the print parameters.
    double id_propriedade = 0;
    std::string situacao_impressao;
    platform::print::TRDprint RDprint{U_Preview::PrintUiPadrao()};
    void pgPrincipalChange(platform::ui::Component* Sender);
    void Combo_EmpresaCloseUp(platform::ui::Component* Sender);
    void ComboCampoCloseUp(platform::ui::Component* Sender);
    void Word_SearchChange(platform::ui::Component* Sender);
    void Word_SearchExit(platform::ui::Component* Sender);
    void Word_SearchKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void ComboOperadorCloseUp(platform::ui::Component* Sender);
    void btnPesquisaEmitenteClick(platform::ui::Component* Sender);
    void cbExibiDocumentosImportacaoXmllgnoradaClick(platform::ui::Component* Sender);

    void exibirLog(const std::string& Texto, platform::ui::TColor Cor, bool Negrito = false);
    // The manager's parameters of the combo's company checked and the address logged; the address.
    std::string ConectarManager();
    void MarcarTodos(int Valor);
    void InverterSelecao();
    void b_SelecionarTodosClick(platform::ui::Component* Sender);
    void b_DesmarcarTodosClick(platform::ui::Component* Sender);
    void b_InverterSelecaoClick(platform::ui::Component* Sender);
    void view_ImportacaoXmlCustomDrawCell(platform::ui::CxGridDBTableView& Sender, platform::ui::CellStyle& ACanvas,
                                          const platform::ui::CellViewInfo& AViewInfo, bool& ADone);
    static std::string view_ImportacaoXmlMdeDescricaoGetCellHint();
    int QuantidadeSelecionadas();
    int QuantidadeSelecionadasAutorizadas();
    // False, with the current row's mark undone, when a ticked row is of another species.
    bool ValidaEspecieSelecionada(const std::string& Especie);
    void b_mdeClick(platform::ui::Component* Sender);
    void ManifestarNotas(TF_Notas_Destinadas_Mde& Dialogo, const std::string& Especie);
    void btnForcarDownloadXMLClick(platform::ui::Component* Sender);
    // The stored XML of the key asked for again and the tab located on it; a warning while it is still missing.
    void ForcaImportacaoXML(const std::string& Chave);
    // "Forçar download do XML no servidor": disabled, does nothing.
    void b_downloadClick(platform::ui::Component* Sender);
    void btnExportaExcelClick(platform::ui::Component* Sender);
    // "Exportar XML em pasta local".
    void cxButton2Click(platform::ui::Component* Sender);
    void Q_ImportaXMLBeforeOpen(platform::db::Dataset& DataSet);
    void Q_ImportaXMLAfterScroll(platform::db::Dataset& DataSet);
    void view_ImportacaoXmlCheckPropertiesEditValueChanged(platform::ui::CellEditor& Editor);
    // Only a manifested row's "MDe" cell shows the button that opens its manifestation history.
    bool view_ImportacaoXmlMdeDescricaoGetProperties(const platform::ui::ViewRecord& Record) const;
    // The chosen XML file loaded into the manager by hand.
    void cxButton1Click(platform::ui::Component* Sender);
    void btnIgnorarImportacaoClick(platform::ui::Component* Sender);
    void btnDesfazerIgnorarImportacaoClick(platform::ui::Component* Sender);
    void b_importa_notaClick(platform::ui::Component* Sender);
    void GerarNotaEntradaXML(double Empresa, const std::string& Chave, const std::string& Especie,
                             const std::string& Numero);
    // The document's version; a GTVe marks the intake record of Origem's current row and aborts.
    std::string RetornaVersaoXML(const std::string& Texto, const std::string& Especie, const platform::db::Dataset& Origem);
    void Q_Nota_EntradaBeforeOpen(platform::db::Dataset& DataSet);
    void Q_Nota_EntradaAfterOpen(platform::db::Dataset& DataSet);
    void Q_Nota_EntradaAfterInsert(platform::db::Dataset& DataSet);
    void Q_Nota_EntradaBeforePost(platform::db::Dataset& DataSet);
    void Q_Nota_EntradaAfterPost(platform::db::Dataset& DataSet);
    void Q_Nota_EntradaAfterScroll(platform::db::Dataset& DataSet);
    // Clicks "Altera" when it is enabled.
    void view_NotasEntradaDblClick(platform::ui::Component* Sender);
    // The "MDe" cell shows its button on an imported or confirmed invoice.
    bool view_NotasEntradaULTIMO_EVENTOGetProperties(platform::db::Dataset& Nota) const;
    // The "MDe" cell's button: the manifestation history of the row.
    void cxEditRepository1ButtonItem1PropertiesButtonClick(platform::ui::Component* Sender);
    void Q_Nota_EntradaBeforeDelete(platform::db::Dataset& DataSet);
    // The text colour of a row: the font colour of its state's check box; black for another letter.
    platform::ui::TColor CorSituacao(const std::string& Situacao) const;
    platform::ui::RowStyle view_NotasEntradaCustomDrawCell(platform::ui::DBGrid& Grade, platform::db::Dataset& Linha) const;
    // The origin of a complementary invoice: the last invoice its complement references lead to.
    U_Nota_Entrada_Novo::TRetornoNFOrigem BuscaNFOrigem(U_Nota_Entrada_Novo::TRetornoNFOrigem NF);
    // The manager parameters of the company; 0 is the session's company.
    void AbreParametrosEDoc(double Empresa);
    // The current CT-e turned into a purchase invoice unattended; problems land in its error column.
    void btnImportarMultiCTEClick(platform::ui::Component* Sender);
    // The intake document or the invoice of the current CT-e's key, the invoice opened when it is editable.
    void btnPosicinarInconcistenciaClick(platform::ui::Component* Sender);
    void view_MultiCTEDblClick(platform::ui::Component* Sender);
    // CTE_LOG_ERROS of the protocol's rows in the current row's table; an empty message clears it.
    void GravaLogErroMultiCTE(int FProtocoloIntegracao, const std::string& FMessage);
    // The application's exception event while a CT-e is imported: the text goes to the current CT-e.
    void NotificarErroMultiCTE(platform::ui::Component* Sender, const std::exception& E);

private:
    void RegrasIdentificacao(platform::db::Dataset& Q);
    void VerificaNotaSemelhante(platform::db::Dataset& Q);
    void RegrasCategoria(platform::db::Dataset& Q, bool Nova);
    std::string DocumentoParceiro(platform::db::Dataset& Q);
    std::string DocumentoEmpresa();
    bool ExigeChaveAcesso();
    void RegraChaveAcesso(platform::db::Dataset& Q);
    void RegrasComplementoEOrdens(platform::db::Dataset& Q, bool Nova);
    void RegrasRecepcao(platform::db::Dataset& Q);
    void RegrasContabeis(platform::db::Dataset& Q);
    void RegraPlanoContasUnificado(platform::db::Dataset& Q, TF_Nota_Entrada_Detalhe_Novo& Cabecalho);
    void RegrasNumeracao(platform::db::Dataset& Q, bool Nova);
    void RegrasFinais(platform::db::Dataset& Q, bool Nova);
    void RegraTimbrado(platform::db::Dataset& Q);
    void RegraRecepcaoFisica(platform::db::Dataset& Q);
    void CriaBarraPesquisa();
    void CriaAbas();
    void CriaAbaImportacaoXML();
    void LocalizaImportacaoXML();
    bool AdicionaCondicao(platform::db::Query& Q, const U_Nota_Entrada_Novo::ColunasPesquisa& Colunas, bool& BuscaChave);
    static platform::text::DateTime DataPeriodo(const platform::ui::DateEdit& Edit);
    static void BindPeriodoEmissao(platform::db::Query& Q, const platform::ui::DateEdit& Inicial,
                                   const platform::ui::DateEdit& Final, bool BuscaChave);
    void CriaAbaMultiCTE();
    void LocalizaMultiCTE();
    std::string PendenciaMultiCTE();
    void ImportaComAviso();
    void ImportaXmlMultiCTE(double Empresa, const std::string& Chave, const std::string& Numero);
    void PosicionaNaChave();
    bool EmpresaSelecionada();
    void MarcaIgnorada(int Valor, const char* Pergunta);
    void RecusaGeracao(const std::string& Linha, const std::string& Chave);
    bool GeraLinhaMarcada();
    std::string XMLArmazenado(const std::string& Chave);
    void PreparaImportacaoCTe(const std::string& Texto, const std::string& Especie, const platform::db::Dataset& Origem);
    // The import form on the text; an NF-e's form also knows its key before it reads the text.
    void CriaImportacao(const std::string& Texto, const std::string& Especie, const std::string& Chave = {});
    bool PreparaImportacaoNFe(double Empresa, const std::string& Texto, const std::string& Chave);
    void CriaMenu();
    void LocalizaNotasEntrada();
    void AbreParametro();
    void AplicaSituacoesTela();
    void MarcaNotaSuprimento(int Valor);
    int EmitenteNFe();
    // The NF-e file of the invoice, when its category prints notes.
    void GeraArquivoNFe(double Sequencial);
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Novo> F_Nota_Entrada_Novo;
