#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/Variant.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class TF_Nota_Entrada_Detalhe_Novo;
class TF_NotaEntradaDetalheItemAdicao_Novo;
class TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
namespace U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio {
class TPatrimonio;
}

namespace U_Nota_Entrada_Detalhe_Item_Novo {

// The ICMS situations offered by the item's situation searches.
inline constexpr const char* kSqlSituacaoICMS =
    "SELECT DESCRICAO \"Descrição\", CODIGO_SITUACAO_TRIBUTARIA \"Código\" FROM TALVO_FIS.SITUACAO_TRIBUTARIA"
    " ORDER BY DESCRICAO";
inline constexpr const char* kMaterialNaoCadastrado = "Código Informado não é um material cadastrado!";
inline constexpr const char* kMaterialBloqueado = "Código informado pertence a um material Bloqueado, verifique!";
inline constexpr const char* kMaterialSemAlmoxarifado = "Este material não possui almoxarifado !";
inline constexpr const char* kErroRegraICMS =
    "Ocorreu um erro ao buscar as Regras de Impostos de ICMS para entrada desse produto: \r";
inline constexpr const char* kErroRegraIPI =
    "Ocorreu um erro ao buscar as Regras de impostos de IPI para entrada desse produto: \r";
inline constexpr const char* kErroRegraPISCOFINS =
    "Ocorreu um erro ao buscar as Regras de impostos de PIS/COFINS para entrada desse produto: \r";
inline constexpr const char* kDescontoMaiorQueTotal =
    "O Valor do Desconto não pode ser maior que o Total de Produtos/Serviços.";
inline constexpr const char* kLoteQuantidadeZero = "Quantidade do Lote não pode ser zero! ";
inline constexpr const char* kLoteValidadeNula = "Data de Validade não pode ser nula! ";
inline constexpr const char* kLoteNumeroNulo = "Número do Lote não pode ser nulo! ";
inline constexpr const char* kLoteValidadeVencida = "Data de Validade tem que ser maior que a Data Atual !";
inline constexpr const char* kLoteSemItem = "Sequencial Item Entrada não pode ser nulo !";
inline constexpr const char* kLoteMaiorQueNota = "Quantidade do Lote não pode ser maior que a Quantidade da Nota !";
inline constexpr const char* kLoteDivergente = "Quantidade da Nota divergente da Quantidade do Lote!";
// Window heights with and without a visible lower tab.
inline constexpr int kAlturaComAbas = 742;
inline constexpr int kAlturaSemAbas = 515;
inline constexpr const char* kMaterialFornecedorNaoCadastrado = "Código Material Fornecedor não Cadastrado !";
inline constexpr const char* kAlmoxarifadoDivergente =
    "O Almoxarifado: %s - %s está Divergente do Almoxarifado %s - %s Informado nos Itens da Nota: %s Série: %s "
    "Emitida Dia: %s Por Favor, Verifique o Almoxarifado!";
inline constexpr const char* kAplicacaoDiretaProduto =
    "ATENÇÃO! Não é possível selecionar a opção Aplicação Direta pois se trata de um produto e Aplicação Direta "
    "somente é permitido para Material e Serviço. Por favor verifique.";
inline constexpr const char* kAplicacaoDiretaComDistribuicao =
    "Não é possível desabilitar esta opção, pois existe uma ou mais distribuições financeiras relacionadas !";
inline constexpr const char* kCfopInexistente = "CFOP inexistente !";
inline constexpr const char* kCfopNaoDentroEstado = "Não pode utilizar este CFOP, pois não é de Dentro do Estado!";
inline constexpr const char* kCfopNaoExportacaoImportacao =
    "Não pode utilizar esta CFOP, pois não é Exportação/Importação !";
inline constexpr const char* kCfopNaoForaEstado = "Não pode utilizar este CFOP, pois não é Fora do Estado!";
inline constexpr const char* kCfopSemCredito =
    "É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de Natureza de Operação, para o CFOP ";
inline constexpr const char* kNotaRemessaNaoLocalizada = "Atenção! Nota Remessa não localizada. Por favor verifique.";
inline constexpr const char* kValorProdutosComBoletim =
    "Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia vinculado na Nota de Entrada ";
inline constexpr const char* kExigeTipoImpostoServico =
    "Atenção! Esta Nota exige que seja informado o Tipo Imposto e Tipo Serviço do item da Nota de Entrada!";

// The item record: the invoice's items with their joined and computed columns, and the statements that write
// a row back (Null amounts as 0, the release flags from their aliases, keys on insert only).
void PreparaItemEntrada(platform::db::Query& Q_Item_Entrada, platform::db::UpdateSQL& Upd_Item_Entrada);

void Posiciona(platform::ui::Control* Controle, int Esquerda, int Topo, int Largura, int Altura);

// The active suppliers' search, and an active supplier by its code (Nulls for another or an empty code).
extern const char* const kFornecedoresAtivos;
struct Fornecedor {
    platform::text::Variant Razao_Social;
    platform::text::Variant ID_ENTIDADE;
};
Fornecedor FornecedorAtivo(const std::string& Codigo);

}

// "Detalhes Item Entrada": edits the current row of the header's item record in place.
class TF_Nota_Entrada_Detalhe_Item_Novo : public TF_DetailGrid2 {
public:
    TF_Nota_Entrada_Detalhe_Item_Novo(platform::ui::Component* AOwner, TF_Nota_Entrada_Detalhe_Novo& Cabecalho);
    ~TF_Nota_Entrada_Detalhe_Item_Novo() override;

    platform::db::Query& Q_Categoria = Own<platform::db::Query>("Q_Categoria", "Data_Base");
    platform::db::Query& Q_FormatoICMSSTRetido = Own<platform::db::Query>("Q_FormatoICMSSTRetido", "Data_Base");
    platform::db::Query& Q_BaseCreditoCFOP = Own<platform::db::Query>("Q_BaseCreditoCFOP", "Data_Base");
    platform::db::DataSource& DS_FormatoICMSSTRetido =
        Own<platform::db::DataSource>("DS_FormatoICMSSTRetido", &Q_FormatoICMSSTRetido);
    platform::db::Query& Q_ValidaNotaAlmoxarifado = Own<platform::db::Query>("Q_ValidaNotaAlmoxarifado", "Data_Base");
    platform::db::Query& Q_Unidade = Own<platform::db::Query>("Q_Unidade", "Data_Base");
    // The complement chain: the next invoice, the previous one and the item of the material on one of them.
    platform::db::Query& Q_NF_Complementar = Own<platform::db::Query>("Q_NF_Complementar", "Data_Base");
    platform::db::Query& Q_NF_Origem = Own<platform::db::Query>("Q_NF_Origem", "Data_Base");
    platform::db::Query& Q_NF_Item = Own<platform::db::Query>("Q_NF_Item", "Data_Base");
    platform::db::DataSource& DS_Unidade = Own<platform::db::DataSource>("DS_Unidade", &Q_Unidade);

