/*
 * Builds and runs the XML import tab of the entry invoice form. The tab lists a company's fiscal
 * documents that have no entry invoice yet; on the ticked or current rows the user can send
 * manifest events, ask for the XML again, mark documents as ignored or generate an invoice.
 * Q_ImportaXML feeds the grid and also carries the ticks, which the actions read back from the
 * dataset. CriaAbaImportacaoXML has to run first, because it creates the controls and fills the
 * queries. Generation takes the one ticked authorized row through a chain of checks to a modal
 * import form.
 */
#include "purchasing/U_Nota_Entrada_Novo.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "fiscal_xml/procCTe_v200.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/os/TextFile.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_HistoricoManifesto.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "purchasing/U_Notas_Destinadas_Mde.h"

#include <functional>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;
using namespace U_Nota_Entrada_Novo;

namespace U_Nota_Entrada_Novo {

// The first test that matches decides the colour. An authorized row with mde "Sim", xml "Não",
// cadastrado "Não", evento "CC" and ciencia "S" fails the red test and comes out fuchsia; once its
// xml becomes "Sim", semXml is false and the same row turns blue.
EstiloImportacao EstiloLinhaImportacao(const LinhaImportacao& L)
{
    // A document that is not authorized is struck out whatever its manifest state, so the tests
    // below may take an authorized one for granted.
    if (platform::text::UpperCase(L.situacao) != "AUTORIZADA")
        return {clBlack, true};
    // Events are stored either as a digit or as a two-letter code, so the callers list both forms
    // of what they look for.
    const auto evento = [&L](std::initializer_list<const char*> Codigos) {
        for (const char* c : Codigos)
            if (L.evento == c)
                return true;
        return false;
    };
    const bool semXml = L.xml == "Não" && L.cadastrado == "Não";
    const bool manifestado = L.mde == "Sim" || L.mde == "Sim/Confirmado";
    if (L.mde == "Não" && semXml && L.ciencia == "N")
        return {clRed};
    if (L.mde == "Sim" && semXml && evento({"2", "CC"}) && L.ciencia == "S")
        return {clFuchsia};
    if (L.mde == "Sim/Confirmado" && semXml && evento({"1", "CO"}) && L.ciencia == "S")
        return {clGreen};
    if (L.mde == "Sim" && semXml && evento({"3", "4", "DO", "OR"}) && L.ciencia == "S")
        return {clBlack};
    if (manifestado && L.xml == "Sim" && L.cadastrado == "Não" && L.ciencia == "S")
        return {clBlue};
    // Catches manifested rows whose ciencia is still "N", with or without XML; they share the red
    // of the pending ones.
    if (manifestado && L.ciencia == "N")
        return {clRed};
    // What matches nothing above keeps the default style, for example mde "Não" with xml "Sim".
    return {};
}

// An empty result means that the situation does not block the operation. The comparison ignores
// case, so "Cancelada" gives the message too.
std::string MensagemSituacaoCancelada(const std::string& Situacao)
{
    return platform::text::UpperCase(Situacao) == "CANCELADA" ? "Operação não permitida, a Nota está Cancelada."
                                                               : std::string();
}

}

namespace {

// The search is case sensitive, and an empty Parte counts as found in any text.
bool Contem(const std::string& Texto, const std::string& Parte) { return Texto.find(Parte) != std::string::npos; }

// Every row of the dataset in turn, the current one back at the end (also after a failure).
void PercorreLinhas(Dataset& Q, const std::function<void()>& Acao)
{
    // The position is saved before the loop moves the cursor. Acao may edit and post the current
    // row, but it must not close or reopen the dataset, since the bookmark belongs to the open
    // result.
    const auto marca = Q.GetBookmark();
    Q.DisableControls();
    try {
        for (Q.First(); !Q.Eof(); Q.Next())
            Acao();
    } catch (...) {
        // The cursor goes back before the controls are enabled, so the grid wakes up on the user's
        // row and not on the last one visited. Each path must undo DisableControls exactly once,
        // or the grid would stay frozen.
        Q.GotoBookmark(marca);
        Q.EnableControls();
        throw;
    }
    Q.GotoBookmark(marca);
    Q.EnableControls();
}

// Returns the control it was given, with its own type, so that a "new" can be wrapped in the call
// and assigned directly. The default height suits one-line controls; buttons, grids and memos pass
// their own.
template <class T>
T* Poe(T* Controle, int Esquerda, int Topo, int Largura, int Altura = 21)
{
    Controle->Left = Esquerda;
    Controle->Top = Topo;
    Controle->Width = Largura;
    Controle->Height = Altura;
    return Controle;
}

const char* const kSqlImportaXML[] = {
    "SELECT DISTINCT 0 \"check\", MDE.ID_MDE_CONSULTARETORNO ID_MDECONSULTARETORNO, MDE.CHAVE_ACESSO CHAVE, MDE.SERIE,",
    "       MDE.NNF, MDE.HANDLE, MDE.NSU, MDE.CODIGO_EMPRESA, MDE.SITUACAO_NFE SITUACAO,",
    "       DECODE(MDE.TIPO_CONSULTA, 'CTE', EXTRACTVALUE(XMLTYPE(X.ARQUIVO_XML), '//cteProc/CTe/infCte/emit/CNPJ',",
    "              'xmlns=\"http://www.portalfiscal.inf.br/cte\"'), MDE.CNPJ_EMITENTE) CNPJ,",
    "       NVL(DECODE(MDE.TIPO_CONSULTA, 'CTE', EXTRACTVALUE(XMLTYPE(X.ARQUIVO_XML), '//cteProc/CTe/infCte/emit/xNome',",
    "              'xmlns=\"http://www.portalfiscal.inf.br/cte\"')),",
    "           NVL(MDE.NOME_EMITENTE, NVL(F.RAZAO_SOCIAL, '<NÃO IDENTIFICADO>'))) NOMEEMITENTE,",
    "       NVL(MDE.VALOR_TOTAL, DECODE(MDE.TIPO_CONSULTA, 'CTE', TO_NUMBER(EXTRACTVALUE(XMLTYPE(X.ARQUIVO_XML),",
    "              '//cteProc/CTe/infCte/vPrest/vTPrest', 'xmlns=\"http://www.portalfiscal.inf.br/cte\"'), '9999999999999.99'))) VALORTOTAL,",
    "       MDE.DHEMI DTEMISSAO, MDE.TIPO_CONSULTA ESPECIE, DECODE(MDE.XML_DOWNLOAD, 'S', 'Sim', 'Não') XML,",
    "       'Não' \"Cadastrado\", HM.EVENTO,",
    "       /*EVENTO*/ \"MdeDescricao\",",
    "       MDE.ARQUIVO_XML_INVALIDO, MDE.CIENCIAOPERACAO_CONFIRMADA,",
    "       DECODE(HM.ID_HISTORICO_MANIFESTO, NULL, 'Não', DECODE(HM.EVENTO, '1', 'Sim/Confirmado', 'Sim')) \"MDe\",",
    "       DECODE((SELECT COUNT(*) FROM TALVO_VEN.ITEM_MULTICTE IM WHERE IM.CTE_CHAVE_ACESSO = MDE.CHAVE_ACESSO),",
    "              0, 'Não', 'Sim') \"MultiCte\",",
    "       NVL(MDE.IGNORAR_IMPORTACAO, 0) IGNORAR_IMPORTACAO",
    "  FROM TALVO_FIS.MDE_CONSULTARETORNO MDE",
    "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CGC = REPLACE(MDE.CNPJ_EMITENTE, CHR(13), '')",
    "  LEFT JOIN TALVO_FIS.MDE_XMLNFE X ON X.ID_MDE_XMLNFE =",
    "       (SELECT MIN(X2.ID_MDE_XMLNFE) FROM TALVO_FIS.MDE_XMLNFE X2",
    "         WHERE X2.CHAVE = MDE.CHAVE_ACESSO AND X2.ARQUIVO_XML IS NOT NULL)",
    "  LEFT JOIN TALVO_NFE.HISTORICO_MANIFESTO HM ON HM.ID_HISTORICO_MANIFESTO =",
    "       (SELECT MAX(H.ID_HISTORICO_MANIFESTO) FROM TALVO_NFE.HISTORICO_MANIFESTO H WHERE H.CHAVE_ACESSO = MDE.CHAVE_ACESSO)",
    " WHERE MDE.CODIGO_EMPRESA = :codigo_empresa",
    "   AND (TRUNC(MDE.DHEMI) BETWEEN :data_inicial AND :data_final OR :ELIMINAR_FILTRO_DATA = 1)",
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA N WHERE N.CHAVE_ACESSO_NFE = MDE.CHAVE_ACESSO)",
    "   AND NVL(MDE.IGNORAR_IMPORTACAO, 0) = :ignorar_importacao",
    "   /*FILTRO*/",
    " ORDER BY MDE.ID_MDE_CONSULTARETORNO DESC"};

