/*
 * Lists purchase notes that have a stored XML and writes the ticked ones to disk, in folders by
 * company and month. Abre builds the window, sets the period to the server's current day and loads
 * it; a change of dates or company reopens the note query. Export checks for ticks, then for a
 * base path, asks for confirmation, and hands over to Exporta, which names the files through
 * ArquivoXml before GravaXml writes them. Q_Empresa's current row matters throughout:
 * MostraCaminho positions it, and the path and CNPJ are read from there.
 */
#include "purchasing/U_Nota_Entrada_ExportarXml.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/os/Files.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_HistoricoManifesto.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulos_Compensacao.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::DateTime;
using platform::text::Variant;

namespace {

// The empty text needs its own test, since all_of is true for an empty range. The character is
// taken as unsigned because isdigit is undefined for negative values.
bool SoDigitos(const std::string& Texto)
{
    return !Texto.empty() && std::all_of(Texto.begin(), Texto.end(), [](unsigned char c) { return std::isdigit(c); });
}

// Legend label, its caption and the state letter whose rows it colours.
struct Legenda {
    Label* TF_Nota_Entrada_ExportarXml::* rotulo;
    const char* nome;
    const char* legenda;
    const char* situacao;
    int esquerda;
};

// CorSituacao returns the first row whose letter matches, so a letter should appear once.
const Legenda kLegendas[] = {{&TF_Nota_Entrada_ExportarXml::lblAbertas, "lblAbertas", "Abertas", "A", 8},
                             {&TF_Nota_Entrada_ExportarXml::lblAdvertencias, "lblAdvertencias", "Advertências", "V", 100},
                             {&TF_Nota_Entrada_ExportarXml::lblDivergentes, "lblDivergentes", "Divergentes", "D", 210},
                             {&TF_Nota_Entrada_ExportarXml::lblCanceladas, "lblCanceladas", "Canceladas", "C", 310},
                             {&TF_Nota_Entrada_ExportarXml::lblDenegadas, "lblDenegadas", "Denegadas", "R", 410},
                             {&TF_Nota_Entrada_ExportarXml::lblFechadas, "lblFechadas", "Fechadas", "F", 510}};

// Creates a control owned and shown by the form. The height follows from the type: 14 for labels,
// 21 for the rest, buttons included.
template <class T>
T* Cria(TF_Nota_Entrada_ExportarXml& Form, const char* Nome, int Esquerda, int Topo, int Largura)
{
    auto* controle = new T(&Form, Nome, &Form);
    controle->Left = Esquerda;
    controle->Top = Topo;
    controle->Width = Largura;
    controle->Height = std::is_base_of_v<Label, T> ? 14 : 21;
    return controle;
}

}

// Reduces a CNPJ to its 14 digits for use as a folder name: "11.222.333/0001-81" gives
// "11222333000181". The slash has to go, as it would split the path into another folder. A
// character other than digit, dot, slash or hyphen, even a space, raises EExportaXml, as does a
// wrong length. The check digits are not verified.
std::string U_Nota_Entrada_ExportarXml::CnpjPasta(const std::string& Cgc)
{
    std::string digitos;
    bool valido = true;
    for (char c : Cgc) {
        if (std::isdigit(static_cast<unsigned char>(c)))
            digitos += c;
        else
            valido = valido && (c == '.' || c == '/' || c == '-');
    }
    if (!valido || digitos.size() != 14)
        throw EExportaXml("CNPJ da empresa inválido para nomear a pasta dos arquivos XML: \"" + Cgc + "\".");
    return digitos;
}

// Builds Base/CNPJ/year-month/NF plus key plus .xml without touching the disk. The key must be
// exactly 44 digits, which also keeps path separators out of the file name. The month comes from
// the entry date and is padded, so month 3 becomes "03" and the folders of a company sort by time.
std::filesystem::path U_Nota_Entrada_ExportarXml::ArquivoXml(const std::string& Base, const std::string& Cnpj,
                                                              DateTime Entrada, const std::string& Chave)
{
    if (Chave.size() != 44 || !SoDigitos(Chave))
        throw EExportaXml("Chave de acesso inválida para nomear o arquivo XML: \"" + Chave + "\".");
    char mes[16];
    std::snprintf(mes, sizeof mes, "%04d-%02d", platform::text::YearOf(Entrada), platform::text::MonthOf(Entrada));
    return std::filesystem::path(Base) / CnpjPasta(Cnpj) / mes / ("NF" + Chave + ".xml");
}

