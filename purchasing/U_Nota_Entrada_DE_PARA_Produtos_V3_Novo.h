#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/text/Variant.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Keys.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"
#include "platform/xml/XMLDoc.h"
#include "purchasing/U_ImportacaoXML.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class TF_Nota_Entrada_Detalhe_Item_Novo;
class TF_Nota_Entrada_Novo;

namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo {

inline constexpr const char* kEntidadeNaoCadastrada = "Entidade não cadastrada";
inline constexpr const char* kCategoriaNaoCadastrada = "Categoria de entrada não cadastrada";
inline constexpr const char* kMaterialBloqueado = "Material não existe ou está bloqueado!";
inline constexpr const char* kErroRegraICMS = "Ocorreu um erro ao buscar as Regras de Impostos de ICMS: \r";
inline constexpr const char* kErroRegraIPI = "Ocorreu um erro ao buscar as Regras de Impostos de IPI: \r";
inline constexpr const char* kErroRegraPISCOFINS = "Ocorreu um erro ao buscar as Regras de Impostos de PISCOFINS: \r";
inline constexpr const char* kCfopInvalido = "CFOP Inválido, ou não cadastrado!";
inline constexpr const char* kIcmsInvalido = "ICMS inválido.";
inline constexpr const char* kIpiInvalido = "IPI inválido.";
inline constexpr const char* kPisCofinsInvalido = "PIS/Cofins inválido.";
inline constexpr const char* kUnidadeNaoCadastrada = "Unidade de Medida não cadastrada para este material!";
inline constexpr const char* kNotaRemessaInvalida = "Nota Remessa inválido ou não localizada.";
inline constexpr const char* kPerguntaAdiantamento =
    "Foi localizado um título de adiantamento lançado para esse fornecedor. Deseja adicionar esse título na Nota "
    "Entrada?";
inline constexpr const char* kFornecedorNaoExiste = "Fornecedor não existe!";
inline constexpr const char* kPerguntaAdiantamentos =
    "Foram localizados adiantamentos lançados para esse fornecedor. Deseja selecionar os títulos para adicionar na "
    "Nota Entrada?";
inline constexpr const char* kConfirmaExclusao = "Confirma exclusão do registro selecionado?";
inline constexpr const char* kClienteNaoEncontrado = "Cliente não encontrado! ";
inline constexpr const char* kBOSemItens =
    "Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. ";
inline constexpr const char* kContaContabilNaoExiste = "Conta Contábil não existe!";
inline constexpr const char* kObjetoCustoNaoExiste = "Objeto de Custo não existe!";
inline constexpr const char* kInformarValor = "É necessário informar o Valor! ";
inline constexpr const char* kReducaoNaoPermitida =
    "Não é possível informar o % Redução para o ICMS Informado. Por Favor, Verifique!";

// The purchase orders of the memo ("year/number" lines) as an SQL list "('2026/1','2026/2')"; lines that are
// not a year and a number name no order and are left out. Empty when no line names one.
std::string ListaOrdens(const std::vector<std::string>& Linhas);
// A write to the current row, put in edit when it browses (a change event may have posted it).
platform::db::Field& EditaCampo(platform::db::MemTable& Tabela, const char* Campo);
// Posts the current row unless a change event posted it already.
void GravaLinha(platform::db::MemTable& Tabela);
// The entry CFOPs' first digit for a supplier's CFOP: 5, 6, 7 give 1, 2, 3; 0 for any other.
int DigitoCfopEntrada(const std::string& CfopDe);

// The texts of one tax group of an item, as the document writes them.
struct ImpostoXML {
    std::string Cst, Aliquota, Base, Valor, Reducao, AliquotaST, BaseST, ValorST, ReducaoST;
};
// The first present ICMS group of an NF-e item (det/imposto/ICMS); ICMSSN900 when none before it is. An ICMS40
// gives its exempted value (vICMSDeson), or its vICMS in the first layouts.
ImpostoXML retornaImpostoICMS(const platform::xml::IXMLNode& ICMS, bool LeiauteInicial = false);
// The first present ICMS group of a CT-e (infCte/imp/ICMS).
ImpostoXML retornaImpostoICMSCte(const platform::xml::IXMLNode& ICMS);
ImpostoXML retornaImpostoIPI(const platform::xml::IXMLNode& IPI);
// The first present group of an item's COFINS and of its PIS.
ImpostoXML retornaImpostoCOFINS(const platform::xml::IXMLNode& COFINS);
ImpostoXML retornaImpostoPIS(const platform::xml::IXMLNode& PIS);

// The description of a supplier's establishment nature and of a standing.
std::string DescricaoNatureza(int Natureza);
std::string DescricaoEnquadramento(int Enquadramento);

// What sets the import of an older layout apart from the current one's.
struct PerfilImportacao {
    const char* Caption;
    // Binds an NF-e document of the layout the form reads; none when the form binds it itself.
    void (*VinculaNFe)(const platform::xml::IXMLDocument& Documento);
    // Binds a CT-e document of the layout the form reads; none when the form binds it itself.
    void (*VinculaCTe)(const platform::xml::IXMLDocument& Documento);
    // The supplier's open advances offered at loading and subtracted from the instalments.
    bool Adiantamentos;
    // The entry-tax rules of the configured start date decide the PARA codes.
    bool RegrasAutomaticas;
    // One CT-e row per vPrest/Comp, its referenced paper notes read too and its NF-e only looked up among the
    // company's electronic documents (no complemented CT-e); a CT-e title without vOrig stays empty.
    bool ComponentesCTe;
    // An NF-e item without IPI code takes the one of the supplier's last entry of its material, and a learned
    // PIS/COFINS code brings the company's default rates.
    bool PadroesDeEntradas;
    // The IPI code of a CT-e row without a learned item; empty looks up the form's own (none yet).
    const char* IpiCTeNaoAprendido;
    // The category is checked and taken on its first exit only; later exits make the titles again.
    bool CategoriaNaPrimeiraSaida;
    // The NF-e items' xPed gathered as the note's orders, one memo line each, on the header beside the button that
    // clears them; the category's panels are not shown.
    bool OrdensNoMemo;
    // The NF-e items' xPed taken as the note's orders (else the memo's lines come from the order search only).
    bool PedidosDosItens;
    // The CT-e's referenced notes under its sender (infCte/rem, the paper ones else under infCTeNorm); else
    // under infCTeNorm/infDoc.
    bool DocumentosDoRemetente;
    // The material search without orders offers the code and the name only, and opens on the name.
    bool PesquisaMaterialSimples;
    // Text in front of the save's checks; items without quantity are refused in returns too.
    const char* PrefixoMensagem;
    // The save's and the category's refusals shown in a box and abandoned silently; else raised as errors.
    bool MensagemEmCaixa;
    bool QuantidadeEmDevolucao;
    // An item without a converted quantity is refused in a complement too.
    bool QuantidadeVaziaEmComplemento;
    // The CFOP checked by its first digit for a CT-e too, and a PARA CFOP shorter than 4 digits refused.
    bool CfopPorDigito;
    // The PARA CFOP narrowed and checked by the DE CFOP's digit (by the states for a CT-e) at all.
    bool CfopDeEntrada;
    // A PARA CFOP not offered is refused in a box ("CFOP inválido."), an accepted one gives the row its nature's
    // default IPI code.
    bool CfopComIpiPadrao;
    // A PARA PIS/COFINS code fills the row's rates and bases from its situation.
    bool AliquotasDaSituacaoPisCofins;
    // Every direct-application item's value distributed before the save.
    bool DistribuicaoObrigatoria;
    // The item's ICMS ST counted in the value to distribute.
    bool DistribuicaoComST;
    // The save's checks of the category's links, the titles' supplier and the referenced documents.
    bool ChecagensCategoria;
    // The items' quantities written as read, the stock-unit one by the purchase factor, the ICMS code also as
    // the ICMS situation.
    bool QuantidadesComoLidas;
    // The item's IPI kept out of its net value, PIS base, written total and shares of the orders' distribution
    // (the retained ST too), no IPI highlight on the ICMS base, PIS/COFINS released as the other taxes.
    bool ItemSimples;
    // The note's service value is a CT-e's, its products' total an NF-e's, whatever the category says.
    bool ServicoPeloDocumento;
    // The titles' local company, when the user has none of his own, is the company's payables one.
    bool EmpresaLocalDosParametros;
    // The save closes the note it wrote; else the note is left open in the header form.
    bool FechaNota;
    // The saved note opened in the header form; else the save only says so and closes the form.
    bool AbreNota;
    // In front of a failed save's error; empty gives the note's own text, none raises the error unchanged.
    const char* ErroImportacao;
    // Once the note is committed, the unit cost of each of its items when one of them credits a tax; none
    // leaves the items as written.
    void (*CustoMedio)(TF_Nota_Entrada_Detalhe_Item_Novo& Item, platform::ui::Component* Sender);
    // A distribution row or title added by hand takes the keyboard focus to its grid; else the focus stays.
    bool FocoNaGradeAoIncluir;
    // The items' taxation rows generated by the save once its items, distribution and orders are written.
    bool TributacaoNaGravacao;
    // The NF-e's base reduction read into its rows, and the rule's reduction taken for a CT-e too; else neither.
    bool ReducoesDoDocumento;
    // The titles and the distribution compared with the items in whole units (a half to the even one); else
    // in cents.
    bool ComparaEmUnidades;
    // A partner refused as no supplier leaves the form without one.
    bool LimpaFornecedorRecusado;
    // The first layouts' reading: an ICMS40's value is its vICMS (else its vICMSDeson), and the DE codes are shown
    // without "-1".
    bool LeiauteInicial;
    // The PIS and COFINS rates shown with four decimals; else with two, as the other rates.
    bool PisCofinsEmQuatroCasas;
    // An unattended importer's flag is read: the checks raise their texts and the Multi CT-e's distribution is
    // made; else the form always shows its dialogs.
    bool ModoAutomatico;
    // The item grid's height for a CT-e (an NF-e's is 262).
    int AlturaGradeCTe;
    // A direct-application material chosen in its search takes the memo's lines as the note's orders when there
    // are none yet, and loads its distribution from the orders even without them.
    bool OrdensDoMemoNoMaterial;
    // F3 in a grid cell opens its search for an NF-e only.
    bool F3SoEmNFe;
    // A PARA ICMS, IPI or PIS/COFINS situation switches its rate columns (a CT-e's rates by the situation's tax
    // type); else the rates and their columns stay as they are and the IPI change only checks its code.
    bool AliquotasPelaSituacao;
    // The save checks each PARA column over all rows before the next column; else each row's columns in turn.
    bool ParasPorColuna = false;
    // A product's item takes its codes, units and stock room from its first row and adds up the rows' freight;
    // else the last row gives them and its freight.
    bool GrupoPelaPrimeiraLinha = false;
    // The item is written with its IPI, PIS and COFINS values as merged, a credited IPI out of its VALOR_IPI; else
    // the values are computed again from base and rate.
    bool ImpostosComoLidos = false;
    // The first form's item: a CT-e's IPI and PIS/COFINS bases fall back as an NF-e's do, the COFINS base takes a
    // computed PIS base, a base still 0 is the value less the discount, the ICMS situation is copied and the entry
    // unit is the firm's unit; else a CT-e's IPI base is the note's total and the entry unit the stock unit.
    bool ItemInicial = false;
    // "Aguarde, criando nota!" centred on the form; else at the older form's place, left 400 and top 264.
    bool PainelGerandoNotaCentrado = false;
    // The saved note opened through the purchase-invoice list's edit button; else the header form is shown on it.
    bool AbreNotaPelaLista = false;
    // The referenced documents found give the note its TIPO_DOCUMENTOS_RELACIONADOS, the last one's kind; else the
    // note's column is left as it is.
    bool ResumoDocumentosRelacionados = false;
    // The document's unit matched as written by the material's completion, the conversion factor, the unit check
    // and the learned conversions of the save; else in capitals.
    bool UnidadeComoLida = false;
    // The PARA material's validation leaves the row as it is; else it gives the row the material's direct
    // application and shows or hides the distribution.
    bool MaterialSemValidacao = false;
    // The older forms' stock-room statements: a row's direct-order one reads V_ALMOXARIFADO, the pass's direct-order
    // one is that statement over ALMOXARIFADO (no order company, no company column) and its no-order one reads
    // ALMOXARIFADO; the pass loads a direct row's distribution only when the note's orders are recorded.
    bool AlmoxarifadosAntigos = false;
    // The stock-room and purchase-unit searches take the row's product as the bound :CODIGO_MATERIAL; else it
    // is written into the statement.
    bool ProdutoVinculadoNaPesquisa = false;
    // The older forms' DE-PARA statements: the supplier's product by the one supplier of the CNPJ and the PARA
    // PIS/COFINS code alone.
    bool ConsultasAntigas = false;
    // The XML stored inside the save's transaction; else its statement commits.
    bool XmlNaTransacao = false;
    // How many of the header's trailing columns ORIGEM_FRETE, DESTINO_FRETE, ID_MODALIDADE_TRANSPORTE,
    // ID_CONTRATO and VENCIMENTO_PARCELA the note's insert writes.
    int ColunasFinaisNota = 5;
    // The older forms' loading: no ST format list, the emission date left as it stands, and only the item,
    // distribution and order tables emptied.
    bool CargaAntiga = false;
    // The flag of the form's unit that lets one CT-e item parameter be learned per load.
    bool* ParametroCteGravado = nullptr;
};
// The CT-e 2.00 binding, which the current layouts' CT-e are read through too.
void VinculaCTe200(const platform::xml::IXMLDocument& Documento);
// Set once the form has learned a CT-e item parameter; it stays set while the program runs.
extern bool ParametroCteGravado;
extern const PerfilImportacao kPerfilV3;
extern const PerfilImportacao kPerfilV2;
extern const PerfilImportacao kPerfilV1;

}