// Describes one grid column. campo must match a column or alias of the query, and banda is the
// index of a band in the order in which CriaAbaImportacaoXML adds them.
struct ColunaImportacao {
    const char* campo;
    const char* titulo;
    int largura;
    int banda;
    bool visivel = true;
};

// Array order is display order. The last four entries stay hidden but must remain, because the row
// drawing and the manifest button read their values through the grid columns; removing one would
// break those lookups by name.
const ColunaImportacao kColunasGrade[] = {
    {"check", "", 24, 0},
    {"SITUACAO", "Situação", 90, 0},
    {"SERIE", "Série", 40, 0},
    {"NNF", "Documento", 70, 0},
    {"VALORTOTAL", "Valor Total", 90, 0},
    {"CNPJ", "CNPJ / CPF", 120, 1},
    {"NOMEEMITENTE", "Nome Emitente", 220, 1},
    {"XML", "XML", 40, 2},
    {"DTEMISSAO", "Emissão", 120, 2},
    {"ESPECIE", "Esp.", 40, 2},
    {"MdeDescricao", "MDe", 150, 2},
    {"CHAVE", "Chave", 290, 2},
    {"MultiCte", "Multi Cte", 60, 2},
    {"MDe", "", 0, 2, false},
    {"EVENTO", "", 0, 2, false},
    {"CIENCIAOPERACAO_CONFIRMADA", "", 0, 2, false},
    {"Cadastrado", "", 0, 2, false},
};

}