// Returns true if the file was written and false if it was already there, in which case its
// content is left as it is. Exporting the same note again therefore does not rewrite it. The
// folders are created in both cases.
bool U_Nota_Entrada_ExportarXml::GravaXml(const std::filesystem::path& Arquivo, const std::string& Xml)
{
    platform::os::ForceFolders(Arquivo.parent_path());
    if (std::filesystem::exists(Arquivo))
        return false;
    platform::os::WriteBinaryFile(Arquivo, Xml);
    return true;
}

// Builds, loads and shows the window for one list. The form is released on the normal path and
// also when loading or showing throws, after which the exception goes on to the caller.
void U_Nota_Entrada_ExportarXml::Abre(TF_Nota_Entrada_Novo& Lista)
{
    auto* form = Create<TF_Nota_Entrada_ExportarXml>(&Lista, Lista);
    // The day comes from the server and not from the workstation's clock, with the time of day cut
    // off.
    const DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
    form->DataInicialEd->SetDate(hoje);
    form->DataFinalEd->SetDate(hoje);
    // The list's document-number format of a company of country 5860.
    if (Lista.Q_ConfigTalvo.Active() && Lista.Q_ConfigTalvo.FieldByName("CODIGO_PAIS_EMPRESA").AsInteger() == 5860 &&
        Lista.Q_NotaEntradaParametro.Active())
        form->MascaraDocumento = Lista.Q_NotaEntradaParametro.FieldByName("mascara_numero_documento").AsString();
    try {
        // Must follow the mask assignment: this opens the note query, and its AfterOpen handler
        // reads MascaraDocumento.
        form->AtualizaDados();
        form->ShowModal();
    } catch (...) {
        form->Release();
        throw;
    }
    form->Release();
}

using namespace U_Nota_Entrada_ExportarXml;