// "Importação de XML CTe 3.00 e NFe 4.00": one supplier NF-e 4.00 or carrier CT-e 3.00/4.00 turned into
// a purchase invoice's header, titles and items mapped to the firm's products, CFOPs and tax codes.
class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo : public TF_DetailGrid5 {
public:
    explicit TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(platform::ui::Component* AOwner,
                                                     std::string AName = "F_Nota_Entrada_DE_PARA_Produtos_V3_Novo");
    ~TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo() override;

    const U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PerfilImportacao& Perfil;

    platform::xml::IXMLDocument XMLDocument1;

    platform::db::MemTable& RxMemoryData = Own<platform::db::MemTable>("RxMemoryData");
    platform::db::DataSource& DS_RxMemoryData = Own<platform::db::DataSource>("DS_RxMemoryData", &RxMemoryData);
    platform::db::MemTable& RxMTitulos = Own<platform::db::MemTable>("RxMTitulos");
    platform::db::DataSource& DS_RxMTitulos = Own<platform::db::DataSource>("DS_RxMTitulos", &RxMTitulos);
    platform::db::MemTable& RxMemoryDocRelacionados = Own<platform::db::MemTable>("RxMemoryDocRelacionados");
    platform::db::DataSource& Ds_RxMemoryDocRelacionados =
        Own<platform::db::DataSource>("Ds_RxMemoryDocRelacionados", &RxMemoryDocRelacionados);
    platform::db::MemTable& RxMDistribuicaoCusto = Own<platform::db::MemTable>("RxMDistribuicaoCusto");
    platform::db::MemTable& RxMemoryOrdemCompra = Own<platform::db::MemTable>("RxMemoryOrdemCompra");
    platform::db::MemTable& RxMemoryBO = Own<platform::db::MemTable>("RxMemoryBO");
    platform::db::MemTable& RxMemoryOcAnimais = Own<platform::db::MemTable>("RxMemoryOcAnimais");
    platform::db::DataSource& DS_RxMDistribuicaoCusto =
        Own<platform::db::DataSource>("DS_RxMDistribuicaoCusto", &RxMDistribuicaoCusto);
    platform::db::DataSource& DS_RxMemoryOrdemCompra =
        Own<platform::db::DataSource>("DS_RxMemoryOrdemCompra", &RxMemoryOrdemCompra);
    platform::db::DataSource& DS_RxMemoryBO = Own<platform::db::DataSource>("DS_RxMemoryBO", &RxMemoryBO);
    platform::db::DataSource& DS_RxMemoryOcAnimais =
        Own<platform::db::DataSource>("DS_RxMemoryOcAnimais", &RxMemoryOcAnimais);