// Creates the controls, wires their events and fills the queries. It appends to the SQL lists
// instead of replacing them, so it is meant to run once per form; a second run would add the same
// statements again.
void TF_Nota_Entrada_Novo::CriaAbaImportacaoXML()
{
    cbExibirIgnorados = Poe(new CheckBox(this, "cbExibirIgnorados", tsImportacaoXML), 230, 20, 330);
    cbExibirIgnorados->Caption = "Exibir documentos com importação de XML ignorada";
    cbExibirIgnorados->OnClick = [this](Component* s) { cbExibiDocumentosImportacaoXmllgnoradaClick(s); };
    struct Botao {
        // A pointer to the form's member, so that the loop below can store each new button in its
        // own field.
        Button* TF_Nota_Entrada_Novo::*botao;
        const char* nome;
        const char* legenda;
        const char* dica;
        int esquerda, topo, largura;
        std::function<void()> clique;
    };
    // The click closures read the button member when they are clicked, not when the table is
    // built, so it does not matter that the members are still unassigned here. The ignore button
    // and the one that undoes it share the same rectangle.
    const Botao botoes[] = {
        {&TF_Nota_Entrada_Novo::btnIgnorarImportacao, "btnIgnorarImportacao",
         "Marcar documento como \"Importação de XML ignorada\"", "", 570, 14, 330,
         [this] { btnIgnorarImportacaoClick(btnIgnorarImportacao); }},
        {&TF_Nota_Entrada_Novo::btnDesfazerIgnorarImportacao, "btnDesfazerIgnorarImportacao",
         "Desfazer \"Importação de XML ignorada\"", "", 570, 14, 330,
         [this] { btnDesfazerIgnorarImportacaoClick(btnDesfazerIgnorarImportacao); }},
        {&TF_Nota_Entrada_Novo::b_SelecionarTodos, "b_SelecionarTodos", "Selecionar Todos", "", 8, 46, 112,
         [this] { b_SelecionarTodosClick(b_SelecionarTodos); }},
        {&TF_Nota_Entrada_Novo::b_DesmarcarTodos, "b_DesmarcarTodos", "Desmarcar Todos", "", 122, 46, 124,
         [this] { b_DesmarcarTodosClick(b_DesmarcarTodos); }},
        {&TF_Nota_Entrada_Novo::b_InverterSelecao, "b_InverterSelecao", "Inverter Seleção", "", 248, 46, 110,
         [this] { b_InverterSelecaoClick(b_InverterSelecao); }},
        {&TF_Nota_Entrada_Novo::b_mde, "b_mde", "MDe", "Manifestação", 360, 46, 60, [this] { b_mdeClick(b_mde); }},
        {&TF_Nota_Entrada_Novo::btnForcarDownloadXML, "btnForcarDownloadXML", "Forçar XML", "Forçar importação do XML",
         424, 46, 90, [this] { btnForcarDownloadXMLClick(btnForcarDownloadXML); }},
        {&TF_Nota_Entrada_Novo::b_download, "b_download", "Download", "Forçar download do XML no servidor", 518, 46, 80,
         [this] { b_downloadClick(b_download); }},
        {&TF_Nota_Entrada_Novo::b_importa_nota, "b_importa_nota", "&Gerar Nota Entrada",
         "Importar XML e Gerar Documento de Entrada", 612, 46, 140, [this] { b_importa_notaClick(b_importa_nota); }},
        {&TF_Nota_Entrada_Novo::btnExportaExcel, "btnExportaExcel", "Excel", "Exportar para Excel", 766, 46, 70,
         [this] { btnExportaExcelClick(btnExportaExcel); }},
    };
    for (const Botao& b : botoes) {
        auto* botao = Poe(new Button(this, b.nome, tsImportacaoXML), b.esquerda, b.topo, b.largura, 25);
        botao->Caption = b.legenda;
        botao->Hint = b.dica;
        // The closure is copied into the handler because the table is a local array that is gone
        // once this method returns.
        botao->OnClick = [clique = b.clique](Component*) { clique(); };
        this->*b.botao = botao;
    }
    b_download->Enabled = false;
    cxButton1 = Poe(new Button(this, "cxButton1", tsImportacaoXML), 850, 46, 90, 25);
    cxButton1->Caption = "Carga XML";
    cxButton1->Hint = "Fazer carga do XML manualmente";
    cxButton1->OnClick = [this](Component* s) { cxButton1Click(s); };
    cxButton1->Enabled = false;
    OpenDialog1.Filter = "xml|*.xml";

    cxGridImportacaoXml = Poe(new CxGrid(this, "cxGridImportacaoXml", tsImportacaoXML), 8, 76, 1170, 200);
    auto* view = cxGridImportacaoXml->CreateView<CxGridDBBandedTableView>("view_ImportacaoXml");
    view_ImportacaoXml = view;
    view->SetDataSource(&DS_ImportaXML);
    // The counting and marking methods read the ticks from the dataset and not from the cell
    // editor, so a tick has to be posted as soon as it is made.
    view->ImmediatePost = true;
    // Three bands, indexed 0 to 2; the banda values in kColunasGrade refer to this order.
    for (const char* banda : {"", "Emitente", ""})
        view->AddBand(banda);
    int posicao = 0;
    for (const ColunaImportacao& c : kColunasGrade) {
        auto* coluna = view->CreateColumn(std::string("view_ImportacaoXml") + c.campo, c.campo, c.titulo, c.largura);
        coluna->BandIndex = c.banda;
        // The position keeps counting across bands and hidden columns, so it follows the array:
        // SITUACAO gets 1 and CNPJ, the first column of the second band, gets 5.
        coluna->ColIndex = posicao++;
        coluna->Visible = c.visivel;
        // Just two columns can be entered: the tick and the manifest description. The description
        // is made read-only below and stays enterable for the sake of its button.
        coluna->Editing = std::string(c.campo) == "check" || std::string(c.campo) == "MdeDescricao";
    }
    auto& marca = view->GetColumnByFieldName("check")->Properties;
    marca.Kind = EditKind::CheckBox;
    marca.OnChange = [this](CellEditor& Editor) { view_ImportacaoXmlCheckPropertiesEditValueChanged(Editor); };
    auto& mde = view->GetColumnByFieldName("MdeDescricao")->Properties;
    mde.Kind = EditKind::ButtonEdit;
    mde.ReadOnly = true;
    mde.ButtonHints = {view_ImportacaoXmlMdeDescricaoGetCellHint()};
    // Decided record by record, so the button appears only on rows that have a manifest to show.
    view->GetColumnByFieldName("MdeDescricao")->ShowButtons = [this](const ViewRecord& Record) {
        return view_ImportacaoXmlMdeDescricaoGetProperties(Record);
    };
    mde.OnButtonClick = [this](CellEditor&, int) { cxEditRepository1ButtonItem1PropertiesButtonClick(nullptr); };
    view->OnCustomDrawCell = [this](CxGridDBTableView& Sender, CellStyle& ACanvas, const CellViewInfo& AViewInfo,
                                    bool& ADone) { view_ImportacaoXmlCustomDrawCell(Sender, ACanvas, AViewInfo, ADone); };

    const struct {
        const char* nome;
        const char* legenda;
        TColor cor;
        int esquerda;
    } legendas[] = {{"lblPendente", "Pendente", clRed, 8},
                    {"lblManifestado", "Manifestado", clFuchsia, 90},
                    {"lblManifestadoConfirmado", "Manifestado e Confirmado", clGreen, 190},
                    {"lblManifestadoDesconhecimento", "Manifestado - Desconhecimento ou Operação não realizada", clBlack, 360},
                    {"lblXmlBaixado", "XML Baixado", clBlue, 720}};
    for (const auto& l : legendas) {
        auto* rotulo = Poe(new Label(this, l.nome, tsImportacaoXML), l.esquerda, 280, 340, 14);
        rotulo->Caption = l.legenda;
        rotulo->Font.Color = l.cor;
    }
    redtResultado = Poe(new RichEdit(this, "redtResultado", tsImportacaoXML), 8, 298, 1170, 100);
    redtResultado->ReadOnly = true;
    ProgressBar1 = Poe(new ProgressBar(this, "ProgressBar1", tsImportacaoXML), 8, 400, 1170, 12);
    ProgressBar1->Visible = false;

    for (const char* linha : kSqlImportaXML)
        Q_ImportaXML.SQL().Add(linha);
    // The mark stands where the expression for "MdeDescricao" belongs, so the statement is not
    // valid until it is replaced. Event 'CX' is translated here, and the other codes fall to the
    // expression shared with the manifest history.
    U_TALVO::SubstituiSQL(Q_ImportaXML, "/*EVENTO*/",
                          "DECODE(HM.EVENTO, 'CX', 'Cancelamento Desacordo', " +
                              U_HistoricoManifesto::TextoEvento("HM.EVENTO") + ")");
    // With cached updates the edits made by ticking rows stay in the client. The update statement
    // below does not mention "check", so a tick is not written to the table.
    Q_ImportaXML.SetCachedUpdates(true);
    Q_ImportaXML.UpdateObject = &UpImportaXML;
    // The parameters carry the aliases of the select, not the table's column names: CHAVE feeds
    // CHAVE_ACESSO and DTEMISSAO feeds DHEMI. Renaming an alias in kSqlImportaXML means renaming
    // it here as well. The OLD_ prefix takes the key as it was before the edit.
    UpImportaXML.ModifySQL.SetText(
        "UPDATE TALVO_FIS.MDE_CONSULTARETORNO SET CHAVE_ACESSO = :CHAVE, SERIE = :SERIE, NNF = :NNF, HANDLE = :HANDLE,"
        " NSU = :NSU, CODIGO_EMPRESA = :CODIGO_EMPRESA, SITUACAO_NFE = :SITUACAO, DHEMI = :DTEMISSAO,"
        " TIPO_CONSULTA = :ESPECIE, ARQUIVO_XML_INVALIDO = :ARQUIVO_XML_INVALIDO,"
        " CIENCIAOPERACAO_CONFIRMADA = :CIENCIAOPERACAO_CONFIRMADA, IGNORAR_IMPORTACAO = :IGNORAR_IMPORTACAO"
        " WHERE ID_MDE_CONSULTARETORNO = :OLD_ID_MDECONSULTARETORNO");
    // The ignore flag is bound in this event, so it follows the check box at each opening,
    // whichever method opens the query.
    Q_ImportaXML.BeforeOpen = [this](Dataset& Q) { Q_ImportaXMLBeforeOpen(Q); };
    Q_ImportaXML.AfterScroll = [this](Dataset& Q) { Q_ImportaXMLAfterScroll(Q); };
    // Reads the reply stored with the newest history row of a key; ManifestarNotas opens it right
    // after sending an event to learn how it went.
    Q_ResultadoCiencia.SQL().AddStrings(
        {"SELECT H.WEBSERVICE_RETORNO FROM TALVO_NFE.HISTORICO_MANIFESTO H",
         " WHERE H.ID_HISTORICO_MANIFESTO = (SELECT MAX(H2.ID_HISTORICO_MANIFESTO) FROM TALVO_NFE.HISTORICO_MANIFESTO H2",
         "                                    WHERE H2.CHAVE_ACESSO = :chave)"});
    // Company 0 falls back to the company of the database session. The state is joined from the
    // outside, so a company whose state has no row still returns its parameters, with a null time
    // zone.
    Q_ParametrosEDoc.SQL().AddStrings(
        {"SELECT P.XML_USUARIO, LOWER(P.XML_HOST) XML_HOST, P.XML_PORTA, P.XML_GRUPO, P.XML_SENHA, P.EDOC_SERIE_SCAN,",
         "       P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, TALVO.SO_NUMERO(E.CGC) CNPJ,",
         "       P.IDENTIFICACAO_AMBIENTE_NFE, UF.FUSO_HORARIO, E.UF",
         "  FROM TALVO_NFE.PARAMETROS P",
         "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
         "  LEFT JOIN TALVO_MAT.ESTADO UF ON UF.UF = E.UF",
         " WHERE P.CODIGO_EMPRESA = DECODE(:codigo_empresa, 0, TALVO.PKG_TALVO.GET_EMPRESA, :codigo_empresa)"});
    // Looks for an entry invoice with the same key in the same company; PreparaImportacaoNFe uses
    // it to refuse a duplicate.
    Q_ConsultaNota.SQL().AddStrings({"SELECT NOTA_ENTRADA, DATA_ENTRADA FROM TALVO_MAT.NOTA_ENTRADA",
                                     " WHERE CODIGO_EMPRESA = :codigo_empresa AND CHAVE_ACESSO_NFE = :chave"});
}