// Builds controls and SQL only and opens no query itself. Lista is kept by reference for its
// colours and its current company, so it must outlive this window.
TF_Nota_Entrada_ExportarXml::TF_Nota_Entrada_ExportarXml(Component* AOwner, TF_Nota_Entrada_Novo& Lista)
    : TF_DetailGrid5(AOwner, "F_Nota_Entrada_ExportarXml"), lista_(Lista)
{
    Caption = "Exportar XML";
    Width = 1100;
    Height = 560;
    Position = FormPosition::ScreenCenter;
    // Notes are not added here, so both ways to a new row, the button and the menu entry, are
    // hidden, and the save button becomes the export.
    B_Novo->Visible = false;
    Novo1->Visible = false;
    B_Grava->Caption = "&Exportar";
    B_Grava->Hint = "Exportar XML para a Caminho configurado nos Parâmetros Fiscais";
    U_TALVO::ReorganizaBotoes(*ToolBar1);

    Cria<Label>(*this, "lblEmpresa", 8, 34, 60)->Caption = "E&mpresa";
    Combo_Empresa = Cria<ComboBox>(*this, "Combo_Empresa", 8, 50, 320);
    Combo_Empresa->Style = ComboStyle::DropDownList;
    Combo_Empresa->OnSelect = [this](Component* s) { Combo_EmpresaChange(s); };
    Cria<Label>(*this, "lblPeriodoEntrada", 340, 34, 120)->Caption = "Período Entrada";
    DataInicialEd = Cria<DateEdit>(*this, "DataInicialEd", 340, 50, 100);
    DataFinalEd = Cria<DateEdit>(*this, "DataFinalEd", 448, 50, 100);
    // Both dates reload the data on change and again on leaving the field.
    for (DateEdit* data : {DataInicialEd, DataFinalEd}) {
        data->OnChange = [this](Component*) { AtualizaDados(); };
        data->OnExit = [this](Component*) { AtualizaDados(); };
    }
    Cria<Label>(*this, "lblTituloCaminho", 560, 34, 60)->Caption = "Caminho";
    lblCaminho = Cria<Label>(*this, "lblCaminho", 560, 54, 500);

    view_Notas = new DBGrid(this, "view_Notas", this);
    view_Notas->Top = 80;
    view_Notas->Width = 1080;
    view_Notas->Height = 360;
    view_Notas->SetDataSource(&DS_Nota_Entrada);
    view_Notas->Columns = {{"SELECIONADO", "Check", 40},
                           {"CODIGO_EMPRESA", "Emp.", 40},
                           {"MODELO", "Mod.", 40},
                           {"ESPECIE", "Esp.", 40},
                           {"SERIE", "Série", 40},
                           {"NOTA_ENTRADA", "Documento", 80},
                           {"DESC_SITUACAO", "Situação", 110},
                           {"MODO", "Modo", 70},
                           {"NOME_CATEGORIA", "Categoria", 120},
                           {"REMETENTE", "Remetente", 70},
                           {"RAZAO_SOCIAL", "Razão Social", 200},
                           {"DATA_EMISSAO", "Emissão", 80},
                           {"DATA_ENTRADA", "Entrada", 80},
                           {"VALOR_TOTAL", "Valor Total", 90},
                           {"CHAVE_ACESSO_NFE", "Chave de Acesso", 300},
                           {"IMPORTADA_D", "Importada", 60},
                           {"CRIACAO", "Criação", 150},
                           {"MDE", "MDe", 150}};
    // Only the tick can be edited in the grid.
    for (auto& c : view_Notas->Columns)
        c.ReadOnly = c.FieldName != "SELECIONADO";
    // SITUACAO is fetched by the query but is not a grid column; it serves to pick the row's
    // colour.
    view_Notas->OnRowColor = [this](DBGrid& grade, Dataset& linha) {
        return RowText(grade, CorSituacao(linha.FieldByName("SITUACAO").AsString()));
    };
    const struct {
        const char* nome;
        const char* legenda;
        int valor;
        int esquerda;
    } marcas[] = {{"b_SelecionarTodos", "Selecionar Todos", 1, 8},
                  {"b_DesmarcarTodos", "Desmarcar Todos", 0, 130},
                  {"b_InverterSelecao", "Inverter Seleção", -1, 252}};
    // One handler per button, each with its own copy of the value, as the table does not outlive
    // the constructor.
    for (const auto& m : marcas) {
        auto* botao = Cria<Button>(*this, m.nome, m.esquerda, 446, 115);
        botao->Caption = m.legenda;
        const int valor = m.valor;
        botao->OnClick = [this, valor](Component*) { Marca(valor); };
    }
    // Colours are taken from the list window once and stored in the labels. CorSituacao later
    // reads them back from there, so legend and rows agree.
    for (const Legenda& l : kLegendas) {
        auto* rotulo = Cria<Label>(*this, l.nome, l.esquerda, 480, 100);
        rotulo->Caption = l.legenda;
        rotulo->Font.Color = lista_.CorSituacao(l.situacao);
        this->*l.rotulo = rotulo;
    }

    // Offers the companies the user may access, plus a row with code 0 that stands for all of them
    // and has no path. The left join keeps a company without fiscal parameters in the list; its
    // path is null, and B_GravaClick refuses to export for it.
    Q_Empresa.SQL().AddStrings(
        {"SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, CAMINHO_BASE, CGC FROM (",
         "  SELECT E.CODIGO_EMPRESA, '(' || LPAD(E.CODIGO_EMPRESA, 2, '0') || ') ' || E.RAZAO_SOCIAL RAZAO_SOCIAL,",
         "         PL.CAMINHO_BASE, E.CGC",
         "    FROM TALVO_FIS.EMPRESA E",
         "    LEFT JOIN TALVO_FIS.PARAMETRO_LIVROS PL ON PL.CODIGO_EMPRESA = E.CODIGO_EMPRESA",
         "   WHERE TALVO.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1",
         "  UNION ALL SELECT 0, '<Todas>', NULL, NULL FROM DUAL)",
         " ORDER BY RAZAO_SOCIAL"});
    // The inner join on MDE_XMLNFE leaves out notes without a stored XML row. Company 0 lifts the
    // company filter, but EMPRESAS_PERMITIDAS still limits the result. The status text comes from
    // the electronic note if EMITENTE is 0, otherwise from the purchase note. Sender code and name
    // come from the supplier, or from the client if no supplier CGC is found. The manifest event
    // is the one with the highest ID for the key, and notes tied to a customer return are
    // excluded.
    Q_Nota_Entrada.SQL().AddStrings(
        {"SELECT 0 SELECIONADO, N.CODIGO_EMPRESA, NVL(MD.CODIGO, MDC.CODIGO) MODELO, N.ESPECIE, N.SERIE, N.NOTA_ENTRADA,",
         "       SUBSTR(CASE WHEN NFE.EMITENTE = 0 THEN TALVO_NFE.DESCRICAO_SITUACAO(NFE.SITUACAO, 'NF')",
         "                   ELSE TALVO_NFE.DESCRICAO_SITUACAO(N.SITUACAO, 'NE') END, 1, 255) DESC_SITUACAO,",
         "       CASE WHEN NFE.EMITENTE = 0 THEN TALVO_NFE.DESCRICAO_FORMA_EMISSAO(NVL(NFE.FORMA_EMISSAO, 1)) END MODO,",
         "       SUBSTR(CAT.DESCRICAO, 1, 40) NOME_CATEGORIA,",
         "       CASE WHEN F.CGC IS NULL THEN C.CODIGO_CLIENTE ELSE F.CODIGO_FORNECEDOR END REMETENTE,",
         "       CASE WHEN F.CGC IS NULL THEN C.RAZAO_SOCIAL ELSE F.RAZAO_SOCIAL END RAZAO_SOCIAL,",
         "       N.DATA_EMISSAO, N.DATA_ENTRADA, N.VALOR_TOTAL, N.CHAVE_ACESSO_NFE,",
         "       DECODE(N.IMPORTADA, 1, 'Sim', 'Não') IMPORTADA_D,",
         "       CASE WHEN NFE.ID_NOTA_FISCAL IS NOT NULL THEN",
         "            NFE.CRIACAO_USER || ' ' || TO_CHAR(NFE.CRIACAO_DATA, 'DD/MM/YYYY HH24:MI') END CRIACAO,"});
    // Added on its own because the expression for the event text is built at run time. It stands
    // between two parts of the column list, so its commas must fit both neighbours.
    Q_Nota_Entrada.SQL().Add("       " + U_HistoricoManifesto::TextoEvento("HM.EVENTO") + " MDE,");
    Q_Nota_Entrada.SQL().AddStrings(
        {"       N.SITUACAO, N.SEQUENCIAL_NOTA_ENTRADA, X.ARQUIVO_XML DOWNLOAD, X.CHAVE",
         "  FROM TALVO_MAT.NOTA_ENTRADA N",
         " INNER JOIN TALVO_FIS.MDE_XMLNFE X ON X.CHAVE = N.CHAVE_ACESSO_NFE",
         " INNER JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
         "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
         "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = N.ID_MODELO_DOCUMENTO_EFD",
         "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MDC ON MDC.ID_MODELO_DOCUMENTO_EFD = CAT.ID_MODELO_DOCUMENTO_EFD",
         "  LEFT JOIN TALVO_NFE.NOTA_FISCAL NFE ON NFE.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL",
         "  LEFT JOIN TALVO_NFE.HISTORICO_MANIFESTO HM ON HM.ID_HISTORICO_MANIFESTO =",
         "       (SELECT MAX(H.ID_HISTORICO_MANIFESTO) FROM TALVO_NFE.HISTORICO_MANIFESTO H WHERE H.CHAVE_ACESSO = X.CHAVE)",
         " WHERE N.ORIGEM IN ('M', 'D', 'R', 'A')",
         "   AND (N.CODIGO_EMPRESA = :CODIGO_EMPRESA OR :CODIGO_EMPRESA = 0)",
         "   AND N.CODIGO_EMPRESA IN (SELECT EPP.CODIGO_EMPRESA FROM TALVO.EMPRESAS_PERMITIDAS EPP)",
         "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.DEVOLUCAO_CLIENTE DC WHERE DC.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)",
         "   AND N.DATA_ENTRADA BETWEEN :DATA_INICIAL AND :DATA_FINAL"});
    // Marca edits and posts rows of this join; with cached updates the ticks stay in memory.
    Q_Nota_Entrada.SetCachedUpdates(true);
    // Read at each open and not fixed here, because Abre sets the mask after construction.
    Q_Nota_Entrada.AfterOpen = [this](Dataset& d) { d.FieldByName("NOTA_ENTRADA").DisplayFormat = MascaraDocumento; };
}

