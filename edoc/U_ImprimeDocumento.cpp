/*
 * Prints or previews document models stored in the database and drives the form that collects
 * their parameters. Loading a model number builds a panel whose controls bear the parameters'
 * names; a run then creates the model's queries, copies each control's value into the query
 * parameter of the same name, and branches on the model's TIPO. "R" loads a report over data
 * pipelines, while other kinds fill an office template once per master row. The panel must
 * therefore be built before a run, and a report must be released before the queries its pipelines
 * read.
 */
#include "edoc/U_ImprimeDocumento.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/db/StringList.h"
#include "platform/os/Files.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Template.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/NumEdits.h"

#include <algorithm>
#include <fstream>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
namespace fs = std::filesystem;

platform::ui::ComponentRef<TF_ImprimeDocumento> F_ImprimeDocumento;

namespace U_ImprimeDocumento {

namespace {

std::string Maiusculas(std::string texto)
{
    return platform::text::UpperCase(texto);
}

// The parameters a query's SQL names (":NOME"), as the query read them.
bool TemParametro(const Query& Q, const std::string& Nome)
{
    // Names are compared without regard to case, so a model parameter "Data" matches ":DATA" in
    // the SQL.
    for (int i = 0; i < Q.Params().Count(); ++i)
        if (Maiusculas(Q.Params()[i].Name()) == Maiusculas(Nome))
            return true;
    return false;
}

// A kind outside these three, such as "LISTA DE VALORES", leaves the parameter's type as the query
// set it.
void TipaParametro(platform::db::Param& P, const std::string& Tipo)
{
    const std::string tipo = Maiusculas(Tipo);
    if (tipo == "CARACTER")
        P.SetDataType(platform::db::DataType::String);
    else if (tipo == "NUMÉRICO")
        P.SetDataType(platform::db::DataType::Float);
    else if (tipo == "DATA")
        P.SetDataType(platform::db::DataType::DateTime);
}

}

// Only a reference to the owner is kept, so the owner must outlive this object; Cria makes every
// query and data source a component of it.
ObjetosModelo::ObjetosModelo(Component& Dono, std::string Prefixo) : dono_(Dono), prefixo_(std::move(Prefixo)) {}

ObjetosModelo::~ObjetosModelo()
{
    Descarta();
}

// Closes every query before anything is deleted, then deletes the data sources ahead of the
// queries they read, each list in reverse order of creation. The lists end empty, so a second call
// does nothing.
void ObjetosModelo::Descarta()
{
    for (auto* q : queries_)
        q->Close();
    for (auto it = fontes_.rbegin(); it != fontes_.rend(); ++it)
        delete *it;
    for (auto it = queries_.rbegin(); it != queries_.rend(); ++it)
        delete *it;
    fontes_.clear();
    queries_.clear();
    nomes_.clear();
    masters_.clear();
}

void ObjetosModelo::Cria(double IdModelo, bool Tipados)
{
    Descarta();
    // Queries marked PESQUISA are left out, since they serve the panel's lookups and not the
    // document. The order puts queries without a master first: 10 (no master), 11 (master 10) and
    // 12 (no master) come as 10, 12, 11.
    platform::db::Query lista(nullptr, "Q_QueriesModelo", "Data_Base");
    lista.SQL().AddStrings({"SELECT ID_MODELO_DOCUMENTO_QUERY, NOME, COMANDO_SQL, ID_QUERY_MASTER",
                            "  FROM TALVO.MODELO_DOCUMENTO_QUERY",
                            " WHERE ID_MODELO_DOCUMENTO = :ID AND NVL(PESQUISA, 0) = 0",
                            " ORDER BY NVL(ID_QUERY_MASTER, 0), ID_MODELO_DOCUMENTO_QUERY"});
    lista.ParamByName("ID").SetValue(Variant(IdModelo));
    lista.Open();
    std::map<double, platform::db::DataSource*> porId;
    for (; !lista.Eof(); lista.Next()) {
        const std::string nome = lista.FieldByName("NOME").AsString();
        // FreeName may yield a component name different from the one asked for, so nomes_ keeps
        // the model's own name for later lookups.
        auto* q = new platform::db::Query(&dono_, dono_.FreeName(prefixo_ + nome), "Data_Base");
        q->SQL().Add(lista.FieldByName("COMANDO_SQL").AsString());
        auto* fonte = new platform::db::DataSource(&dono_, dono_.FreeName("RBds_" + nome), q);
        queries_.push_back(q);
        fontes_.push_back(fonte);
        nomes_[q] = nome;
        porId[lista.FieldByName("ID_MODELO_DOCUMENTO_QUERY").AsFloat()] = fonte;
        const auto& master = lista.FieldByName("ID_QUERY_MASTER");
        // A null master and a zero master mean the same: the query stands on its own and its rows
        // each yield an office document.
        if (master.IsNull() || master.AsFloat() == 0) {
            masters_.push_back(q);
        } else if (auto m = porId.find(master.AsFloat()); m != porId.end()) {
            // Works because the master came earlier in the list and is already in porId. A linked
            // query stays out of masters_, so PreencheDocumentos does not loop over its rows.
            q->SetDataSource(m->second);
        }
    }
    if (!Tipados)
        return;
    platform::db::Query parametros(nullptr, "Q_ParametrosModelo", "Data_Base");
    parametros.SQL().AddStrings({"SELECT NOME, TIPO, VALOR_DEFAULT, NVL(PARAMETRO_INTERNO, 0) PARAMETRO_INTERNO",
                                 "  FROM TALVO.MODELO_DOCUMENTO_PARAMETRO WHERE ID_MODELO_DOCUMENTO = :ID ORDER BY ORDEM"});
    parametros.ParamByName("ID").SetValue(Variant(IdModelo));
    parametros.Open();
    // The parameter list is read once and rewound for each query, because several queries may name
    // the same parameter.
    for (auto* q : queries_)
        for (parametros.First(); !parametros.Eof(); parametros.Next()) {
            const std::string nome = parametros.FieldByName("NOME").AsString();
            if (!TemParametro(*q, nome))
                continue;
            auto& p = q->ParamByName(nome);
            TipaParametro(p, parametros.FieldByName("TIPO").AsString());
            // An internal parameter gets its type but not its default. Defaults set here are
            // provisional: AplicaPainel later overwrites those that have a matching control in the
            // panel.
            if (parametros.FieldByName("PARAMETRO_INTERNO").AsInteger() == 0 &&
                !parametros.FieldByName("VALOR_DEFAULT").IsNull())
                p.SetValue(parametros.FieldByName("VALOR_DEFAULT").AsVariant());
        }
}

std::vector<platform::db::Query*> ObjetosModelo::Masters() const
{
    return masters_;
}

// Linear search without regard to case, since templates and the model may spell a name
// differently. The const_cast only undoes the const of the map's key; Cria made the objects
// non-const.
platform::db::Query* ObjetosModelo::Consulta(const std::string& Nome) const
{
    for (const auto& [q, nome] : nomes_)
        if (Maiusculas(nome) == Maiusculas(Nome))
            return const_cast<platform::db::Query*>(q);
    return nullptr;
}

// A query that Cria did not make here, or that was since discarded, gives an empty name.
std::string ObjetosModelo::Nome(const platform::db::Query& Q) const
{
    const auto it = nomes_.find(&Q);
    return it == nomes_.end() ? std::string() : it->second;
}

fs::path DiretorioTemporario()
{
    const fs::path pasta = platform::os::TempFolder() / "talvo_documentos";
    platform::os::ForcePrivateFolder(pasta);
    return pasta;
}

// Binary mode keeps the template's bytes unchanged, and truncation replaces a file left from an
// earlier run. A null template writes an empty file.
fs::path GravaModelo(const Variant& Modelo, const fs::path& Pasta, const std::string& NomeArquivo)
{
    const fs::path arquivo = Pasta / platform::os::CleanFileName(NomeArquivo);
    std::ofstream out(arquivo, std::ios::binary | std::ios::trunc);
    out << (Modelo.IsNull() ? std::string() : Modelo.AsString());
    // Flushing here brings a failed open or write to light before the file is used. The exception
    // type is the one ExecutaModelo catches to tell the user.
    if (!out.flush())
        throw platform::os::TemplateError("Não foi possível gravar o modelo " + arquivo.string());
    return arquivo;
}

// The field name is put in upper case to form the mark: a field "Cidade" holding "Recife" replaces
// "<<CIDADE>>" with "Recife". Marks that name no field of this row are left alone.
void PreencheCampos(platform::os::TemplateDocument& Documento, const platform::db::Dataset& Linha)
{
    for (int i = 0; i < Linha.FieldCount(); ++i) {
        const auto& campo = Linha.Fields()[i];
        Documento.Replace("<<" + Maiusculas(campo.FieldName()) + ">>", campo.AsString());
    }
}

std::vector<DocumentoModelo> PreencheDocumentos(platform::os::TemplateEngine& Engine, const fs::path& Modelo,
                                                ObjetosModelo& Objetos, bool SemMaster)
{
    std::vector<DocumentoModelo> documentos;
    // Numbers the output after the template, in the same folder: "carta.odt" gives "carta0.odt",
    // "carta1.odt" and so on, so no document takes the template's own name.
    const auto nomeDocumento = [&](std::size_t i) {
        return Modelo.parent_path() / (Modelo.stem().string() + std::to_string(i) + Modelo.extension().string());
    };
    const auto masters = Objetos.Masters();
    if (masters.empty()) {
        // Without a master there is no row to fill from, so the single document is the template
        // with its marks untouched; when SemMaster is false the result is empty.
        if (SemMaster)
            documentos.push_back({Engine.Open(Modelo), nomeDocumento(0)});
        return documentos;
    }
    for (auto* master : masters) {
        // Reopening makes the query run with the parameter values it holds now, even if it was
        // already open.
        master->Close();
        master->Open();
        for (master->First(); !master->Eof(); master->Next()) {
            auto documento = Engine.Open(Modelo);
            PreencheCampos(*documento, *master);
            // The number is the count of documents so far, so it runs on across masters: masters
            // of 3 and 2 rows give 0 to 4 with no name repeated. A master without rows adds
            // nothing.
            documentos.push_back({std::move(documento), nomeDocumento(documentos.size())});
        }
    }
    return documentos;
}

// Follows the order PreencheDocumentos produced, master by master and row by row. Impressora and
// Copias have no effect when Visualizar is true.
void EntregaDocumentos(platform::os::TemplateEngine& Engine, std::vector<DocumentoModelo>& Documentos, bool Visualizar,
                       const std::string& Impressora, int Copias)
{
    for (auto& d : Documentos) {
        if (Visualizar)
            Engine.Show(*d.documento, d.arquivo);
        else
            Engine.Print(*d.documento, d.arquivo, Impressora, Copias);
    }
}

// Expects Objetos to have been filled by Cria and to have its parameters set, because queries
// still closed are opened here. The result's pipelines refer to those queries, so it must be
// dropped before Objetos discards them.
RelatorioModelo CarregaRelatorio(double IdModelo, ObjetosModelo& Objetos)
{
    // The template is sought by the description of the given model, not by its number, so it may
    // come from another row with the same description.
    const Variant modelo = U_TALVO::PrimeiroValor(
        {"SELECT MODELO FROM TALVO.MODELO_DOCUMENTO WHERE DESCRICAO = (SELECT DESCRICAO FROM TALVO.MODELO_DOCUMENTO",
         " WHERE ID_MODELO_DOCUMENTO = :ID)"},
        {{"ID", Variant(IdModelo)}});
    if (modelo.IsNull())
        throw platform::report::TemplateError(kProblemaModelo);
    RelatorioModelo resultado;
    for (auto* q : Objetos.Queries())
        resultado.pipelines["RBpp_" + Objetos.Nome(*q)] = std::make_unique<platform::report::DatasetPipeline>(*q);
    // Queries() keeps Cria's order, so the queries without a master are open before those linked
    // to them.
    for (auto* q : Objetos.Queries())
        if (!q->Active())
            q->Open();
    // The template names each pipeline by its query's name.
    resultado.relatorio = std::make_unique<platform::report::Report>();
    // The callback is asked for data by query name and answers null when the model has no such
    // query. The raw pointers it hands out stay valid when the result is returned, since moving
    // the map does not move the pipelines it owns.
    platform::report::LoadTemplate(*resultado.relatorio, modelo.AsString(), [&](const std::string& nome) {
        auto* q = Objetos.Consulta(nome);
        return q ? static_cast<platform::report::DataPipeline*>(resultado.pipelines["RBpp_" + Objetos.Nome(*q)].get())
                 : nullptr;
    });
    return resultado;
}

}