    platform::db::Query& Q_FormatoST = Own<platform::db::Query>("Q_FormatoST", "Data_Base");
    platform::db::Query& Q_RateioCusto = Own<platform::db::Query>("Q_RateioCusto", "Data_Base");
    platform::db::Query& Q_ParametrosMateriais = Own<platform::db::Query>("Q_ParametrosMateriais", "Data_Base");
    platform::db::Query& Q_VerificaTransportadora = Own<platform::db::Query>("Q_VerificaTransportadora", "Data_Base");
    platform::db::Query& Q_BuscaNotaEntradaSaida = Own<platform::db::Query>("Q_BuscaNotaEntradaSaida", "Data_Base");
    // The company's electronic document of a referenced key.
    platform::db::Query& Q_BuscaNfe = Own<platform::db::Query>("Q_BuscaNfe", "Data_Base");
    platform::db::Query& q_CategoriaEntrada = Own<platform::db::Query>("q_CategoriaEntrada", "Data_Base");
    platform::db::Query& Q_SituacaoTributaria = Own<platform::db::Query>("Q_SituacaoTributaria", "Data_Base");
    platform::db::Query& Q_MaterialFornecedor = Own<platform::db::Query>("Q_MaterialFornecedor", "Data_Base");
    platform::db::Query& Q_NatOperacao = Own<platform::db::Query>("Q_NatOperacao", "Data_Base");
    platform::db::Query& Q_STIcmsPara = Own<platform::db::Query>("Q_STIcmsPara", "Data_Base");
    platform::db::Query& Q_IPIPara = Own<platform::db::Query>("Q_IPIPara", "Data_Base");
    platform::db::Query& Q_PISCofinsPara = Own<platform::db::Query>("Q_PISCofinsPara", "Data_Base");
    platform::db::Query& Q_UltimoLancamento = Own<platform::db::Query>("Q_UltimoLancamento", "Data_Base");
    platform::db::Query& Q_parametros_cte = Own<platform::db::Query>("Q_parametros_cte", "Data_Base");
    platform::db::Query& Q_BuscaParametroImport = Own<platform::db::Query>("Q_BuscaParametroImport", "Data_Base");
    platform::db::Query& Q_Almoxarifado = Own<platform::db::Query>("Q_Almoxarifado", "Data_Base");
    // The ledger account of the distribution row, with the number of cost objects linked to it.
    platform::db::Query& Q_ContaContabil = Own<platform::db::Query>("Q_ContaContabil", "Data_Base");
    // The name of a title's supplier.
    platform::db::Query& Q_FornecedorTitulo = Own<platform::db::Query>("Q_FornecedorTitulo", "Data_Base");
    // The open advance and contract titles of the supplier's group in the company's group.
    platform::db::Query& Q_Titulo_Adiantamento = Own<platform::db::Query>("Q_Titulo_Adiantamento", "Data_Base");