    platform::ui::Panel* Panel1;
    platform::ui::Panel* pnlCodigo;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::SpeedButton* b_fornecedor;
    platform::ui::Edit* Edit1;
    platform::ui::DBCheckBox* cbTipoAplicacao;
    platform::ui::DBText* DBTextMaterial;
    platform::ui::DBMemo* DBMemo1;
    platform::ui::Panel* pnlValores;
    platform::ui::DBEdit* DBEdit11;
    platform::ui::SpeedButton* b_almoxarifado;
    platform::ui::DBText* DBTextAlmoxarifado;
    platform::ui::DBEdit* DBEdit19;
    platform::ui::DBEdit* DBEdit13;
    platform::ui::DBLookupComboBox* DBLookupComboBox1;
    platform::ui::DBText* DBTxtQdtEstoque;
    platform::ui::DBEdit* DBEditQdtEstoque;
    platform::ui::DBText* DBTxtDescUnidadeEntrada;
    platform::ui::DBEdit* DBEdit3;
    platform::ui::DBEdit* DBEdit14;
    platform::ui::DBEdit* DBEdit12;
    platform::ui::DBEdit* DBEdit17;
    platform::ui::DBEdit* DBEdit15;
    platform::ui::DBEdit* DBEdit46;
    // The item's shares of the document discount and accessory expenses, shown only.
    platform::ui::DBText* txtDescontoNota;
    platform::ui::DBText* DBText18;
    platform::ui::GroupBox* GroupBox2;
    platform::ui::DBCheckBox* cbIcms;
    platform::ui::DBCheckBox* cbIpi;
    platform::ui::DBCheckBox* cbPis;
    platform::ui::DBCheckBox* cbCofins;
    platform::ui::DBCheckBox* CBICMSST;
    platform::ui::DBCheckBox* cbxDifAliquota;
    platform::ui::DBEdit* DBEdit10;
    platform::ui::GroupBox* GroupBox1;
    platform::ui::DBEdit* DBEdit18;
    platform::ui::SpeedButton* b_cfop;
    platform::ui::DBText* DBTextCFOP;
    platform::ui::PageControl* PageControl4;
    platform::ui::TabSheet* TabICMS;
    platform::ui::TabSheet* TabICMSST;
    platform::ui::TabSheet* TabIPI;
    platform::ui::TabSheet* TabPisCofins;
    platform::ui::TabSheet* TabISS;
    platform::ui::TabSheet* TabIVA;
    platform::ui::DBEdit* DBEdit20;
    platform::ui::DBText* DBTextSituacaoICMS;
    platform::ui::DBEdit* DBEdit4;
    platform::ui::DBEdit* DBEdit16;
    platform::ui::DBEdit* DBEdit43;
    platform::ui::DBEdit* DBEdit44;
    platform::ui::DBEdit* DBEdit38;
    platform::ui::DBEdit* DBEdit5;
    platform::ui::DBEdit* DBEdit47;
    platform::ui::DBEdit* DBEdit48;
    platform::ui::DBEdit* DBEdit51;
    platform::ui::DBEdit* DBEdit53;
    platform::ui::DBEdit* DBEdit54;
    platform::ui::DBEdit* DBEdit52;
    platform::ui::DBEdit* Edt_BaseCalculoCofins;
    platform::ui::DBEdit* DBEdit56;
    platform::ui::DBEdit* DBEdit57;
    platform::ui::DBEdit* DBEdit55;
    platform::ui::DBEdit* DBEdit58;
    platform::ui::DBEdit* DBEdit59;
    platform::ui::DBEdit* DBEdit60;
    platform::ui::DBEdit* DBEditRubro;
    platform::ui::DBCheckBox* cbNaoConsideraDesconto;
    platform::ui::Button* btnVisualizaRegrasImpostos;
    platform::ui::DBCheckBox* chkLiberadaBaseICMS;
    platform::ui::DBCheckBox* chkLiberadoICMS;
    platform::ui::DBCheckBox* chkLiberadoIPI;
    platform::ui::DBCheckBox* chkLiberadoPIS;
    platform::ui::DBCheckBox* chkLiberadoCOFINS;
    platform::ui::DBCheckBox* chkLiberadoISS;
    platform::ui::GroupBox* GroupBoxComCredito;
    platform::ui::DBEdit* DBEditBaseST;
    platform::ui::DBEdit* DBEditAliquotaST;
    platform::ui::DBEdit* DBEditReducaoST;
    platform::ui::DBEdit* DBEditValorST;
    platform::ui::GroupBox* GroupBoxSemCredito;
    platform::ui::DBLookupComboBox* DBLCBFormatoICMSST;
    platform::ui::DBEdit* DBEditBaseSTRetido;
    platform::ui::DBEdit* DBEditAliquotaSTRetido;
    platform::ui::DBEdit* DBEditReducaoSTRetido;
    platform::ui::DBEdit* DBEditValorSTRetido;
    platform::ui::SpeedButton* B_Rubro;
    // Group "Observação dos Livros": the supplier document's ICMS printed in the fiscal books.
    platform::ui::GroupBox* GroupBoxObsLivros;
    platform::ui::DBCheckBox* dbCheckImprimeObsLivros;
    platform::ui::DBEdit* DBEditCSTOBS;
    platform::ui::SpeedButton* b_cst_obsicms;
    platform::ui::DBText* DBTextCSTOBS;
    platform::ui::DBEdit* DBEditObsAliq;
    platform::ui::DBEdit* DBEditObsAliqRed;
    platform::ui::DBEdit* DBEditObsBase;
    platform::ui::DBEdit* DBEditObsValor;
    // The ICMS and ICMS ST bases from a price list, offered on occurrence-report invoices.
    platform::ui::DBCheckBox* ckbBaseICMSPauta;
    platform::ui::DBCheckBox* ckbBaseICMSSTPauta;
    // Search buttons of the ICMS, IPI and PIS/COFINS situations.
    platform::ui::SpeedButton* b_STributaria;
    platform::ui::SpeedButton* SpeedButton11;
    platform::ui::SpeedButton* b_sit_pis_cofins;
    // Panel "Nota Remessa": the storage-remittance outgoing invoice the entry returns.
    platform::ui::Panel* pnlNotaSaida;
    platform::ui::DBEdit* edtNotaRemessa;
    platform::ui::SpeedButton* btnNotaRemessa;
    platform::ui::Panel* pnlFabricante;
    platform::ui::DBEdit* DBEditAliquotaIVA;
    platform::ui::DBEdit* DBEditBaseIVA;
    platform::ui::DBEdit* DBEditImpostoIVA;
    platform::ui::DBEdit* DBEditInciso;
    // Group "Diferencial de Alíquota" of the ICMS tab: the item's own DIFAL.
    platform::ui::GroupBox* GroupBoxDifal;
    platform::ui::DBEdit* Edt_AliquotaEstadoOrigem;
    platform::ui::DBEdit* DBEdit37;
    platform::ui::DBEdit* DBEdit45;
    platform::ui::DBEdit* DBEditBASEDIFERENCIAL;
    platform::ui::DBCheckBox* CKLIBERABASEDIF;
    platform::ui::DBEdit* Edt_ValorDiferencialAliquota;
    platform::ui::DBEdit* edtIcmsDiferido;
    platform::ui::DBEdit* Edt_ValorIcmsDestacadoNfe;
    platform::ui::DBEdit* Edt_AliquotaDesoneracao;
    platform::ui::DBEdit* Edt_ValorDesoneracao;
    platform::ui::DBCheckBox* chkLiberadaValorDesoneracao;
    // Tab "DIFAL": the state-sharing DIFAL, computed on "Calcular".
    platform::ui::TabSheet* tbDifal;
    platform::ui::DBEdit* edtDifaBaseCalcUFTermino;
    platform::ui::DBEdit* edtDifaAliquotaUFDestino;
    platform::ui::DBEdit* edtDifaPercentualPartilha;
    platform::ui::DBEdit* edtAliquotaReducaoUfDest;
    platform::ui::DBEdit* edtDifaAliquotaInterEstadual;
    platform::ui::DBEdit* edtDifaValorICMSInicio;
    platform::ui::DBEdit* edtDifaValorICMSDestino;
    platform::ui::DBEdit* edtDifaPercentualPobreza;
    platform::ui::DBEdit* edtDifaValorCombatePobreza;
    platform::ui::Button* btnCalculoDifal;
    // Credit base and type of the PIS/COFINS tab.
    platform::ui::DBEdit* DBEdit49;
    platform::ui::SpeedButton* b_base_credito;
    platform::ui::DBText* DBTextBaseCredito;
    platform::ui::DBEdit* DBEdit50;
    platform::ui::SpeedButton* b_tipo_credito;
    platform::ui::DBText* DBTextTipoCredito;
    // Tab "Previdência": the item's social-security retention.
    platform::ui::TabSheet* tbPrevidencia;
    platform::ui::DBCheckBox* chkPossuiContribuicao;
    platform::ui::Panel* pnlPrevidencia;
    platform::ui::Panel* pnlPrevTotais;
    platform::ui::PageControl* pcPrevidencia;
    platform::ui::TabSheet* tbRetencaoPrincipal;
    platform::ui::TabSheet* tbRetencaoAdicional;
    platform::ui::DBEdit* edtTipoImposto;
    platform::ui::SpeedButton* btnTipoImposto;
    platform::ui::DBText* txtTipoImposto;
    platform::ui::DBEdit* edtTipoServico;
    platform::ui::SpeedButton* btnTipoServico;
    platform::ui::DBText* txtTipoServico;
    platform::ui::DBEdit* edtPrevBaseCalculo;
    platform::ui::DBEdit* edtPrincipalAliq;
    platform::ui::DBEdit* edtPrincipalRetApurada;
    platform::ui::DBCheckBox* chkLiberaRetencaoPrincipal;
    platform::ui::DBEdit* edtPrincipalSub;
    platform::ui::DBEdit* edtPrincipalRetido;
    platform::ui::Label* lblPrevProcessoPrincipal;
    platform::ui::DBEdit* edtPrincipalTotal;
    platform::ui::DBEdit* edt15Anos;
    platform::ui::DBEdit* edt20anos;
    platform::ui::DBEdit* edt25Anos;
    platform::ui::DBEdit* edtAliq15Anos;
    platform::ui::DBEdit* edtAliq20Anos;
    platform::ui::DBEdit* edtAliq25Anos;
    platform::ui::DBEdit* edtAdicionalApurada;
    platform::ui::DBCheckBox* chkLiberaRetencaoAdicional;
    platform::ui::DBEdit* edtValorProcessoAdicional;
    platform::ui::Label* lblPrevProcessoAdicional;
    platform::ui::DBEdit* edtAdicionalTotal;
    platform::ui::DBEdit* edtTotalGeralPrevidencia;