using namespace U_ImprimeDocumento;

namespace {

// The lines of a text broken by CR, LF or both.
std::vector<std::string> Linhas(const std::string& Texto)
{
    std::vector<std::string> linhas;
    std::string linha;
    for (std::size_t i = 0; i <= Texto.size(); ++i) {
        // The end of the text counts as a break, so a last line without one is kept. Empty lines
        // are dropped: "A\r\n\r\nB" gives "A" and "B".
        if (i == Texto.size() || Texto[i] == '\n' || Texto[i] == '\r') {
            if (!linha.empty())
                linhas.push_back(linha);
            linha.clear();
            if (i + 1 < Texto.size() && Texto[i] == '\r' && Texto[i + 1] == '\n')
                ++i;
        } else {
            linha += Texto[i];
        }
    }
    return linhas;
}

// Limits models to those whose folder belongs to a group that includes the connected database
// user. It starts with AND and refers to the alias M, so it fits only after an existing WHERE over
// MODELO_DOCUMENTO M.
const char* kVisiveis = "   AND EXISTS (SELECT 1 FROM TALVO.GRUPO_DOCUMENTO_PASTA P\n"
                        "                 JOIN TALVO.GRUPO_DOCUMENTO_USUARIO U ON U.ID_GRUPO_DOCUMENTO = P.ID_GRUPO_DOCUMENTO\n"
                        "                WHERE P.ID_GRUPO_DOCUMENTO_PASTA = M.ID_GRUPO_DOCUMENTO_PASTA\n"
                        "                  AND U.USUARIO LIKE TRIM(USER))";

}