    platform::ui::Panel* Panel_Dados;
    platform::ui::Label* L_Documento;
    platform::ui::Label* L_Remetente;
    platform::ui::Label* L_Valor;
    platform::ui::DateEdit* edt_DataEmi;
    platform::ui::DateEdit* edt_Data;
    platform::ui::NumEdit* edt_CategoriaEntrada;
    platform::ui::SpeedButton* b_Pesquisa;
    platform::ui::Label* lblCategoria;
    platform::ui::Label* lbPreenchimento;
    platform::ui::Button* btnPreview;
    platform::ui::Panel* pnTopoDireito;
    platform::ui::GroupBox* gbBoletimOcorrencia;
    platform::ui::RadioGroup* cxDB_RegraFinanceira;
    platform::ui::GroupBox* gbOrdemCompra;
    platform::ui::Memo* Memo_OrdemCompra;
    // The header's orders of a profile that keeps them in the memo; null otherwise.
    platform::ui::Label* Label2 = nullptr;
    platform::ui::SpeedButton* B_LimpaOC = nullptr;
    // The order search of a profile's own form and the tab of the orders' items; null where it has none.
    platform::ui::SpeedButton* B_OrdemCompra = nullptr;
    platform::ui::TabSheet* tsItensCompra = nullptr;
    void B_LimpaOCClick(platform::ui::Component* Sender);
    // The orders the items named merged into the memo's lines, each once.
    void mesclaOrdensCompra();
    std::string buscaNumeroOrdemCompra(const std::string& Ordem);
    platform::ui::GroupBox* gbOrdemCompraAnimais;
    platform::ui::GroupBox* gbContratoDespesas;
    platform::ui::Edit* edtContrato;
    platform::ui::SpeedButton* btnContrato;
    platform::ui::SpeedButton* btnParcela;
    platform::ui::Label* txtContrato;
    platform::ui::Edit* edtParcela;
    platform::ui::Label* txtValor;
    platform::ui::DateEdit* edtDataVencimento;
    platform::ui::Panel* pnlVencimentos;
    platform::ui::GroupBox* grpTituloPagar;
    platform::ui::CxGrid* grdTitulos;
    platform::ui::Panel* pTituloPagar;
    platform::ui::SpeedButton* sbInserirTitulo;
    platform::ui::SpeedButton* sbExcluirTitulo;
    platform::ui::CxGridDBTableView* grdTitulosDBTableView1;
    platform::ui::GroupBox* GBDistribuicao;
    platform::ui::GroupBox* grpDocReferenciados;
    platform::ui::CxGrid* grdDocReferenciados;
    platform::ui::Panel* pnlDocRefNaoEncontrado;
    platform::ui::Panel* pnlDocRefNaoEncontradoSaida;
    platform::ui::CxGrid* cxGrid1;
    platform::ui::CxGridDBBandedTableView* cxGrid1DBBandedTableView1;
    platform::ui::Panel* Panel13;
    platform::ui::Button* btnVisualizaRegrasImpostos;
    platform::ui::Panel* pnlGerandoNota;

    // The calling protocol's fields.
    double CodigoEmpresa = 0;
    std::string UfEmpresa;
    std::string nChaveAcesso;
    std::string nEspecie;
    double codigo_fornecedor = 0;
    // The freight's account and cost object an unattended Multi CT-e import hands over, with their descriptions.
    double MultiCte_CONTA = 0;
    double MultiCte_OBJETO_CUSTO = 0;
    std::string MultiCte_DESCR_CONTA_CONTABIL_MC, MultiCte_DESCR_OBJETO_CUSTO_MC;
    std::string CNPJEmitente;
    std::string UfDestinatario;
    std::string CNPJDestinatario;
    platform::text::Variant SeqCategoriaEntrada;
    // Kept for a caller: the access key of an NF-e fetched by the chooser (the first generation's), and the
    // invoice web service's address and login.
    std::string ChaveNFe, UrlWebService, UsuarioInvoice, SenhaInvoice;

    // The document's header as read.
    std::string ChaveAcessoNFe, DataEmissao, NumeroNota, Serie, Especie, DespesasAcessorias, ValorTotal, Descontos,
        TotalProdutos, valorServico, ValorIPINota, ValorIPI, ValorFrete, SubstituicaoICMS, PesoBruto, PesoLiquido,
        EspVol, PlacaTransporte, UFTransportadora, cMunicipioOrigem, cMunicipioDestino, UFIni, UFFim;
    double nValotTotalNF = 0;

    double codFornec = 0;
    double codFornecNf = 0;
    double IdEntidade = 0;
    std::string UF;
    std::string RazaoSocialFornecedor;
    int NaturezaEstabelecimento = 0;
    int EnquadramentoFornecedor = 0;
    int EnquadramentoCliente = 0;
    std::string NaturezaEstabelecimentoDescricao, EnquadramentoFornecedorDescricao, EnquadramentoClienteDescricao;

    bool Confere = false;
    bool ExisteRegraCTE = false;
    bool ExisteRegraNFE = false;
    bool vImpostoEntradaAutomatico = false;
    platform::text::Variant vDataImpostoEntradaAutomatico;

    double old_Categoria = 0;
    bool permiteAlterarAliqPISCOFINS = false;
    int solicita_boletim_ocorrencia = 0;
    int contrato_despesa = 0;
    int ordem_compra_animais = 0;
    int vRealizaApontamentoRetornoNotaRemessa = 0;
    int vCategoriaServico = 0;
    int vIdModalidadeTransporte = 0;
    int vPermiteTrasporteInterestadual = 0;
    int IdClassificacaoFiscal = 0;
    std::string NumeroTitulo;
    double SeqTituloPagar = 0;