TF_Nota_Entrada_ExportarXml::~TF_Nota_Entrada_ExportarXml() { DestroyComponents(); }

double TF_Nota_Entrada_ExportarXml::EmpresaCombo() const
{
    // The index is valid for CodigosEmpresa because AtualizaDados fills combo and vector side by
    // side. No selection gives 0, the same as the row for all companies.
    const int indice = Combo_Empresa->ItemIndex();
    return indice < 0 || indice >= static_cast<int>(CodigosEmpresa.size()) ? 0 : CodigosEmpresa[indice];
}

// A letter without a legend gives black.
TColor TF_Nota_Entrada_ExportarXml::CorSituacao(const std::string& Situacao) const
{
    for (const Legenda& l : kLegendas)
        if (Situacao == l.situacao)
            return (this->*l.rotulo)->Font.Color;
    return clBlack;
}

// Reloads the companies, selects the list window's company if it is among them, then refreshes
// path and notes. The order matters: MostraCaminho needs Q_Empresa open, and both later calls read
// the combo's selection.
void TF_Nota_Entrada_ExportarXml::AtualizaDados()
{
    Q_Empresa.Close();
    Q_Empresa.Open();
    Combo_Empresa->Items.clear();
    CodigosEmpresa.clear();
    // An item's position in the combo must match that of its code in CodigosEmpresa, so both grow
    // in the same pass.
    for (Q_Empresa.First(); !Q_Empresa.Eof(); Q_Empresa.Next()) {
        Combo_Empresa->Items.push_back(Q_Empresa.FieldByName("RAZAO_SOCIAL").AsString());
        CodigosEmpresa.push_back(Q_Empresa.FieldByName("CODIGO_EMPRESA").AsFloat());
    }
    const auto atual = std::find(CodigosEmpresa.begin(), CodigosEmpresa.end(), lista_.EmpresaCombo());
    if (atual != CodigosEmpresa.end())
        Combo_Empresa->SetItemIndex(static_cast<int>(atual - CodigosEmpresa.begin()));
    MostraCaminho();
    AbreNotas();
}