TF_ImprimeDocumento::TF_ImprimeDocumento(Component* AOwner)
    : TF_Print_Form5(AOwner, "F_ImprimeDocumento"), objetos_(*this, "RBqry_")
{
    Caption = "Impressão de Documentos";
    Width = 480;
    Height = 145;
    DiretorioTemp = DiretorioTemporario();
    auto* rotulo = new Label(this, "lblModelo", this);
    rotulo->Caption = "Modelo";
    rotulo->Left = 8;
    rotulo->Top = 48;
    edtDocumento = new Edit(this, "edtDocumento", this);
    edtDocumento->Left = 60;
    edtDocumento->Top = 44;
    edtDocumento->Width = 70;
    edtDocumento->Height = 21;
    btnDocumento = new SpeedButton(this, "btnDocumento", this);
    btnDocumento->Left = 132;
    btnDocumento->Top = 44;
    btnDocumento->Width = 23;
    btnDocumento->Height = 22;
    lblDocumento = new Label(this, "lblDocumento", this);
    lblDocumento->Caption = "<Nenhum>";
    lblDocumento->Left = 160;
    lblDocumento->Top = 48;
    gbParametros = new GroupBox(this, "gbParametros", this);
    gbParametros->Caption = "Parâmetros";
    gbParametros->Align = AlignMode::Bottom;
    gbParametros->Height = 25;
    gbParametros->Width = Width;
    // The box itself takes no input, so focus moves on to a control inside it.
    gbParametros->OnEnter = [this](Component*) { SelectNext(gbParametros, true, true); };
    // The model's TIPO is renamed because P.* also brings a TIPO, the parameter's, which
    // CriaParametro reads. Internal parameters are left out and so get no control.
    qryParametros.SQL().AddStrings({"SELECT M.TIPO TIPO_MODELO, P.*", "  FROM TALVO.MODELO_DOCUMENTO_PARAMETRO P",
                                    "  JOIN TALVO.MODELO_DOCUMENTO M ON M.ID_MODELO_DOCUMENTO = P.ID_MODELO_DOCUMENTO",
                                    " WHERE P.ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO",
                                    "   AND NVL(P.PARAMETRO_INTERNO, 0) = 0", " ORDER BY P.ORDEM"});
    Q_Reports.SQL().AddStrings({"SELECT ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, NOME_ARQUIVO, MODELO",
                                "  FROM TALVO.MODELO_DOCUMENTO WHERE ID_MODELO_DOCUMENTO = :ID_MODELO_DOCUMENTO"});
    btnDocumento->OnClick = [this](Component* s) { btnDocumentoClick(s); };
    edtDocumento->OnEnter = [this](Component*) { NovoDocumento.clear(); };
    edtDocumento->OnChange = [this](Component*) { NovoDocumento = edtDocumento->Text(); };
    edtDocumento->OnExit = [this](Component* s) { edtDocumentoExit(s); };
    // Enter and Tab load the model at once. An exit event that follows finds NovoDocumento equal
    // to AntigoDocumento and returns without loading it twice.
    edtDocumento->OnKeyDown = [this](Component* s, int& Key, ShiftState) {
        if (Key == VK_RETURN || Key == VK_TAB)
            edtDocumentoExit(s);
    };
    // Both buttons share one handler, which tells preview from print by comparing the sender with
    // B_Visualiza.
    B_Visualiza->OnClick = [this](Component* s) { B_VisualizaClick(s); };
    B_Imprime->OnClick = [this](Component* s) { B_VisualizaClick(s); };
    OnClose = [this](Component* s, CloseAction&) { FormClose(s); };
}