    void ExecutaWS(const std::string& sEspecie);
    // The supplier group's open advances, those of the key list left out.
    void AbreTitulosAdiantamento();
    void Q_Titulo_AdiantamentoAfterOpen(platform::db::Dataset& DataSet);
    // The payables: a CT-e's titles made again at the category, manual titles and the title grid's events.
    void geraTitulosAutomaticos();
    void sbInserirTituloClick(platform::ui::Component* Sender);
    void sbExcluirTituloClick(platform::ui::Component* Sender);
    void RxMTitulosNewRecord();
    void RxMTitulosCalcFields();
    void RxMTitulosfornecedorChange();
    void cxGrid2DBTableView1FornedeorPropertiesButtonClick();
    void cxGrid2DBTableView1InitEdit(platform::ui::CellEditor& Editor);
    void cxGrid2DBTableView1CustomDrawCell(platform::ui::CellStyle& Estilo, const platform::ui::CellViewInfo& Info);
    void CarregaDadosNotaFiscal();
    double somaTitulosAdiantamento();
    void HabilitaDesabilitaImpostoEntradaAutomatico();
    void HabilitaDesabilitaColunasImpostoAuto();

    // The day's divergences of the company's XML imports, and the DANFE of the NF-e from the manager.
    platform::db::Query& Q_Divergencia = Own<platform::db::Query>("Q_Divergencia", "Data_Base");
    platform::report::DatasetPipeline ppDBDivergencia{Q_Divergencia};
    platform::report::Report ppRDivergencia;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void ppRDivergenciaBeforePrint();
    void btnPreviewClick(platform::ui::Component* Sender);

    void FormCreate(platform::ui::Component* Sender) override;
    void btnVisualizaRegrasImpostosClick(platform::ui::Component* Sender);
    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;

    void edt_CategoriaEntradaExit(platform::ui::Component* Sender);
    void AbreCategoria(double Categoria);
    void CategoriaPrimeiraSaida(double Categoria);
    double QuantidadeAuxiliarDaCategoria();
    void ColunasLeiauteInicial(platform::ui::CxGridDBBandedTableView& View);
    void edt_CategoriaEntradaChange(platform::ui::Component* Sender);
    // F3 in the category edit opens the category search.
    void edt_CategoriaEntradaKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // Every change of the date's text refreshes the hint; a whole date (or none) is also a new value.
    void edt_DataPropertiesChange(platform::ui::Component* Sender);
    void edt_DataPropertiesEditValueChanged(platform::ui::Component* Sender);
    void buscaDeParaCategoria();
    void exibeColunaNotaRemessa();
    void limpaVinculosCategoria();
    void exibePaineisCategoria();
    bool usaRegraFinanceiraDevolucao();
    // The expense contract's instalment the note settles: searches, exits and the due date's check.
    void btnContratoClick(platform::ui::Component* Sender);
    void edtContratoExit(platform::ui::Component* Sender);
    void edtContratoKeyDown(platform::ui::Component* Sender, int& Key);
    void btnParcelaClick(platform::ui::Component* Sender);
    void edtParcelaExit(platform::ui::Component* Sender);
    void edtParcelaKeyDown(platform::ui::Component* Sender, int& Key);
    void edtDataVencimentoExit(platform::ui::Component* Sender);

    int ordemCompraDireta = 0;
    // The lookup's category has the quantity typed in its auxiliary unit (an NF-e's only).
    double calcula_qtd = 0;
    std::string SQLRegraCFOPCTE, SQLRegraCFOPNFE;

    // The grid's searches: the chosen value's text, empty when cancelled or for an unknown number.
    std::string pesquisaColuna(int Pesquisa);
    std::string abrePesquisa(const std::string& SQL, int CampoPadrao,
                             const std::optional<platform::text::Variant>& Material = std::nullopt);
    void defineRegraCFOP();
    void atribuiProdutos();
    void verificaOrdemCompraDireta();
    void carregaDistribuicaoOrdemCompra(const std::string& Material);
    // The save's distributions: of the direct items from the orders, of a Multi CT-e, of a freight category.
    void gravaDistribuicaoOrdemCompra();
    void gravaDistribuicaoMultiCte();
    void gravaDistribuicaoFrete();
    // The CT-e's referenced documents as links of the new note, and the note's summary of their kind.
    void gravaDocumentosReferenciados(double Sequencial);
    bool existeBoPedidoCartao(double Sequencial);
    void b_PesquisaClick(platform::ui::Component* Sender);
    void RxMemoryDataProdutoParaValidate(platform::db::Field& Sender);
    void rxmDataProdutoChange(platform::db::Field& Sender);
    void RxMemoryDataNewRecord(platform::db::Dataset& DataSet);
    void RxMemoryDataAfterOpen(platform::db::Dataset& DataSet);
    void RxMemoryDataAfterScroll(platform::db::Dataset& DataSet);
    void RxMemoryDataFatorConversaoChange(platform::db::Field& Sender);
    void AtualizaFatorConversao(const std::string& Material, const std::string& Unidade);

    platform::ui::CxGridDBColumn* Coluna(const std::string& Campo) const;
    // The item grid's search buttons (product, CFOP, ICMS, IPI, PIS/COFINS, stock room, purchase unit, remittance
    // note) and its keys: F3 runs the focused column's search.
    void cxGrid1DBBandedTableView1Column2PropertiesButtonClick(platform::ui::Component* Sender, int AButtonIndex);
    void cxGrid1DBBandedTableView1ProdutoParaPropertiesValidate(const platform::text::Variant& DisplayValue);
    void cxGrid1DBBandedTableView1Column8PropertiesButtonClick(platform::ui::Component* Sender, int AButtonIndex);
    void cxGrid1DBBandedTableView1Column10PropertiesButtonClick(platform::ui::Component* Sender, int AButtonIndex);
    void cxGrid1DBBandedTableView1Column12PropertiesButtonClick(platform::ui::Component* Sender, int AButtonIndex);
    void cxGrid1DBBandedTableView1Column14PropertiesButtonClick(platform::ui::Component* Sender, int AButtonIndex);
    void cxGrid1DBBandedTableView1CodigoAlmoxarifadoPropertiesButtonClick(platform::ui::Component* Sender,
                                                                          int AButtonIndex);
    void cxGrid1DBBandedTableView1UnidadeMaterialPropertiesButtonClick(platform::ui::Component* Sender, int AButtonIndex);
    void cxGrid1DBBandedTableView1NotaRemessaPropertiesButtonClick(platform::ui::Component* Sender, int AButtonIndex);
    void cxGrid1DBBandedTableView1EditKeyDown(platform::ui::CxGridDBColumn& Coluna, int& Key);