// Returns true when a company is chosen. Otherwise it warns, puts the current company into the
// combo and still returns false, so the caller has to stop and the user repeats the action with
// the company now visible.
bool TF_Nota_Entrada_Novo::EmpresaSelecionada()
{
    if (EmpresaCombo() != 0)
        return true;
    MessageBox(kEmpresaNaoSelecionada, "Informação", MB_OK | MB_ICONINFORMATION);
    SelecionaEmpresa(U_TALVO::EmpresaAtual().AsFloat());
    Combo_Empresa->SetFocus();
    return false;
}

// The tab's emission period or, for a key, any day.
void TF_Nota_Entrada_Novo::BindPeriodoEmissao(Query& Q, const DateEdit& Inicial, const DateEdit& Final, bool BuscaChave)
{
    // The dates are bound even for a search by key, since the statement still names both
    // parameters. The query truncates DHEMI to the day, so a document issued at 18:40 on the final
    // date is still inside the period.
    Q.ParamByName("data_inicial").SetAsDateTime(DataPeriodo(Inicial));
    Q.ParamByName("data_final").SetAsDateTime(DataPeriodo(Final));
    // With 1, the OR in the query makes the period condition true for each row, which lets a key
    // be found whatever its date.
    Q.ParamByName("ELIMINAR_FILTRO_DATA").SetAsInteger(BuscaChave ? 1 : 0);
}

// The combo's company's documents without invoice.
void TF_Nota_Entrada_Novo::LocalizaImportacaoXML()
{
    Q_ImportaXML.Close();
    // The search starts again from the original text; otherwise the conditions of the previous
    // search would pile up in the statement. Parameters are bound after this, because the text
    // defines them.
    Q_ImportaXML.SQL().SetText(SQLOriginalImportaXML);
    Q_ImportaXML.ParamByName("codigo_empresa").SetAsFloat(EmpresaCombo());
    bool buscaChave = false;
    // When the condition cannot be built the method leaves with the query closed, so the grid is
    // empty rather than showing the result of an older search.
    if (!AdicionaCondicao(Q_ImportaXML, kColunasImportacao, buscaChave))
        return;
    BindPeriodoEmissao(Q_ImportaXML, *cxDataInicial, *cxDataFinal, buscaChave);
    Q_ImportaXML.Open();
    cxGridImportacaoXml->SetFocus();
}

void TF_Nota_Entrada_Novo::exibirLog(const std::string& Texto, TColor Cor, bool Negrito)
{
    redtResultado->AddLine(Texto, Cor, Negrito);
}

// Also positions Q_ParametrosEDoc for later readers: the time zone in b_mdeClick and the state in
// CriaImportacao come from the row opened here.
void TF_Nota_Entrada_Novo::AbreParametrosEDoc(double Empresa)
{
    Q_ParametrosEDoc.Close();
    Q_ParametrosEDoc.ParamByName("codigo_empresa").SetAsFloat(Empresa);
    Q_ParametrosEDoc.Open();
}

// Loads the e-Doc settings of the combo's company and turns them into the state that later calls
// share: delimiter, server URL, credentials and headers. It sends no request itself. It throws
// when a required setting is blank, so callers run it before using any of that state.
std::string TF_Nota_Entrada_Novo::ConectarManager()
{
    AbreParametrosEDoc(EmpresaCombo());
    const auto campo = [this](const char* Nome) { return platform::text::Trim(Q_ParametrosEDoc.FieldByName(Nome).AsString()); };
    // The loop does not stop at the first blank setting, so the user sees in one go all the
    // settings that must be filled in. The exception comes after it.
    bool completo = true;
    for (const auto& [coluna, mensagem] : U_ImportacaoXML::ConfiguracoesManager())
        if (campo(coluna).empty()) {
            exibirLog(mensagem, clRed);
            completo = false;
        }
    if (!completo)
        throw std::runtime_error("Atenção! Host não configurado para CNPJ " + campo("CNPJ"));
    // ManifestarNotas needs this delimiter to recognise an authorized reply.
    e_delimitador = campo("EDOC_DELIMITADOR");
    // An https deployment names its scheme in the host; the account and headers are never logged.
    ServerURL = U_ImportacaoXML::MontaServerURL(campo("XML_HOST"), campo("XML_PORTA"));
    Autenticacao = platform::net::HttpAuth::Basic(campo("XML_USUARIO"), campo("XML_SENHA"));
    CabecalhosManager = {{"encode", "true"}, {"cnpj", campo("CNPJ")}, {"grupo", campo("XML_GRUPO")}};
    exibirLog("Conectado no e-Doc (" + ServerURL + "). CNPJ: " + campo("CNPJ"), clBlack);
    return ServerURL;
}

// Uploads an XML file chosen by the user to e-Doc as a form field. The list is not reloaded here;
// after a reply that contains "OK" the log asks the user to search again.
void TF_Nota_Entrada_Novo::cxButton1Click(Component*)
{
    if (!OpenDialog1.Execute())
        return;
    redtResultado->Clear();
    ConectarManager();
    auto pedido = platform::net::HttpRequest::PostForm(
        ServerURL + "/ManagerAPIWeb/nfe/importa",
        {{"arquivo", platform::os::ReadTextFile(OpenDialog1.FileName, platform::os::TextEncoding::Utf8)}});
    pedido.auth = Autenticacao;
    pedido.headers = CabecalhosManager;
    exibirLog("Tentando importar arquivo XML para o eDoc...", clBlue);
    std::string resposta;
    // The first handler covers a failed exchange and the second a reply whose status CheckStatus
    // rejects; both end with the same message. The file has already been read above, so a read
    // error is not reported as a communication error.
    try {
        resposta = platform::net::CheckStatus(IdHTTP1.Send(pedido), "POST").body;
    } catch (const platform::net::HttpError&) {
        exibirLog(kErroComunicacaoManager, clRed);
        return;
    } catch (const platform::net::HttpStatusError&) {
        exibirLog(kErroComunicacaoManager, clRed);
        return;
    }
    exibirLog(resposta, clPurple);
    if (Contem(resposta, "OK"))
        exibirLog("Atualize a pesquisa (F3), e importe Notas de Entrada.", clBlue);
}

// The row colours of the legend; the selected row white on navy.
void TF_Nota_Entrada_Novo::view_ImportacaoXmlCustomDrawCell(CxGridDBTableView& Sender, CellStyle& ACanvas,
                                                           const CellViewInfo& AViewInfo, bool&)
{
    // Record values are stored by column index, so the field name is first resolved to its column.
    // This is why the hidden columns must exist in the grid.
    const auto valor = [&](const char* Campo) {
        return platform::text::VarToStr(
            AViewInfo.GridRecord.Values[static_cast<size_t>(Sender.GetColumnByFieldName(Campo)->Index())]);
    };
    // The values are matched by position, in the order situation, manifest, XML, registered,
    // event, awareness. All of them are strings, so the compiler would not notice two that were
    // swapped.
    const EstiloImportacao estilo = EstiloLinhaImportacao({valor("SITUACAO"), valor("MDe"), valor("XML"),
                                                           valor("Cadastrado"), valor("EVENTO"),
                                                           valor("CIENCIAOPERACAO_CONFIRMADA")});
    ACanvas.TextColor = AViewInfo.Selected ? clWhite : estilo.cor;
    ACanvas.StrikeOut = estilo.riscado;
    if (AViewInfo.Selected)
        ACanvas.Color = clNavy;
}

std::string TF_Nota_Entrada_Novo::view_ImportacaoXmlMdeDescricaoGetCellHint() { return kHintManifestacao; }