void TF_Nota_Entrada_ExportarXml::Combo_EmpresaChange(Component*)
{
    MostraCaminho();
    AbreNotas();
}

// Besides showing the path, leaves Q_Empresa on the chosen company, and B_GravaClick relies on
// that for path and CGC.
void TF_Nota_Entrada_ExportarXml::MostraCaminho()
{
    Q_Empresa.Locate("CODIGO_EMPRESA", Variant(EmpresaCombo()));
    lblCaminho->Caption = Q_Empresa.FieldByName("CAMINHO_BASE").AsString();
}

// Reopens the notes for the chosen company and period, both end days included. SELECIONADO is a
// constant 0 in the SELECT, so earlier ticks are gone after this.
void TF_Nota_Entrada_ExportarXml::AbreNotas()
{
    Q_Nota_Entrada.Close();
    Q_Nota_Entrada.ParamByName("CODIGO_EMPRESA").SetValue(Variant(EmpresaCombo()));
    Q_Nota_Entrada.ParamByName("DATA_INICIAL").SetValue(Variant(platform::text::DateOf(DataInicialEd->Date())));
    Q_Nota_Entrada.ParamByName("DATA_FINAL").SetValue(Variant(platform::text::DateOf(DataFinalEd->Date())));
    Q_Nota_Entrada.Open();
}

