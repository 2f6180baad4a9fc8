/*
 * Shows one load in a modal window: its header data, the invoices it carries and the buttons that
 * act on them. The constructor builds the controls, stores the text of every query and connects
 * the clicks, but opens nothing. AbreMultiCTe then sets FSequencialRomaneio and shows the window,
 * and FormShow runs B_LocalizaClick, which opens the queries and fills labels and button states
 * from them. Ticks live in the SEL field of Q_NotasFiscais, held in its cache, so reopening that
 * query resets them. A static initialiser at the end places AbreMultiCTe in the AbreJanelaMultiCTe
 * hook, through which the window can be opened.
 */
#include "integrations/multicte/U_MultiCTe.h"

#include "billing/U_Faturamento.h"
#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::text::Variant;

namespace {

// Creates a control under two different relations: Dono owns it, while Pai is the control it sits
// in, so Esquerda and Topo are relative to Pai. The raw pointer returned is for access and must
// not be deleted by the caller.
template <class T> T* Cria(Component* Dono, const std::string& Nome, Control* Pai, int Esquerda, int Topo, int Largura,
                           int Altura)
{
    auto* controle = new T(Dono, Nome, Pai);
    controle->Left = Esquerda;
    controle->Top = Topo;
    controle->Width = Largura;
    controle->Height = Altura;
    return controle;
}

// The size is fixed at 300 by 16, so only the position varies. Callers keep the returned pointer
// just for the labels whose text changes later; the title labels are left to their owner.
Label* Rotulo(Component* Dono, const std::string& Nome, Control* Pai, int Esquerda, int Topo, const std::string& Texto)
{
    auto* rotulo = Cria<Label>(Dono, Nome, Pai, Esquerda, Topo, 300, 16);
    rotulo->Caption = Texto;
    return rotulo;
}

// A load integration in "C" no longer counts: its rows drop out of every query.
const char* const kItemNaoCancelado =
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ROMANEIO_MULTICTE RC WHERE RC.SEQUENCIAL_ROMANEIO = IM.SEQUENCIAL_ROMANEIO "
    "AND RC.PROTOCOLO_INTEGRACAO = IM.PROTOCOLO_INTEGRACAO_CARGA AND RC.SITUACAO_CANCELAMENTO = 'C')";

// Appends without clearing first, so a second call on the same list would join two statements into
// one text. Each entry becomes its own line, which lets a shared fragment such as
// kItemNaoCancelado stand among the literals.
void Linhas(platform::db::StringList& sql, std::initializer_list<const char*> linhas)
{
    for (const char* linha : linhas)
        sql.Add(linha);
}

// MarcaSelecao also writes 50 literally in its question, so the two must change together.
constexpr int kLimiteSelecao = 50;

}

// The order matters: the buttons must exist before their OnClick is assigned, since the pointers
// are dereferenced here. No query can be opened yet, because FSequencialRomaneio is set only after
// construction.
TF_MultiCTe::TF_MultiCTe(Component* AOwner, std::string AName) : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Multi CTe";
    Width = 900;
    Height = 640;
    Position = FormPosition::ScreenCenter;
    // Created apart from the other buttons because it belongs to the inherited toolbar, not to one
    // of the panels built below.
    B_Localiza = CriaBotaoBarra(*this, ToolBar1, "B_Localiza", "&Localiza", "Localizar Notas Fiscais");
    CriaCabecalho();
    CriaBotoes();
    CriaGrade();
    CriaConsultas();
    B_Localiza->OnClick = [this](Component* Sender) { B_LocalizaClick(Sender); };
    b_SelecionarTodos->OnClick = [this](Component* Sender) { b_SelecionarTodosClick(Sender); };
    b_DesmarcarTodos->OnClick = [this](Component* Sender) { b_DesmarcarTodosClick(Sender); };
    b_InverterSelecao->OnClick = [this](Component* Sender) { b_InverterSelecaoClick(Sender); };
    btnEnviarNFe->OnClick = [this](Component* Sender) { btnEnviarNFeClick(Sender); };
    btnCancelaNFe->OnClick = [this](Component* Sender) { btnCancelaNFeClick(Sender); };
    btnResolveNFe->OnClick = [this](Component* Sender) { btnResolveNFeClick(Sender); };
    btnVisualizarCTe->OnClick = [this](Component* Sender) { btnVisualizaCTeClick(Sender); };
    btnImprimirCTe->OnClick = [this](Component* Sender) { btnImprimeCTeClick(Sender); };
    btnVisualizarMDFe->OnClick = [this](Component* Sender) { btnVisualizaMDFeClick(Sender); };
    btnImprimirMDFe->OnClick = [this](Component* Sender) { btnImprimeMDFeClick(Sender); };
}

// Lays out titles at fixed positions and keeps pointers to the empty labels beside them;
// B_LocalizaClick fills those on each successful load.
void TF_MultiCTe::CriaCabecalho()
{
    pnlCabecalho = Cria<Panel>(this, "pnlCabecalho", this, 0, 0, 900, 72);
    pnlCabecalho->Align = AlignMode::Top;
    Rotulo(this, "lblTituloRomaneio", pnlCabecalho, 8, 6, "Romaneio");
    lblRomaneio = Rotulo(this, "lblRomaneio", pnlCabecalho, 110, 6, "");
    Rotulo(this, "lblTituloTransportador", pnlCabecalho, 8, 24, "Transportador");
    lblTransportador = Rotulo(this, "lblTransportador", pnlCabecalho, 110, 24, "");
    Rotulo(this, "lblTituloPlaca", pnlCabecalho, 8, 42, "Placa");
    lblPlaca = Rotulo(this, "lblPlaca", pnlCabecalho, 110, 42, "");
    Rotulo(this, "lblTituloSituacaoCarga", pnlCabecalho, 420, 6, "Sitação Carga");
    lblSituacaoCarga = Rotulo(this, "lblSituacaoCarga", pnlCabecalho, 520, 6, "");
    lblSituacaoCarga->Font.Bold = true;
    gbMDFe = Cria<GroupBox>(this, "gbMDFe", pnlCabecalho, 420, 24, 460, 44);
    gbMDFe->Caption = "MDFe";
    Rotulo(this, "lblTituloMDFeNumero", gbMDFe, 8, 20, "Número");
    lblMDFeNumero = Rotulo(this, "lblMDFeNumero", gbMDFe, 70, 20, "");
    Rotulo(this, "lblTituloMDFeSituacao", gbMDFe, 220, 20, "Situação");
    lblMDFeSituacao = Rotulo(this, "lblMDFeSituacao", gbMDFe, 290, 20, "");
}