    // The lower tabs.
    platform::ui::PageControl* PageControl1;
    // Tab "Lote Validade": the item's lots, each written as soon as it is posted or deleted.
    platform::db::Query& Q_LoteValidade = Own<platform::db::Query>("Q_LoteValidade", "Data_Base");
    platform::db::UpdateSQL& Upd_LoteValidade = Own<platform::db::UpdateSQL>("Upd_LoteValidade");
    platform::db::DataSource& DS_LoteValidade = Own<platform::db::DataSource>("DS_LoteValidade", &Q_LoteValidade);
    platform::db::Query& Q_TotalLote = Own<platform::db::Query>("Q_TotalLote", "Data_Base");
    platform::db::DataSource& DS_TotalLote = Own<platform::db::DataSource>("DS_TotalLote", &Q_TotalLote);
    platform::ui::TabSheet* TabLoteValidade;
    platform::ui::CxGrid* DBGrid2;
    platform::ui::CxGridDBTableView* DBGrid2View;
    platform::ui::SpeedButton* b_AdicionaLote;
    platform::ui::SpeedButton* b_ModificaLote;
    platform::ui::SpeedButton* b_ExcluiLote;
    platform::ui::PopupMenu* PopupLote;
    platform::ui::MenuItem* Adiciona2;
    platform::ui::MenuItem* Exclui2;
    platform::ui::DBText* DBTextTotalLote;
    platform::ui::DBText* DBTextUnidadeLote;

    // Tab "Distribuição Financeira": the item's value spread over commitments and cost objects, by material,
    // warehouse and invoice; the balance still to distribute and the trip expenses a row absorbed.
    platform::db::Query& Q_Objeto_Custo_Empenho = Own<platform::db::Query>("Q_Objeto_Custo_Empenho", "Data_Base");
    platform::db::UpdateSQL& UPD_Objeto_Custo_Empenho = Own<platform::db::UpdateSQL>("UPD_Objeto_Custo_Empenho");
    platform::db::DataSource& DS_Objeto_Custo_Empenho =
        Own<platform::db::DataSource>("DS_Objeto_Custo_Empenho", &Q_Objeto_Custo_Empenho);
    platform::db::Query& Q_Total_Custo = Own<platform::db::Query>("Q_Total_Custo", "Data_Base");
    platform::db::DataSource& DS_Total_Custo = Own<platform::db::DataSource>("DS_Total_Custo", &Q_Total_Custo);
    platform::db::Query& Q_Viagem_Despesa = Own<platform::db::Query>("Q_Viagem_Despesa", "Data_Base");
    // The service orders of the purchase requests behind the invoice's purchase orders (0: any order).
    platform::db::Query& Q_VerificaOrdemServicoIndustrial =
        Own<platform::db::Query>("Q_VerificaOrdemServicoIndustrial", "Data_Base");
    platform::ui::TabSheet* TabSheet2;
    platform::ui::CxGrid* cxGridDistribuicao;
    platform::ui::CxGridDBTableView* cxGridDistribuicaoDBTableView1;
    platform::ui::SpeedButton* b_exc_obj_custo_empenho;
    platform::ui::PopupMenu* PopupDistribuicao;
    platform::ui::MenuItem* Exclui1Distribuicao;
    platform::ui::Panel* Panel5;
    platform::ui::Edit* Edit2;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::Label* lblTabelaRateio;
    platform::db::Dataset::Event eventoBefore;
    platform::db::Dataset::Event eventoAfter;
    platform::ui::SpeedButton* b_add_obj_custo_empenho;
    platform::ui::SpeedButton* b_modify_obj_custo_empenho;
    platform::ui::SpeedButton* btnDespesa;
    platform::ui::MenuItem* Adiciona1Distribuicao;
    platform::ui::MenuItem* Modifica1Distribuicao;
    platform::ui::MenuItem* Despesa1;
    // The row dialog, made with the form.
    TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo* F_Objeto_Custo_Detalhe = nullptr;