void TF_Nota_Entrada_Novo::b_SelecionarTodosClick(Component*) { MarcarTodos(1); }

void TF_Nota_Entrada_Novo::b_DesmarcarTodosClick(Component*) { MarcarTodos(0); }

void TF_Nota_Entrada_Novo::b_InverterSelecaoClick(Component*) { InverterSelecao(); }

// Writes the same tick to each loaded row, one Edit and Post at a time. With no open query there
// is nothing to mark and the call does nothing.
void TF_Nota_Entrada_Novo::MarcarTodos(int Valor)
{
    if (!Q_ImportaXML.Active())
        return;
    PercorreLinhas(Q_ImportaXML, [this, Valor] {
        Q_ImportaXML.Edit();
        Q_ImportaXML.FieldByName("check").SetAsInteger(Valor);
        Q_ImportaXML.Post();
    });
}

void TF_Nota_Entrada_Novo::InverterSelecao()
{
    if (!Q_ImportaXML.Active())
        return;
    PercorreLinhas(Q_ImportaXML, [this] {
        Q_ImportaXML.Edit();
        auto& marca = Q_ImportaXML.FieldByName("check");
        // Anything other than "1", a null included, counts as not ticked and becomes 1.
        marca.SetAsInteger(marca.AsString() == "1" ? 0 : 1);
        Q_ImportaXML.Post();
    });
}

// Adds the result of the comparison, 0 or 1, for each row. A closed query gives 0, which callers
// treat like an empty selection.
int TF_Nota_Entrada_Novo::QuantidadeSelecionadas()
{
    int quantidade = 0;
    if (Q_ImportaXML.Active())
        PercorreLinhas(Q_ImportaXML, [&] { quantidade += Q_ImportaXML.FieldByName("check").AsString() == "1"; });
    return quantidade;
}

int TF_Nota_Entrada_Novo::QuantidadeSelecionadasAutorizadas()
{
    int quantidade = 0;
    if (Q_ImportaXML.Active())
        PercorreLinhas(Q_ImportaXML, [&] {
            // GeraLinhaMarcada looks for its row with these same two comparisons and relies on
            // this count, so the two places must change together.
            quantidade += Q_ImportaXML.FieldByName("check").AsString() == "1" &&
                          Q_ImportaXML.FieldByName("SITUACAO").AsString() == "AUTORIZADA";
        });
    return quantidade;
}

void TF_Nota_Entrada_Novo::b_downloadClick(Component*) {}

void TF_Nota_Entrada_Novo::btnExportaExcelClick(Component*)
{
    if (Q_ImportaXML.Active() && !Q_ImportaXML.IsEmpty())
        U_TALVO::ExportaGridExcel(*view_ImportacaoXml);
}

void TF_Nota_Entrada_Novo::Q_ImportaXMLBeforeOpen(Dataset&)
{
    // The filter is an equality: unticked lists just the documents not ignored, ticked lists just
    // the ignored ones and not both kinds.
    Q_ImportaXML.ParamByName("ignorar_importacao").SetAsInteger(cbExibirIgnorados->Checked() ? 1 : 0);
}

void TF_Nota_Entrada_Novo::Q_ImportaXMLAfterScroll(Dataset& DataSet)
{
    // Asking for the XML again makes sense just for a row that has none, so the button follows the
    // current row and is off for an empty list.
    btnForcarDownloadXML->Enabled = !DataSet.IsEmpty() && DataSet.FieldByName("XML").AsString() == "Não";
}

// Tells the grid whether to show the button of a record. It reads the hidden "MDe" column, because
// the visible description is free text while this one has fixed values.
bool TF_Nota_Entrada_Novo::view_ImportacaoXmlMdeDescricaoGetProperties(const ViewRecord& Record) const
{
    const std::string estado = platform::text::VarToStr(
        Record.Values[static_cast<size_t>(view_ImportacaoXml->GetColumnByFieldName("MDe")->Index())]);
    return estado == "Sim" || estado == "Sim/Confirmado";
}

// A mark ticked on a document of another species than those already ticked is refused.
void TF_Nota_Entrada_Novo::view_ImportacaoXmlCheckPropertiesEditValueChanged(CellEditor& Editor)
{
    // Unticking is accepted without a check. The abort stops the edit, so the refused tick is not
    // kept.
    if (Editor.EditValue.AsString() == "1" && !ValidaEspecieSelecionada(Q_ImportaXML.FieldByName("ESPECIE").AsString()))
        platform::db::Abort();
}

// Compares Especie with all the ticked rows. With two NFE rows ticked, a tick on a CTE row finds a
// different species, logs the reason and returns false; with nothing ticked any species passes.
bool TF_Nota_Entrada_Novo::ValidaEspecieSelecionada(const std::string& Especie)
{
    bool outra = false;
    PercorreLinhas(Q_ImportaXML, [&] {
        outra = outra || (Q_ImportaXML.FieldByName("check").AsString() == "1" &&
                          Q_ImportaXML.FieldByName("ESPECIE").AsString() != Especie);
    });
    if (!outra)
        return true;
    exibirLog(kEspeciesMisturadas, clRed);
    // The current row may already carry the tick in the dataset, and then it is cleared there too.
    // The loop has put the cursor back on that row, so the edit reaches the right one.
    if (Q_ImportaXML.FieldByName("check").AsString() == "1") {
        Q_ImportaXML.Edit();
        Q_ImportaXML.FieldByName("check").SetAsInteger(0);
        Q_ImportaXML.Post();
    }
    return false;
}

// Collects the ticked keys, prepares the manifest dialog for their species and hands over to
// ManifestarNotas when the user confirms.
void TF_Nota_Entrada_Novo::b_mdeClick(Component*)
{
    if (!Q_ImportaXML.Active() || Q_ImportaXML.IsEmpty())
        return;
    if (QuantidadeSelecionadas() == 0) {
        exibirLog(kNenhumaParaManifestar, clRed);
        return;
    }
    // Must come before the time zone is read, since it opens Q_ParametrosEDoc. It also throws on
    // incomplete settings before the dialog is created.
    ConectarManager();
    const Owned<TF_Notas_Destinadas_Mde> dialogo(Create<TF_Notas_Destinadas_Mde>(this));
    dialogo->edFuso->SetText(Q_ParametrosEDoc.FieldByName("FUSO_HORARIO").AsString());
    std::vector<std::string> chaves;
    std::string especie, referencia;
    bool primeiroCTe = true, misto = false;
    PercorreLinhas(Q_ImportaXML, [&] {
        if (Q_ImportaXML.FieldByName("check").AsString() != "1")
            return;
        // Keeps the species of the last ticked row; the code after the loop treats it as the
        // species of the whole selection.
        especie = Q_ImportaXML.FieldByName("ESPECIE").AsString();
        chaves.push_back(Q_ImportaXML.FieldByName("CHAVE").AsString());
        if (especie != "CTE")
            return;
        const std::string descricao = platform::text::UpperCase(Q_ImportaXML.FieldByName("MdeDescricao").AsString());
        // The first CT-e sets the reference. Different descriptions are fine as long as none is
        // "DESACORDO": "DESACORDO" followed by another description sets misto, while two other
        // differing descriptions do not.
        if (primeiroCTe)
            referencia = descricao;
        else if (descricao != referencia && (descricao == "DESACORDO" || referencia == "DESACORDO"))
            misto = true;
        primeiroCTe = false;
    });
    dialogo->Memo1->SetLines(chaves);
    redtResultado->Clear();
    // Between 1 and 50 keys are accepted: 50 still opens the dialog and 51 is refused with a
    // message.
    if (chaves.empty() || chaves.size() > 50) {
        exibirLog(kLimiteChaves, clRed);
        return;
    }
    auto& eventos = *dialogo->ComboBox1;
    if (especie != "CTE") {
        // Leaves just the first four events for the user to choose from; the entries after them
        // are for CT-e.
        eventos.Items.resize(4);
        eventos.SetItemIndex(0);
        eventos.Enabled = true;
    } else if (misto) {
        exibirLog(kMdeDiferentes, clRed);
        return;
    } else {
        // For a CT-e the event follows from the current state, so it is set here and locked: index
        // 5 when the selection is in "DESACORDO", index 4 otherwise. These indexes depend on the
        // order of the combo's items.
        eventos.SetItemIndex(referencia != "DESACORDO" ? 4 : 5);
        eventos.Enabled = false;
    }
    if (dialogo->ShowModal() == mrOk)
        ManifestarNotas(*dialogo, especie);
}