    // The save's checks. The header's and the category's run before the transaction.
    void ValidaCabecalho();
    bool categoriaExigeOrdemCompra(double Categoria);
    // The grid's, the direct items' distribution, the titles' total and the partner, inside the transaction.
    void ValidaGrade();
    void validaCfopEntrada();
    // The checks made while the items and titles are written.
    void ValidaQuantidadeItem();
    bool validaAlmoxarifadoMaterial(double Material, double Almoxarifado);
    void validaUnidadeMedida(const std::string& Unidade);
    void ValidaFornecedoresTitulos();
    void ValidaValorPagoNota(double SequencialNotaEntrada);
    // Runs the grid's checks and Escrita in a transaction of its own unless one is open; any failure rolls
    // it back and is raised as the note's import error.
    void ImportaNota(const std::function<void()>& Escrita);
    // The save's writes of the note, its items, links, titles and learnings, inside ImportaNota's transaction.
    void GravaNota();
    double CodigoCliente = 0;

    // The save: stage 1, then the note written in one transaction, then closed and shown.
    void B_GravaClick(platform::ui::Component* Sender) override;
    double SequencialNotaEntrada = 0;
    // One invoice item: grid rows of one product (and shipment note) merged.
    struct ItemNota {
        double id_item = 0, ProdutoPara = 0, FatorConversao = 0, QuantidadeConvertida = 0, QuantidadeCompra = 0;
        std::string DescricaoProdutoPara;
        int AplicacaoDireta = 0, QtdeCxPc = 0;
        platform::text::Variant id_parametro_imp_ent_ICMS, id_parametro_imp_ent_IPI, id_parametro_imp_ent_PISCOFINS,
            FORMATO_ICMS_ST_RETIDO;
        double SequencialNotaSaida = 0;
        double AliquotaIPI = 0, AliquotaPis = 0, AliquotaCofins = 0, AliquotaIcms = 0, AliquotaIcmsST = 0,
               ReducaoIcms = 0;
        double ProdutoValor = 0, ProdutoQtde = 0, ProdutoUnitario = 0, CodigoAlmoxarifado = 0, ValorFrete = 0;
        std::string UnidadeMedida, UnidadeMaterial, UnidadeEstoque, CfopPara, IcmsPara, CofinsPara, IpiPara;
        double BaseCalculoIcmsST = 0, ValorIcmsST = 0, BaseCalculoIPI = 0, ValorIPI = 0, BaseCalculoPIS = 0,
               BaseCalculoCofins = 0, ValorPIS = 0, ValorCofins = 0, BaseCalculoIcms = 0, ValorIcms = 0,
               DescontoItem = 0, DespesasAcessorias = 0, ALIQUOTA_ICMS_ST_RETIDO = 0, BASE_CALCULO_ICMS_ST_RETIDO = 0,
               ALIQUOTA_RED_ICMS_ST_RETIDO = 0, VALOR_ICMS_ST_RETIDO = 0;
    };
    // The working table of the merge.
    std::vector<ItemNota> RxMemoryDataAux;
    void gravaArquivoXml(double Sequencial);
    double retornaQtd(const std::string& Unidade, double Convertida, double Quantidade, double Material);

    platform::db::Query& Q_InsereNotaEntrada = Own<platform::db::Query>("Q_InsereNotaEntrada", "Data_Base");
    platform::db::Query& q_buscaMaterialFornecedor =
        Own<platform::db::Query>("q_buscaMaterialFornecedor", "Data_Base");
    platform::db::Query& Q_AlteraMatFornec = Own<platform::db::Query>("Q_AlteraMatFornec", "Data_Base");
    platform::db::Query& Q_InsereMatFornec = Own<platform::db::Query>("Q_InsereMatFornec", "Data_Base");
    platform::db::Query& Q_InsereItemNota = Own<platform::db::Query>("Q_InsereItemNota", "Data_Base");
    platform::db::Query& Q_InsereDistribuicaoCusto =
        Own<platform::db::Query>("Q_InsereDistribuicaoCusto", "Data_Base");
    platform::db::Query& Q_TituloPagar = Own<platform::db::Query>("Q_TituloPagar", "Data_Base");
    // The titles' local company: the user's collection row for the company, in the older layouts else the
    // company's parameter.
    platform::db::Query& Q_ParametroCobranca = Own<platform::db::Query>("Q_ParametroCobranca", "Data_Base");
    platform::db::Query& Q_CustoTitulo = Own<platform::db::Query>("Q_CustoTitulo", "Data_Base");
    platform::db::Query& Q_GravaXML = Own<platform::db::Query>("Q_GravaXML", "Data_Base");
    platform::db::Query& Q_InsereConversao = Own<platform::db::Query>("Q_InsereConversao", "Data_Base");
    platform::db::Query& Q_AtualizaConversao = Own<platform::db::Query>("Q_AtualizaConversao", "Data_Base");
    platform::db::Query& Q_ModeloDocumento = Own<platform::db::Query>("Q_ModeloDocumento", "Data_Base");
    platform::db::Query& Q_InsereOrdemCompra = Own<platform::db::Query>("Q_InsereOrdemCompra", "Data_Base");
    platform::db::Query& Q_insereDocReferenciado = Own<platform::db::Query>("Q_insereDocReferenciado", "Data_Base");
    platform::db::Query& Q_AtualizaCaixas = Own<platform::db::Query>("Q_AtualizaCaixas", "Data_Base");
    platform::db::Query& Q_GeraTributacaoItem = Own<platform::db::Query>("Q_GeraTributacaoItem", "Data_Base");
    platform::db::Query& Q_InsereParametroCte = Own<platform::db::Query>("Q_InsereParametroCte", "Data_Base");
    // Learns the CT-e item's freight parameters for the category from Q_InsereItemNota's bound values.
    void gravaParametrosCte();