// Builds the columns from a table so that field, title, band and width stay together. Fields must
// match column names of Q_NotasFiscais. The two ID columns are created but hidden.
void TF_MultiCTe::CriaGrade()
{
    grdNotas = Cria<CxGrid>(this, "grdNotas", this, 0, 72, 900, 260);
    grdNotas->Align = AlignMode::Client;
    viewNotas = grdNotas->CreateView<CxGridDBBandedTableView>("viewNotas");
    viewNotas->SetDataSource(&DS_NotasFiscais);
    // A click on the check box is posted to the dataset at once, so code that reads SEL sees the
    // tick without the user having to leave the row first.
    viewNotas->ImmediatePost = true;
    // With sorting off, the rows stay in the query's order, by NUMERO_DOCUMENTO. The "first 50"
    // offered by MarcaSelecao depends on that order.
    viewNotas->ColumnSorting = false;
    // Bands are numbered in the order they are added, and the banda values 0 and 1 in the table
    // below refer to that order.
    viewNotas->AddBand("Notas Fiscais Emitidas");
    viewNotas->AddBand("MultiCTe");
    const struct {
        int banda;
        const char* campo;
        const char* titulo;
        int largura;
        bool visivel;
    } colunas[] = {
        {0, "MODELO", "Mod.", 40, true},
        {0, "ESPECIE", "Esp", 40, true},
        {0, "SERIE", "Série", 40, true},
        {0, "NUMERO_DOCUMENTO", "Documento", 70, true},
        {0, "SITUACAO_NOTA", "Situação", 100, true},
        {0, "CODIGO_ENTIDADE_DEST", "Destinatário", 70, true},
        {0, "NOME_DEST", "Razão Social", 200, true},
        {0, "NUMERO_PEDIDO", "Pedido", 60, true},
        {0, "ID_NOTA_FISCAL", "ID_NOTA_FISCAL", 60, false},
        {0, "ID_ITEM_MULTICTE", "ID_ITEM_MULTICTE", 60, false},
        {1, "CTE_INTEGRADO", "Integrado", 60, true},
        {1, "SEL", "", 30, true},
        {1, "CTE_NUMERO", "CTe", 60, true},
        {1, "DESCRICAO_CTE_SITUACAO", "Situação CTe", 100, true},
    };
    // The counter runs on across both bands: the first band takes 0 to 9, so CTE_INTEGRADO gets 10
    // and SEL gets 11. Only the relative order within a band matters.
    int posicao = 0;
    for (const auto& c : colunas) {
        auto* coluna = viewNotas->CreateColumn(std::string("viewNotas") + c.campo, c.campo, c.titulo, c.largura);
        coluna->BandIndex = c.banda;
        coluna->ColIndex = posicao++;
        coluna->Visible = c.visivel;
        // Everything starts read-only; SEL alone is opened for editing after the loop, so a column
        // added to the table cannot be edited by accident.
        coluna->Editing = false;
    }
    // Looked up by field name rather than position, so rows of the table can be moved freely as
    // long as SEL remains one of them.
    auto* selecao = viewNotas->GetColumnByFieldName("SEL");
    selecao->Editing = true;
    selecao->Properties.Kind = EditKind::CheckBox;
    // These texts must agree with the 1 and 0 that the query and MarcaNota put in SEL, or the box
    // would not reflect the field.
    selecao->Properties.ValueChecked = "1";
    selecao->Properties.ValueUnchecked = "0";
}

// Builds three strips fixed to the bottom edge. Their tops and heights fit together: selection
// covers 370 to 400, operations 400 to 460 and progress 460 to 600. When one height changes, the
// tops of the strips above it need to follow.
void TF_MultiCTe::CriaBotoes()
{
    gbProgresso = Cria<GroupBox>(this, "gbProgresso", this, 0, 460, 900, 140);
    gbProgresso->Align = AlignMode::Bottom;
    gbProgresso->Caption = "Progresso";
    RichProgresso = Cria<RichEdit>(this, "RichProgresso", gbProgresso, 0, 0, 900, 120);
    RichProgresso->Align = AlignMode::Client;
    RichProgresso->ReadOnly = true;
    pnlOperacoes = Cria<Panel>(this, "pnlOperacoes", this, 0, 400, 900, 60);
    pnlOperacoes->Align = AlignMode::Bottom;
    gbOperacoes = Cria<GroupBox>(this, "gbOperacoes", pnlOperacoes, 4, 2, 300, 54);
    gbOperacoes->Caption = "Operações";
    // Buttons are 90 wide and placed 96 apart (8, 104, 200), which leaves a gap of 6. The third
    // one ends at 290, just inside the 300 of gbOperacoes.
    const auto botao = [this](const std::string& nome, Control* pai, int esquerda, const std::string& texto) {
        auto* b = Cria<Button>(this, nome, pai, esquerda, 20, 90, 26);
        b->Caption = texto;
        return b;
    };
    btnEnviarNFe = botao("btnEnviarNFe", gbOperacoes, 8, "Envia");
    btnResolveNFe = botao("btnResolveNFe", gbOperacoes, 104, "Resolve");
    btnCancelaNFe = botao("btnCancelaNFe", gbOperacoes, 200, "Cancela");
    gbCTe = Cria<GroupBox>(this, "gbCTe", pnlOperacoes, 310, 2, 200, 54);
    gbCTe->Caption = "CTe";
    btnVisualizarCTe = botao("btnVisualizarCTe", gbCTe, 8, "Visualizar");
    btnImprimirCTe = botao("btnImprimirCTe", gbCTe, 104, "Imprimir");
    gbMDFeBotoes = Cria<GroupBox>(this, "gbMDFeBotoes", pnlOperacoes, 516, 2, 200, 54);
    gbMDFeBotoes->Caption = "MDFe";
    btnVisualizarMDFe = botao("btnVisualizarMDFe", gbMDFeBotoes, 8, "Visualizar");
    btnImprimirMDFe = botao("btnImprimirMDFe", gbMDFeBotoes, 104, "Imprimir");
    pnlSelecao = Cria<Panel>(this, "pnlSelecao", this, 0, 370, 900, 30);
    pnlSelecao->Align = AlignMode::Bottom;
    const auto pequeno = [this](const std::string& nome, int esquerda, const std::string& texto,
                                const std::string& dica) {
        auto* b = CriaBotaoBarra(*this, pnlSelecao, nome, texto, dica, 110);
        // CriaBotaoBarra receives no position, so the place within the panel is set afterwards.
        b->Left = esquerda;
        b->ShowHint = true;
        return b;
    };
    b_SelecionarTodos = pequeno("b_SelecionarTodos", 4, "Selecionar Todos", "Selecionar Todos");
    b_DesmarcarTodos = pequeno("b_DesmarcarTodos", 118, "Desmarcar Todos", "Desmarcar Todos");
    b_InverterSelecao = pequeno("b_InverterSelecao", 232, "Inverter Seleção", "Inverter Seleção");
}