// Sends the chosen event for each key in the dialog, one at a time, and logs the outcome from the
// stored reply. An exception stops the loop, and the keys after it are not sent.
void TF_Nota_Entrada_Novo::ManifestarNotas(TF_Notas_Destinadas_Mde& Dialogo, const std::string& Especie)
{
    const WaitCursor ampulheta;
    redtResultado->Clear();
    ConectarManager();
    const std::vector<std::string> chaves = Dialogo.Memo1->Lines();
    const U_Notas_Destinadas_Mde::CodigoEvento evento = U_Notas_Destinadas_Mde::CodigoDoEvento(Dialogo.ComboBox1->Text());
    // The text typed in the dialog is used just for events that call for a justification; for the
    // others an empty one is sent.
    const std::string justificativa = evento.justificativa ? Dialogo.Memo2->Text() : std::string();
    // Position takes the zero-based index, so three keys give a maximum of 2 and the bar is full
    // at the last one.
    ProgressBar1->Max = static_cast<int>(chaves.size()) - 1;
    ProgressBar1->Visible = true;
    try {
        for (size_t i = 0; i < chaves.size(); ++i) {
            const std::string chave = platform::text::Trim(chaves[i]);
            // Blank lines in the memo are skipped, so they send no event.
            if (chave.empty())
                continue;
            ProgressBar1->Position = static_cast<int>(i);
            exibirLog("Chave: " + chave, clBlack);
            exibirLog("Enviando MDe a Sefaz...", clBlue);
            // The block commits by itself, key by key. Events already sent therefore stay recorded
            // when a later key fails.
            Query bloco(nullptr, "Q_Manifesto", "Data_Base");
            bloco.SQL().AddStrings({"BEGIN",
                                    "  Talvo_fis.pkg_mde.manifesto_mde_individual(:pv_manifesto_tipo, :pv_tipo_consulta,",
                                    "    :pv_chave, :pv_codigo_empresa, :pv_justificativa);",
                                    "  COMMIT;", "END;"});
            bloco.ParamByName("pv_manifesto_tipo").SetAsString(evento.codigo);
            bloco.ParamByName("pv_tipo_consulta").SetAsString(Especie);
            bloco.ParamByName("pv_chave").SetAsString(chave);
            bloco.ParamByName("pv_codigo_empresa").SetAsInteger(static_cast<int>(EmpresaCombo()));
            bloco.ParamByName("pv_justificativa").SetAsString(justificativa);
            bloco.ExecSQL();
            // The procedure has no output parameter, so the result is read back from the history.
            // The query must be closed and opened again for each key, or it would still hold the
            // previous reply.
            Q_ResultadoCiencia.Close();
            Q_ResultadoCiencia.ParamByName("chave").SetAsString(chave);
            Q_ResultadoCiencia.Open();
            const std::string retorno = Q_ResultadoCiencia.FieldByName("WEBSERVICE_RETORNO").AsString();
            // The word must be followed by the configured delimiter or by a comma. This and the
            // next tests are independent, so one reply can log more than one line.
            if (Contem(retorno, "AUTORIZADA" + e_delimitador) || Contem(retorno, "AUTORIZADA,"))
                exibirLog("Operação executada com sucesso!", clGreen);
            if (Contem(retorno, "Duplicidade de evento"))
                exibirLog("Essa operação já foi executada!", clGreen);
            if (Contem(retorno, "REJEITADA"))
                exibirLog(retorno, clRed);
            if (Contem(retorno, "EXCEPTION"))
                exibirLog(retorno, clRed);
        }
    } catch (...) {
        ProgressBar1->Visible = false;
        throw;
    }
    ProgressBar1->Visible = false;
}

// Asks the database to export the XML of the current row, then searches again and looks at the
// result. The block takes its values from the current row, so the cursor must already stand on
// Chave when this is called.
void TF_Nota_Entrada_Novo::ForcaImportacaoXML(const std::string& Chave)
{
    Query bloco(nullptr, "Q_ExportaXml", "Data_Base");
    bloco.SQL().AddStrings({"BEGIN",
                            "  talvo_fis.pkg_mde.pr_exporta_xml(:pn_codigo_empresa, :pv_tipo_consulta, :pv_dhemi, :pv_nnf,",
                            "    :pv_chave, :pv_nsu, :pv_handle);",
                            "  commit;", "END;"});
    bloco.ParamByName("pn_codigo_empresa").SetValue(Q_ImportaXML.FieldByName("CODIGO_EMPRESA").AsVariant());
    bloco.ParamByName("pv_tipo_consulta").SetAsString(Q_ImportaXML.FieldByName("ESPECIE").AsString());
    bloco.ParamByName("pv_dhemi").SetAsDateTime(Q_ImportaXML.FieldByName("DTEMISSAO").AsDateTime());
    for (const auto& [parametro, campo] : {std::pair{"pv_nnf", "NNF"}, {"pv_chave", "CHAVE"}, {"pv_nsu", "NSU"},
                                           {"pv_handle", "HANDLE"}})
        bloco.ParamByName(parametro).SetAsString(Q_ImportaXML.FieldByName(campo).AsString());
    bloco.ExecSQL();
    btnLocalizaClick(nullptr);
    // The new search leaves the cursor elsewhere, so the document is located by key. The warning
    // appears when it is still listed without XML; a document that is no longer in the list gives
    // none.
    if (Q_ImportaXML.Locate("CHAVE", Variant(Chave)) && Q_ImportaXML.FieldByName("XML").AsString() == "Não")
        MessageDlg("Arquivo de importação não disponivel no eDoc no momento.", MsgDlgType::Warning, mbOK);
}

// The grid frozen while the document is asked for again, and back on its key in every case.
void TF_Nota_Entrada_Novo::btnForcarDownloadXMLClick(Component*)
{
    if (!Q_ImportaXML.Active() || Q_ImportaXML.IsEmpty())
        return;
    // Copied before the call, because the search inside it reopens the dataset and the field would
    // then belong to another row.
    const std::string chave = Q_ImportaXML.FieldByName("CHAVE").AsString();
    Q_ImportaXML.DisableControls();
    try {
        ForcaImportacaoXML(chave);
    } catch (...) {
        // A failure may come while the query is closed, for example in the middle of the new
        // search, so the cursor is moved just when there is an open result.
        if (Q_ImportaXML.Active())
            Q_ImportaXML.Locate("CHAVE", Variant(chave));
        Q_ImportaXML.EnableControls();
        throw;
    }
    Q_ImportaXML.EnableControls();
}