    // The link grids: purchase orders, occurrence reports, livestock orders and the cost distribution.
    platform::ui::CxGridDBTableView* grd_OC = nullptr;
    platform::ui::SpeedButton* b_add_ordem = nullptr;
    platform::ui::SpeedButton* b_exclui_ordem = nullptr;
    platform::ui::CxGridDBTableView* grd_BoletimOcorrencia = nullptr;
    platform::ui::SpeedButton* btnAdicionaBO = nullptr;
    platform::ui::SpeedButton* btnExcluiBO = nullptr;
    platform::ui::CxGridDBTableView* grd_OrdCompAnimais = nullptr;
    platform::ui::SpeedButton* btnAdicionaOcAnimais = nullptr;
    platform::ui::SpeedButton* btnExcluiOcAnimais = nullptr;
    platform::ui::CxGrid* cxGrid5 = nullptr;
    platform::ui::CxGridDBTableView* cxGrid5DBTableView1 = nullptr;
    platform::ui::SpeedButton* BIncluirDistribuicao = nullptr;
    platform::ui::SpeedButton* BExcluirDistribuicao = nullptr;
    double ClienteBOCodigo = 0;
    std::string ClienteBOCnpj;
    void b_add_ordemClick(platform::ui::Component* Sender);
    void b_exclui_ordemClick(platform::ui::Component* Sender);
    // The memo's lines again from the order rows, year/number each.
    void atualizaMemoOrdemCompra();
    void RxMemoryOrdemCompraAfterPost(platform::db::Dataset& DataSet);
    void RxMemoryOrdemCompraAfterDelete(platform::db::Dataset& DataSet);
    void cxGrid5DBCodigoContaContabilPropertiesButtonClick();
    void cxGrid5DBCodObjetoCustoPropertiesButtonClick();
    void btnAdicionaBOClick(platform::ui::Component* Sender);
    void btnExcluiBOClick(platform::ui::Component* Sender);
    void btnAdicionaOcAnimaisClick(platform::ui::Component* Sender);
    void btnExcluiOcAnimaisClick(platform::ui::Component* Sender);
    void BIncluirDistribuicaoClick(platform::ui::Component* Sender);
    void BExcluirDistribuicaoClick(platform::ui::Component* Sender);
    // An account or a cost object the clerk types or picks is refused when unknown, else the current row takes
    // its description.
    void RxMDistribuicaoCustoCodigoContaContabilChange(const platform::text::Variant& Conta);
    void RxMDistribuicaoCustoCodigoObjetoCustoChange(const platform::text::Variant& Objeto);
    void RxMDistribuicaoCustoBeforePost();
    // The distribution shown is the current item's: its rows of the same material, both read as whole numbers.
    bool RxMDistribuicaoCustoFilterRecord(platform::db::Dataset& DataSet);
    // The save's copy of the whole distribution, and of it the rows of CodigoProdutoAux.
    struct LinhaDistribuicao {
        platform::text::Variant id_item, ProdutoPara, CodigoAlmoxarifado, CodigoContaContabil, CodigoObjetoCusto,
            Valor;
    };
    std::vector<LinhaDistribuicao> RxMDistribuicaoCustoAux;
    bool RxMDistribuicaoCustoAuxFilterRecord(const LinhaDistribuicao& Linha) const;
    void RxMDistribuicaoCustoAfterOpen(platform::db::Dataset& DataSet);
    double CodigoProdutoAux = 0;
    void cxGridDBTableView1CustomDrawCell(platform::ui::CellStyle& Estilo, const platform::ui::CellViewInfo& Info);
    // The open orders of the emitter's group for the company, as the order search lists them.
    static std::string SQLPesquisaOrdemCompra();

protected:
    // The PARA product's name, units, direct-order check and stock room of the current row.
    void AtribuiMaterial(bool Passe);
    void LimpaMaterial();
    bool AlmoxarifadoPorOrdem(bool Passe);
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(platform::ui::Component* AOwner, std::string AName,
                                             const U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PerfilImportacao& APerfil);

private:
    void CriaCabecalho();
    void CriaPaineisCategoria();
    void CriaGradesVinculos();
    void CriaGradeDistribuicao();
    void ExcluiVinculo(platform::db::MemTable& Tabela);
    void DistribuicaoBotaoClick(const std::string& Campo, int Pesquisa);
    void CriaOrdensMemo();
    void MostraOrdensMemo(bool Mostra);
    void CriaVencimentos();
    void CriaGradeItens();
    void ColoreBandas();
    void LigaEdicaoGrade();
    using BotaoClick = void (TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::*)(platform::ui::Component*, int);
    void BotaoColuna(const char* Campo, BotaoClick Clique, bool TeclaF3);
    void LigaFormatoST();
    // The column Para of Q_FormatoST's row whose column De reads Valor; Valor itself when no row does.
    std::string FormatoST(const char* De, const std::string& Valor, const char* Para);
    void ColunaBotaoClick(const std::string& Campo, int Pesquisa);