    // Tab "Importação": the declaration, its values, the intermediation and the additions.
    platform::db::Query& Q_Adicao = Own<platform::db::Query>("Q_Adicao", "Data_Base");
    platform::db::UpdateSQL& Upd_Adiciao = Own<platform::db::UpdateSQL>("Upd_Adiciao");
    platform::db::DataSource& DS_Adicao = Own<platform::db::DataSource>("DS_Adicao", &Q_Adicao);
    platform::ui::TabSheet* TS_Importacao;
    platform::ui::PageControl* PageControlImportacao;
    platform::ui::DBRadioGroup* rgTipoDI;
    platform::ui::DBEdit* DBEdit66;
    platform::ui::SpeedButton* B_UF_Desembaracao;
    platform::ui::DBEdit* DBEdtExportador;
    platform::ui::SpeedButton* B_exportador;
    platform::ui::DBRadioGroup* rgViaTransporteIntermediador;
    platform::ui::Label* lblValorAdicionalRenov;
    platform::ui::DBEdit* DBEdtValorAdicionalRenov;
    platform::ui::DBRadioGroup* rgTipoIntermediador;
    platform::ui::Label* lblIntermediador;
    platform::ui::DBEdit* DBIntermediador;
    platform::ui::SpeedButton* b_Intermediador;
    platform::ui::DBText* DBTextIntermediador;
    platform::ui::CxGrid* cxGrid2;
    platform::ui::CxGridDBTableView* cxGrid2DBTableView1;
    platform::ui::SpeedButton* SpeedButton12;
    platform::ui::SpeedButton* SpeedButton13;
    platform::ui::SpeedButton* SpeedButton14;
    platform::ui::PopupMenu* PopupAdicao;
    TF_NotaEntradaDetalheItemAdicao_Novo* F_NotaEntradaDetalheItemAdicao_Novo = nullptr;
    // Tab "Patrimônio": the item's fixed assets and CIAP.
    std::unique_ptr<U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio::TPatrimonio> Patrimonio;

    double ValorUnitarioAntigo = 0;
    // VALOR_UNITARIO before and after the last cost computation.
    double Custo_medio_unit_old = 0, Custo_medio_unit_new = 0;
    bool executaVerificaSituacao = false;
    bool vCalculaQtdeEstoque = true;
    int V_CodigoTipoTributacao = 0;
    int V_Diferimento = 0;
    int V_CodigoTipoReducao = 0;
    std::string V_CodigoSituacaoTributaria;
    bool V_CteDifal = false;
    int V_Categoria_CreditaICMS = 0;
    int V_Categoria_CreditaIPI = 0;
    bool ClickAdiciona = false;
    bool vHabilitaCheck = false;
    bool vImpostoEntradaAutomatico = false;
    platform::text::Variant vDataImpostoEntradaAutomatico;
    // The header's report items hold rows (or the stock quantity is not typed), as the opening read them.
    bool itensBoletim_ = true;
    bool Novo = false;
    std::string UNIDADE_MEDIDA_OLD;
    double Qtde_Old = 0;
    double valor_total_Old = 0, valor_total_New = 0;
    double quantidade_Old = 0, quantidade_new = 0;
    double valor_unitario_Old = 0, valor_unitario_new = 0;
    double desconto_Old = 0, desconto_New = 0;
    double valorDescontoOld = 0, valorDescontoNew = 0;
    double new_total_item = 0, old_total_item = 0;
    double Cfop_Old = 0, CFOP_new = 0;
    std::string sit_trib_Old, sit_trib_New;
    std::string sitTribIPIOld, sitTribIPINew;
    std::string sit_trib_pis_cofins_old, sit_trib_pis_cofins_new;
    double aliq_New = 0;
    double aliq_red_Old = 0, aliq_red_New = 0;
    double base_New = 0, valor_icms_new = 0;
    double valor_ipi_Old = 0, valor_ipi_New = 0;
    double valor_frete_Old = 0, valor_frete_New = 0;
    double aliq_IPI_Old = 0, aliq_IPI_New = 0;
    double base_ipi_old = 0, base_ipi_New = 0;
    double Base_Calculo_Cofins_old = 0, Base_Calculo_Cofins_new = 0;
    double base_pis_cofins_old = 0, base_pis_cofins_new = 0;
    double aliq_pis_old = 0, aliq_pis_new = 0;
    double aliq_cofins_old = 0, aliq_cofins_new = 0;
    double base_iss_old = 0, base_iss_new = 0;
    double aliq_iss_old = 0, aliq_iss_new = 0;
    double qtd_compra_old = 0, qtd_compra_new = 0;
    double qtd_estoque_old = 0, qtd_estoque_new = 0;
    double qtde_caixas_Old = 0, qtde_caixas_New = 0;
    int V_Codigo_TipoTributacao = 0;
    // The ICMS value and the exempted part of the last exemption split.
    double V_Valor_ICMS = 0;
    double V_Valor_Desonerado = 0;
    int V_TipoIPI = 0;
    int V_TipoPisCofins = 0;
    int V_SubstituicaoTributaria = 0;
    int V_IncideCustoMedio = 0;
    double aliq_estado_origem_old = 0, aliq_estado_origem_new = 0;
    double aliq_icms_interno_old = 0, aliq_icms_interno_new = 0;
    double Valor_Icms_Destacado_Nfe_Old = 0, Valor_Icms_Destacado_Nfe_New = 0;
    double aliq_Desoneracao_Old = 0, aliq_Desoneracao_New = 0;
    bool ClicandoAplicacao_ = false;
    double base_Old = 0, aliq_Old = 0, valor_icms_old = 0;