// Shares the tick walk of the compensation window; both queries name the column SELECIONADO.
void TF_Nota_Entrada_ExportarXml::Marca(int Valor)
{
    U_Nota_Entrada_Detalhe_Titulos_Compensacao::MarcaLinhas(Q_Nota_Entrada, "SELECIONADO", Valor);
}

// Stops at the first tick found, then puts the user's row back.
bool TF_Nota_Entrada_ExportarXml::HaSelecionadas()
{
    const auto posicao = Q_Nota_Entrada.GetBookmark();
    bool ha = false;
    for (Q_Nota_Entrada.First(); !Q_Nota_Entrada.Eof() && !ha; Q_Nota_Entrada.Next())
        ha = Q_Nota_Entrada.FieldByName("SELECIONADO").AsInteger() == 1;
    if (Q_Nota_Entrada.BookmarkValid(posicao))
        Q_Nota_Entrada.GotoBookmark(posicao);
    return ha;
}

// Refuses in turn a list without ticks, a company without a path and a question not answered with
// yes, and writes nothing until these are passed. If Exporta throws, the ticks are not cleared, so
// the user can correct the cause and try again.
void TF_Nota_Entrada_ExportarXml::B_GravaClick(Component*)
{
    // The activity test comes first, since HaSelecionadas walks the query.
    if (!Q_Nota_Entrada.Active() || !HaSelecionadas()) {
        MessageBox(kSemSelecao, "Informação", MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Puts Q_Empresa back on the combo's company before its fields are read below.
    MostraCaminho();
    // One path and one CNPJ serve the whole export, so a single company has to be chosen. The
    // choice for all companies is treated as having no path.
    const std::string base = EmpresaCombo() == 0 ? "" : Q_Empresa.FieldByName("CAMINHO_BASE").AsString();
    if (base.empty()) {
        MessageBox(kSemCaminho, "Informação", MB_OK | MB_ICONINFORMATION);
        return;
    }
    if (MessageDlg(kPergunta, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // Taken before Exporta, which moves the cursor to the end. Marca restores only the position it
    // finds, which is that end, so the user's row is put back here.
    const auto posicao = Q_Nota_Entrada.GetBookmark();
    Exporta(base, Q_Empresa.FieldByName("CGC").AsString());
    Marca(0);
    if (Q_Nota_Entrada.BookmarkValid(posicao))
        Q_Nota_Entrada.GotoBookmark(posicao);
    MessageBox("Arquivos exportados com sucesso no caminho \"" + base + "\"!", "Informação", MB_OK | MB_ICONINFORMATION);
}

// Every ticked row's file is named first, so a key or CNPJ refused writes nothing.
void TF_Nota_Entrada_ExportarXml::Exporta(const std::string& Base, const std::string& Cnpj)
{
    // Holds path and XML text of each ticked note, so the whole selection is in memory before the
    // first write.
    std::vector<std::pair<std::filesystem::path, std::string>> arquivos;
    // ArquivoXml throws on a bad key or CNPJ, which ends this pass before anything is on disk.
    // With 5 ticked rows and a bad key in the fourth, no file is created.
    for (Q_Nota_Entrada.First(); !Q_Nota_Entrada.Eof(); Q_Nota_Entrada.Next())
        if (Q_Nota_Entrada.FieldByName("SELECIONADO").AsInteger() == 1)
            arquivos.emplace_back(ArquivoXml(Base, Cnpj, Q_Nota_Entrada.FieldByName("DATA_ENTRADA").AsDateTime(),
                                             Q_Nota_Entrada.FieldByName("CHAVE").AsString()),
                                  Q_Nota_Entrada.FieldByName("DOWNLOAD").AsString());
    // A write that throws stops the loop, and files written before it remain. A later run passes
    // over those, as GravaXml leaves existing files alone.
    for (const auto& [arquivo, xml] : arquivos)
        GravaXml(arquivo, xml);
}