    std::string SQLPesquisa(int Pesquisa);
    bool ProdutoVinculado(int Pesquisa) const;
    std::string SQLCFOP(const char* SQLFornecedor);
    static std::string SQLContasMaterial(const std::string& Material);
    std::string SQLObjetosCusto();
    std::string FiltroBoletim(const char* Material) const;
    std::string OrdensDoMemo() const;
    std::string SQLMaterialAtivo() const;
    void MostraDistribuicao();
    static std::string SQLRateioSolicitacao(const std::string& Ordens);
    static std::string SQLRateioOrdemDireta(const std::string& Ordens);
    std::vector<platform::db::Bookmark> DistribuiRateio(const std::string& SQL, const std::string& Material);
    // The rows the save's distributions added; a failed save takes them out, so that a new try adds them once.
    std::vector<platform::db::Bookmark> DistribuicaoDaGravacao;
    void PreparaDistribuicao();
    void DesfazDistribuicaoDaGravacao();
    void NovaDistribuicao(const platform::text::Variant& Conta, const std::string& Objeto, double Valor);
    void DocumentoReferenciadoNota(const std::string& Chave, std::string& Resumo, bool& Encontrado);
    void DocumentoReferenciadoProdutor();
    void RxMemoryDataCfopParaValidate(platform::db::Field& Sender);
    void RxMemoryDataIcmsParaValidate(platform::db::Field& Sender);
    void RxMemoryDataIpiParaValidate(platform::db::Field& Sender);
    void RxMemoryDataCofinsParaValidate(platform::db::Field& Sender);
    void RxMemoryDataUnidadeMaterialValidate(platform::db::Field& Sender);
    void RxMemoryDataNotaRemessaValidate(platform::db::Field& Sender);
    void ValidaReducao(platform::ui::CellEditor& Sender, const platform::text::Variant& Valor);
    void AliquotasEditaveis(const char* Tabela, const char* Codigo, const std::string& Situacao,
                            std::initializer_list<const char*> Aliquotas);
    void RxMemoryDataIcmsParaChange(platform::db::Field& Sender);
    void RxMemoryDataIpiParaChange(platform::db::Field& Sender);
    void RxMemoryDataCofinsParaChange(platform::db::Field& Sender);
    [[noreturn]] void Recusa(const std::string& Texto, const std::string& Titulo);
    void ComGuarda(const char* Titulo, const std::function<void()>& Acao);
    // A refusal in the profile's box, abandoned silently; else the error raised.
    [[noreturn]] void RecusaPerfil(const std::string& Texto, const std::string& Titulo, const std::string& Erro);
    [[noreturn]] void RecusaDistribuicao(const char* Texto);
    void DefineTabelas();
    void DefineConsultasDePara();
    void DefineTituloAdiantamento();
    void OfereceAdiantamento();
    platform::xml::IXMLNode Raiz() const;
    platform::xml::IXMLNode InfDocumento() const;
    void CabecalhoCTe();
    void CabecalhoNFe();
    void BuscaFornecedor();
    void Transporte();
    void TitulosNFe();
    void TitulosCTe();
    void NovoTitulo(const platform::text::Variant& Valor, const std::string& Numero, platform::text::Variant Vencimento,
                    int Aprovado, const std::string& RazaoSocial);
    void LigaTitulos();
    // The carrier's instalment rule for the category.
    void AbreRegraTransportadora(const platform::text::Variant& Categoria);
    std::vector<U_ImportacaoXML::ParcelaTransportadora> ParcelasRegra();
    void PermiteTitulos(bool Permite);
    // The document date as a title's due date; null when the document has none.
    platform::text::Variant DataEmissaoTitulo() const;
    void DocumentosReferenciados();
    void DocumentoReferenciado(const std::string& Chave, const std::string& EspecieNaoEncontrada);
    platform::db::Query& AbreNotaReferenciada(const std::string& Chave);
    platform::db::Query& AbreBuscaNfe(const std::string& Chave);
    void DocumentoReferenciadoEmitido(const std::string& Chave);
    void ValidaDocumentosReferenciados();
    void ValidaLinhasGrade();
    void ValidaTamanhoCfop();
    void ValidaVinculosCategoria(double categoria);
    // A check's text as the profile shows it.
    std::string Mensagem(const std::string& Texto) const { return Perfil.PrefixoMensagem + Texto; }
    void ValidaDistribuicaoAplicacaoDireta();
    void ValidaValorTitulos();
    [[noreturn]] void ParaNaCaixa(const std::string& Texto);
    [[noreturn]] void RecusaFornecedorInativo(const std::string& Final);
    void ValidaParceiro();
    bool CategoriaMarcada(const char* Campo) const;
    void AtualizaDica();
    void ItemNFe(const platform::xml::IXMLNode& det);
    void ItemCTe(const std::string& Descricao, double Valor, int Id);
    void ItensCTe();
    void DocumentosReferenciadosPapel();
    // The save's end after its commit: the imported file moved, then the note shown.
    void ConcluiImportacao();
    void InformaNotaGravada();
    void DeParaProduto(const std::string& cProd);
    void AplicaRegraICMS();
    void AplicaRegraIPI();
    void AplicaRegraPISCOFINS();
    void AbreDePara(platform::db::Query& Q, const std::string& De);
    std::string PrimeiroPara(platform::db::Query& Q, const char* Campo);
    std::string TextoRegra() const;
    int EnquadramentoRegra() const;
    std::string DescricaoEnquadramentoRegra() const;
    void ValoresDocumento(const U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ImpostoXML& icms,
                          const U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ImpostoXML& ipi, bool RetidoDoDocumento);
    void RetidoST(const U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ImpostoXML& icms);
    // An unattended importer drives the form, and the form reads it.
    bool Automatica() const;
    // A document's code as the DE column shows it.
    std::string CodigoDe(const std::string& Codigo) const;
    void PISCOFINSDocumento(const U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ImpostoXML& pis,
                            const U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ImpostoXML& cofins);
    int TituloContador = 1;
    void DefineConsultasGravacao();
    void DefineRelatorioDivergencia();
    // The logo is loaded on the report's first print only.
    int LogoCarregado = 0;
    void LigaContrato();
    void LimpaContrato();
    double ContratoInformado() const;
    [[noreturn]] void Avisa(const std::string& Texto);
    static std::string SQLContratosPendentes(const std::string& Condicao);
    static std::string SQLParcelasAbertas(const std::string& Condicao, const std::string& Ordem, const char* Extra = "");
    void InsereCabecalho();
    void AprendeMaterialFornecedor();
    void MesclaItens();
    void SomaLinha(ItemNota& Item, bool Primeira);
    void AprendeConversao();
    void AprendeDePara();
    void InsereItens();
    void InsereItem(ItemNota& Item);
    double BaseCalculada(const ItemNota& Item) const;
    void CalculaIcmsItem(ItemNota& Item, double Sequencial, bool Tributado);
    void GravaDistribuicaoCusto();
    // The stock room the merge saw last: the distribution rows without one take it.
    double UltimoAlmoxarifado = 0;
    void GravaTitulos();
    void GravaOrdensCompraAnimais();
    void GravaBoletins();
    void VinculaBoletim(bool Vincula);
    void GravaOrdensEntregues();
    void FechaNotaImportada();
    void abreNotaCriada(TF_Nota_Entrada_Novo& Lista);
    // The list form, made by this form when none is open.
    TF_Nota_Entrada_Novo& ListaDaNota();
    // The list's note query opened on the written note.
    void AbreNotaNaLista(TF_Nota_Entrada_Novo& Lista, double Sequencial);
    // An item of the save credits a tax: the profile's unit cost then runs on the committed items.
    bool geraCustoMedio = false;
    void atualizaDadosCustoMedioUnitario(double SQ_NotaEntrada);
    // The list on the new note; made hidden when the form was reached without it.
    platform::ui::Owned<platform::ui::Component> ListaPropria;
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