    void FormCreate(platform::ui::Component* Sender) override;
    void FormDestroy(platform::ui::Component* Sender);
    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void B_NovoClick(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void B_SairClick(platform::ui::Component* Sender);

    void LeCreditoCategoria();
    bool VerificaDifalCTe();
    // The material exit's three stages: the material and its defaults, the entry rules, the unit price kept.
    void DBEdit1Exit(platform::ui::Component* Sender);
    // The material's SITUACAO; empty when it does not exist.
    static std::string SituacaoMaterial(const std::string& CodigoMaterial);
    // F3 in a code edit presses its search button while that button is enabled.
    void DBEdit1KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit11KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit18KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit20KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // The ICMS situation takes digits only.
    void DBEdit20KeyPress(platform::ui::Component* Sender, char& Key);
    void DBEdit38KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit49KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit50KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdit51KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEditRubroKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEditCSTOBSKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void edtNotaRemessaKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    // The ICMS situation printed in the books' observation, chosen from the list.
    void b_cst_obsicmsClick(platform::ui::Component* Sender);
    void b_fornecedorClick(platform::ui::Component* Sender);
    std::string PesquisaMaterial(bool PorFornecedor) const;
    // Blocked materials in red in the material search.
    static platform::ui::RowStyle CorGridPesquisa(platform::ui::DBGrid& Grid, platform::db::Dataset& Linha);
    void Edit1Exit(platform::ui::Component* Sender);
    void DescontoAutomaticoCusto();
    bool MaterialFamiliaCombustivel();
    // False (after its message, by an abort) when the item's warehouse is not the reception's for its material.
    bool ValidaNotaAlmoxarifado();
    bool ExisteOrdemCompraMaterial(const platform::text::Variant& Material, const platform::text::Variant& Nota);
    bool VerificaAplicacaoDireta();
    void cbTipoAplicacaoClick(platform::ui::Component* Sender);
    void ParametrosIvaMaterial();
    void DBEdit11Exit(platform::ui::Component* Sender);
    void b_almoxarifadoClick(platform::ui::Component* Sender);
    // Quantity, unit, price and discount exits: merchandise value and stock quantity follow a real change.
    void ValoresExit(platform::ui::Component* Sender);
    void RecalculaValores(platform::ui::Component* Sender);
    // The merchandise value from quantity, unit price and discount; a discount above the gross is refused.
    void Valor_Total_Item(platform::ui::Component* Sender);
    // The value rounded by the database.
    double Redonda(int casasDecimais, double VR);
    void DBEdit14Exit();
    // The value edits' enter handlers remember the value entered; their exits propagate a change.
    void DBEdit3Enter(platform::ui::Component* Sender);
    void DBEdit12Enter(platform::ui::Component* Sender);
    void DBEdit13Enter(platform::ui::Component* Sender);
    void DBEdit14Enter(platform::ui::Component* Sender);
    void DBEdit17Enter(platform::ui::Component* Sender);
    void DBEdit19Enter(platform::ui::Component* Sender);
    void DBEdit19Exit(platform::ui::Component* Sender);
    void DBEdit3Exit(platform::ui::Component* Sender);
    void DBEdit12Exit(platform::ui::Component* Sender);
    void DBEdit13Exit(platform::ui::Component* Sender);
    void DBLookupComboBox1Click(platform::ui::Component* Sender);
    void DBEdit17Exit(platform::ui::Component* Sender);
    // The tax inputs: the value at entering, and on leaving the change propagated (ImpostoExit or
    // BaseAliquotaExit).
    void LembraValorAoEntrar(platform::ui::Component* Sender);
    bool MudouDesdeAEntrada(platform::ui::Component* Sender);
    void DBEdit4Enter(platform::ui::Component* Sender);
    void DBEdit5Enter(platform::ui::Component* Sender);
    void DBEdit15Enter(platform::ui::Component* Sender);
    void DBEdit16Enter(platform::ui::Component* Sender);
    void DBEdit43Enter(platform::ui::Component* Sender);
    void DBEdit46Enter(platform::ui::Component* Sender);
    void DBEdit47Enter(platform::ui::Component* Sender);
    void DBEdit52Enter(platform::ui::Component* Sender);
    void DBEdit53Enter(platform::ui::Component* Sender);
    void DBEdit54Enter(platform::ui::Component* Sender);
    void DBEdit58Enter(platform::ui::Component* Sender);
    void DBEdit59Enter(platform::ui::Component* Sender);
    void Edt_BaseCalculoCofinsEnter(platform::ui::Component* Sender);
    void DBEdit4Exit(platform::ui::Component* Sender);
    void DBEdit5Exit(platform::ui::Component* Sender);
    void DBEdit15Exit(platform::ui::Component* Sender);
    void DBEdit16Exit(platform::ui::Component* Sender);
    void DBEdit43Exit(platform::ui::Component* Sender);
    void DBEdit46Exit(platform::ui::Component* Sender);
    void DBEdit47Exit(platform::ui::Component* Sender);
    void DBEdit52Exit(platform::ui::Component* Sender);
    void DBEdit53Exit(platform::ui::Component* Sender);
    void DBEdit54Exit(platform::ui::Component* Sender);
    void DBEdit58Exit(platform::ui::Component* Sender);
    void DBEdit59Exit(platform::ui::Component* Sender);
    void Edt_BaseCalculoCofinsExit(platform::ui::Component* Sender);
    // The ICMS value: its document's ICMS and PIS/COFINS follow every change of the text, and a changed value left.
    void DBEdit44Change(platform::ui::Component* Sender);
    void DBEdit44Enter(platform::ui::Component* Sender);
    void DBEdit44Exit(platform::ui::Component* Sender);
    void Edt_AliquotaDesoneracaoEnter(platform::ui::Component* Sender);
    void Edt_AliquotaDesoneracaoExit(platform::ui::Component* Sender);
    void Edt_ValorIcmsDestacadoNfeEnter(platform::ui::Component* Sender);
    bool RateioConfereAoDescartar();
    bool GravaOuDescartaAoFechar();
    void AbreTotalCustoCabecalho();
    bool MovimentaEstoque() const;
    bool NotaComOrdemOuBoletim() const;
    bool DaNota(platform::db::Query& Q) const;
    platform::db::Query& BoletinsDaNota() const;
    std::string NomeMaterial(platform::db::Dataset& Material) const;
    bool HabilitaQuantidadesSemEstoque();
    void ExibeTributacao();
    bool NotaComBoletim() const;
    void QuantidadeEstoqueInformada();
    // Offered to callers; no control of the window runs it.
    void Verifica_Insercao_Automatica();
    // The automatic entry-tax rules: whether they apply, the field locks and the rule stage of the material exit
    // (false when a rule is missing and the exit ends there).
    void VerificaImpostoEntradaAutomatico();
    void btnVisualizaRegrasImpostosClick(platform::ui::Component* Sender);
    void LimpaCamposRegraImposto();
    void BloqueiaCamposRegraImposto();
    void CorCamposRegraImposto(platform::ui::TColor Cor);
    bool AplicaRegrasImposto(const platform::text::Variant& Entidade);
    void MarcaCreditoDifal();
    bool MarcaAutoDifalEmpresa(const platform::text::Variant& Empresa);
    // What a tax recomputation is asked to refresh; a released value is the document's and is left alone.
    struct Atualizacoes {
        bool atualiza_base = false;
        bool atualiza_valor_imposto = false;
        bool atualiza_base_ipi = false;
        bool atualiza_valor_ipi = false;
        bool atualiza_base_pis_cofins = false;
        bool atualiza_base_iss = false;
        bool atualiza_valor_pis = false;
        bool atualiza_valor_cofins = false;
        bool atualiza_valor_iss = false;
        bool atualiza_valor_desoneracao = false;
    };
    // The situations decide the editable tax fields and the credit defaults, then the bases and values asked.
    void verifica_situacao(const std::string& situacao_icms, const std::string& situacao_ipi,
                           const std::string& situacao_pis_cofins, const Atualizacoes& Atualiza);
    // Whether the release box behind the field lets the value be typed.
    bool Liberado(const char* Liberacao);
    // A situation refused by its check: its tax's tab shown and the focus back in the edit (not in the IVA country,
    // whose exit goes on).
    bool SituacaoRecusada(platform::ui::TabSheet* Aba, platform::ui::DBEdit* Edit);
    // The release boxes: a released value opens for typing; unchecked by the user it is computed again.
    void chkLiberadoICMSClick(platform::ui::Component* Sender);
    // Taxes with or without the discount: every value release but the exemption's cancelled, all recomputed.
    void cbNaoConsideraDescontoClick(platform::ui::Component* Sender);
    // A tax input left: the releases its change invalidates are cancelled, then the taxes it feeds recomputed.
    void ImpostoExit(platform::ui::Component* Sender, bool Mudou);
    // The PIS, COFINS and ISS bases and rates: a change resets their release boxes, then their values follow.
    void BaseAliquotaExit(platform::ui::Component* Sender, bool Mudou);
    void DefineCreditosPorSituacao();
    // The document's ICMS follows the computed one for a taxed situation; PIS/COFINS follow it.
    void AtualizaICMSDestacadoPisCofins();
    void HabilitaAbaDifal();
    void HabilitaICMSDestacado(int TipoTributacao);
    // The item's DIFAL: its method, base and value from the database's routines.
    void CalculaDifalItem();
    void RecalculaDifalItem();
    void AtualizaDiferencialAliquota();
    // "Calcular" of the tab "DIFAL"; the method is stored whatever happens.
    void CalculaDifalPartilha();
    void DeduzICMSBasePisCofins(double ValorMercadoria, double Despesas, double Desconto, double Frete);
    int PossuiLiminarExclusaoICMS(const platform::text::Variant& Fornecedor);
    void CKLIBERABASEDIFClick(platform::ui::Component* Sender);
    void cbxDifAliquotaClick(platform::ui::Component* Sender);
    void btnCalculoDifalClick(platform::ui::Component* Sender);
    void edtDifaValorCombatePobrezaExit(platform::ui::Component* Sender);
    void edtIcmsDiferidoExit(platform::ui::Component* Sender);
    void DBEdit37Enter(platform::ui::Component* Sender);
    void DBEdit37Exit(platform::ui::Component* Sender);
    void Edt_AliquotaEstadoOrigemEnter(platform::ui::Component* Sender);
    void Edt_AliquotaEstadoOrigemExit(platform::ui::Component* Sender);
    void AliquotaDifalExit(bool Interno);
    void DBEditBASEDIFERENCIALExit(platform::ui::Component* Sender);
    void DBEdit45Exit(platform::ui::Component* Sender);
    void tbDifalShow(platform::ui::Component* Sender);
    void Edt_ValorIcmsDestacadoNfeExit(platform::ui::Component* Sender);
    // The credit boxes of "Estoque" write their flag and recompute the unit cost.
    void CreditoClick(platform::ui::Component* Sender);
    void cbIcmsClick(platform::ui::Component* Sender);
    void cbIpiClick(platform::ui::Component* Sender);
    void cbPisClick(platform::ui::Component* Sender);
    void cbCofinsClick(platform::ui::Component* Sender);
    void CBICMSSTClick(platform::ui::Component* Sender);
    void DBEdit49Exit(platform::ui::Component* Sender);
    void DBEdit50Exit(platform::ui::Component* Sender);
    void b_base_creditoClick(platform::ui::Component* Sender);
    void b_tipo_creditoClick(platform::ui::Component* Sender);
    void b_cfopClick(platform::ui::Component* Sender);
    // ICMS ST: a retained format copies the retained value into the ST value.
    void DbEdtValorSAproveitamentoICMSSTExit(platform::ui::Component* Sender);
    void DBLCBFormatoICMSSTCloseUp(platform::ui::Component* Sender);
    // The IVA tab: its situation ("Rubro") and the tax included in the price.
    void DBEditRubroEnter(platform::ui::Component* Sender);
    void DBEditRubroExit(platform::ui::Component* Sender);
    // The situation printed in the books' observation and its description.
    void DBEditCSTOBSExit(platform::ui::Component* Sender);
    void dbCheckImprimeObsLivrosClick(platform::ui::Component* Sender);
    void HabilitaObservacaoLivros(bool Habilita);
    // The books' box after a new ICMS situation: enabled, and checked on entering a taxed one, by Habilita.
    void ObservacaoLivrosPorSituacao(bool Mudou, bool Habilita);
    // The situation searches; a chosen code runs the edit's exit.
    // The search of a tax situation for the field of Edit, focused first; the code of its column Coluna (1 or 2).
    platform::text::Variant PesquisaSituacao(platform::ui::DBEdit* Edit, const std::string& Sql, int Coluna);
    void b_STributariaClick(platform::ui::Component* Sender);
    void SpeedButton11Click(platform::ui::Component* Sender);
    void b_sit_pis_cofinsClick(platform::ui::Component* Sender);
    // The computed ICMS base replaces the item's, but not on an import or complement invoice.
    bool BuscaBaseICMS();
    // Quantity and values locked while occurrence reports are tied to the invoice.
    void verificaBoletimNotaEntrada();
    // The storage-remittance note: search, exit and the panel shown by the category.
    void btnNotaRemessaClick(platform::ui::Component* Sender);
    void edtNotaRemessaExit(platform::ui::Component* Sender);
    void AjustaPainelNotaRemessa();
    bool RealizaApontamentoRetornoNotaRemessa() const;
    // The invoice discount as the sum of the item discounts (the given item's taking Desconto); the header's
    // discount edit is open only while that sum is 0; "S" writes it.
    void configurarCampoDesconto(const std::string& gravar_valor, double sequencial_item_entrada, double desconto_item);
    void HabilitaDescontoItem();
    void HabilitaDetalhesServico();
    void HabilitaCodigoMaterial();
    void B_RubroClick(platform::ui::Component* Sender);
    void DBEditBaseIVAEnter(platform::ui::Component* Sender);
    void DBEditAliquotaIVAEnter(platform::ui::Component* Sender);
    void DBEditImpostoIVAEnter(platform::ui::Component* Sender);
    void DBEditBaseIVAExit(platform::ui::Component* Sender);
    void DBEditAliquotaIVAExit(platform::ui::Component* Sender);
    void DBEditImpostoIVAExit(platform::ui::Component* Sender);
    // The ICMS exemption of the item (its value, reason and adjustment code) and the edits that hold it.
    void CalculaDesoneracaoICMS();
    void HabilitaCamposDesoneracao(platform::ui::DBEdit* Aliquota, platform::ui::DBEdit* Valor,
                                   platform::ui::DBCheckBox* Liberacao, int RegimeEspecial);
    bool ExisteBeneficioICMS(const std::string& Situacao, const platform::text::Variant& Empresa);
    std::string RetornaCodigoAjusteDesoneracao(const std::string& Uf, const platform::text::Variant& Categoria);
    int ExigeBeneficioFiscalICMS(const platform::text::Variant& Empresa);
    // The situation and CFOP edits remember the code entered; their exits refuse a code not registered or not
    // allowed.
    void DBEdit18Enter(platform::ui::Component* Sender);
    void DBEdit20Enter(platform::ui::Component* Sender);
    void DBEdit38Enter(platform::ui::Component* Sender);
    void DBEdit51Enter(platform::ui::Component* Sender);
    void DBEdit20Exit(platform::ui::Component* Sender);
    void DBEdit38Exit(platform::ui::Component* Sender);
    void DBEdit51Exit(platform::ui::Component* Sender);
    void DBEdit18Exit(platform::ui::Component* Sender);
    // The social-security retention: the procedure's retentions where not released, then the totals.
    void CalculaRetencaoPrevidencia();
    void TotalizaRetencaoPrevidencia();
    void HabilitaAbaPrevidencia(bool Habilita);
    // Saves the item, lists its process rows of a kind (0 principal, 1 additional) and takes their sum.
    void AbreProcessosRetencao(int Tipo, const char* CampoValor, const platform::text::Variant& Empresa,
                               const platform::text::Variant& Item);
    void chkPossuiContribuicaoClick(platform::ui::Component* Sender);
    void btnTipoImpostoClick(platform::ui::Component* Sender);
    void edtTipoImpostoExit(platform::ui::Component* Sender);
    // F3 on a code runs its search while the search is enabled.
    void edtTipoImpostoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void edtTipoServicoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void btnTipoServicoClick(platform::ui::Component* Sender);
    void edtTipoServicoExit(platform::ui::Component* Sender);
    void chkLiberaRetencaoClick(platform::ui::Component* Sender);
    void chkLiberaRetencaoPrincipalClick(platform::ui::Component* Sender);
    void chkLiberaRetencaoAdicionalClick(platform::ui::Component* Sender);
    void edtPrevBaseCalculoExit(platform::ui::Component* Sender);
    void edtPrincipalAliqExit(platform::ui::Component* Sender);
    void edtPrincipalRetApuradaExit(platform::ui::Component* Sender);
    void edtAdicionalApuradaExit(platform::ui::Component* Sender);
    void lblPrevProcessoPrincipalClick(platform::ui::Component* Sender);
    void lblPrevProcessoAdicionalClick(platform::ui::Component* Sender);
    void tbPrevidenciaShow(platform::ui::Component* Sender);
    // Lower tabs: a new item is stored before one is used; the window is as high as its visible tabs ask.
    void PageControl1Change(platform::ui::Component* Sender);
    void AjustaForm();
    // The lots: whether the item takes them on this invoice (states that leave the tab out), the tab's opening,
    // its buttons and the dataset's checks.
    bool UsaLote(std::initializer_list<const char*> SituacoesSemLote) const;
    void AbreLotes();
    void PreparaAbaLote();
    void BloqueiaGradeLote(bool Bloqueia);
    int QuantidadeProdutosCaixaUnitaria();
    void b_AdicionaLoteClick(platform::ui::Component* Sender);
    void b_ModificaLoteClick(platform::ui::Component* Sender);
    void b_ExcluiLoteClick(platform::ui::Component* Sender);
    // The lot grid's pop-up items press their buttons while they are enabled.
    void Adiciona2Click(platform::ui::Component* Sender);
    void Exclui2Click(platform::ui::Component* Sender);
    void Q_TotalLoteAfterOpen(platform::db::Dataset& DataSet);
    void DBGrid2ColExit(platform::ui::CxGridDBColumn& Coluna);
    void Q_LoteValidadeBeforeInsert(platform::db::Dataset& DataSet);
    void Q_LoteValidadeBeforePost(platform::db::Dataset& DataSet);
    void Q_LoteValidadeAfterPost(platform::db::Dataset& DataSet);
    void Q_LoteValidadeAfterDelete(platform::db::Dataset& DataSet);
    void Q_LoteValidadeAfterOpen(platform::db::Dataset& DataSet);
    // The import tab: shown for an import category; its intermediary and AFRMM value by the options chosen.
    void AbreImportacao();
    void SpeedButton12Click(platform::ui::Component* Sender);
    void SpeedButton13Click(platform::ui::Component* Sender);
    void cxGrid2DBTableView1DblClick(platform::ui::Component* Sender);
    void Q_AdicaoAfterOpen(platform::db::Dataset& DataSet);
    void SpeedButton14Click(platform::ui::Component* Sender);
    void Q_AdicaoAfterInsert(platform::db::Dataset& DataSet);
    void Q_AdicaoBeforePost(platform::db::Dataset& DataSet);
    void B_exportadorClick(platform::ui::Component* Sender);
    void DBEdtExportadorExit(platform::ui::Component* Sender);
    void B_UF_DesembaracaoClick(platform::ui::Component* Sender);
    void DBEdit66Exit(platform::ui::Component* Sender);
    void DBEdit66KeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBEdtExportadorKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void DBIntermediadorKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void b_IntermediadorClick(platform::ui::Component* Sender);
    void DBIntermediadorExit(platform::ui::Component* Sender);
    void rgTipoIntermediadorClick(platform::ui::Component* Sender);
    void rgViaTransporteIntermediadorClick(platform::ui::Component* Sender);
    // The distribution tab: shown by the category or direct application; its datasets follow the current item.
    void AbreDistribuicao();
    void LiberaMaterialSemDistribuicao();
    void PlanoContasDistribuicao();
    int plano_contas_unificado = 0;
    void Q_Objeto_Custo_EmpenhoBeforeOpen();
    void Q_Total_CustoBeforeOpen();
    void Q_Objeto_Custo_EmpenhoBeforeDelete();
    void b_exc_obj_custo_empenhoClick(platform::ui::Component* Sender);
    // Stores the item without its post checks (put in edit first when asked), and without its after-post work when
    // asked, and leaves it in edit.
    void GravaItemAntesDaDistribuicao(bool EditaAntes, bool SemAposGravar = false);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void Edit2Exit(platform::ui::Component* Sender);
    void SpeedButton2Click(platform::ui::Component* Sender);
    // Stores the item and has the database recompute its rows.
    void AtualizarDistribuicaoFinanceira();
    void b_add_obj_custo_empenhoClick(platform::ui::Component* Sender);
    void b_modify_obj_custo_empenhoClick(platform::ui::Component* Sender);
    // Stores the item and turns the supplier's trip expenses chosen in their dialog into rows.
    void btnDespesaClick(platform::ui::Component* Sender);
    void Despesa1Click(platform::ui::Component* Sender);
    void Adiciona1Click(platform::ui::Component* Sender);
    void Modifica1Click(platform::ui::Component* Sender);
    void Exclui1Click(platform::ui::Component* Sender);
    void cxGridDistribuicaoDBTableView1DblClick(platform::ui::Component* Sender);
    void Q_Objeto_Custo_EmpenhoAfterInsert(platform::db::Dataset& DataSet);
    // The checks of a row stored through its dialog, steered by the dialog's visible groups.
    void Q_Objeto_Custo_EmpenhoBeforePost(platform::db::Dataset& DataSet);
    void AbreOrdensServicoIndustrial(const platform::text::Variant& Ordem);
    // The distribution grid's fuel and service-order columns.
    void TabSheet2Show();
    // The distribution tab after the "Aplicação Direta" box changed.
    void AplicacaoDiretaDistribuicao();
    // Closing: the lots must add up to the stock quantity; the empty ones go. False keeps the window open.
    bool FechaLotes();
    // The item total (merchandise, IPI and ST) and the row's unit cost.
    void Valor_Total();
    void Valor_Unitario();
    // The same unit cost for the row of MainTable in edit, asked by the first-generation import; the caller posts.
    void AtualizaCustoMedioCadeiaComplementar(platform::ui::Component* Sender);
    void Valor_Unitario_Item();

private:
    static void PesquisaComF3(int Key, platform::ui::SpeedButton* BotaoF3);
    // Quantities and price locked at opening: the invoice moves no stock and has no orders or reports.
    bool quantidadesTravadas_ = false;
    friend class U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio::TPatrimonio;
    // Builders of the window's captioned controls on the item record.
    void Rotulo(platform::ui::Control* Pai, const std::string& Nome, const char* Legenda, int Esquerda, int Topo);
    platform::ui::DBEdit* Edita(platform::ui::Control* Pai, const char* Nome, const char* Coluna, const char* Legenda,
                                int Esquerda, int Topo, int Largura);
    platform::ui::DBText* Texto(platform::ui::Control* Pai, const char* Nome, const char* Coluna, int Esquerda, int Topo,
                                int Largura);
    platform::ui::DBCheckBox* Marca(platform::ui::Control* Pai, const char* Nome, const char* Coluna,
                                    const char* Legenda, int Esquerda, int Topo);
    platform::ui::SpeedButton* Pesquisa(platform::ui::Control* Pai, const char* Nome, int Esquerda, int Topo);
    void CriaAbaPrevidencia();
    void CriaDifal();
    void CriaDesoneracao();
    void CriaIva();
    void CriaCodigoFabricante();
    void CriaObservacaoCST();
    void CriaPesquisasSituacao();
    // A transfer or special-regime category, under which situation 090 keeps a typed rate.
    bool CategoriaTransferenciaOuRegime() const;
    void CriaNotaRemessa();
    void PreparaCadeiaComplemento();
    // The binds of the remittance-note search and exit: the invoice's supplier and the item's material.
    std::vector<std::pair<std::string, platform::text::Variant>> ParametrosNotaRemessa() const;
    void AplicaRegrasST(bool Substituicao, bool Editando);
    double Percentual(const char* Base, const char* Aliquota);
    void PadroesSituacaoPisCofins(const std::string& Situacao, bool Mudou);
    void CriaCreditos();
    void DefaultsCreditoCFOP(const std::function<void(const std::string&)>& Recusa);
    void CreditoExit(platform::ui::DBEdit* Edit, const char* Descricao, bool Base);
    void PesquisaCredito(platform::ui::DBEdit* Edit, const char* Sql);
    bool BoletimOcorrencia() const;
    std::string FormaCalculoDIFAL();
    // PIS/COFINS again for a supplier with the injunction once the document's ICMS is known.
    void RefrescaPisCofinsLiminar();
    void CriaAbaLote();
    void CriaAbaDistribuicao();
    void ChecaBemDistribuicao(platform::db::Dataset& Linha);
    void ChecaContaDistribuicao(platform::db::Dataset& Linha);
    void ChecaOrdemServicoDistribuicao(platform::db::Dataset& Linha);
    double ColunaCategoria(const char* Coluna) const;
    bool DistribuiPelaCategoria() const;
    void CriaAbaImportacao();
    void MostraIntermediador(bool Mostra);
    void MostraValorAdicionalRenov(bool Mostra);
    void RecusaLote(const char* Mensagem, int Coluna);
    void InsereLote(const platform::text::Variant& CodigoProduto);
    void DescartaLoteSemProduto();
    void AbrePrevidencia();
    void AparenciaRetencaoLiberada(platform::ui::DBCheckBox* Caixa);
    void LigaEventosPrevidencia(bool Liga);
    void AliquotasPrevidenciaEditaveis(bool Editaveis);
    bool EmEdicao() const;
    bool NotaEmEstadoAberto() const;
    // The configured company country is the IVA one (5860).
    static bool PaisIva();
    void LayoutPais();
    void EditabilidadePorEstado();
    void BloqueiaNotaFechada();
    bool CategoriaUtilizaDespesaViagem() const;
    void GuardaValores();
    void DadosMaterial();
    void LoteETipoMaterial();
    void AlmoxarifadoPadrao();
    void AlmoxarifadoMaterial();
    // The invoice's purchase unit of the item's material; none when the database function fails.
    std::optional<platform::text::Variant> UnidadeCompra() const;
    // The material's units offered for the item.
    void AbreUnidades();
    platform::text::Variant EntidadeParceiro();
    void CancelaLiberacao(platform::ui::DBCheckBox* Caixa);
    // The situation check of a value box's tax again, shaping the box and the edit it releases; run on the clerk's
    // click only (the situation exits run their own, and the opening shows the stored flags).
    void ReaplicaSituacaoLiberacao(platform::ui::DBCheckBox* Caixa);
    // The remembered old and new value of a tax value edit; none for another edit.
    std::optional<std::pair<double*, double*>> ValoresLembrados(const platform::ui::Component* Edit);
    void TravaCamposRegra(bool LimpaValores);
    platform::db::Field& Campo(const char* Nome) const;
    // The header window that creates the window owns it, so the window never outlives the header it reads.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Detalhe_Item_Novo> F_Nota_Entrada_Detalhe_Item_Novo;