TF_ImprimeDocumento::~TF_ImprimeDocumento() = default;

void TF_ImprimeDocumento::btnDocumentoClick(Component*)
{
    edtDocumento->SetFocus();
    const Variant escolhido = F_PesquisaGlobal5->Open(
        std::string("SELECT M.ID_MODELO_DOCUMENTO \"Código\", M.DESCRICAO \"Descrição\"\n"
                    "  FROM TALVO.MODELO_DOCUMENTO M\n WHERE 1 = 1\n") +
            kVisiveis,
        1, 2, 3, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    edtDocumento->SetText(escolhido.AsString());
    // Set directly, so edtDocumentoExit compares the chosen number whether or not SetText raised
    // OnChange.
    NovoDocumento = edtDocumento->Text();
    edtDocumentoExit(edtDocumento);
}

// Returns to the constructor's heights, 25 for the box and 145 for the form. This matters for
// layout, because CriaParametro derives each row's position from the box's height. The lookup SQL
// goes too, as it belonged to the deleted controls.
void TF_ImprimeDocumento::LimpaPainel()
{
    for (auto it = gbParametros->Controls().rbegin(); it != gbParametros->Controls().rend();) {
        Control* c = *it;
        ++it;
        delete c;
    }
    pesquisas_.clear();
    gbParametros->Height = 25;
    Height = 145;
}

void TF_ImprimeDocumento::edtDocumentoExit(Component*)
{
    if (NovoDocumento == AntigoDocumento)
        return;
    objetos_.Descarta();
    // Recorded before the lookup, so a second exit event for the same number does not repeat the
    // search or its warning.
    AntigoDocumento = NovoDocumento;
    LimpaPainel();
    const std::string numero = platform::text::Trim(edtDocumento->Text());
    if (numero.empty())
        return;
    // Applies the same user and group condition as kVisiveis, so a typed number is held to the
    // same set of models as the search button offers.
    const Variant descricao = U_TALVO::RetornaCampo(
        "TALVO.MODELO_DOCUMENTO M, TALVO.GRUPO_DOCUMENTO_PASTA P, TALVO.GRUPO_DOCUMENTO_USUARIO U", "M.DESCRICAO",
        "M.ID_MODELO_DOCUMENTO",
        "P.ID_GRUPO_DOCUMENTO_PASTA = M.ID_GRUPO_DOCUMENTO_PASTA AND U.ID_GRUPO_DOCUMENTO = P.ID_GRUPO_DOCUMENTO"
        " AND U.USUARIO LIKE TRIM(USER)",
        Variant(numero));
    if (descricao.IsNull()) {
        MessageDlg("Atenção! Documento não localizado. Por favor verifique.", MsgDlgType::Warning, mbOK);
        // Abort leaves by exception, so callers such as CopiaParametros do not go on to fill a
        // panel that was never built.
        Abort();
    }
    lblDocumento->Caption = descricao.AsString();
    ConstroiPainel();
}

// The box always grows, as row positions depend on it, but the form stops 70 pixels short of the
// screen height. On a 768-pixel screen the limit is 698: a form of 680 asked to grow by 25 would
// reach 705, so it stays at 680.
void TF_ImprimeDocumento::Cresce(int Pixels)
{
    gbParametros->Height += Pixels;
    if (Height + Pixels <= App().Screen.Height - 70)
        Height += Pixels;
}

void TF_ImprimeDocumento::ConstroiPainel()
{
    qryParametros.Close();
    qryParametros.ParamByName("ID_MODELO_DOCUMENTO").SetValue(Variant(platform::text::Trim(edtDocumento->Text())));
    qryParametros.Open();
    for (; !qryParametros.Eof(); qryParametros.Next())
        CriaParametro(qryParametros);
}

// Adds one row to the panel. The control is named after the parameter, and that name is how
// AplicaPainel, PesquisaLista and CopiaParametros find it later with FindComponent.
void TF_ImprimeDocumento::CriaParametro(platform::db::Dataset& P)
{
    const std::string nome = P.FieldByName("NOME").AsString();
    const std::string tipo = platform::text::UpperCase(P.FieldByName("TIPO").AsString());
    const bool lista = tipo == "LISTA DE VALORES";
    // Taken before the box grows. The first row starts at 25 - 6 = 19; after Cresce(25) the box is
    // 50 high and the next starts at 44. A list grows the box by 25 + 28 = 53, so the row after a
    // first-row list starts at 72, below its 50-pixel memo ending at 69.
    const int topo = gbParametros->Height - 6;
    Cresce(25);
    auto* rotulo = new Label(this, "lbl" + nome, gbParametros);
    rotulo->Caption = P.FieldByName("LABEL").AsString();
    rotulo->Left = 2;
    rotulo->Top = topo + 3;
    rotulo->Width = 100;
    rotulo->Alignment = TextAlign::Right;
    Control* controle = nullptr;
    if (lista) {
        auto* memo = new Memo(this, nome, gbParametros);
        memo->Height = 50;
        memo->ScrollBars = ScrollStyle::Vertical;
        memo->Hint = "Pressione Ctrl+ENTER para adicionar itens";
        memo->ShowHint = true;
        controle = memo;
        Cresce(28);
    } else if (tipo == "DATA") {
        // A date starts at today; the model's default value is not consulted for this kind.
        auto* data = new DateEdit(this, nome, gbParametros);
        data->SetDate(platform::text::Today());
        data->Height = 21;
        controle = data;
    } else {
        auto* edit = new Edit(this, nome, gbParametros);
        edit->SetText(P.FieldByName("VALOR_DEFAULT").AsString());
        edit->Height = 21;
        controle = edit;
    }
    controle->Left = 104;
    controle->Top = topo;
    controle->Width = P.FieldByName("TAMANHO").IsNull() ? 120 : P.FieldByName("TAMANHO").AsInteger();
    // The Tag carries the parameter's ORDEM, under which GravaListas stores the lines of a list.
    controle->Tag = P.FieldByName("ORDEM").AsInteger();
    if (P.FieldByName("PESQUISA_DESCRICAO").AsInteger() != 1)
        return;
    // Keyed by the upper-case name; the lookup methods convert the name the same way before
    // reading the map.
    pesquisas_[platform::text::UpperCase(nome)] = SqlPesquisa(P.FieldByName("ID_MODELO_DOCUMENTO_QUERY").AsString());
    auto* pesquisa = new SpeedButton(this, "psq" + nome, gbParametros);
    pesquisa->Left = controle->Left + controle->Width + 2;
    pesquisa->Top = topo;
    pesquisa->Width = 23;
    pesquisa->Height = 22;
    // Name and kind are captured by value, since the click comes long after this method's locals
    // are gone.
    pesquisa->OnClick = [this, nome, lista](Component*) { lista ? PesquisaLista(nome) : PesquisaValor(nome); };
    controle->OnKeyDown = [pesquisa](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            pesquisa->Click();
    };
    // A list can hold many values, so it gets no description label and no lookup on exit.
    if (lista)
        return;
    auto* descricao = new Label(this, "lblPsq" + nome, gbParametros);
    descricao->Left = controle->Left + controle->Width + 27;
    descricao->Top = topo + 3;
    descricao->Font.Bold = true;
    descricao->Font.Color = clNavy;
    controle->OnExit = [this, nome](Component*) { DescricaoValor(nome); };
}

// The argument is a query's number, used only to learn its name; the SQL comes from the query of
// that name within the model being edited. If the number belongs to another model's query, the
// current model's namesake is used. The result is empty when there is none.
std::string TF_ImprimeDocumento::SqlPesquisa(const std::string& IdQuery)
{
    const Variant sql = U_TALVO::PrimeiroValor(
        {"SELECT Q.COMANDO_SQL FROM TALVO.MODELO_DOCUMENTO_QUERY Q",
         " WHERE Q.ID_MODELO_DOCUMENTO = :MODELO",
         "   AND UPPER(Q.NOME) = (SELECT UPPER(X.NOME) FROM TALVO.MODELO_DOCUMENTO_QUERY X",
         "                         WHERE X.ID_MODELO_DOCUMENTO_QUERY = :QUERY)"},
        {{"MODELO", Variant(platform::text::Trim(edtDocumento->Text()))}, {"QUERY", Variant(IdQuery)}});
    return sql.IsNull() ? std::string() : sql.AsString();
}

// The description is refreshed explicitly, as setting the text in code is not an exit from the
// field. A cancelled search changes nothing but still returns focus to the field.
void TF_ImprimeDocumento::PesquisaValor(const std::string& Nome)
{
    auto* edit = dynamic_cast<CustomEdit*>(FindComponent(Nome));
    const Variant escolhido = F_PesquisaGlobal5->Open(pesquisas_[platform::text::UpperCase(Nome)], 1, 2, 3,
                                                      pgWordSearch, "");
    if (!escolhido.IsNull() && edit) {
        edit->SetText(escolhido.AsString());
        DescricaoValor(Nome);
    }
    if (edit && edit->CanFocus())
        edit->SetFocus();
}

void TF_ImprimeDocumento::PesquisaLista(const std::string& Nome)
{
    // Stores the panel's lists first, so a search whose SQL reads them works with what is typed
    // now.
    GravaListas();
    std::string sql = pesquisas_[platform::text::UpperCase(Nome)];
    // This query is never opened: it serves to find the parameters the SQL names and to hold their
    // values until they are copied to the search's own query.
    Query pesquisa(nullptr, "Q_PesquisaLista", "Data_Base");
    pesquisa.SQL().Add(sql);
    // The other parameters the search names take their panel's values, bound.
    for (int i = 0; i < pesquisa.Params().Count(); ++i) {
        auto& p = pesquisa.Params()[i];
        Component* c = FindComponent(p.Name());
        // The specific kinds are tested before the general CustomEdit, so a date goes in as a date
        // and not as text. A memo supplies only its first line here, or an empty text when it has
        // none.
        if (auto* data = dynamic_cast<DateEdit*>(c))
            p.SetValue(Variant(data->Date()));
        else if (auto* memo = dynamic_cast<Memo*>(c))
            p.SetValue(Variant(memo->Lines().empty() ? std::string() : memo->Lines().front()));
        else if (auto* edit = dynamic_cast<CustomEdit*>(c))
            p.SetValue(Variant(edit->Text()));
    }
    // The search keeps the values of the parameters its SQL still names.
    C_PesquisaGlobal2::EmbrulhaSQL(F_PesquisaGlobal5->Query, sql, "SELECT * FROM (", ")");
    // Must follow the wrapping of the SQL, which gives the search's query the parameters that
    // receive these values.
    F_PesquisaGlobal5->Query.Params().AssignValues(pesquisa.Params());
    const Variant escolhido = F_PesquisaGlobal5->Open(sql, 1, 2, 3, pgWordSearch, "");
    auto* memo = dynamic_cast<Memo*>(FindComponent(Nome));
    if (!escolhido.IsNull() && memo) {
        // Lines are copied, extended and set back, so earlier choices stay. Choosing the same
        // value twice lists it twice.
        auto linhas = memo->Lines();
        linhas.push_back(escolhido.AsString());
        memo->SetLines(linhas);
    }
}

// Shows the second column of the lookup row whose first column equals the typed value. Nothing
// happens for a parameter without a description label, as with lists.
void TF_ImprimeDocumento::DescricaoValor(const std::string& Nome)
{
    auto* edit = dynamic_cast<CustomEdit*>(FindComponent(Nome));
    auto* descricao = dynamic_cast<Label*>(FindComponent("lblPsq" + Nome));
    if (!edit || !descricao)
        return;
    // Cleared first, so an empty or unmatched value does not keep the previous description.
    descricao->Caption.clear();
    if (platform::text::Trim(edit->Text()).empty())
        return;
    const std::string sql = pesquisas_[platform::text::UpperCase(Nome)];
    Query q(nullptr, "Q_DescricaoParametro", "Data_Base");
    q.SQL().Add(sql);
    q.Open();
    // The first run only reveals the first column's name, which the second needs in its filter.
    // With "Código" the filter becomes TO_CHAR("Código") = :VALOR_PESQUISA; the quotes preserve
    // case and accents. The comparison is between texts, so "007" does not match the number 7.
    const std::string primeira = q.Fields()[0].FieldName();
    q.Close();
    q.SQL().Clear();
    q.SQL().Add("SELECT * FROM (" + sql + ") WHERE TO_CHAR(\"" + primeira + "\") = :VALOR_PESQUISA");
    q.ParamByName("VALOR_PESQUISA").SetValue(Variant(edit->Text()));
    q.Open();
    if (!q.IsEmpty() && q.FieldCount() > 1)
        descricao->Caption = q.Fields()[1].AsString();
}

void TF_ImprimeDocumento::GravaListas()
{
    for (const Control* controle : gbParametros->Controls()) {
        const auto* memo = dynamic_cast<const Memo*>(controle);
        if (!memo)
            continue;
        const int ordem = memo->Tag;
        // Emptied before refilling, so lines removed from the memo do not linger. Blank lines are
        // skipped and the rest trimmed; a memo with only blanks leaves its list empty.
        U_TALVO::LimpaClausulaIn(ordem);
        for (const auto& linha : memo->Lines())
            if (!platform::text::Trim(linha).empty())
                U_TALVO::InsereClausulaIn(ordem, Variant(platform::text::Trim(linha)));
    }
}

// Belongs between Cria, which creates the queries and their defaults, and the opening of those
// queries. Parameters without a control of the same name keep what Cria gave them.
void TF_ImprimeDocumento::AplicaPainel()
{
    for (auto* q : objetos_.Queries()) {
        q->Close();
        for (int i = 0; i < q->Params().Count(); ++i) {
            auto& p = q->Params()[i];
            Component* c = FindComponent(p.Name());
            // The date is passed as such only when Cria typed the parameter as DateTime; otherwise
            // the control is tried as a plain edit and its text is used.
            if (auto* data = dynamic_cast<DateEdit*>(c); data && p.DataType() == platform::db::DataType::DateTime)
                p.SetValue(Variant(data->Date()));
            else if (auto* edit = dynamic_cast<CustomEdit*>(c))
                p.SetValue(Variant(edit->Text()));
        }
    }
    GravaListas();
}

// Relies on Q_Reports standing on the model's row, which Executa ensures.
void TF_ImprimeDocumento::ExecutaModelo(bool Visualizar)
{
    const double id = Q_Reports.FieldByName("ID_MODELO_DOCUMENTO").AsFloat();
    if (Q_Reports.FieldByName("TIPO").AsString() == "R") {
        objetos_.Cria(id, true);
        AplicaPainel();
        // Held in a member so that the report and its pipelines live through the preview or
        // printing; the guard in Executa releases them afterwards.
        CurrentReport = CarregaRelatorio(id, objetos_);
        if (Visualizar)
            Preview(this, *CurrentReport.relatorio);
        else
            CurrentReport.relatorio->Print();
        return;
    }
    // Checked before any query or file is made, so there is nothing to clean up when no office
    // engine is present.
    auto* engine = platform::os::CurrentTemplateEngine();
    if (!engine) {
        MessageBox(kSemSoftware, kAdvertencia, MB_ICONERROR);
        return;
    }
    std::vector<DocumentoModelo> documentos;
    fs::path modelo;
    try {
        objetos_.Cria(id, true);
        AplicaPainel();
        modelo = GravaModelo(Q_Reports.FieldByName("MODELO").AsVariant(), DiretorioTemp,
                             Q_Reports.FieldByName("NOME_ARQUIVO").AsString());
        documentos = PreencheDocumentos(*engine, modelo, objetos_, true);
    } catch (const platform::os::TemplateError&) {
        // The path is set only once GravaModelo has succeeded, so a non-empty one means the
        // failure came while the documents were being filled and the template file is on disk.
        if (!modelo.empty())
            platform::os::DeleteFile(modelo);
        MessageBox(kModeloInacessivel, kAdvertencia, MB_ICONWARNING);
        return;
    }
    // Printing asks for the printer once the documents are filled; a cancel prints nothing.
    int copias = 1;
    if (!Visualizar) {
        if (!PrintDialog1->Execute()) {
            platform::os::DeleteFile(modelo);
            return;
        }
        // A copy count that is not positive prints one copy.
        copias = std::max(1, PrintDialog1->Copies);
    }
    EntregaDocumentos(*engine, documentos, Visualizar, {}, copias);
    // Removed only after delivery, once every document opened from the template has been shown or
    // printed.
    platform::os::DeleteFile(modelo);
    MessageBox("Processo Concluído!", kAviso, MB_ICONINFORMATION);
}

void TF_ImprimeDocumento::B_VisualizaClick(Component* Sender)
{
    Executa(Sender == B_Visualiza);
}

void TF_ImprimeDocumento::Executa(bool Visualizar)
{
    if (platform::text::Trim(edtDocumento->Text()).empty()) {
        MessageBox("Informe um modelo antes !!!", kAdvertencia, MB_ICONWARNING);
        return;
    }
    // The destructor runs on every way out, exceptions included. The report goes first because its
    // pipelines refer to the queries that Descarta deletes.
    struct Descarta {
        ObjetosModelo& objetos;
        RelatorioModelo& relatorio;
        ~Descarta()
        {
            relatorio = {};
            objetos.Descarta();
        }
    } descarta{objetos_, CurrentReport};
    bool encontrado = false;
    try {
        Q_Reports.Close();
        Q_Reports.ParamByName("ID_MODELO_DOCUMENTO").SetValue(Variant(platform::text::Trim(edtDocumento->Text())));
        Q_Reports.Open();
        encontrado = !Q_Reports.IsEmpty();
    } catch (const EAbort&) {
        throw;
    } catch (const std::exception&) {
        // The model cannot be read (a number the query cannot take, a failing read): the message below says so.
    }
    if (!encontrado) {
        MessageDlg(kProblemaModelo, MsgDlgType::Error, mbOK);
        // Without its row the model has no kind: the office path, which cannot reach it.
        if (platform::os::CurrentTemplateEngine())
            MessageBox(kModeloInacessivel, kAdvertencia, MB_ICONWARNING);
        else
            MessageBox(kSemSoftware, kAdvertencia, MB_ICONERROR);
        return;
    }
    ExecutaModelo(Visualizar);
}

void TF_ImprimeDocumento::CopiaParametros(double ID, const platform::db::ParamList& Params)
{
    // The "0" format writes the number without decimals, so 12.0 becomes "12", as a user would
    // type it.
    edtDocumento->SetText(platform::text::FormatFloat("0", ID));
    NovoDocumento = edtDocumento->Text();
    // Builds the panel before any value is copied, since the values are placed by control name. If
    // this model is already loaded the panel is kept and its values overwritten; parameters
    // without a control are ignored.
    edtDocumentoExit(edtDocumento);
    for (int i = 0; i < Params.Count(); ++i) {
        const auto& p = Params[i];
        Component* c = FindComponent(p.Name());
        if (auto* data = dynamic_cast<DateEdit*>(c))
            data->SetDate(p.Value().AsDateTime());
        else if (auto* memo = dynamic_cast<Memo*>(c))
            memo->SetLines(Linhas(p.AsString()));
        else if (auto* edit = dynamic_cast<CustomEdit*>(c))
            edit->SetText(p.AsString());
    }
}

// The sender stands for the button pressed: the preview button shows, any other prints.
void TF_ImprimeDocumento::ImprimeDocumentoSemTela(double ID, const platform::db::ParamList& Params, Component* Sender)
{
    CopiaParametros(ID, Params);
    // A null sender counts as the print button here, so the call prints unless the preview button
    // is passed.
    B_VisualizaClick(Sender ? Sender : B_Imprime);
}

// Differs from ImprimeDocumentoSemTela only for a null sender, which here previews. A sender other
// than the preview button still prints.
void TF_ImprimeDocumento::VisualizaDocumentoSemTela(double ID, const platform::db::ParamList& Params, Component* Sender)
{
    CopiaParametros(ID, Params);
    B_VisualizaClick(Sender ? Sender : B_Visualiza);
}

void TF_ImprimeDocumento::FormClose(Component*)
{
    // Only the queries need discarding: each run has already emptied CurrentReport through the
    // guard in Executa.
    objetos_.Descarta();
}