// Shared by the two ignore buttons, with 1 to ignore and 0 to undo. The conditions run from left
// to right, so the question is not asked when there is no row to act on.
void TF_Nota_Entrada_Novo::MarcaIgnorada(int Valor, const char* Pergunta)
{
    if (!Q_ImportaXML.Active() || Q_ImportaXML.IsEmpty() ||
        MessageDlg(Pergunta, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    Query marca(nullptr, "Q_IgnorarImportacao", "Data_Base");
    marca.SQL().Add("UPDATE talvo_fis.mde_consultaretorno SET IGNORAR_IMPORTACAO = :VALOR WHERE ID_MDE_CONSULTARETORNO = :ID");
    marca.ParamByName("VALOR").SetAsInteger(Valor);
    marca.ParamByName("ID").SetValue(Q_ImportaXML.FieldByName("ID_MDECONSULTARETORNO").AsVariant());
    marca.ExecSQL();
    // The list is filtered by the flag just changed, so after the reload the document leaves the
    // current view and shows up in the other one.
    btnLocalizaClick(btnLocaliza);
}

void TF_Nota_Entrada_Novo::btnIgnorarImportacaoClick(Component*)
{
    MarcaIgnorada(1, "Deseja realmente marcar esse documento como \"Importação de XML ignorada\"?");
}

void TF_Nota_Entrada_Novo::btnDesfazerIgnorarImportacaoClick(Component*)
{
    MarcaIgnorada(0, "Deseja realmente desmarcar esse documento como \"Importação de XML ignorada\"?");
}

// Another flow's open transaction is never committed here: the generation stops instead.
void TF_Nota_Entrada_Novo::b_importa_notaClick(Component*)
{
    // Exactly one ticked authorized row is accepted. Ticked rows in another situation are not
    // counted, so one authorized and two cancelled rows still pass and the authorized one is used.
    const int autorizadas = QuantidadeSelecionadasAutorizadas();
    if (autorizadas == 0) {
        exibirLog(kNenhumaParaGerar, clRed);
        return;
    }
    if (autorizadas > 1) {
        exibirLog(kMaisDeUmaNota, clRed);
        MessageDlg(kMaisDeUmaNota, MsgDlgType::Warning, mbOK);
        return;
    }
    if (platform::db::Database::Find("Data_Base")->InTransaction())
        throw std::runtime_error(kTransacaoAberta);
    redtResultado->Clear();
    // False when a check refused the row, and it stays so during the reload that follows;
    // afterwards the flag goes back to true. An exception or an abort in the generation skips both
    // the reload and the reset.
    vLimpaMemo = GeraLinhaMarcada();
    btnLocalizaClick(btnLocaliza);
    vLimpaMemo = true;
}

// Logs the reason and then the line naming the key, with an empty line to separate attempts.
// Callers that have already logged their own message pass an empty Linha.
void TF_Nota_Entrada_Novo::RecusaGeracao(const std::string& Linha, const std::string& Chave)
{
    if (!Linha.empty())
        exibirLog(Linha, clRed);
    exibirLog("Não foi gerado Entrada para a Chave de acesso: " + Chave, clRed);
    exibirLog("", clBlack);
}

// The ticked authorized row through its checks to the import form; false when a check refused it.
bool TF_Nota_Entrada_Novo::GeraLinhaMarcada()
{
    // Needs at least one ticked row with situation "AUTORIZADA", which b_importa_notaClick has
    // just counted with the same tests. The loop has no end-of-data stop and depends on that.
    Q_ImportaXML.First();
    while (!(Q_ImportaXML.FieldByName("check").AsString() == "1" &&
             Q_ImportaXML.FieldByName("SITUACAO").AsString() == "AUTORIZADA"))
        Q_ImportaXML.Next();
    const auto campo = [this](const char* Nome) { return Q_ImportaXML.FieldByName(Nome).AsString(); };
    const std::string chave = campo("CHAVE");
    const std::string especie = platform::text::UpperCase(campo("ESPECIE"));
    // Tested first because it costs no database call and nothing can be generated without the
    // document.
    if (campo("XML") == "Não") {
        RecusaGeracao("XML não encontrado! Chave de acesso: " + chave, chave);
        return false;
    }
    // The situation is asked for again through the database function, since the one in the list
    // dates from the last search and the document may have been cancelled in the meantime.
    const std::string situacao =
        U_TALVO::PrimeiroValor({"SELECT talvo_fis.pkg_mde.fn_situacao_chave(:EMPRESA, :ESPECIE, :CHAVE) FROM DUAL"},
                               {{"EMPRESA", Variant(campo("CODIGO_EMPRESA"))},
                                {"ESPECIE", Variant(especie)},
                                {"CHAVE", Variant(chave)}})
            .AsString();
    // The cancellation is also written to the listed record. After the reload the row shows as
    // cancelled and struck out, and it no longer counts as authorized.
    if (Contem(situacao, "CANCELADA")) {
        Query cancela(nullptr, "Q_SituacaoCancelada", "Data_Base");
        cancela.SQL().Add("UPDATE talvo_fis.mde_consultaretorno SET SITUACAO_NFE = 'CANCELADA' WHERE ID_MDE_CONSULTARETORNO = :ID");
        cancela.ParamByName("ID").SetValue(Q_ImportaXML.FieldByName("ID_MDECONSULTARETORNO").AsVariant());
        cancela.ExecSQL();
        const std::string aviso = (especie == "CTE" ? "Esse CT-e foi cancelado na SEFAZ! Chave de acesso: "
                                                    : "Essa NF-e foi cancelada na SEFAZ! Chave de acesso: ") +
                                  chave;
        exibirLog(aviso, clRed);
        MessageDlg(aviso, MsgDlgType::Warning, mbOK);
        RecusaGeracao({}, chave);
        return false;
    }
    // Whatever else the function answered is logged as the reason, so the user sees the reply
    // itself.
    if (!Contem(situacao, "AUTORIZADA")) {
        RecusaGeracao(situacao, chave);
        return false;
    }
    const std::string cancelada = MensagemSituacaoCancelada(campo("SITUACAO"));
    if (!cancelada.empty()) {
        RecusaGeracao(cancelada + " Chave de acesso: " + chave, chave);
        return false;
    }
    const std::string evento = campo("EVENTO");
    // A document whose operation was denied or disputed must not become an entry invoice. The list
    // has the digit and letter forms of the events, plus "X" for the CT-e disagreement.
    if (evento == "3" || evento == "4" || evento == "DO" || evento == "OR" || evento == "X") {
        RecusaGeracao("Não é permitido gerar entrada quando o evento do Manifesto é \"Desconhecimento da Operação\", "
                      "\"Operação não realizada\" ou \"Desacordo(CTe)\"! Chave de acesso: " + chave,
                      chave);
        return false;
    }
    GerarNotaEntradaXML(EmpresaCombo(), chave, campo("ESPECIE"), campo("NNF"));
    return true;
}

// Returns the stored document with the lowest id, the same one the list query uses. An empty
// string stands for no row or for a blank content, and the caller reports both as not found.
std::string TF_Nota_Entrada_Novo::XMLArmazenado(const std::string& Chave)
{
    const Variant xml = U_TALVO::PrimeiroValor(
        {"SELECT ARQUIVO_XML FROM talvo_fis.mde_xmlnfe WHERE CHAVE = :CHAVE AND ARQUIVO_XML IS NOT NULL",
         " ORDER BY ID_MDE_XMLNFE"},
        {{"CHAVE", Variant(Chave)}});
    return xml.IsNull() ? std::string() : platform::text::Trim(xml.AsString());
}

// Returns the layout version written in the document. Origem must stand on the document's row,
// because a GTVe found here updates that record and aborts instead of returning.
std::string TF_Nota_Entrada_Novo::RetornaVersaoXML(const std::string& Texto, const std::string& Especie,
                                                  const platform::db::Dataset& Origem)
{
    if (Especie == "NFE")
        return U_ImportacaoXML::VersaoNFe(Texto, "");
    auto documento = platform::xml::TXMLDocument::Create();
    documento->LoadFromXML(Texto);
    // The root element tells a GTVe apart from a CT-e. This has to be settled before the CT-e
    // binding below reads the document.
    if (documento->DocumentElement()->GetLocalName() == "GTVeProc") {
        exibirLog("Erro ao importar XML - Tipo GTVe!", clRed);
        Query gtve(nullptr, "Q_GTVe", "Data_Base");
        // Setting IGNORAR_IMPORTACAO to 1 takes the document out of the normal list at the next
        // search, and the new situation keeps it from counting as authorized.
        gtve.SQL().Add("UPDATE talvo_fis.mde_consultaretorno SET SITUACAO_NFE = 'GTVe', ARQUIVO_XML_INVALIDO = 'S',"
                       " IGNORAR_IMPORTACAO = 1 WHERE ID_MDE_CONSULTARETORNO = :ID");
        gtve.ParamByName("ID").SetValue(Origem.FieldByName("ID_MDECONSULTARETORNO").AsVariant());
        gtve.ExecSQL();
        exibirLog("Chave de Acesso Removida da Listagem, Clique no botão Localizar para atualizar!", clBlack);
        platform::db::Abort();
    }
    return procCTe_v200::GetcteProc(documento)->Get_versao();
}

// Creates the import form in the global pointer and loads the document into it. codEmpresa and
// Q_ParametrosEDoc must already be set, which GerarNotaEntradaXML does first. The company, state
// and key are filled in before ExecutaWS processes the document. GerarNotaEntradaXML frees the
// form.
void TF_Nota_Entrada_Novo::CriaImportacao(const std::string& Texto, const std::string& Especie, const std::string& Chave)
{
    F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = Create<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(this);
    auto& importacao = *F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
    importacao.CodigoEmpresa = codEmpresa;
    importacao.UfEmpresa = Q_ParametrosEDoc.FieldByName("UF").AsString();
    importacao.nChaveAcesso = Chave;
    importacao.XMLDocument1->LoadFromXML(Texto);
    importacao.ExecutaWS(Especie);
}

void TF_Nota_Entrada_Novo::PreparaImportacaoCTe(const std::string& Texto, const std::string& Especie,
                                                const platform::db::Dataset& Origem)
{
    const std::string versao = RetornaVersaoXML(Texto, Especie, Origem);
    // Both layouts are accepted for a CT-e, while an NF-e must be 4.00. The test comes before the
    // form is created, so a refused version leaves nothing to free.
    if (versao != "4.00" && versao != "3.00") {
        exibirLog(kVersaoNFe, clRed);
        platform::db::Abort();
    }
    CriaImportacao(Texto, Especie);
}

// False when the invoice exists already or its emitter is no supplier; the reason is logged.
bool TF_Nota_Entrada_Novo::PreparaImportacaoNFe(double Empresa, const std::string& Texto, const std::string& Chave)
{
    if (RetornaVersaoXML(Texto, "NFE", Q_ImportaXML) != "4.00") {
        exibirLog(std::string(kVersaoNFe) + " Chave de Acesso: " + Chave, clRed);
        platform::db::Abort();
    }
    CriaImportacao(Texto, "NFE", Chave);
    // The form already exists at this point, so each false below depends on the caller to free it.
    Q_ConsultaNota.Close();
    Q_ConsultaNota.ParamByName("codigo_empresa").SetAsFloat(Empresa);
    Q_ConsultaNota.ParamByName("chave").SetAsString(Chave);
    Q_ConsultaNota.Open();
    if (!Q_ConsultaNota.IsEmpty()) {
        exibirLog("Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: " +
                      Q_ConsultaNota.FieldByName("NOTA_ENTRADA").AsString() + "\rData de Entrada: " +
                      Q_ConsultaNota.FieldByName("DATA_ENTRADA").AsString() + "\rChave de Acesso: " + Chave,
                  clRed);
        return false;
    }
    // The supplier is found through its registered entity, by the tax number that the import form
    // holds for the emitter. This is why the form is created before the search.
    const Variant fornecedor = U_TALVO::PrimeiroValor(
        {"SELECT F.CODIGO_FORNECEDOR FROM TALVO_MAT.FORNECEDOR F, TALVO_VEN.ENTIDADE E",
         " WHERE F.ID_ENTIDADE = E.ID_ENTIDADE AND E.CPF_CNPJ = :CNPJ"},
        {{"CNPJ", Variant(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo->CNPJEmitente)}});
    if (fornecedor.IsNull()) {
        exibirLog("Fornecedor não cadastrado! Chave de Acesso: " + Chave, clRed);
        return false;
    }
    F_Nota_Entrada_DE_PARA_Produtos_V3_Novo->codigo_fornecedor = fornecedor.AsFloat();
    return true;
}

// A stop or a failure logs its line and ends the action; the import form made for it is freed.
void TF_Nota_Entrada_Novo::GerarNotaEntradaXML(double Empresa, const std::string& Chave, const std::string& Especie,
                                               const std::string&)
{
    // Company and parameters are set before any step runs, because CriaImportacao reads both.
    AbreParametrosEDoc(Empresa);
    codEmpresa = Empresa;
    // Clears the pointer after freeing, so a second call does nothing and a later generation does
    // not find an old form.
    const auto liberaImportacao = [] {
        if (F_Nota_Entrada_DE_PARA_Produtos_V3_Novo)
            F_Nota_Entrada_DE_PARA_Produtos_V3_Novo->Free();
        F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;
    };
    // Runs one step of the generation. An exception is logged with the key, a false result is
    // taken as already explained by the step, and both free the form and abort. Code after a
    // guardado call therefore runs just when the step succeeded.
    const auto guardado = [&](const std::function<bool()>& Passo) {
        bool seguiu = false;
        try {
            seguiu = Passo();
        } catch (const std::exception& e) {
            exibirLog("Erro ao importar XML: " + std::string(e.what()) + " - Chave de Acesso: " + Chave, clRed);
            liberaImportacao();
            platform::db::Abort();
        }
        if (!seguiu) {
            liberaImportacao();
            platform::db::Abort();
        }
    };
    std::string texto;
    guardado([&] {
        texto = XMLArmazenado(Chave);
        if (texto.empty()) {
            exibirLog("Erro ao importar XML da Chave de Acesso: " + Chave + " não encontrada!", clRed);
            platform::db::Abort();
        }
        // A CT-e is prepared inside the first step, while an NF-e has its own step below because
        // its preparation can also refuse by returning false.
        if (Especie == "CTE")
            PreparaImportacaoCTe(texto, Especie, Q_ImportaXML);
        return true;
    });
    if (Especie == "NFE")
        guardado([&] { return PreparaImportacaoNFe(Empresa, texto, Chave); });
    // Also stops a species other than NFE or CTE. Such a document skips both preparations, so no
    // form exists, and it must not reach the lines below that dereference the pointer.
    guardado([&] {
        const std::string versao = RetornaVersaoXML(texto, Especie, Q_ImportaXML);
        if ((Especie == "NFE" && versao == "4.00") || (Especie == "CTE" && (versao == "3.00" || versao == "4.00")))
            return true;
        exibirLog(std::string(kVersaoNFe) + " Chave de Acesso: " + Chave, clRed);
        return false;
    });
    auto& importacao = *F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
    // Set again for both species: the CT-e preparation creates the form without passing the key,
    // so this is where it receives it.
    importacao.CodigoEmpresa = Empresa;
    importacao.nChaveAcesso = Chave;
    importacao.nEspecie = Especie;
    // The form is freed on both paths. An error raised while it is open goes on to the caller as
    // it is, without the log line that the earlier steps write.
    try {
        importacao.ShowModal();
    } catch (...) {
        liberaImportacao();
        throw;
    }
    liberaImportacao();
}