// Stores the SQL of all queries and hooks up the two that write back. Parameters are bound only
// when a query is opened, so this can run before the load is known. Columns are read elsewhere by
// name, which makes each alias here part of the contract with that code.
void TF_MultiCTe::CriaConsultas()
{
    // The test on cancelled integrations sits in the join, not in WHERE, so a load whose
    // integrations were all cancelled still returns its row, with the RM columns null. NVL is
    // needed because comparing null with 'C' is never true and would discard integrations that
    // have no cancellation status. A null or unlisted load status reads as 'Aguardando Envio'.
    Linhas(Q_Romaneio.SQL(), {
        "SELECT R.SEQUENCIAL_ROMANEIO, R.CODIGO_EMPRESA, R.SEQUENCIAL_TRANSPORTADORA, T.RAZAO_SOCIAL,",
        "       REPLACE(R.PLACA_VEICULO, ' ', '') PLACA_VEICULO, R.PLACA_CARRETA, R.PLACA_CARRETA2,",
        "       NVL(T.UF, R.UF_PLACA) UF_PLACA,",
        "       DECODE(R.TIPO_TRANSPORTE, 'PR', 0, 1) TIPO_TRANSPORTE,",
        "       OT.CODIGO_INTEGRACAO_MULTICTE TIPO_OPERACAO, OT.DESCRICAO DESCRICAO_TIPO_OPERACAO,",
        "       RM.MDFE_NUMERO, RM.MDFE_SERIE, RM.MDFE_SITUACAO,",
        "       DECODE(RM.MDFE_SITUACAO, 'D', 'Digitação', 'A', 'Autorizada', 'G', 'Denegada', 'C', 'Cancelada',",
        "              'E', 'Encerrada', 'P', 'Processamento', 'Não Emitido') MDFE_DESCRICAO_SITUACAO,",
        "       RM.MDFE_NUMERO || ' - ' || RM.MDFE_SERIE MDFE_DESCRICAO_NUMERO,",
        "       R.SEQUENCIAL_TRANSPORTADORA || ' - ' || T.RAZAO_SOCIAL DESCRICAO_TRANSPORTADOR,",
        "       RM.PROTOCOLO_INTEGRACAO, RM.SITUACAO_CANCELAMENTO, RM.ID_ROMANEIO_MULTICTE, RM.SITUACAO_CARGA_MULTICTE,",
        "       DECODE(RM.SITUACAO_CARGA_MULTICTE, 'NaLogistica', 'Na Logística', 'CalculoFrete', 'Cálculo de Frete',",
        "              'AgTransportador', 'Aguardando Transportador', 'AgNFe', 'Aguardando NFe',",
        "              'PendeciaDocumentos', 'Pendência de Documentos',",
        "              'AgImpressaoDocumentos', 'Aguardando Impressão dos Documentos',",
        "              'ProntoTransporte', 'Pronto para Transporte', 'EmTransporte', 'Em Transporte',",
        "              'LiberadoPagamento', 'Liberado para Pagamento', 'Encerrada', 'Encerrada', 'Cancelada', 'Cancelada',",
        "              'Anulada', 'Anulada', 'Todas', 'Todas', 'Nova', 'Nova', 'AgIntegracao', 'Aguardando Integração',",
        "              'EmTransbordo', 'Em Transbordo', 'PermiteCTeManual', 'Permite CTe Manual',",
        "              'Aguardando Envio') descr_sit_carga_multicte",
        "  FROM TALVO_VEN.ROMANEIO R",
        "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA",
        "  LEFT JOIN TALVO_VEN.TIPO_OPERACAO_TRANSP OT ON OT.ID_TIPO_OPERACAO_TRANSP = R.ID_TIPO_OPERACAO_TRANSP",
        "  LEFT JOIN TALVO_VEN.ROMANEIO_MULTICTE RM ON RM.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
        "        AND NVL(RM.SITUACAO_CANCELAMENTO, ' ') <> 'C'",
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
    });
    // SEL starts at 1 for notes in SITUACAO 'P' or 'D'. The two DENSE_RANKs minus 1 give the
    // number of distinct orders, so ORDEM_ENTREGA reverses loading: of 3 orders, the one loaded
    // first gets 3 - 1 + 1 = 3 and the last gets 1. TOTAL_KM uses the odometer difference (1000 to
    // 1200 gives 200), or the sector's distance when that is 0. kItemNaoCancelado extends the last
    // join, so notes without an integration stay listed. Orders with REENTREGA 1 appear only if an
    // 'F' delivery record names this load for redelivery.
    Linhas(Q_NotasFiscais.SQL(), {
        "SELECT DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 0) SEL,",
        "       NVL(MD.CODIGO, MC.CODIGO) MODELO,",
        "       NF.ESPECIE, NF.SERIE, NF.NUMERO_DOCUMENTO, NF.SITUACAO, NF.VALOR_TOTAL, NF.PESO_LIQUIDO, NF.PESO_BRUTO,",
        "       NF.ID_NOTA_FISCAL, NF.NOME_DEST, NF.CNPJ_CPF_DEST, NF.NUMERO_DEST, NF.BAIRRO_DEST, NF.CEP_DEST,",
        "       NF.CODIGO_MUNICIPIO_DEST, NF.MUNICIPIO_DEST, NF.INSCRICAO_ESTADUAL_DEST, NF.TIPO_DEST,",
        "       SUBSTR(TALVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,",
        "       TRIM(NF.LOGRADOURO_DEST) LOGRADOURO_DEST, ED.CODIGO_ENTIDADE CODIGO_ENTIDADE_DEST,",
        "       3 CODIGO_ATIVIDADE_DEST, '0' NUMERO_CARTAO_CIOT_DEST, NF.CODIGO_EMPRESA, R.SEQUENCIAL_ROMANEIO,",
        "       P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO,",
        "       DENSE_RANK() OVER (ORDER BY P.SEQUENCIAL_PEDIDO) + DENSE_RANK() OVER (ORDER BY P.SEQUENCIAL_PEDIDO DESC) - 1",
        "         - NVL(P.ORDEM_CARREGAMENTO, 0) + 1 ORDEM_ENTREGA,",
        "       DECODE(ABS(NVL(R.KM_FINAL, 0) - NVL(R.KM_INICIAL, 0)), 0, NVL(SE.DISTANCIA_KM, 0),",
        "              ABS(NVL(R.KM_FINAL, 0) - NVL(R.KM_INICIAL, 0))) TOTAL_KM,",
        "       EM.NOME NOME_MOTORISTA, EM.CPF_CNPJ CPF_MOTORISTA,",
        "       IM.ID_ITEM_MULTICTE, IM.INTEGRADO, IM.PROTOCOLO_INTEGRACAO, IM.PROTOCOLO_INTEGRACAO_CARGA, IM.TOKEN_NF,",
        "       IM.CTE_NUMERO, IM.CTE_SERIE, IM.CTE_CHAVE_ACESSO, IM.CTE_DATA_EMISSAO, IM.CTE_SITUACAO, IM.CTE_XML,",
        "       IM.CTE_PDF, IM.CTE_LOG_ERROS, IM.CTE_FINALIZADO,",
        "       DECODE(IM.INTEGRADO, 1, 'SIM', 'NÃO') CTE_INTEGRADO,",
        "       DECODE(IM.CTE_SITUACAO, 'A', 'Autorizada', 'C', 'Cancelada', 'G', 'Denegada', 'D', 'Digitação',",
        "              'P', 'Processamento', 'R', 'Rejeitada', 'T', 'Transmitida', 'V', 'Validada',",
        "              'I', 'Incompleta') DESCRICAO_CTE_SITUACAO,",
        "       COUNT(*) OVER () - SUM(NVL(IM.INTEGRADO, 0)) OVER () TOTAL_NAO_INTEGRADO",
        "  FROM TALVO_VEN.ROMANEIO R",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
        "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL",
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NVL(NS.SQ_PEDIDO_REMESSA_CONTA_ORDEM, NS.SEQUENCIAL_PEDIDO)",
        "  LEFT JOIN TALVO_VEN.ENTIDADE ED ON ED.ID_ENTIDADE = NF.ID_ENTIDADE_DEST",
        "  LEFT JOIN TALVO_RH.FUNCIONARIO FM ON FM.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA",
        "  LEFT JOIN TALVO_VEN.ENTIDADE EM ON EM.ID_ENTIDADE = FM.ID_ENTIDADE",
        "  LEFT JOIN TALVO_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA",
        "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD",
        "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
        "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MC ON MC.ID_MODELO_DOCUMENTO_EFD = CP.ID_MODELO_DOCUMENTO_EFD",
        "  LEFT JOIN TALVO_VEN.TRANSPORTADORA TN ON TN.SEQUENCIAL_TRANSPORTADORA = NS.SEQUENCIAL_TRANSPORTADORA",
        "  LEFT JOIN TALVO_VEN.ITEM_MULTICTE IM ON IM.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
        kItemNaoCancelado,
        " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
        "   AND (NVL(P.REENTREGA, 0) <> 1",
        "        OR EXISTS (SELECT 1 FROM TALVO_VEN.CONTROLE_PEDIDO_ENTREGAS CE",
        "                    WHERE CE.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND CE.SITUACAO = 'F'",
        "                      AND CE.SEQUENCIAL_ROMANEIO_REENTREGA = R.SEQUENCIAL_ROMANEIO))",
        " ORDER BY NF.NUMERO_DOCUMENTO",
    });
    // Ticks stay in the cache: the update object writes nothing.
    Q_NotasFiscais.SetCachedUpdates(true);
    Q_NotasFiscais.UpdateObject = &upd_NotasFiscais;
    // The joins can give one item several rows, one for each matching product, so the window
    // functions compare counts per item. It is 1 or 2 only when all its rows are 'RESFRIADO' or
    // all 'CONGELADO'. With one row of each, RESFRIADOS is 1 and LINHAS is 2, so it becomes 3,
    // 'MISTA'; a row with no conservation type has the same effect.
    Linhas(Q_ItensNotaFiscal.SQL(), {
        "SELECT X.*,",
        "       CASE WHEN X.RESFRIADOS > 0 AND X.RESFRIADOS = X.LINHAS THEN 1",
        "            WHEN X.CONGELADOS > 0 AND X.CONGELADOS = X.LINHAS THEN 2 ELSE 3 END CODIGO_TIPO_CARGA,",
        "       CASE WHEN X.RESFRIADOS > 0 AND X.RESFRIADOS = X.LINHAS THEN 'RESFRIADO'",
        "            WHEN X.CONGELADOS > 0 AND X.CONGELADOS = X.LINHAS THEN 'CONGELADO' ELSE 'MISTA' END DESCRICAO_TIPO_CARGA",
        "  FROM (SELECT I.ID_ITEM_NOTA, I.CODIGO_PRODUTO, I.DESCRICAO, I.QUANTIDADE, I.UNIDADE_MEDIDA, I.VALOR_UNITARIO,",
        "               M.PESO_LIQUIDO, M.PESO_BRUTO, G.CODIGO_GRUPO, G.NOME DESCRICAO_GRUPO,",
        "               COUNT(*) OVER (PARTITION BY I.ID_ITEM_NOTA) LINHAS,",
        "               SUM(DECODE(UPPER(TC.DESCRICAO), 'RESFRIADO', 1, 0)) OVER (PARTITION BY I.ID_ITEM_NOTA) RESFRIADOS,",
        "               SUM(DECODE(UPPER(TC.DESCRICAO), 'CONGELADO', 1, 0)) OVER (PARTITION BY I.ID_ITEM_NOTA) CONGELADOS",
        "          FROM TALVO_NFE.ITEM_NOTA I",
        "          JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
        "          JOIN TALVO_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO",
        "          JOIN TALVO_VEN.PRODUTO PR ON PR.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
        "          LEFT JOIN TALVO_VEN.TIPO_CONSERVACAO TC ON TC.ID_TIPO_CONSERVACAO = PR.ID_TIPO_CONSERVACAO",
        "         WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL) X",
    });
    // The outer join keeps the company's parameter row even when no API is configured; its URL,
    // user and token columns are then null.
    Linhas(Q_DadosAPI.SQL(), {
        "SELECT PA.CODIGO_FILIAL_INTEG_MULTI_CTE, PA.ID_INTEGRACAO_API_MULTI_CTE,",
        "       A.NOME, A.URL, A.USUARIO, A.SENHA, A.TOKEN, A.VALIDADE_TOKEN",
        "  FROM TALVO_VEN.PARAMETROS PA",
        "  LEFT JOIN TALVO_MAT.INTEGRACAO_API A ON A.ID_INTEGRACAO_API = PA.ID_INTEGRACAO_API_MULTI_CTE",
        " WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    });
    // The city is reached through the postal code table. Both joins are outer, so a company whose
    // CEP is not found there still returns its row, with city and IBGE code null.
    Linhas(Q_Remetente.SQL(), {
        "SELECT E.CGC CNPJ_CPF, E.ENDERECO, E.NUMERO, E.BAIRRO, C.CIDADE, E.CEP, C.CODIGO_MUNICIPIO_IBGE, E.FONE,",
        "       E.NOME_FANTASIA, E.RAZAO_SOCIAL, E.TIPO_PESSOA, E.INSCRICAO_ESTADUAL,",
        "       2 CODIGO_ATIVIDADE, 0 NUMERO_CARTAO_CIOT",
        "  FROM TALVO_FIS.EMPRESA E",
        "  LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = E.CEP",
        "  LEFT JOIN TALVO_FIN.CIDADE C ON C.CODIGO_CIDADE = CE.CODIGO_CIDADE",
        " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    });
    // ENTIDADE is an inner join, so a carrier without a matching entity returns no row at all,
    // whereas an unknown CEP only leaves the city columns null.
    Linhas(Q_Transportadora.SQL(), {
        "SELECT T.CGC CNPJ_CPF, T.ENDERECO, T.NUMERO, T.BAIRRO, C.CIDADE, T.CEP, T.RNTRC,",
        "       NVL(T.LIBERACAO_PAGAMENTO, 0) LIBERACAO_PAGAMENTO, C.CODIGO_MUNICIPIO_IBGE, T.TELEFONE FONE,",
        "       EN.FANTASIA NOME_FANTASIA, T.RAZAO_SOCIAL, EN.TIPO_ENTIDADE TIPO_PESSOA, T.INSCRICAO_ESTADUAL",
        "  FROM TALVO_VEN.TRANSPORTADORA T",
        "  JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = T.ID_ENTIDADE",
        "  LEFT JOIN TALVO_FIN.CEP CE ON CE.CEP = EN.CEP",
        "  LEFT JOIN TALVO_FIN.CIDADE C ON C.CODIGO_CIDADE = CE.CODIGO_CIDADE",
        " WHERE T.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA",
    });
    // Returns up to three kinds of row, in ORDEM: the vehicle, PLACA_CARRETA and PLACA_CARRETA2.
    // Plates are compared without blanks and hyphens, so 'ABC-1234' and 'ABC 1234' both match as
    // 'ABC1234'. The first two appear even when EQUIPAMENTO does not know the plate, with null
    // equipment data; the third must be registered there. Oracle treats an empty string as null,
    // so the outer IS NOT NULL removes the rows of plates left blank.
    Linhas(Q_Veiculo.SQL(), {
        "SELECT V.ORDEM, V.PLACA_VEICULO, V.TIPO_VEICULO, V.TIPO_MODELO_VEICULAR_CARGA,",
        "       DECODE(EQ.TIPO_RODADO, '01', 1, '02', 2, '03', 3, '04', 4, '05', 5, '06', 6, 0) TIPO_RODADO,",
        "       DECODE(EQ.TIPO_CARROCERIA, '01', 1, '02', 2, '03', 3, '04', 4, '05', 6, 0) TIPO_CARROCERIA,",
        "       EQ.RNTRC, EQ.CAPACIDADE_CARGA, EQ.CAPACIDADE_M3, TO_CHAR(EQ.DATA_AQUISICAO, 'dd/MM/yyyy') DATA_AQUISICAO,",
        "       EQ.UF_PLACA, EQ.RENAVAM, TF.CODIGO_TIPO CODIGO_MODELO_VEICULAR, TF.DESCRICAO DESCRICAO_MODELO_VEICULAR",
        "  FROM (SELECT 1 ORDEM, REPLACE(REPLACE(R.PLACA_VEICULO, ' ', ''), '-', '') PLACA_VEICULO,",
        "               0 TIPO_VEICULO, 4 TIPO_MODELO_VEICULAR_CARGA",
        "          FROM TALVO_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
        "        UNION ALL",
        "        SELECT 2, REPLACE(REPLACE(R.PLACA_CARRETA, ' ', ''), '-', ''), 1, 3",
        "          FROM TALVO_VEN.ROMANEIO R WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
        "        UNION ALL",
        "        SELECT 3, REPLACE(REPLACE(E2.NUMERO_PLACA, ' ', ''), '-', ''), 1, 3",
        "          FROM TALVO_VEN.ROMANEIO R",
        "          JOIN TALVO_FRO.EQUIPAMENTO E2",
        "            ON REPLACE(REPLACE(E2.NUMERO_PLACA, ' ', ''), '-', '') = REPLACE(REPLACE(R.PLACA_CARRETA2, ' ', ''), '-', '')",
        "         WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) V",
        "  LEFT JOIN TALVO_FRO.EQUIPAMENTO EQ ON REPLACE(REPLACE(EQ.NUMERO_PLACA, ' ', ''), '-', '') = V.PLACA_VEICULO",
        "  LEFT JOIN TALVO_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = EQ.CODIGO_TIPO",
        " WHERE V.PLACA_VEICULO IS NOT NULL",
        " ORDER BY V.ORDEM",
    });
    // NVL turns settings that were not filled in into 0, so readers test for 0 instead of null.
    // The two descriptions come from outer joins and stay null in that case.
    Linhas(Q_ParametroMultiCte.SQL(), {
        "SELECT NVL(PA.MULTICTE_CATEGORIA, 0) MULTICTE_CATEGORIA, NVL(PA.MULTICTE_COMP_CATEGORIA, 0) MULTICTE_COMP_CATEGORIA,",
        "       NVL(PA.MULTICTE_CONTA_CONTABIL, 0) MULTICTE_CONTA_CONTABIL, NVL(PA.MULTICTE_OBJETO_CUSTO, 0) MULTICTE_OBJETO_CUSTO,",
        "       CC.DESCRICAO DESCR_CONTA_CONTABIL_MC, NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO, CC.CONTA,",
        "       OC.DESCRICAO DESCR_OBJETO_CUSTO_MC",
        "  FROM TALVO_VEN.PARAMETROS PA",
        "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = PA.MULTICTE_CONTA_CONTABIL",
        "  LEFT JOIN TALVO_GER.OBJETO_CUSTO OC ON OC.CODIGO_OBJETO_CUSTO = PA.MULTICTE_OBJETO_CUSTO",
        " WHERE PA.CODIGO_EMPRESA = :CODIGO_EMPRESA",
    });
    // Passing 0 as the company makes the database package supply it; any other value is used as
    // given.
    Linhas(Q_ParametrosEDoc.SQL(), {
        "SELECT P.CODIGO_EMPRESA, P.IDENTIFICACAO_AMBIENTE_NFE, E.UF",
        "  FROM TALVO_NFE.PARAMETROS P",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_MAT.ESTADO UF ON UF.UF = E.UF",
        " WHERE P.CODIGO_EMPRESA = DECODE(:codigo_empresa, 0, TALVO.PKG_TALVO.GET_EMPRESA, :codigo_empresa)",
    });
    // Finds the integration record of one order within one load. Here kItemNaoCancelado extends
    // WHERE, so a record belonging to a cancelled load integration is not returned at all, whereas
    // in Q_NotasFiscais it only empties the joined columns.
    Linhas(Q_ItemMultiCTe.SQL(), {
        "SELECT IM.ID_ITEM_MULTICTE, IM.SEQUENCIAL_ROMANEIO, IM.SEQUENCIAL_PEDIDO, IM.INTEGRADO, IM.PROTOCOLO_INTEGRACAO,",
        "       IM.PROTOCOLO_INTEGRACAO_CARGA, IM.TOKEN_NF, IM.CTE_NUMERO, IM.CTE_SERIE, IM.CTE_CHAVE_ACESSO,",
        "       IM.CTE_DATA_EMISSAO, IM.CTE_SITUACAO",
        "  FROM TALVO_VEN.ITEM_MULTICTE IM",
        " WHERE IM.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
        "   AND IM.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
        kItemNaoCancelado,
    });
    // Caching sends the writes through the statements of the update object below. A field added to
    // the SELECT is saved only if it is also added to both of them.
    Q_ItemMultiCTe.SetCachedUpdates(true);
    Q_ItemMultiCTe.UpdateObject = &upd_ItemMultiCTe;
    Linhas(upd_ItemMultiCTe.InsertSQL, {
        "INSERT INTO TALVO_VEN.ITEM_MULTICTE (ID_ITEM_MULTICTE, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, INTEGRADO,",
        "  PROTOCOLO_INTEGRACAO, PROTOCOLO_INTEGRACAO_CARGA, TOKEN_NF, CTE_NUMERO, CTE_SERIE, CTE_CHAVE_ACESSO,",
        "  CTE_DATA_EMISSAO, CTE_SITUACAO)",
        "VALUES (:ID_ITEM_MULTICTE, :SEQUENCIAL_ROMANEIO, :SEQUENCIAL_PEDIDO, :INTEGRADO, :PROTOCOLO_INTEGRACAO,",
        "  :PROTOCOLO_INTEGRACAO_CARGA, :TOKEN_NF, :CTE_NUMERO, :CTE_SERIE, :CTE_CHAVE_ACESSO, :CTE_DATA_EMISSAO,",
        "  :CTE_SITUACAO)",
    });
    // The row is found through the OLD_ bind, the key as it was read, and not through the current
    // field value.
    Linhas(upd_ItemMultiCTe.ModifySQL, {
        "UPDATE TALVO_VEN.ITEM_MULTICTE SET SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO,",
        "  SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO, INTEGRADO = :INTEGRADO, PROTOCOLO_INTEGRACAO = :PROTOCOLO_INTEGRACAO,",
        "  PROTOCOLO_INTEGRACAO_CARGA = :PROTOCOLO_INTEGRACAO_CARGA, TOKEN_NF = :TOKEN_NF, CTE_NUMERO = :CTE_NUMERO,",
        "  CTE_SERIE = :CTE_SERIE, CTE_CHAVE_ACESSO = :CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO = :CTE_DATA_EMISSAO,",
        "  CTE_SITUACAO = :CTE_SITUACAO",
        "WHERE ID_ITEM_MULTICTE = :OLD_ID_ITEM_MULTICTE",
    });
    // Uses the same NVL test as Q_Romaneio, so the record edited here is chosen by the same rule
    // as the status shown in the header.
    Linhas(Q_RomaneioMultiCTe.SQL(), {
        "SELECT RM.ID_ROMANEIO_MULTICTE, RM.SEQUENCIAL_ROMANEIO, RM.PROTOCOLO_INTEGRACAO, RM.SITUACAO_CANCELAMENTO,",
        "       RM.DATA_CANCELAMENTO, RM.MOTIVO_CANCELAMENTO, RM.MOTIVO_REJEICAO_CANCELAMENTO, RM.USUARIO_CANCELAMENTO,",
        "       RM.SITUACAO_CARGA_MULTICTE, RM.MDFE_NUMERO, RM.MDFE_SERIE, RM.MDFE_CHAVE_ACESSO, RM.MDFE_DATA_EMISSAO,",
        "       RM.MDFE_SITUACAO",
        "  FROM TALVO_VEN.ROMANEIO_MULTICTE RM",
        " WHERE RM.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO",
        "   AND NVL(RM.SITUACAO_CANCELAMENTO, ' ') <> 'C'",
    });
    Q_RomaneioMultiCTe.SetCachedUpdates(true);
    Q_RomaneioMultiCTe.UpdateObject = &upd_RomaneioMultiCTe;
    // The cancellation fields are not part of this insert. Values given to them in a new record
    // are not sent by it; they reach the table through the update statement.
    Linhas(upd_RomaneioMultiCTe.InsertSQL, {
        "INSERT INTO TALVO_VEN.ROMANEIO_MULTICTE (ID_ROMANEIO_MULTICTE, SEQUENCIAL_ROMANEIO, PROTOCOLO_INTEGRACAO,",
        "  SITUACAO_CARGA_MULTICTE, MDFE_NUMERO, MDFE_SERIE, MDFE_CHAVE_ACESSO, MDFE_DATA_EMISSAO, MDFE_SITUACAO)",
        "VALUES (:ID_ROMANEIO_MULTICTE, :SEQUENCIAL_ROMANEIO, :PROTOCOLO_INTEGRACAO, :SITUACAO_CARGA_MULTICTE,",
        "  :MDFE_NUMERO, :MDFE_SERIE, :MDFE_CHAVE_ACESSO, :MDFE_DATA_EMISSAO, :MDFE_SITUACAO)",
    });
    // The key is itself among the assigned columns, so the WHERE clause has to use its old value
    // to find the row.
    Linhas(upd_RomaneioMultiCTe.ModifySQL, {
        "UPDATE TALVO_VEN.ROMANEIO_MULTICTE SET ID_ROMANEIO_MULTICTE = :ID_ROMANEIO_MULTICTE,",
        "  SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, PROTOCOLO_INTEGRACAO = :PROTOCOLO_INTEGRACAO,",
        "  SITUACAO_CANCELAMENTO = :SITUACAO_CANCELAMENTO, DATA_CANCELAMENTO = :DATA_CANCELAMENTO,",
        "  MOTIVO_CANCELAMENTO = :MOTIVO_CANCELAMENTO, MOTIVO_REJEICAO_CANCELAMENTO = :MOTIVO_REJEICAO_CANCELAMENTO,",
        "  USUARIO_CANCELAMENTO = :USUARIO_CANCELAMENTO, SITUACAO_CARGA_MULTICTE = :SITUACAO_CARGA_MULTICTE,",
        "  MDFE_NUMERO = :MDFE_NUMERO, MDFE_SERIE = :MDFE_SERIE, MDFE_CHAVE_ACESSO = :MDFE_CHAVE_ACESSO,",
        "  MDFE_DATA_EMISSAO = :MDFE_DATA_EMISSAO, MDFE_SITUACAO = :MDFE_SITUACAO",
        "WHERE ID_ROMANEIO_MULTICTE = :OLD_ID_ROMANEIO_MULTICTE",
    });
    // Every posted change is written at once; a new row takes its key from the sequence.
    const auto aplica = [](platform::db::Dataset& d) { d.ApplyUpdates(); };
    Q_ItemMultiCTe.AfterPost = aplica;
    Q_RomaneioMultiCTe.AfterPost = aplica;
    // FSequencialRomaneio is read when the record is created, not when this handler is assigned.
    // That is what makes it work, since the member receives its value only after the constructor
    // has finished.
    Q_ItemMultiCTe.OnNewRecord = [this](platform::db::Dataset& d) {
        d.FieldByName("ID_ITEM_MULTICTE").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_ITEM_MULTICTE"));
        d.FieldByName("SEQUENCIAL_ROMANEIO").SetAsFloat(FSequencialRomaneio);
        // A new item counts as not integrated until the field is set to 1; TOTAL_NAO_INTEGRADO in
        // Q_NotasFiscais is the row count minus the sum of this field, so 5 rows with 2 integrated
        // give 3.
        d.FieldByName("INTEGRADO").SetAsInteger(0);
    };
    Q_RomaneioMultiCTe.OnNewRecord = [this](platform::db::Dataset& d) {
        d.FieldByName("ID_ROMANEIO_MULTICTE").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_ROMANEIO_MULTICTE"));
        d.FieldByName("SEQUENCIAL_ROMANEIO").SetAsFloat(FSequencialRomaneio);
    };
}

// The base class shows itself first, then the load is fetched as if the user had pressed the
// button. FSequencialRomaneio must therefore be set before the window is shown.
void TF_MultiCTe::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    B_LocalizaClick(Sender);
}

// Closing and reopening fetches the rows afresh, so ticks made by the user are lost and SEL
// returns to the value the query computes.
void TF_MultiCTe::ReabreNotas()
{
    Q_NotasFiscais.Close();
    Q_NotasFiscais.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(FSequencialRomaneio);
    Q_NotasFiscais.Open();
}

// The parameter is set while the query is closed, so the reopened result belongs to the current
// load and shows what is now in the database.
void TF_MultiCTe::ReabreRomaneioMultiCTe()
{
    Q_RomaneioMultiCTe.Close();
    Q_RomaneioMultiCTe.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(FSequencialRomaneio);
    Q_RomaneioMultiCTe.Open();
}

// Reloads everything for FSequencialRomaneio. The notes are reopened before the test for an empty
// result, so the grid never keeps rows of an earlier fetch; for an unknown load the method stops
// there and leaves labels, buttons and the other queries as they were.
void TF_MultiCTe::B_LocalizaClick(Component*)
{
    Q_Romaneio.Close();
    Q_Romaneio.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(FSequencialRomaneio);
    Q_Romaneio.Open();
    ReabreNotas();
    if (Q_Romaneio.IsEmpty())
        return;
    // Company and carrier are taken from the load row, so these lookups can be opened only after
    // Q_Romaneio is known to have one.
    const Variant empresa = Q_Romaneio.FieldValue("CODIGO_EMPRESA");
    for (auto* q : {&Q_DadosAPI, &Q_Remetente}) {
        q->Close();
        q->ParamByName("CODIGO_EMPRESA").SetValue(empresa);
        q->Open();
    }
    Q_Transportadora.Close();
    Q_Transportadora.ParamByName("SEQUENCIAL_TRANSPORTADORA").SetValue(Q_Romaneio.FieldValue("SEQUENCIAL_TRANSPORTADORA"));
    Q_Transportadora.Open();
    lblRomaneio->Caption = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsString();
    lblTransportador->Caption = Q_Romaneio.FieldByName("DESCRICAO_TRANSPORTADOR").AsString();
    lblPlaca->Caption = Q_Romaneio.FieldByName("PLACA_VEICULO").AsString();
    lblSituacaoCarga->Caption = Q_Romaneio.FieldByName("descr_sit_carga_multicte").AsString();
    lblMDFeNumero->Caption = Q_Romaneio.FieldByName("MDFE_DESCRICAO_NUMERO").AsString();
    lblMDFeSituacao->Caption = Q_Romaneio.FieldByName("MDFE_DESCRICAO_SITUACAO").AsString();
    // The caption doubles as state: HabilitaOperacoes compares it with "Reenvia", so it must be
    // set before the call below. An empty status means the load has no active integration status
    // yet.
    btnEnviarNFe->Caption = Q_Romaneio.FieldByName("SITUACAO_CARGA_MULTICTE").AsString().empty() ? "Envia" : "Reenvia";
    HabilitaOperacoes(true);
    // The test for an empty dataset comes first so that the field is read only when there is a
    // current record.
    const bool cteAutorizado =
        !Q_NotasFiscais.IsEmpty() && Q_NotasFiscais.FieldByName("CTE_SITUACAO").AsString() == "A";
    btnVisualizarCTe->Enabled = cteAutorizado;
    btnImprimirCTe->Enabled = cteAutorizado;
    const bool mdfeAutorizado = Q_Romaneio.FieldByName("MDFE_SITUACAO").AsString() == "A";
    btnVisualizarMDFe->Enabled = mdfeAutorizado;
    btnImprimirMDFe->Enabled = mdfeAutorizado;
}

// Resolve and cancel need an earlier submission, so they follow the caption of btnEnviarNFe: with
// "Envia" they stay disabled even when habilitar is true. A change to that caption text must be
// repeated here. The view and print buttons are not touched; B_LocalizaClick alone sets them from
// the authorisation status.
void TF_MultiCTe::HabilitaOperacoes(bool habilitar)
{
    for (Control* b : std::initializer_list<Control*>{btnEnviarNFe, B_Localiza, b_SelecionarTodos, b_DesmarcarTodos,
                                                      b_InverterSelecao})
        b->Enabled = habilitar;
    const bool reenvia = habilitar && btnEnviarNFe->Caption == "Reenvia";
    btnResolveNFe->Enabled = reenvia;
    btnCancelaNFe->Enabled = reenvia;
}

// Blocks the operation buttons for as long as the object lives. This matters because exibirLog
// processes pending messages, and without the block a click could start a second operation inside
// the first. The object keeps a reference, so the form must outlive it.
TF_MultiCTe::OperacaoEmCurso::OperacaoEmCurso(TF_MultiCTe& Form) : form_(Form)
{
    form_.HabilitaOperacoes(false);
}

// Runs on early returns and exceptions too, so the buttons do not stay disabled. Instances should
// not be nested: the inner one would enable the buttons while the outer operation is still
// running.
TF_MultiCTe::OperacaoEmCurso::~OperacaoEmCurso()
{
    form_.HabilitaOperacoes(true);
}

// Pumping messages lets the new line appear during a long operation, but it also lets other events
// run before this returns. Callers should therefore hold an OperacaoEmCurso and not assume that
// form state is unchanged afterwards.
void TF_MultiCTe::exibirLog(const std::string& texto, TColor cor)
{
    RichProgresso->AddLine(texto, cor, cor != clBlack);
    // Focus is requested only when the control can accept it, which is not the case while the
    // window is hidden or disabled, for example.
    if (RichProgresso->CanFocus())
        RichProgresso->SetFocus();
    App().ProcessMessages();
}

void TF_MultiCTe::b_SelecionarTodosClick(Component*)
{
    MarcaSelecao(1);
}

void TF_MultiCTe::b_DesmarcarTodosClick(Component*)
{
    MarcaSelecao(0);
}

void TF_MultiCTe::b_InverterSelecaoClick(Component*)
{
    InverteSelecao();
}

// Collects the note keys in the grid's record order before anything is changed. Callers then find
// each note by key, since locating and posting move the dataset's cursor. The cursor is left on
// the last record visited.
std::vector<Variant> TF_MultiCTe::NotasDaGrade()
{
    std::vector<Variant> notas;
    for (const auto& registro : viewNotas->Records()) {
        Q_NotasFiscais.SetRecNo(registro.RecNo);
        notas.push_back(Q_NotasFiscais.FieldValue("ID_NOTA_FISCAL"));
    }
    return notas;
}

// Changes the tick of one note in the cache only; nothing goes to the database. A key that is not
// found is ignored, and after a hit the dataset stays on that note.
void TF_MultiCTe::MarcaNota(const Variant& idNota, int valor)
{
    if (!Q_NotasFiscais.Locate("ID_NOTA_FISCAL", idNota))
        return;
    Q_NotasFiscais.Edit();
    Q_NotasFiscais.FieldByName("SEL").SetAsInteger(valor);
    Q_NotasFiscais.Post();
}

// Starts from freshly read rows, so earlier manual ticks are dropped before valor is applied in
// grid order.
void TF_MultiCTe::MarcaSelecao(int valor)
{
    ReabreNotas();
    Q_NotasFiscais.First();
    Q_NotasFiscais.DisableControls();
    // The destructor turns the controls back on however the method ends, including by exception;
    // otherwise the grid would stay frozen. Disabling them avoids a repaint for each note posted.
    struct Religa {
        platform::db::Dataset& d;
        ~Religa() { d.EnableControls(); }
    } religa{Q_NotasFiscais};
    const std::vector<Variant> notas = NotasDaGrade();
    std::size_t n = notas.size();
    // The question comes last in the condition, so it appears only when selecting and only above
    // the limit: 50 notes raise no question, 51 do. On yes the final loop marks the first 50, on
    // no it marks them all.
    if (n > kLimiteSelecao && valor == 1 &&
        MessageBox("Deseja selecionar apenas as 50 primeiras NFe´s ?", "Atenção", MB_YESNO | MB_ICONQUESTION) == IDYES)
    {
        n = kLimiteSelecao;
        for (const auto& nota : notas) {
            Q_NotasFiscais.Locate("ID_NOTA_FISCAL", nota);
            const std::string situacao = Q_NotasFiscais.FieldByName("SITUACAO").AsString();
            if (situacao == "A" || situacao == "T")
                MarcaNota(nota, 0);
        }
    }
    for (std::size_t i = 0; i < n; ++i)
        MarcaNota(notas[i], valor);
}

// Unlike MarcaSelecao, this must not reopen the query, because the current ticks are its input.
void TF_MultiCTe::InverteSelecao()
{
    for (const auto& nota : NotasDaGrade()) {
        // The cursor has to be on this note before SEL is read below, or the new value would be
        // derived from another note's tick.
        if (!Q_NotasFiscais.Locate("ID_NOTA_FISCAL", nota))
            continue;
        MarcaNota(nota, Q_NotasFiscais.FieldByName("SEL").AsInteger() == 1 ? 0 : 1);
    }
}

// Counts from the dataset, walking the grid's records; each comparison adds 0 or 1. It moves the
// cursor and does not restore it, so a caller that relies on the current note must locate it
// again.
int TF_MultiCTe::QuantidadeSelecionados()
{
    int quantidade = 0;
    for (const auto& registro : viewNotas->Records()) {
        Q_NotasFiscais.SetRecNo(registro.RecNo);
        quantidade += Q_NotasFiscais.FieldByName("SEL").AsInteger() == 1;
    }
    return quantidade;
}

// The local owner holds the window until ShowModal returns, so its lifetime ends with this call.
// The load number is assigned before showing because FormShow uses it at once.
void AbreMultiCTe(Component* AOwner, double SequencialRomaneio)
{
    const platform::component::Owned<TF_MultiCTe> janela(platform::component::Create<TF_MultiCTe>(AOwner));
    janela->FSequencialRomaneio = SequencialRomaneio;
    janela->ShowModal();
}

namespace {
// The variable exists only for the side effect of its initialiser, which runs during static
// initialisation if this unit is linked in. The hook must not need run-time initialisation of its
// own, since that could happen later and overwrite the assignment.
const bool instalado = [] {
    AbreJanelaMultiCTe = AbreMultiCTe;
    return true;
}();
}
